// Finding and loading the Qt display module, and the waiting of the display
// that has no windows.
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

#include "platform/gui/display.h"

namespace vk::gui {
namespace {

std::string module_path() {
  if (const char* p = std::getenv("VESKAR_QT_MODULE")) return p;
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "libveskar_qt.so";
  std::string exe(buf, static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/') + 1) + "libveskar_qt.so";
}

}  // namespace

void NullDisplay::process_events(int wait_ms) {
  if (wait_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
}

Display* load_qt_display(const DisplayOptions& options, MessageSink* sink, std::string& error) {
  const std::string path = module_path();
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
