// @FORMAT$: a number formatted by a picture.
//
// A picture has up to three sections separated by ";" (outside quotes): for
// positive values, negative values and zero. A missing or empty negative or
// zero section falls back to the first, which then shows a negative value with
// a "-" at the very start of the result; the sections after the first show the
// value without its sign. Within a section:
//   0      a digit that is always shown; the leftmost "0" before the decimal
//          point and the rightmost "0" after it fix the range of digits that
//          are always shown ("#" inside that range shows as "0" too);
//   #      a digit shown only when significant;
//   .      the first one is the decimal point (later ones are copied); the
//          separator is shown only when a decimal digit follows it;
//   ,      anywhere: group the integer digits by three;
//   E+0 E-0 e+0 e-0 (one or more "0"): exponent notation. "+" shows the sign
//          of the exponent always, "-" only when negative; the exponent has as
//          many digits as it needs but at least as many as there are "0";
//   '..' ".."  copied without the quotes (an unmatched quote runs to the end
//          of the section);
//   anything else is copied.
// Integer digits beyond the placeholders are shown before the first one; a
// section without any placeholder or decimal point shows only its text.
//
// Rounding: the value is rounded to as many decimals as the section has
// placeholders after the point (in exponent notation: to as many significant
// digits as it has placeholders), on the shortest decimal digits that read
// back as the value, halves away from zero, as PRINT rounds: 0.125 with
// "0.00" gives 0,13 and 2.5 with "0" gives 3. A negative value that rounds to
// zero loses its minus sign.
//
// General form (an empty picture or section, more than 18 integer digits
// without exponent notation, infinities and NaN): up to 15 significant digits
// without trailing zeros, in fixed notation from 0,00001 up to 15 integer
// digits, otherwise d,ddd...E+dd with an exponent of at least two digits.
//
// The decimal point and the thousands separator shown are those of the
// international settings. The picture is used up to its first 223 characters.
#pragma once
#include "interp/state.h"

namespace vk {

inline constexpr int kPictureLimit = 223;

void format_picture(Text& out, Bytes picture, double x, uint8_t decimal_separator, uint8_t thousand_separator);
void format_general(Text& out, double x, uint8_t decimal_separator);

void fn_format(Runtime& rt);

}  // namespace vk
