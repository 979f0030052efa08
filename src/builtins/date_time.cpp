// Date validity and day numbers from 1600, the local short date built from the
// date pattern, the long German forms, and the four date and time functions.
#include "builtins/date_time.h"

#include <cstdio>

#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/numbers.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/text/cp1252.h"

namespace vk {
namespace {

// Month names as stored by the runtime: "Februar " and "März " keep their
// trailing blank, so the long form shows two blanks before the year.
constexpr const char* kMonths[12] = {"Januar", "Februar ", "März ", "April", "Mai", "Juni",
                                     "Juli", "August", "September", "Oktober", "November", "Dezember"};
// Index 0 is Sunday; long_date's offset of 6 places day number 0 on index 6.
constexpr const char* kWeekdays[7] = {"Sonntag", "Montag", "Dienstag", "Mittwoch",
                                      "Donnerstag", "Freitag", "Samstag"};

// A year is a leap year if it is divisible by 4, is not divisible by 4000, and is either divisible
// by 400 or not by 100. So 1900 is not a leap year and 2000 is. Valid dates stop at 3999, so the
// 4000 rule never applies to them.
bool leap_year(int y) { return y % 4 == 0 && y % 4000 != 0 && (y % 400 == 0 || y % 100 != 0); }

int month_length(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Month must be 1 to 12. valid_date checks the month before calling this, and day_number only
  // passes months below a valid one.
  return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}

void append_number(Text& out, int v, int digits) {
  char buf[16];
  // The value is zero-padded to at least `digits` digits, and wider values print in full. A day
  // with 1 digit stays unpadded, and a year with 4 digits becomes "0985" for 985.
  const int n = std::snprintf(buf, sizeof buf, "%0*d", digits, v);
  out.append(std::string_view(buf, static_cast<size_t>(n)));
}

// A decimal number in part of a text; 0 when it is not one.
int number_at(Bytes t, int from, int count) {
  int32_t v = 0;
  parse_long(t.drop(from).take(count), v);
  return v;
}

void long_date(Text& out, const LocalTime& t, bool with_weekday) {
  out.clear();
  if (!valid_date(t.day, t.month, t.year)) return;
  if (with_weekday) {
    // Day 0 plus 6 gives index 6, and each following day steps one weekday on, modulo 7.
    out.append(cp1252::from_utf8(kWeekdays[(day_number(t.day, t.month, t.year) + 6) % 7]));
    out.append(std::string_view(", der "));
  }
  append_number(out, t.day, 1);
  out.append(std::string_view(". "));
  out.append(cp1252::from_utf8(kMonths[t.month - 1]));
  out.push(' ');
  append_number(out, t.year, 4);
}

void fn_time(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_ANY);
  // Bit 0 of the argument selects the form: even gives hours and minutes as "HH:MM", odd gives
  // seconds and hundredths as "SS.hh".
  const int n = rt.in.r.int_value;
  const LocalTime t = rt.clock.now();
  Text& out = rt.in.r.new_text();
  out.clear();
  if ((n & 1) == 0) {
    append_number(out, t.hour, 2);
    out.push(':');
    append_number(out, t.minute, 2);
  } else {
    append_number(out, t.second, 2);
    out.push('.');
    append_number(out, t.hundredths, 2);
  }
  set_text_result(rt);
}

void fn_date(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_ANY);
  // Only the low four bits count, so 17 acts as 1. Form 0 and forms 5 to 15 give the short date.
  const int form = rt.in.r.int_value & 15;
  const LocalTime t = rt.clock.now();
  Text& out = rt.in.r.text();
  set_text_result(rt);
  switch (form) {
    case 1: long_date(out, t, false); break;
    case 2: long_date(out, t, true); break;
    // Digits of year, month and day with no separator; empty for an invalid date.
    case 3:
      out.clear();
      if (valid_date(t.day, t.month, t.year)) {
        append_number(out, t.year, 4);
        append_number(out, t.month, 2);
        append_number(out, t.day, 2);
      }
      break;
    case 4: {
      const DatePattern p = read_date_pattern();
      out.clear();
      // The separator followed by the three order letters, always four characters.
      out.push(p.separator);
      for (uint8_t c : p.order) out.push(c);
      break;
    }
    default: short_date(out, t.day, t.month, t.year, read_date_pattern()); break;
  }
}

void fn_dtoc(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_TEXT);
  const Text t = rt.in.r.text();
  // The text is expected as year, month and day digits at offsets 0, 4 and 6. A wrong length only
  // warns, and the conversion goes on with whatever digits sit at those offsets.
  if (t.len != 8) raise_warning(rt, 202);
  const Bytes b = t.bytes();
  // Unreadable parts become 0. A year of 0 is then taken as 1900, and a day or month of 0 makes
  // the result empty.
  short_date(rt.in.r.text(), number_at(b, 6, 2), number_at(b, 4, 2), number_at(b, 0, 4), read_date_pattern());
  set_text_result(rt);
}

void fn_ctod(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_TEXT);
  Text t = rt.in.r.text();
  trim_blanks(t);
  // The input is expected in the 10-character short form, such as "dd.MM.yyyy".
  if (t.len != 10) raise_warning(rt, 203);
  const DatePattern p = read_date_pattern();
  // By default the year starts at offset 0, the month at 5 and the day at 8. For "dd.MM.yyyy" the
  // day is at 0, the month at 3 and the year at 6.
  int year = 0, month = 5, day = 8;  // 0-based starts for year-first orders
  if (p.order[0] == 'd' && p.order[1] == 'M' && p.order[2] == 'y') year = 6, month = 3, day = 0;
  else if (p.order[0] == 'M' && p.order[1] == 'd' && p.order[2] == 'y') year = 6, month = 0, day = 3;
  Registers& r = rt.in.r;
  const Bytes b = t.bytes();
  r.text().clear();
  r.text().append(b.drop(year).take(4));
  r.text().append(b.drop(month).take(2));
  r.text().append(b.drop(day).take(2));
  // The register text becomes eight digits of year, month and day, and the same digits are also
  // parsed into long_value.
  parse_long(r.text().bytes(), r.long_value);
  set_text_result(rt);
}

}  // namespace

bool valid_date(int day, int month, int year) {
  // Years outside 1600 to 3999 are invalid.
  return year >= 1600 && year <= 3999 && month >= 1 && month <= 12 && day >= 1 && day <= month_length(month, year);
}

int32_t day_number(int day, int month, int year) {
  int32_t n = 0;
  // The count runs year by year, at most 2399 iterations for 3999.
  for (int y = 1600; y < year; ++y) n += leap_year(y) ? 366 : 365;
  for (int m = 1; m < month; ++m) n += month_length(m, year);
  // Day 1, month 3, year 1601 gives 366 + 31 + 28 + 0 = 425.
  return n + day - 1;
}

void short_date(Text& out, int day, int month, int year, const DatePattern& pattern) {
  out.clear();
  // A year of 85 becomes 1985 before validation.
  if (year >= 0 && year < 100) year += 1900;
  if (!valid_date(day, month, year)) return;
  Text built;
  // Only the letters d, M and y produce a part; other letters add neither digits nor a separator.
  for (uint8_t c : pattern.order) {
    if (c == 'd') append_number(built, day, 2);
    else if (c == 'M') append_number(built, month, 2);
    else if (c == 'y') append_number(built, year, 4);
    else continue;
    built.push(pattern.separator);
  }
  // A separator follows every part, the last one too. For "dd.MM.yyyy" this builds 11 characters,
  // and taking 10 drops the trailing separator.
  out.set(built.bytes().take(10));
}

void install_date_time_functions(Dispatch& d) {
  d.functions[fn::TIME_TEXT] = fn_time;
  d.functions[fn::DATE_TEXT] = fn_date;
  d.functions[fn::DTOC_TEXT] = fn_dtoc;
  d.functions[fn::CTOD_TEXT] = fn_ctod;
}

}  // namespace vk
