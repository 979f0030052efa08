// Reading the [intl] settings from WIN.INI and building the date pattern.
#include "builtins/intl.h"

#include <string>

#include "platform/dos/windows_dir.h"
#include "platform/profile/profile.h"

namespace vk {
namespace {

uint8_t first_char(const std::string& value, uint8_t fallback) {
  return value.empty() ? fallback : static_cast<uint8_t>(value[0]);
}

}  // namespace

void load_number_separators(Runtime& rt) {
  const std::string ini = dos::win_ini_path();
  rt.fn.decimal_separator = first_char(profile::read(ini, "intl", "sDecimal", ","), ',');
  rt.fn.thousand_separator = first_char(profile::read(ini, "intl", "sThousand", "."), '.');
}

DatePattern make_date_pattern(std::string_view s_date, std::string_view s_short_date) {
  DatePattern p;
  p.separator = s_date.empty() ? '.' : static_cast<uint8_t>(s_date[0]);
  const std::string_view f = s_short_date.substr(0, 20);
  // c1 is the first character; c2 the first one after it that is neither the
  // separator nor c1; c3 likewise after c2. A short format yields blanks.
  uint8_t c[3] = {' ', ' ', ' '};
  size_t i = 0;
  if (!f.empty()) c[0] = static_cast<uint8_t>(f[i++]);
  for (int k = 1; k < 3; ++k) {
    while (i < f.size() && (static_cast<uint8_t>(f[i]) == p.separator || static_cast<uint8_t>(f[i]) == c[k - 1])) ++i;
    if (i < f.size()) c[k] = static_cast<uint8_t>(f[i]);
  }
  for (int k = 0; k < 3; ++k) p.order[k] = c[k];
  return p;
}

DatePattern read_date_pattern() {
  const std::string ini = dos::win_ini_path();
  return make_date_pattern(profile::read(ini, "intl", "sDate", "."), profile::read(ini, "intl", "sShortDate", "dd.MM.yyyy"));
}

}  // namespace vk
