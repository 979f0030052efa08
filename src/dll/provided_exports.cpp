// The table of provided exports and the names programs give the modules.
#include "dll/provided_exports.h"

#include <string>

#include "interp/text.h"

namespace vk {
namespace {

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(upper_byte(static_cast<uint8_t>(c)));
  return u;
}

bool same_name(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

}  // namespace

// Strips any path up to the last backslash, slash or colon, then uppercases, so
// "c:\windows\system\krnl386.exe" becomes "KRNL386.EXE" and maps to KERNEL; an unlisted name gives
// an empty view.
std::string_view provided_module(std::string_view dll_name) {
  const size_t cut = dll_name.find_last_of("\\/:");
  const std::string base = upper(cut == std::string_view::npos ? dll_name : dll_name.substr(cut + 1));
  struct Alias {
    std::string_view name, module;
  };
  static constexpr Alias kAliases[] = {
      {"KERNEL", "KERNEL"},     {"KERNEL.EXE", "KERNEL"},     {"KRNL386.EXE", "KERNEL"},
      {"KRNL286.EXE", "KERNEL"}, {"USER", "USER"},            {"USER.EXE", "USER"},
      {"GDI", "GDI"},           {"GDI.EXE", "GDI"},           {"MMSYSTEM", "MMSYSTEM"},
      {"MMSYSTEM.DLL", "MMSYSTEM"}, {"SHELL", "SHELL"},       {"SHELL.DLL", "SHELL"},
      {"KEYBOARD", "KEYBOARD"}, {"KEYBOARD.DRV", "KEYBOARD"},
  };
  for (const Alias& a : kAliases)
    if (a.name == base) return a.module;
  return {};
}

const std::vector<ProvidedExport>& provided_exports() {
  // Built once, on the first call; the order of these groups is the search order of
  // find_provided_export, where the first match wins.
  static const std::vector<ProvidedExport> table = [] {
    std::vector<ProvidedExport> t;
    add_kernel_exports(t);
    add_user_exports(t);
    add_window_exports(t);
    add_media_exports(t);
    add_program_exports(t);
    add_gdi_exports(t);
    return t;
  }();
  return table;
}

const ProvidedExport* find_provided_export(std::string_view module, std::string_view name) {
  int ordinal = -1;
  // A lone "#" is looked up as a name. Any non-digit after it finds nothing, and the limit is
  // checked before each digit is added, so a long number stops without overflowing int.
  if (name.size() > 1 && name[0] == '#') {
    ordinal = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9' || ordinal > 65535) return nullptr;
      ordinal = ordinal * 10 + (c - '0');
    }
  }
  for (const ProvidedExport& e : provided_exports()) {
    if (e.module != module) continue;
    // The module must match exactly, but the name in any case; entries with ordinal 0 never match,
    // so "#0" finds nothing.
    if (ordinal >= 0 ? e.ordinal != 0 && e.ordinal == ordinal : same_name(e.name, name)) return &e;
  }
  return nullptr;
}

}  // namespace vk
