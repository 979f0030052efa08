// Name tables of the three token spaces, built once from tokens.def.
#include "interp/tokens.h"

#include <array>

namespace vk {
namespace {

struct NameTables {
  std::array<const char*, 256> stmt{}, func{}, sysv{};
  constexpr NameTables() {
#define STMT(byte, ident, spelling) stmt[byte] = spelling;
#define FUNC(byte, ident, spelling) func[byte] = spelling;
#define SYSV(byte, ident, spelling) sysv[byte] = spelling;
#include "interp/tokens.def"
  }
};

constexpr NameTables kNames;

}  // namespace

const char* statement_name(uint8_t token) { return kNames.stmt[token]; }
const char* function_name(uint8_t token) { return kNames.func[token]; }
const char* sysvar_name(uint8_t token) { return kNames.sysv[token]; }

}  // namespace vk
