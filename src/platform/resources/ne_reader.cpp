// The NE resource table: an alignment shift, then one record per type (type
// id, count, reserved) followed by its name records (offset and length in
// alignment units, flags, id, reserved), ended by a type id 0. An id with the
// high bit set is a number; otherwise it is the offset, from the start of the
// table, of a name stored as a length byte and its characters.
#include "platform/resources/ne_reader.h"

#include "platform/resources/byte_view.h"

namespace vk::resources {
namespace {

constexpr uint32_t kResourceTableOffset = 0x24;  // in the NE header: WORD, from the header
constexpr uint32_t kResidentNamesOffset = 0x26;
constexpr uint32_t kMaxShift = 24;               // beyond this no offset fits a file we read

bool read_id(const ByteView& v, uint32_t table, uint32_t table_end, uint16_t word, ResId& out) {
  if (word & 0x8000) {
    out = ResId::of(word & 0x7FFF);
    return true;
  }
  uint8_t len = 0;
  std::string_view chars;
  const uint32_t at = table + word;
  if (word == 0 || at >= table_end || !v.u8(at, len) || !v.slice(at + 1, len, chars)) return false;
  out = ResId::named(chars);
  return true;
}

}  // namespace

std::optional<Module> read_ne(std::string file, uint32_t header_at, std::string& why) {
  Module m;
  m.format = ModuleFormat::NE;
  m.file = std::move(file);
  const ByteView v(m.file);
  uint16_t table_rel = 0, resident_rel = 0;
  if (!v.u16(header_at + kResourceTableOffset, table_rel) || !v.u16(header_at + kResidentNamesOffset, resident_rel)) {
    why = "NE header cut short";
    return std::nullopt;
  }
  // A module without resources has both tables at the same place.
  if (table_rel == resident_rel) return m;
  const uint32_t table = header_at + table_rel;
  // The names lie inside the table, which ends where the resident names begin
  // (or, when the linker put them elsewhere, at the end of the file).
  const uint32_t table_end =
      resident_rel > table_rel ? header_at + resident_rel : static_cast<uint32_t>(m.file.size());
  uint16_t shift = 0;
  if (!v.u16(table, shift) || shift > kMaxShift) {
    why = "bad resource alignment";
    return std::nullopt;
  }
  uint32_t at = table + 2;
  for (;;) {
    uint16_t type_word = 0, count = 0;
    if (!v.u16(at, type_word)) {
      why = "resource table cut short";
      return std::nullopt;
    }
    if (type_word == 0) break;
    if (!v.u16(at + 2, count)) {
      why = "resource table cut short";
      return std::nullopt;
    }
    ResId type;
    if (!read_id(v, table, table_end, type_word, type)) {
      why = "bad resource type name";
      return std::nullopt;
    }
    at += 8;
    for (uint16_t i = 0; i < count; ++i, at += 12) {
      uint16_t units_at = 0, units = 0, flags = 0, id_word = 0;
      if (!v.u16(at, units_at) || !v.u16(at + 2, units) || !v.u16(at + 4, flags) || !v.u16(at + 6, id_word) ||
          !v.has(at, 12)) {
        why = "resource table cut short";
        return std::nullopt;
      }
      Resource r;
      r.type = type;
      if (!read_id(v, table, table_end, id_word, r.name)) {
        why = "bad resource name";
        return std::nullopt;
      }
      const uint64_t offset = static_cast<uint64_t>(units_at) << shift;
      uint64_t size = static_cast<uint64_t>(units) << shift;
      // The last resource may end at the file's end without its padding.
      if (offset <= m.file.size() && size > m.file.size() - offset && size - (m.file.size() - offset) < (1u << shift))
        size = m.file.size() - offset;
      if (offset > m.file.size() || size > m.file.size() - offset) {
        why = "resource data beyond the end of the file";
        return std::nullopt;
      }
      r.offset = static_cast<uint32_t>(offset);
      r.size = static_cast<uint32_t>(size);
      m.list.push_back(std::move(r));
    }
  }
  return m;
}

}  // namespace vk::resources
