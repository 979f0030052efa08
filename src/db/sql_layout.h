// The layout of query results, apart from any database: the display width of
// a column by its SQL type, the character buffer it is read into, the padded
// lines of the console and the item list, the delimited lines of the result
// file, and the text an ODBC error box shows. Texts are code page 1252.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vk::sql {

// Widths are capped here: a column whose driver reports a huge (or no)
// precision still gets a bounded buffer; longer values arrive cut.
inline constexpr int64_t kMaxWidth = 4096;
// A precision of 0 or below says nothing about the values: read as this.
inline constexpr int64_t kUnknownPrecision = 255;

// Display width: the larger of the name's length and the width by type and
// precision, between 1 and kMaxWidth.
int column_width(int sql_type, int64_t precision, size_t name_length);

struct Format {
  std::string separator = "|";  // 0 or 1 character
  std::string quote;            // 0 or 1 character
  std::string null_text = "NULL";
};

// A value or name padded with blanks or cut to `width`, then the separator.
void append_padded(std::string& line, std::string_view value, int width, const Format& f);
// The dash line part of one column: width + 1 dashes.
void append_dashes(std::string& line, int width);
// One field of the result file: quote, value, quote, separator.
void append_field(std::string& line, std::string_view value, const Format& f);

// What the error box shows for a driver's message: the text after its last
// "]" or, without one (or with nothing after it), the whole message; at most
// 81 characters. Never empty: without any message, a fixed text.
std::string error_box_text(std::string_view message);

}  // namespace vk::sql
