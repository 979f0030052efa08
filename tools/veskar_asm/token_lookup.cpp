// Reverse token tables: one hash map per token space, filled once from the
// X-macro rows of tokens.def with upper-case keys.
#include "veskar_asm/token_lookup.h"

#include <string>
#include <unordered_map>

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

}  // namespace vk::vasm
