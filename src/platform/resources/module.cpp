// Lookups in a module's resource table, and the choice of the format reader
// by the file's first bytes.
#include "platform/resources/module.h"

#include "platform/resources/byte_view.h"
#include "platform/resources/icon_file.h"
#include "platform/resources/ne_reader.h"
#include "platform/resources/pe_reader.h"

namespace vk::resources {

// A linear scan in list order, so when two resources share a type and name, only the first can be
// found.
const Resource* Module::find(const ResId& type, const ResId& name) const {
  for (const Resource& r : list)
    if (r.type == type && r.name == name) return &r;
  return nullptr;
}

std::optional<std::string_view> Module::find_data(const ResId& type, const ResId& name) const {
  const Resource* r = find(type, name);
  if (!r) return std::nullopt;
  return data(*r);
}

bool is_pe_module(std::string_view file) {
  const ByteView v(file);
  uint16_t magic = 0, sign = 0;
  uint32_t header_at = 0;
  // 0x5A4D and 0x4550 are "MZ" and "PE" read little-endian, and the new header's offset sits at
  // 0x3C. The && chain stops at the first read that fails, so a short file gives false.
  return v.u16(0, magic) && magic == 0x5A4D && v.u32(0x3C, header_at) && v.u16(header_at, sign) && sign == 0x4550;
}

size_t Module::count(const ResId& type) const {
  size_t n = 0;
  // Each match adds 1, since the bool converts to 1 or 0.
  for (const Resource& r : list) n += r.type == type;
  return n;
}

std::optional<Module> read_module(std::string file, std::string& why) {
  ByteView v(file);
  uint16_t magic = 0;
  if (!v.u16(0, magic)) {
    why = "too short for a module";
    return std::nullopt;
  }
  // Any file whose first two bytes are zero goes to the icon-file reader; every other file must
  // start with "MZ".
  if (magic == 0) return read_icon_file(std::move(file), why);
  if (magic != 0x5A4D) {  // "MZ"
    why = "no MZ header";
    return std::nullopt;
  }
  uint32_t header_at = 0;
  uint16_t sign = 0;
  // The dword at 0x3C gives the new header's offset, and its first word must be readable too.
  if (!v.u32(0x3C, header_at) || !v.u16(header_at, sign)) {
    why = "no new header inside the file";
    return std::nullopt;
  }
  // The file is moved into the one reader chosen by the signature; any other signature, such as
  // "LE", is rejected.
  if (sign == 0x454E) return read_ne(std::move(file), header_at, why);  // "NE"
  if (sign == 0x4550) return read_pe(std::move(file), header_at, why);  // "PE"
  why = "not a 16-bit module (no NE header)";
  return std::nullopt;
}

}  // namespace vk::resources
