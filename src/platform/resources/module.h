// A module's resources: the whole file held in memory and the table of its
// resources (type, name or number, where the data lies). Made by the format
// readers (New Executable, Portable Executable, icon files); every lookup
// answers from the table, and the data of a resource is always inside the
// file (the readers check it).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/resource_id.h"

namespace vk::resources {

struct Resource {
  ResId type;
  ResId name;
  uint32_t offset = 0;  // in the file
  uint32_t size = 0;
};

enum class ModuleFormat { NE, PE, ICON_FILE, CURSOR_FILE };

struct Module {
  ModuleFormat format = ModuleFormat::NE;
  std::string file;  // the whole file
  std::vector<Resource> list;

  // The first resource of the type with the name or number; nullptr when none.
  const Resource* find(const ResId& type, const ResId& name) const;
  // The data of a resource of this module.
  std::string_view data(const Resource& r) const { return std::string_view(file).substr(r.offset, r.size); }
  // The data of the resource with that type and name, when there is one.
  std::optional<std::string_view> find_data(const ResId& type, const ResId& name) const;
  // How many resources of the type there are.
  size_t count(const ResId& type) const;
};

// True for a 32-bit module (MZ header pointing at a PE header).
bool is_pe_module(std::string_view file);

// Reads a module from the bytes of a file: a New Executable (MZ header
// pointing at an NE header), a Portable Executable (PE header) or an icon file. Nothing on failure, with the reason in `why`.
std::optional<Module> read_module(std::string file, std::string& why);

}  // namespace vk::resources
