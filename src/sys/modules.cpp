// The module functions: loading a library's resources by its DOS name (".DLL"
// added to a name without extension, as the system loader does), strings out
// of a module's string table, usage counts, and counting the icons of a file.
#include "sys/modules.h"

#include <algorithm>
#include <string>
#include <vector>

#include "builtins/system_variables.h"
#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/dos/host_files.h"
#include "platform/resources/string_table.h"
#include "sys/files.h"
#include "sys/loader_search.h"
#include "sys/programs.h"

namespace vk {
namespace {

// The loader's answers below 32.
constexpr uint16_t kBadFormat = 11;

bool has_extension(const std::string& name) {
  const size_t cut = name.find_last_of("\\/:");
  return name.find('.', cut == std::string::npos ? 0 : cut + 1) != std::string::npos;
}


// Reads the file of a DOS name, a name without folder searched as the loader
// does (current folder, then the Windows and system folders); a loader error
// code when that fails: 3 when a named folder is missing, else 2.
uint16_t read_dos_file(Runtime& rt, const std::string& name, std::string& bytes) {
  std::string host;
  if (const uint16_t e = loader_search(files(rt).fs, name, false, host)) return e;
  return dos::is_host_file(host) && dos::read_host_file(host, bytes) ? 0 : kLoaderFileNotFound;
}

uint16_t new_handle(Modules& m) {
  const uint16_t h = m.next_handle;
  m.next_handle = static_cast<uint16_t>(h >= 0x7FF0 ? 0x200E : h + 0x10);
  return h;
}

void fn_loadmodule(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_RAW_TEXT);
  std::string name = rt.in.r.text().str();
  Modules& m = modules(rt);
  m.loaded.reset();
  m.loaded_handle = 0;
  if (name.empty()) {
    set_int_result(rt, 0);
    return;
  }
  if (!has_extension(name)) name += ".DLL";
  std::string bytes;
  if (const uint16_t e = read_dos_file(rt, name, bytes)) {
    set_int_result(rt, e);
    return;
  }
  std::string why;
  auto module = resources::read_module(std::move(bytes), why);
  if (!module || module->format != resources::ModuleFormat::NE) {  // icon files and PE modules too
    set_int_result(rt, kBadFormat);
    return;
  }
  m.loaded = std::make_unique<resources::Module>(std::move(*module));
  m.loaded_handle = new_handle(m);
  set_int_result(rt, m.loaded_handle);
}

void fn_loadstr(Runtime& rt) {
  const uint16_t handle = static_cast<uint16_t>(scan_long(rt, ','));
  const uint16_t id = static_cast<uint16_t>(scan_long(rt, ')'));
  const resources::Module* m = module_of(rt, handle);
  const auto s = m ? resources::load_string(*m, id) : std::nullopt;
  set_text_result(rt, std::string_view(s ? *s : std::string()).substr(0, 255));
}

void fn_moduleusage(Runtime& rt) {
  const uint16_t handle = static_cast<uint16_t>(scan_long(rt, ')'));
  const Modules& m = modules(rt);
  int usage = 0;
  if (handle == kRuntimeModuleHandle || handle == static_cast<uint16_t>(kInstanceHandle)) usage = 1;
  else if (handle != 0 && handle == m.loaded_handle) usage = 1;
  else usage = instance_usage(rt, handle);
  set_int_result(rt, usage);
}

void fn_iconcount(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_RAW_TEXT);
  const std::string name = rt.in.r.text().str();
  std::string bytes;
  if (name.empty() || read_dos_file(rt, name, bytes) != 0) {
    set_int_result(rt, 0);
    return;
  }
  std::string why;
  const auto module = resources::read_module(std::move(bytes), why);
  if (!module) {
    set_int_result(rt, 0);
    return;
  }
  set_int_result(rt, static_cast<int32_t>(module->count(resources::ResId::of(resources::RT_GROUP_ICON))));
}

}  // namespace

std::optional<resources::Module> read_module_file(Runtime& rt, const std::string& name, std::string_view what) {
  std::string bytes;
  if (name.empty() || read_dos_file(rt, name, bytes) != 0) return std::nullopt;
  // The resources of 32-bit files are not read yet: say so rather than fail.
  if (resources::is_pe_module(bytes)) raise_unbuilt(rt, std::string(what) + " (32-Bit-Datei)");
  std::string why;
  return resources::read_module(std::move(bytes), why);
}

Modules& modules(Runtime& rt) { return rt.subsystems.get<Modules>(); }

const resources::Module* module_of(Runtime& rt, uint16_t handle) {
  Modules& m = modules(rt);
  if (handle != 0 && handle == m.loaded_handle) return m.loaded.get();
  if (handle == kRuntimeModuleHandle || handle == static_cast<uint16_t>(kInstanceHandle)) return &m.own;
  return nullptr;
}

void install_modules(Dispatch& d) {
  d.functions[fn::LOADMODULE] = fn_loadmodule;
  d.functions[fn::LOADSTR_TEXT] = fn_loadstr;
  d.functions[fn::MODULEUSAGE] = fn_moduleusage;
  d.functions[fn::ICONCOUNT] = fn_iconcount;
}

}  // namespace vk
