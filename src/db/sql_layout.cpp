// Column widths by SQL type and the line layouts of query results.
#include "db/sql_layout.h"

#include <algorithm>

#include "platform/odbc/odbc_session.h"

namespace vk::sql {

int column_width(int sql_type, int64_t precision, size_t name_length) {
  namespace t = odbc::sql_type;
  // A precision of 0 or below is read as kUnknownPrecision (255) and a larger one is cut to
  // kMaxWidth, so every case below starts from 1..4096; for example, DECIMAL with precision 10
  // gives 12, and a CHAR column with no precision gives 256.
  const int64_t p = precision <= 0 ? kUnknownPrecision : std::min(precision, kMaxWidth);
  int64_t w;
  switch (sql_type) {
    case t::kNumeric:
    case t::kDecimal: w = p + 2; break;
    case t::kInteger: w = 11; break;
    case t::kSmallint: w = 6; break;
    case t::kFloat:
    case t::kDouble: w = 22; break;
    case t::kReal: w = 13; break;
    case t::kDate: w = 10; break;
    case t::kTime: w = 8; break;
    case t::kTimestamp: w = 23; break;
    case t::kBit: w = 1; break;
    case t::kTinyint: w = 4; break;
    case t::kBigint: w = 20; break;
    case t::kBinary:
    // Twice the precision, so this case can pass kMaxWidth: precision 3000 gives 6000, which the
    // clamp below brings back to 4096.
    case t::kVarbinary: w = p * 2; break;
    case t::kLongvarchar: w = 50; break;
    default: w = p + 1; break;
  }
  // The name is capped before it is compared, so a long name still decides the width: an INTEGER
  // column named CUSTOMER_NUMBER gets 15, not 11.
  w = std::max<int64_t>(w, static_cast<int64_t>(std::min<size_t>(name_length, kMaxWidth)));
  return static_cast<int>(std::clamp<int64_t>(w, 1, kMaxWidth));
}

void append_padded(std::string& line, std::string_view value, int width, const Format& f) {
  // A width of 0 or below writes no characters of the value, only the separator.
  const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  const size_t n = std::min(value.size(), w);
  line.append(value.substr(0, n));
  line.append(w - n, ' ');
  line.append(f.separator);
}

void append_dashes(std::string& line, int width) { line.append(static_cast<size_t>(width > 0 ? width : 0) + 1, '-'); }

void append_field(std::string& line, std::string_view value, const Format& f) {
  line.append(f.quote);
  line.append(value);
  line.append(f.quote);
  line.append(f.separator);
}

std::string error_box_text(std::string_view message) {
  constexpr size_t kShown = 81;
  std::string_view shown = message;
  // Only a "]" with something after it moves the start: "[a][b]No table" shows "No table", while a
  // message ending in "]" is shown whole.
  if (const size_t bracket = message.rfind(']'); bracket != std::string_view::npos && bracket + 1 < message.size())
    shown = message.substr(bracket + 1);
  // Reached only for an empty message, because any text after a bracket is at least one character.
  if (shown.empty()) return "Der Treiber meldet einen Fehler ohne Text.";
  return std::string(shown.substr(0, kShown));
}

}  // namespace vk::sql
