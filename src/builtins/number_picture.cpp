// Picture formatting of numbers: sections, the layout of a section, rounding
// by the layout, and the output pass over the section.
#include "builtins/number_picture.h"

#include <algorithm>
#include <cmath>

#include "interp/handler_kit.h"
#include "interp/numbers.h"
#include "interp/scanner.h"

namespace vk {
namespace {

// A value with more integer digits than this, after rounding, falls back to the general form.
constexpr int kMaxIntegerDigits = 18;
// The general form rounds to this many significant digits.
constexpr int kGeneralDigits = 15;

bool is_quote(uint8_t c) { return c == '"' || c == '\''; }

// Index just past the quoted stretch starting at i; an unmatched quote runs
// to the end of s.
int skip_quoted(Bytes s, int i) {
  // s.p[i] is the opening quote, and only the same quote character closes it.
  const uint8_t q = s.p[i];
  for (++i; i < s.n; ++i)
    if (s.p[i] == q) return i + 1;
  return s.n;
}

// Length of the exponent marker at i ("E+" or "E-", either case, followed by
// at least one "0"), or 0; `zeros` receives the count of "0".
int exponent_marker(Bytes s, int i, int& zeros) {
  // At least three characters must remain. "E+00" returns 4 with zeros 2, while "E+" or "E+#"
  // return 0 and are then treated as literal characters.
  if (i + 2 >= s.n) return 0;
  const uint8_t e = s.p[i], sign = s.p[i + 1];
  if ((e != 'E' && e != 'e') || (sign != '+' && sign != '-')) return 0;
  int j = i + 2;
  while (j < s.n && s.p[j] == '0') ++j;
  zeros = j - (i + 2);
  return zeros > 0 ? j - i : 0;
}

// Index of the first ";" outside quotes, or s.n.
int section_end(Bytes s) {
  for (int i = 0; i < s.n;) {
    if (is_quote(s.p[i])) {
      i = skip_quoted(s, i);
    } else if (s.p[i] == ';') {
      return i;
    } else {
      ++i;
    }
  }
  return s.n;
}

// Sections are used in the order positive, negative, zero. Scanning stops after the third section,
// so text after a third ";" is ignored. For "0;" the count is 2 with an empty second section.
int split_sections(Bytes picture, Bytes (&section)[3]) {
  int count = 0;
  Bytes rest = picture;
  while (count < 3) {
    const int end = section_end(rest);
    section[count++] = rest.take(end);
    if (end >= rest.n) break;
    rest = rest.drop(end + 1);
  }
  return count;
}

struct Layout {
  int int_places = 0;        // "0" and "#" before the decimal point
  int dec_places = 0;        // after it
  int first_int_zero = -1;   // placeholder index of the leftmost "0" before the point
  int last_dec_zero = -1;    // placeholder index of the rightmost "0" after it
  bool point = false;
  bool grouping = false;
  bool exponent = false;
};

// Quoted text and exponent markers are not placeholders, and a "," anywhere turns on grouping. For
// "#,##0.00" this gives int_places 4, first_int_zero 3, dec_places 2, last_dec_zero 1 and
// grouping.
Layout scan_layout(Bytes s) {
  Layout l;
  for (int i = 0; i < s.n;) {
    const uint8_t c = s.p[i];
    int zeros = 0;
    if (is_quote(c)) {
      i = skip_quoted(s, i);
      continue;
    }
    if (const int k = exponent_marker(s, i, zeros)) {
      l.exponent = true;
      i += k;
      continue;
    }
    if (c == '0' || c == '#') {
      if (!l.point) {
        if (c == '0' && l.first_int_zero < 0) l.first_int_zero = l.int_places;
        ++l.int_places;
      } else {
        if (c == '0') l.last_dec_zero = l.dec_places;
        ++l.dec_places;
      }
    } else if (c == '.') {
      l.point = true;
    } else if (c == ',') {
      l.grouping = true;
    }
    ++i;
  }
  return l;
}

// The digits a section shows: the integer digits (most significant first, at
// least as many as the "0" range demands), the decimal digits for every
// placeholder after the point, and how many of those are shown.
struct Shown {
  char ints[kMaxText + 1];
  int int_count = 0;
  char decs[kMaxText + 1];
  int dec_shown = 0;
  int exponent = 0;
  bool zero = true;
};

// False when the value needs the general form.
bool shape_digits(const Layout& l, double magnitude, Shown& v) {
  // The digits are read as d[0].d[1]... times 10 to the power exp10 - 1, so 123.4 has exp10 3.
  Digits g = decimal_digits(magnitude);
  int point_at = 0;  // digits of g before the decimal point shown
  if (l.exponent) {
    // The value is rounded to as many significant digits as there are placeholders. The exponent
    // puts int_places digits before the point: 1234.5 with "0.00E+00" keeps "123" with exponent 4
    // - 1 = 3, giving "1.23E+03".
    if (g.count > 0) round_digits(g, l.int_places + l.dec_places);
    point_at = l.int_places;
    v.exponent = g.count > 0 ? g.exp10 - l.int_places : 0;
  } else {
    // Rounding to exp10 + dec_places digits keeps exactly dec_places digits after the point. The
    // range check comes after the rounding, because a carry can add an integer digit.
    if (g.count > 0) round_digits(g, g.exp10 + l.dec_places);
    if (g.count > 0 && g.exp10 > kMaxIntegerDigits) return false;
    point_at = g.exp10;
  }
  auto digit = [&](int k) { return k >= 0 && k < g.count ? g.d[k] : '0'; };

  const int value_ints = g.count > 0 ? std::max(point_at, 0) : 0;
  // The leftmost integer "0" forces digits from there down to the units: "#0" needs 1 digit and
  // "000" needs 3.
  const int min_ints = l.first_int_zero >= 0 ? l.int_places - l.first_int_zero : 0;
  v.int_count = std::min(std::max(value_ints, min_ints), kMaxText);
  // The value 5 with "000" has value_ints 1, min_ints 3 and lead 2, giving "005".
  const int lead = v.int_count - value_ints;  // zeros demanded before the value's digits
  for (int j = 0; j < v.int_count; ++j) {
    v.ints[j] = j < lead ? '0' : digit(j - lead);
    if (v.ints[j] != '0') v.zero = false;
  }

  int last_nonzero = -1;
  for (int j = 0; j < l.dec_places && j < kMaxText; ++j) {
    v.decs[j] = g.count > 0 ? digit(point_at + j) : '0';
    if (v.decs[j] != '0') {
      last_nonzero = j;
      v.zero = false;
    }
  }
  // Trailing "#" places drop trailing zeros, while "0" places are kept up to the last of them.
  // With "0.0##", 1.5 shows 1 decimal and 1.25 shows 2.
  v.dec_shown = std::max(l.last_dec_zero, last_nonzero) + 1;
  return true;
}

// Callers pass a non-negative value. min_digits pads the exponent to the number of "0" characters
// in its marker.
void append_number(Text& out, int value, int min_digits) {
  char buf[12];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int pad = min_digits - n; pad > 0; --pad) out.push('0');
  while (n > 0) out.push(static_cast<uint8_t>(buf[--n]));
}

void format_section(Text& out, Bytes s, const Layout& l, const Shown& v, bool minus, uint8_t decimal_separator,
                    uint8_t thousand_separator) {
  out.clear();
  // The sign appears only when a nonzero digit is shown, so -0.001 with "0.00" prints without "-".
  // A chosen negative section gets no automatic sign.
  if (minus && !v.zero) out.push('-');
  auto emit_int = [&](int j) {
    out.push(static_cast<uint8_t>(v.ints[j]));
    const int position = v.int_count - 1 - j;  // 0 for the units
    // A separator follows each digit whose place is a positive multiple of three above the units,
    // so 1234567 with "#,##0" gives "1.234.567" when the thousand separator is ".".
    if (l.grouping && position > 0 && position % 3 == 0) out.push(thousand_separator);
  };
  int int_seen = 0, dec_seen = 0;
  bool point_seen = false;
  for (int i = 0; i < s.n;) {
    const uint8_t c = s.p[i];
    int zeros = 0;
    if (is_quote(c)) {
      const int end = skip_quoted(s, i);
      // An unmatched quote copies the rest of the section without a closing character.
      const bool closed = end - 1 > i && s.p[end - 1] == c;
      out.append(s.p + i + 1, end - i - 1 - (closed ? 1 : 0));
      i = end;
      continue;
    }
    if (const int k = exponent_marker(s, i, zeros)) {
      out.push(c);
      // A negative exponent always shows "-". A positive one shows "+" only under an "E+" marker,
      // so "E-" leaves it unsigned.
      if (v.exponent < 0) out.push('-');
      else if (s.p[i + 1] == '+') out.push('+');
      append_number(out, v.exponent < 0 ? -v.exponent : v.exponent, zeros);
      i += k;
      continue;
    }
    if ((c == '0' || c == '#') && !point_seen) {
      // Integer digits beyond the placeholders all go out at the first placeholder. 12345 with
      // "#0" emits "123" here, and then "4" and "5" at the two placeholders.
      if (int_seen == 0)
        for (int j = 0; j < v.int_count - l.int_places; ++j) emit_int(j);  // digits beyond the placeholders
      const int position = l.int_places - 1 - int_seen;
      // Placeholders left of the shown digits print nothing: 5 with "##0" prints only at the last
      // placeholder.
      if (position < v.int_count) emit_int(v.int_count - 1 - position);
      ++int_seen;
    } else if (c == '0' || c == '#') {
      if (dec_seen < v.dec_shown) out.push(static_cast<uint8_t>(v.decs[dec_seen]));
      ++dec_seen;
    } else if (c == '.' && !point_seen) {
      point_seen = true;
      // Without integer placeholders, the value's integer digits come before the separator: 12.5
      // with ".00" gives "12,50", and 0.5 gives ",50".
      if (l.int_places == 0)
        for (int j = 0; j < v.int_count; ++j) emit_int(j);
      // The separator is printed only if some decimal digit is shown.
      if (v.dec_shown > 0) out.push(decimal_separator);
    } else if (c != ',') {
      out.push(c);
    }
    ++i;
  }
}

}  // namespace

// Digits past the fifteenth are rounded away and trailing zeros are stripped, so 2.50 prints as
// "2,5".
void format_general(Text& out, double x, uint8_t decimal_separator) {
  out.clear();
  if (std::isnan(x)) {
    out.set("NAN");
    return;
  }
  if (std::isinf(x)) {
    out.set(x < 0 ? "-INF" : "INF");
    return;
  }
  Digits g = decimal_digits(x);
  round_digits(g, kGeneralDigits);
  while (g.count > 0 && g.d[g.count - 1] == '0') --g.count;
  if (g.count == 0) {
    out.push('0');
    return;
  }
  const auto* d = reinterpret_cast<const uint8_t*>(g.d);
  if (g.negative) out.push('-');
  // The exponent form is used above 15 integer digits or when exp10 < -4: 0.00001 (exp10 -4) stays
  // "0,00001", while 0.000001 becomes "1E-06".
  if (g.exp10 > kGeneralDigits || g.exp10 < -4) {
    out.push(d[0]);
    if (g.count > 1) {
      out.push(decimal_separator);
      out.append(d + 1, g.count - 1);
    }
    const int e = g.exp10 - 1;
    out.push('E');
    out.push(e < 0 ? '-' : '+');
    append_number(out, e < 0 ? -e : e, 2);
  } else if (g.exp10 <= 0) {
    out.push('0');
    out.push(decimal_separator);
    // 0.0012 has digits "12" and exp10 -2, giving "0,0012".
    for (int k = g.exp10; k < 0; ++k) out.push('0');
    out.append(d, g.count);
  } else {
    // Integer places beyond the significant digits are filled with "0".
    for (int j = 0; j < g.exp10; ++j) out.push(j < g.count ? d[j] : '0');
    if (g.count > g.exp10) {
      out.push(decimal_separator);
      out.append(d + g.exp10, g.count - g.exp10);
    }
  }
}

void format_picture(Text& out, Bytes picture, double x, uint8_t decimal_separator, uint8_t thousand_separator) {
  Bytes section[3];
  // NaN and infinity ignore the picture and print "NAN", "INF" or "-INF".
  const int count = split_sections(picture.take(kPictureLimit), section);
  if (std::isnan(x) || std::isinf(x)) {
    format_general(out, x, decimal_separator);
    return;
  }
  int chosen = 0;
  // A negative value uses the second section only if it is non-empty, and zero uses the third the
  // same way; otherwise the first section applies.
  if (x < 0 && count >= 2 && !section[1].empty()) chosen = 1;
  else if (x == 0 && count >= 3 && !section[2].empty()) chosen = 2;
  const Bytes s = section[chosen];
  if (s.empty()) {
    format_general(out, x, decimal_separator);
    return;
  }
  const Layout layout = scan_layout(s);
  Shown shown;
  if (!shape_digits(layout, std::fabs(x), shown)) {
    format_general(out, x, decimal_separator);
    return;
  }
  // The sections view the picture's bytes, which may belong to `out`, so the result is built apart
  // and copied in at the end.
  Text result;
  format_section(result, s, layout, shown, x < 0 && chosen == 0, decimal_separator, thousand_separator);
  out = result;
}

void fn_format(Runtime& rt) {
  Registers& r = rt.in.r;
  scan_argument(rt, ',', EXPECT_TEXT);
  Text picture;
  // The picture is copied because the next scan replaces the register text it views.
  picture.set(r.text().bytes().take(kPictureLimit));
  scan_argument(rt, ')', EXPECT_ANY);
  format_picture(r.text(), picture.bytes(), r.float_value, rt.fn.decimal_separator, rt.fn.thousand_separator);
  set_text_result(rt);
}

}  // namespace vk
