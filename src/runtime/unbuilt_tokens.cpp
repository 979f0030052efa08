// One handler per token byte, made from a template, that names its token in
// the fatal error of behaviour not built yet.
#include "runtime/unbuilt_tokens.h"

#include <utility>

#include "interp/errors.h"
#include "interp/tokens.h"

namespace vk {
namespace {

template <uint8_t T>
void unbuilt_statement(Runtime& rt) {
  raise_unbuilt(rt, statement_name(T));
}

template <uint8_t T>
void unbuilt_function(Runtime& rt) {
  raise_unbuilt(rt, function_name(T));
}

template <uint8_t T>
bool unbuilt_system_variable(Runtime& rt) {
  // The prefix stays with the name: "%" or "&" and so on as the program wrote it.
  const Text& arg = rt.in.r.text();
  std::string name(1, arg.len > 0 ? static_cast<char>(arg.b[0]) : '%');
  name += sysvar_name(T);
  raise_unbuilt(rt, name);
}

template <size_t... I>
void fill(Dispatch& d, std::index_sequence<I...>) {
  ((d.statements[I] = d.statements[I] || !statement_name(I) || I == stmt::WHEN || I == stmt::UNLESS
                          ? d.statements[I]
                          : unbuilt_statement<I>),
   ...);
  ((d.functions[I] = d.functions[I] || !function_name(I) ? d.functions[I] : unbuilt_function<I>), ...);
  ((d.sysvars[I] = d.sysvars[I] || !sysvar_name(I) ? d.sysvars[I] : unbuilt_system_variable<I>), ...);
}

}  // namespace

void install_unbuilt_tokens(Dispatch& d) { fill(d, std::make_index_sequence<256>{}); }

}  // namespace vk
