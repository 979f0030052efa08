// @GETENV$: the DOS environment of the task. It is the Linux environment with
// the variables a Windows program relies on (PATH, COMSPEC, TEMP, WINDIR) in
// DOS form in front, so they are the ones found.
#include "sys/environment.h"

#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/process/environment.h"
#include "platform/text/cp1252.h"
#include "sys/files.h"

namespace vk {
namespace {

void fn_getenv(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_TEXT);
  const std::string_view all = rt.in.r.text().view();
  const std::string name(all.substr(0, all.find('\0')));
  for (const std::string& entry : dos_environment(rt)) {
    // Byte for byte, so upper and lower case differ; "=" must follow.
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=') {
      set_text_result(rt, std::string_view(entry).substr(name.size() + 1));
      return;
    }
  }
  set_text_result(rt, std::string_view());
}

}  // namespace

std::vector<std::string> dos_environment(Runtime& rt) {
  Files& f = files(rt);
  std::string temp = f.fs.dos_name_of(process::temp_folder());
  if (temp.empty()) temp = "C:\\WINDOWS\\TEMP";
  std::vector<std::string> env = {
      "PATH=C:\\WINDOWS;C:\\WINDOWS\\SYSTEM",
      "COMSPEC=C:\\COMMAND.COM",
      "TEMP=" + temp,
      "WINDIR=C:\\WINDOWS",
  };
  for (const std::string& e : process::environment_entries()) {
    const std::string name = e.substr(0, e.find('='));
    if (name == "PATH" || name == "COMSPEC" || name == "TEMP" || name == "WINDIR") continue;
    env.push_back(cp1252::from_utf8(e));
  }
  return env;
}

void install_environment(Dispatch& d) { d.functions[fn::GETENV_TEXT] = fn_getenv; }

}  // namespace vk
