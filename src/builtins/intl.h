// The international settings of the [intl] section of the runtime's WIN.INI:
// number separators (read once at start-up) and the date pattern (read each
// time). Without WIN.INI the German defaults apply: sDate ".", sShortDate
// "dd.MM.yyyy", sDecimal ",", sThousand ".".
#pragma once
#include "interp/state.h"

namespace vk {

void load_number_separators(Runtime& rt);

// Date separator followed by the letters of the three components of the short
// date format in their order, e.g. ".dMy".
struct DatePattern {
  uint8_t separator = '.';
  uint8_t order[3] = {'d', 'M', 'y'};
};
DatePattern read_date_pattern();

// The pattern from the values of sDate and sShortDate (exposed for tests).
DatePattern make_date_pattern(std::string_view s_date, std::string_view s_short_date);

}  // namespace vk
