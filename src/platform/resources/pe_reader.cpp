// The PE resource directory: the optional header's third data directory
// names the directory's address (an RVA, mapped to the file through the
// section table); the directory is a tree of three levels (type, name,
// language) of 16-byte directory headers followed by 8-byte entries, named
// entries first. An entry's name with the high bit set is the offset of a
// counted UTF-16 string, else a number; its data offset with the high bit set
// leads to the next level, else to a 16-byte data entry (RVA and size).
#include "platform/resources/pe_reader.h"

#include <algorithm>
#include <vector>

#include "platform/resources/byte_view.h"
#include "platform/text/cp1252.h"

namespace vk::resources {
namespace {

constexpr uint32_t kResourceDirectory = 2;  // index among the data directories
constexpr size_t kMaxResources = 65536;     // more than any real module holds
constexpr size_t kMaxEntries = 1 << 20;     // entries read in all, however the levels point

struct Section {
  uint32_t address, size, raw_size, raw_at;
};

class PeTree {
 public:
  PeTree(const ByteView& v, std::vector<Section> sections) : v_(v), sections_(std::move(sections)) {}

  // The file offset of `n` bytes at the RVA, when a section holds them.
  bool file_offset(uint32_t rva, uint32_t n, size_t& out) const {
    for (const Section& s : sections_) {
      if (rva < s.address) continue;
      const uint64_t into = uint64_t(rva) - s.address;
      if (into + n > s.raw_size || into + n > std::max(s.size, s.raw_size)) continue;
      out = size_t(s.raw_at) + size_t(into);
      return v_.has(out, n);
    }
    return false;
  }

  bool read(size_t root, Module& m, std::string& why) {
    root_ = root;
    std::vector<std::pair<ResId, uint32_t>> types;
    if (!entries(root, types)) return fail(why, "damaged resource directory");
    for (const auto& [type, type_dir] : types) {
      if (!(type_dir & 0x80000000u)) continue;  // a type must lead to names
      std::vector<std::pair<ResId, uint32_t>> names;
      if (!entries(root + (type_dir & 0x7FFFFFFFu), names)) return fail(why, "damaged resource directory");
      for (const auto& [name, name_dir] : names) {
        if (!(name_dir & 0x80000000u)) continue;
        std::vector<std::pair<ResId, uint32_t>> languages;
        if (!entries(root + (name_dir & 0x7FFFFFFFu), languages)) return fail(why, "damaged resource directory");
        for (const auto& [language, data_entry] : languages) {
          (void)language;
          if (data_entry & 0x80000000u) continue;
          uint32_t rva = 0, size = 0;
          size_t at = 0;
          if (!v_.u32(root + data_entry, rva) || !v_.u32(root + data_entry + 4, size) ||
              !file_offset(rva, size, at))
            return fail(why, "resource data outside the file");
          if (m.list.size() == kMaxResources) return fail(why, "too many resources");
          m.list.push_back({type, name, uint32_t(at), size});
          break;  // the first language stands for the resource
        }
      }
    }
    return true;
  }

 private:
  static bool fail(std::string& why, const char* reason) {
    why = reason;
    return false;
  }

  // The entries of the directory at `at`: id and the raw data offset.
  bool entries(size_t at, std::vector<std::pair<ResId, uint32_t>>& out) {
    // Each level is visited from the one above; a directory pointing back up
    // would loop, so a level may not lie at or before the root's entries.
    if (at < root_ || ++visits_ > kMaxResources) return false;
    uint16_t named = 0, numbered = 0;
    if (!v_.u16(at + 12, named) || !v_.u16(at + 14, numbered)) return false;
    const size_t n = size_t(named) + numbered;
    entries_seen_ += n;
    if (entries_seen_ > kMaxEntries || !v_.has(at + 16, n * 8)) return false;
    for (size_t i = 0; i < n; ++i) {
      uint32_t id = 0, data = 0;
      v_.u32(at + 16 + 8 * i, id);
      v_.u32(at + 20 + 8 * i, data);
      ResId r;
      if (id & 0x80000000u) {
        if (!name_at(root_ + (id & 0x7FFFFFFFu), r)) return false;
      } else {
        if (id == 0 || id > 0xFFFF) continue;  // no number a program can ask for
        r = ResId::of(uint16_t(id));
      }
      out.emplace_back(std::move(r), data);
    }
    return true;
  }

  // A counted UTF-16 name, in code page 1252 (other characters as "?").
  bool name_at(size_t at, ResId& out) const {
    uint16_t len = 0;
    if (!v_.u16(at, len) || !v_.has(at + 2, size_t(len) * 2)) return false;
    std::string name;
    for (size_t i = 0; i < len; ++i) {
      uint16_t c = 0;
      v_.u16(at + 2 + 2 * i, c);
      const int b = cp1252::from_unicode(c);
      name += char(b >= 0 ? b : '?');
    }
    out = ResId::named(name);
    return true;
  }

  const ByteView& v_;
  std::vector<Section> sections_;
  size_t root_ = 0;
  size_t visits_ = 0;
  size_t entries_seen_ = 0;
};

}  // namespace

std::optional<Module> read_pe(std::string file, uint32_t header_at, std::string& why) {
  Module m;
  m.format = ModuleFormat::PE;
  m.file = std::move(file);
  const ByteView v(m.file);
  uint16_t sections = 0, optional_size = 0, magic = 0;
  const size_t optional_at = size_t(header_at) + 24;
  if (!v.u16(header_at + 6, sections) || !v.u16(header_at + 20, optional_size) || !v.u16(optional_at, magic) ||
      (magic != 0x10B && magic != 0x20B)) {
    why = "damaged PE header";
    return std::nullopt;
  }
  // PE32 and PE32+ differ in where the data directories begin.
  const size_t count_at = optional_at + (magic == 0x10B ? 92 : 108);
  uint32_t directories = 0, rva = 0, size = 0;
  if (!v.u32(count_at, directories)) {
    why = "damaged PE header";
    return std::nullopt;
  }
  const size_t directory_at = count_at + 4 + 8 * kResourceDirectory;
  if (directories <= kResourceDirectory || directory_at + 8 > optional_at + optional_size ||
      !v.u32(directory_at, rva) || !v.u32(directory_at + 4, size) || rva == 0 || size == 0)
    return m;  // no resources
  std::vector<Section> table;
  const size_t sections_at = optional_at + optional_size;
  if (!v.has(sections_at, size_t(sections) * 40)) {
    why = "damaged section table";
    return std::nullopt;
  }
  for (size_t i = 0; i < sections; ++i) {
    Section s{};
    const size_t at = sections_at + 40 * i;
    v.u32(at + 8, s.size), v.u32(at + 12, s.address), v.u32(at + 16, s.raw_size), v.u32(at + 20, s.raw_at);
    table.push_back(s);
  }
  PeTree tree(v, std::move(table));
  size_t root = 0;
  if (!tree.file_offset(rva, 16, root)) {
    why = "resource directory outside the file";
    return std::nullopt;
  }
  if (!tree.read(root, m, why)) return std::nullopt;
  return m;
}

}  // namespace vk::resources
