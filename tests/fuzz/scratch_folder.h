// A private folder per fuzzing process, emptied before every run: generated
// programs may create, copy and erase files, so their drives are confined to
// it, and each run (the differential target runs a program twice) starts from
// the same empty folder. Generated programs call no host libraries (a
// WIN.INI they write could map a DLL name to any library).
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dll/dll_call.h"
#include "sys/files.h"

namespace vk::fuzz {

inline void confine_to_scratch(Runtime& rt) {
  static const std::string folder = [] {
    char templ[] = "/tmp/veskar-fuzz-XXXXXX";
    const char* made = ::mkdtemp(templ);
    if (!made) std::abort();
    return std::string(made);
  }();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(e.path(), ec);
  if (!confine_files(rt, folder)) std::abort();
  rt.subsystems.get<Dlls>().host_libraries = false;
}

}  // namespace vk::fuzz
