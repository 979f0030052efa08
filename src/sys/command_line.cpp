// @PAR$: the parameters of the program's command line as %PARCOUNT counts
// them, and parameter 0, the running executable as a DOS name.
#include "sys/command_line.h"

#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/process/process.h"
#include "sys/files.h"

namespace vk {
namespace {

void fn_par(Runtime& rt) {
  const int n = scan_int(rt, ')');
  const std::vector<std::string>& args = rt.start.arguments;
  if (n == 0) {
    set_text_result(rt, files(rt).fs.dos_name_of(process::own_executable()));
  } else if (n > 0 && n <= static_cast<int>(args.size())) {
    set_text_result(rt, args[static_cast<size_t>(n - 1)]);
  } else {
    // Beyond the last parameter (or below 0): 208 and an empty text.
    set_text_result(rt, std::string_view());
    raise_error(rt, 208);
  }
}

}  // namespace

void install_command_line(Dispatch& d) { d.functions[fn::PAR_TEXT] = fn_par; }

}  // namespace vk
