// Reverse token tables: one hash map per token space, filled once from the
// X-macro rows of tokens.def with upper-case keys.
#include "veskar_asm/token_lookup.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "interp/tokens.h"
#include "veskar_asm/chars.h"

namespace vk::vasm {
namespace {

using NameMap = std::unordered_map<std::string, uint8_t>;

struct ReverseTables {
  NameMap stmt, func, sysv;
  ReverseTables() {
#define STMT(byte, ident, spelling) stmt.emplace(upper(spelling), byte);
#define FUNC(byte, ident, spelling) func.emplace(upper(spelling), byte);
#define SYSV(byte, ident, spelling) sysv.emplace(upper(spelling), byte);
#include "interp/tokens.def"
    stmt.emplace("WEND", vk::stmt::ENDWHILE);
  }
};

const ReverseTables& tables() {
  static const ReverseTables t;
  return t;
}

std::optional<uint8_t> find(const NameMap& map, std::string_view name) {
  const auto it = map.find(upper(name));
  if (it == map.end()) return std::nullopt;
  return it->second;
}

}  // namespace

std::optional<uint8_t> statement_token(std::string_view keyword) { return find(tables().stmt, keyword); }
std::optional<uint8_t> function_token(std::string_view name) { return find(tables().func, name); }
std::optional<uint8_t> sysvar_token(std::string_view name) { return find(tables().sysv, name); }

std::string similar_sysvar(std::string_view name) {
  const std::string wanted = upper(name);
  // Edit distance (insert, delete, replace) with one row of the table.
  const auto distance = [&](std::string_view known) {
    std::vector<size_t> row(known.size() + 1);
    for (size_t j = 0; j < row.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= wanted.size(); ++i) {
      size_t diagonal = row[0];
      row[0] = i;
      for (size_t j = 1; j <= known.size(); ++j) {
        const size_t above = row[j];
        row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (wanted[i - 1] == known[j - 1] ? 0 : 1)});
        diagonal = above;
      }
    }
    return row.back();
  };
  std::string best;
  size_t best_distance = 3;
  // In the order of tokens.def, so that ties always go the same way.
#define SYSV(byte, ident, spelling)                 \
  if (const size_t d = distance(spelling); d < best_distance) { \
    best = spelling;                                \
    best_distance = d;                              \
  }
#include "interp/tokens.def"
  return best;
}

}  // namespace vk::vasm
