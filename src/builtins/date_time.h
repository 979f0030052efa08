// Date and time functions: @TIME$, @DATE$, @DTOC$, @CTOD$, with German month
// and weekday names and the short date format of the intl settings.
#pragma once
#include "builtins/intl.h"
#include "interp/state.h"

namespace vk {

void install_date_time_functions(Dispatch& d);

// The date in the short format of `pattern` (empty for an invalid date; a year
// below 100 means 19xx).
void short_date(Text& out, int day, int month, int year, const DatePattern& pattern);

bool valid_date(int day, int month, int year);
// Days since 1 January 1600 (day 0) of a valid date.
int32_t day_number(int day, int month, int year);

}  // namespace vk
