// The local date and time as the program sees it (the system clock, or a
// fixed moment set for reproducible runs) and the tick count (monotonic, or
// virtual for scripted runs).
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace vk {

struct LocalTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
 public:
  std::optional<LocalTime> fixed;  // when set, the clock stands at this moment
  // The virtual tick clock: milliseconds move only when advance() is called
  // (scripted runs), so timers and tick counts repeat exactly.
  bool virtual_ticks = false;
  uint64_t virtual_ms = 0;

  LocalTime now() const;
  // Milliseconds since the system started (or since the virtual clock began).
  uint64_t ticks() const;
  void advance(uint64_t ms) { virtual_ms += ms; }

  // Parses "YYYY-MM-DD HH:MM:SS.hh" (seconds and hundredths optional; a "T"
  // may stand for the blank). False when the text is not such a moment.
  static bool parse(std::string_view text, LocalTime& out);
};

}  // namespace vk
