// The call of a function that a DEF line declares with a body beginning with
// "*": library, export, parameter description and result type; the library
// is one the runtime provides (KERNEL, USER, ...) or a host library that the
// [DLL] section of WIN.INI maps the DLL's name to.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "interp/state.h"

namespace vk {

namespace ffi {
class NativeLibrary;
}

struct DllMemo;

struct Dlls : Subsystem {
  Dlls();
  ~Dlls() override;
  // What each DLL name (upper case, as the program wrote it) stands for.
  struct Library {
    std::string module;                        // a provided module, or empty
    ffi::NativeLibrary* native = nullptr;      // else the host library
  };
  std::map<std::string, Library> by_name;
  // False where arbitrary programs run (fuzzing): [DLL] is then not read, so
  // no host code is called.
  bool host_libraries = true;
  // Host libraries by the path WIN.INI gives: one dlopen each for the run.
  std::map<std::string, std::unique_ptr<ffi::NativeLibrary>> opened;
  // Paths that could not be loaded: the loader's reason is told once.
  std::set<std::string> reported;
  // What each DEF line resolved to last.
  std::unordered_map<int, std::unique_ptr<DllMemo>> memos;
};

// Runs the body after its parameter count: `rt.in.args` begins with "*",
// slots 1..count hold the arguments, `line` is the DEF line. Leaves the
// result in the registers; the kind stays that of the result-type text.
void call_dll(Runtime& rt, int count, int line);

}  // namespace vk
