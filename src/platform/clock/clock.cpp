// The local time from the system clock, and the moment parser for a fixed
// clock.
#include "platform/clock/clock.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace vk {

// A fixed moment is returned as stored; otherwise the realtime seconds are split by localtime_r,
// whose tm_year counts from 1900 and tm_mon from 0, hence the offsets below.
LocalTime Clock::now() const {
  if (fixed) return *fixed;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm parts{};
  localtime_r(&ts.tv_sec, &parts);
  LocalTime t;
  t.year = parts.tm_year + 1900;
  t.month = parts.tm_mon + 1;
  t.day = parts.tm_mday;
  t.hour = parts.tm_hour;
  t.minute = parts.tm_min;
  t.second = parts.tm_sec;
  // Nanoseconds to hundredths by integer division: 456,789,000 ns gives 45.
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}

// Virtual mode returns the advanced counter; otherwise monotonic time in whole milliseconds, so 2
// s plus 500,000,000 ns gives 2500.
uint64_t Clock::ticks() const {
  if (virtual_ticks) return virtual_ms;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

bool Clock::parse(std::string_view text, LocalTime& out) {
  const std::string s(text);
  LocalTime t;
  char sep = 0;
  int consumed = 0;
  // The %n conversion is not counted in the result, so 6 means every field up to the minutes was
  // read; consumed then marks where optional parts start.
  const int n = std::sscanf(s.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &t.year, &t.month, &t.day, &sep, &t.hour,
                            &t.minute, &consumed);
  if (n != 6 || (sep != ' ' && sep != 'T')) return false;
  const char* rest = s.c_str() + consumed;
  // Hundredths are only looked for after seconds; any trailing text makes the check below fail.
  if (*rest == ':') {
    int used = 0;
    if (std::sscanf(rest, ":%2d%n", &t.second, &used) != 1) return false;
    rest += used;
    if (*rest == '.') {
      if (std::sscanf(rest, ".%2d%n", &t.hundredths, &used) != 1) return false;
      rest += used;
    }
  }
  if (*rest != 0 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
      t.second > 59 || t.hundredths > 99)
    return false;
  out = t;
  return true;
}

}  // namespace vk
