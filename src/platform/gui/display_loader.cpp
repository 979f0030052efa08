// Finding and loading the Qt display module, and the waiting of the display
// that has no windows.
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "build_info.h"
#include "platform/gui/display.h"
#include "platform/process/process.h"

namespace vk::gui {
namespace {

constexpr const char* kModuleName = "libveskar_qt.so";

// The places the module may be, in order: VESKAR_QT_MODULE alone when set;
// else next to this executable (the build tree), in ../lib/veskar from it (an
// installed tree, wherever it was moved), and in the installed folders
// compiled in (a bound executable copied anywhere).
std::vector<std::string> module_candidates() {
  if (const char* p = std::getenv("VESKAR_QT_MODULE"); p && *p) return {p};
  std::vector<std::string> paths;
  if (const std::string exe = process::own_executable(); !exe.empty()) {
    const std::string dir = exe.substr(0, exe.rfind('/'));
    paths.push_back(dir + "/" + kModuleName);
    paths.push_back(dir.substr(0, dir.rfind('/')) + "/lib/veskar/" + kModuleName);
  }
  for (const char* installed : {VESKAR_INSTALLED_MODULE_DIRS})
    paths.push_back(std::string(installed) + "/" + kModuleName);
  return paths;
}

// The first candidate that exists; empty with the places in `error` if none.
std::string find_module(std::string& error) {
  const std::vector<std::string> paths = module_candidates();
  for (const std::string& p : paths)
    if (::access(p.c_str(), F_OK) == 0) return p;
  error = std::string(kModuleName) + " not found (looked for ";
  for (size_t i = 0; i < paths.size(); ++i) error += (i ? ", " : "") + paths[i];
  error += ")";
  return {};
}

}  // namespace

void NullDisplay::process_events(int wait_ms) {
  if (watched_ >= 0 && wait_ms != 0) {
    pollfd p{watched_, POLLIN, 0};
    ::poll(&p, 1, wait_ms);
  } else if (wait_ms > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
  }
}

Display* load_qt_display(const DisplayOptions& options, MessageSink* sink, std::string& error) {
  const std::string path = find_module(error);
  if (path.empty()) return nullptr;
  void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    error = std::string("cannot load ") + path + ": " + ::dlerror();
    return nullptr;
  }
  using Factory = Display* (*)(const DisplayOptions*, MessageSink*, std::string*);
  auto factory = reinterpret_cast<Factory>(::dlsym(lib, "veskar_create_qt_display"));
  if (!factory) {
    error = path + " has no display";
    return nullptr;
  }
  // The module stays loaded for the rest of the process: Qt cannot be
  // unloaded cleanly.
  return factory(&options, sink, &error);
}

bool screen_available() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

}  // namespace vk::gui
