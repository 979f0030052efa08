// The Windows exports the runtime provides itself, keyed by module, export
// name (any case) and ordinal ("#N" as the name), implemented over the
// runtime's own services.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "dll/api_call.h"

namespace vk {

// Answers the DX:AX pair of the call: high word, low word.
using ApiFunction = uint32_t (*)(ApiCall&);

struct ProvidedExport {
  std::string_view module;  // KERNEL, USER, GDI, MMSYSTEM, SHELL, KEYBOARD
  std::string_view name;
  uint16_t ordinal;  // 0: none listed
  ApiFunction function;
};

// The module a DLL name as programs write it stands for ("USER.EXE",
// "c:\windows\system\krnl386.exe"), or empty when the runtime provides none.
std::string_view provided_module(std::string_view dll_name);

// The export of a provided module by name or "#ordinal"; nullptr when none.
const ProvidedExport* find_provided_export(std::string_view module, std::string_view name);

// Every provided export, for the documentation.
const std::vector<ProvidedExport>& provided_exports();

// The groups of calls, one file each.
void add_kernel_exports(std::vector<ProvidedExport>& out);
void add_user_exports(std::vector<ProvidedExport>& out);
void add_window_exports(std::vector<ProvidedExport>& out);
void add_media_exports(std::vector<ProvidedExport>& out);
void add_program_exports(std::vector<ProvidedExport>& out);
void add_gdi_exports(std::vector<ProvidedExport>& out);

}  // namespace vk
