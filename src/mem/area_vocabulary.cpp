// The statements and functions of area variables: the name before the first
// ",", offsets checked so that every value lies inside the block (offsets
// 0..size), counts checked without wrapping, and the file transfers through
// the numbered files' byte channels.
#include "mem/area_vocabulary.h"

#include <algorithm>

#include <cstring>
#include <string>

#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "interp/variables.h"
#include "sys/files.h"

namespace vk {
namespace {

// The newest area record of the name: 121 when the name does not end in "#",
// 215 (with the name) when there is none.
AreaBlock* find_area(Runtime& rt, const Text& name) {
  if (name.len == 0 || name.b[name.len - 1] != '#') {
    raise_error(rt, 121);
    return nullptr;
  }
  VarTable<AreaBlock>& t = rt.in.vars.areas;
  const int i = t.find(name.bytes());
  if (i == 0) {
    raise_error(rt, 215, name);
    return nullptr;
  }
  return &t.values[i];
}

// The name before the next "," of the arguments, as an area record.
AreaBlock* scan_area_name(Runtime& rt) {
  Text name;
  split_name_and_rest(rt, ',', name);
  return find_area(rt, name);
}

// The `width` bytes at `offset` of the area's block; 243 without a block, 207
// when they do not all lie at offsets 0..size.
uint8_t* area_bytes(Runtime& rt, const AreaBlock* a, uint32_t offset, uint32_t width) {
  if (!a) return nullptr;
  if (a->address == 0) {
    raise_error(rt, 243);
    return nullptr;
  }
  uint8_t* p = nullptr;
  if (offset + static_cast<uint64_t>(width) <= static_cast<uint64_t>(a->size) + 1)
    p = areas(rt).table.resolve(a->address + offset, width);
  if (!p) raise_error(rt, 207);
  return p;
}

// DIM# NAME, size
void stmt_dim_area(Runtime& rt) {
  AreaBlock* a = scan_area_name(rt);
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  if (!a) return;
  const int64_t size = rt.in.r.long_value;
  mem::AreaTable& table = areas(rt).table;
  if (size + 1 > static_cast<int64_t>(table.free_space())) return raise_error(rt, 240);
  if (size < 0 || size > mem::kMaxAreaSize) return raise_error(rt, 200);
  if (a->address != 0) return raise_error(rt, 241);
  const uint32_t far = table.allocate(static_cast<uint32_t>(size));
  if (far == 0) return raise_error(rt, 240);
  a->address = far;
  a->size = static_cast<uint16_t>(size);
}

// FREE# NAME
void stmt_free_area(Runtime& rt) {
  Text name;
  upper_case(name, trim_blanks(rt.in.args));
  rt.in.args = rt.in.args.drop(rt.in.args.n);
  AreaBlock* a = find_area(rt, name);
  if (!a || a->address == 0) return;
  areas(rt).table.release(a->address);
  a->address = 0;
  a->size = 0;
}

// The lines of a text file as the text channel reads them: CR LF, a lone CR
// or LF end a line, 0x1A ends the text.
class LineReader {
 public:
  explicit LineReader(dos::File& f) : f_(f) {}
  // The next line, keeping at most `cap` of its bytes (`length` counts them
  // all); false at the end of the text.
  bool next(std::string& line, size_t cap, size_t& length) {
    line.clear();
    length = 0;
    int c = get();
    if (c < 0) return false;
    for (; c >= 0; c = get()) {
      if (c == '\n') return true;
      if (c == '\r') {
        if (peek() == '\n') get();
        return true;
      }
      if (line.size() < cap) line.push_back(static_cast<char>(c));
      ++length;
    }
    return true;
  }

 private:
  int peek() {
    if (pos_ == len_ && !fill()) return -1;
    return buf_[pos_] == 0x1A ? -1 : buf_[pos_];
  }
  int get() {
    const int c = peek();
    if (c >= 0) ++pos_;
    return c;
  }
  bool fill() {
    if (ended_) return false;
    size_t got = 0;
    if (f_.read(buf_, sizeof buf_, got) != 0 || got == 0) {
      ended_ = true;
      return false;
    }
    pos_ = 0;
    len_ = got;
    return true;
  }
  dos::File& f_;
  uint8_t buf_[16384];
  size_t pos_ = 0, len_ = 0;
  bool ended_ = false;
};

// LOADTEXT# NAME, file
void stmt_loadtext_area(Runtime& rt) {
  AreaBlock* a = scan_area_name(rt);
  scan_argument(rt, SEP_REST, EXPECT_RAW_TEXT);
  const Text file_name = rt.in.r.text();
  if (!a) return;
  dos::File file;
  if (files(rt).fs.open(file_name.view(), dos::Access::Read, file) != 0) return raise_error(rt, 300, file_name);
  uint8_t* block = area_bytes(rt, a, 0, static_cast<uint32_t>(a->size) + 1);
  if (!block) return;
  // A line is stored only while the text stays below size - 3 bytes; a block
  // of fewer than 3 bytes has no room for any.
  const size_t size = a->size;
  const size_t limit = size >= 3 ? size - 3 : 0;
  block[0] = 0;
  size_t used = 0;
  LineReader lines(file);
  std::string line;
  size_t length = 0;
  while (lines.next(line, limit, length)) {
    if (limit == 0 || used + length >= limit) {
      raise_warning(rt, 244);
      break;
    }
    line.copy(reinterpret_cast<char*>(block) + used, length);
    used += length;
    block[used++] = '\r';
    block[used++] = '\n';
    block[used] = 0;
  }
}

enum class Poke { Byte, Word, Long, TextZ, Text };

// The POKE statements: NAME, offset = value
void poke(Runtime& rt, Poke what) {
  AreaBlock* a = scan_area_name(rt);
  scan_argument(rt, '=', EXPECT_ANY);
  const uint16_t offset = static_cast<uint16_t>(rt.in.r.int_value);
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  const Registers& r = rt.in.r;
  switch (what) {
    case Poke::Byte:
      if (uint8_t* p = area_bytes(rt, a, offset, 1)) p[0] = static_cast<uint8_t>(r.int_value);
      return;
    case Poke::Word:
      if (uint8_t* p = area_bytes(rt, a, offset, 2)) {
        const uint32_t v = static_cast<uint32_t>(r.long_value);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
      }
      return;
    case Poke::Long:
      if (uint8_t* p = area_bytes(rt, a, offset, 4)) {
        const uint32_t v = static_cast<uint32_t>(r.long_value);
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
      }
      return;
    case Poke::TextZ:
    case Poke::Text: {
      uint8_t* p = area_bytes(rt, a, offset, 0);
      if (!p) return;
      // Bytes go to offsets below size; the zero may take the block's last byte.
      const Text& t = rt.in.r.text();
      const uint32_t room = static_cast<uint32_t>(a->size) - offset;
      const uint32_t n = t.len < room ? t.len : room;
      std::memcpy(p, t.b, n);
      if (what == Poke::TextZ) p[n] = 0;
      return;
    }
  }
}

void stmt_pokebyte(Runtime& rt) { poke(rt, Poke::Byte); }
void stmt_pokeword(Runtime& rt) { poke(rt, Poke::Word); }
void stmt_pokelong(Runtime& rt) { poke(rt, Poke::Long); }
void stmt_pokez_text(Runtime& rt) { poke(rt, Poke::TextZ); }
void stmt_poke_text(Runtime& rt) { poke(rt, Poke::Text); }

// @PEEKBYTE(NAME, offset) and its siblings: the `width` bytes at offset,
// and the room from there to the end of the block (offset size included).
const uint8_t* peek_bytes(Runtime& rt, uint32_t width, uint8_t separator, int32_t& room) {
  const AreaBlock* a = scan_area_name(rt);
  scan_argument(rt, separator, EXPECT_ANY);
  const uint16_t offset = static_cast<uint16_t>(rt.in.r.int_value);
  const uint8_t* p = area_bytes(rt, a, offset, width);
  room = p ? a->size + 1 - offset : 0;
  return p;
}

void fn_peekbyte(Runtime& rt) {
  int32_t room;
  const uint8_t* p = peek_bytes(rt, 1, ')', room);
  set_long_result(rt, p ? p[0] : 0);
}

void fn_peekword(Runtime& rt) {
  int32_t room;
  const uint8_t* p = peek_bytes(rt, 2, ')', room);
  set_long_result(rt, p ? p[0] | p[1] << 8 : 0);
}

void fn_peeklong(Runtime& rt) {
  int32_t room;
  const uint8_t* p = peek_bytes(rt, 4, ')', room);
  uint32_t v = 0;
  if (p)
    for (int i = 3; i >= 0; --i) v = v << 8 | p[i];
  set_long_result(rt, static_cast<int32_t>(v));
}

// The text at p: bytes up to the first zero, at most `limit` of them and
// none past the block's last byte.
void peek_text(Runtime& rt, const uint8_t* p, int32_t room, int32_t limit) {
  Text& out = rt.in.r.new_text();
  out.clear();
  if (limit > kMaxText) limit = kMaxText;
  if (limit > room) limit = room;
  for (int32_t i = 0; p && i < limit && p[i] != 0; ++i) out.push(p[i]);
  set_text_result(rt);
}

void fn_peek_text(Runtime& rt) {
  int32_t room;
  const uint8_t* p = peek_bytes(rt, 0, ')', room);
  peek_text(rt, p, room, kMaxText);
}

void fn_peekn_text(Runtime& rt) {
  int32_t room;
  const uint8_t* p = peek_bytes(rt, 0, ',', room);
  const int32_t n = scan_long(rt, ')');
  peek_text(rt, p, room, n);
}

// "#"handle, NAME, offset, count: the handle (0 after error 210), the area
// and the checked bytes; `count` is left in the registers by its scan.
uint8_t* block_transfer_arguments(Runtime& rt, uint8_t last_separator, int& handle, uint32_t& count) {
  Interp& in = rt.in;
  if (!in.args.empty() && in.args.front() == '#') in.args = in.args.drop(1);
  in.args = trim_blanks(in.args);
  handle = scan_int(rt, ',');
  const bool handle_ok = handle >= 1 && handle <= kFileHandles;
  if (!handle_ok) {
    handle = 0;
    raise_error(rt, 210);
  }
  AreaBlock* a = handle_ok ? scan_area_name(rt) : nullptr;
  if (!handle_ok) {
    Text skipped;
    split_name_and_rest(rt, ',', skipped);
  }
  const uint16_t offset = static_cast<uint16_t>(scan_int(rt, ','));
  scan_argument(rt, last_separator, EXPECT_ANY);
  const int32_t n = in.r.long_value;
  count = 0;
  if (!a) return nullptr;
  if (a->address == 0) {
    raise_error(rt, 243);
    return nullptr;
  }
  // offset + count must stay within size; a negative count is refused too.
  if (n < 0 || static_cast<int64_t>(offset) + n > a->size) {
    raise_error(rt, 207);
    return nullptr;
  }
  count = static_cast<uint32_t>(n);
  return areas(rt).table.resolve(a->address + offset, count);
}

// @BLOCKREAD(#handle, NAME, offset, count): the number of bytes read; the
// kind stays what the count's scan left.
void fn_blockread(Runtime& rt) {
  int handle;
  uint32_t count;
  uint8_t* p = block_transfer_arguments(rt, ')', handle, count);
  int32_t got = 0;
  if (p) got = static_cast<int32_t>(byte_channel_read(rt, handle, p, count));
  rt.in.r.long_value = got;
}

// BLOCKWRITE #handle, NAME, offset, count
void stmt_blockwrite(Runtime& rt) {
  int handle;
  uint32_t count;
  if (const uint8_t* p = block_transfer_arguments(rt, SEP_REST, handle, count))
    byte_channel_write(rt, handle, p, count);
}

}  // namespace

Areas& areas(Runtime& rt) { return rt.subsystems.get<Areas>(); }

bool Areas::read_text(uint32_t pointer, std::string& out) {
  uint32_t available = 0;
  const uint8_t* p = table.span(pointer, available);
  if (!p) return false;
  for (uint32_t i = 0; i < available; ++i) {
    if (p[i] == 0) {
      out.assign(reinterpret_cast<const char*>(p), i);
      return true;
    }
  }
  return false;  // no zero inside the block
}

bool Areas::write(uint32_t pointer, const std::string& bytes) {
  uint8_t* p = table.resolve(pointer, static_cast<uint32_t>(bytes.size()));
  if (!p) return false;
  std::copy(bytes.begin(), bytes.end(), p);
  return true;
}

bool Areas::read_word(uint32_t pointer, uint16_t& out) {
  const uint8_t* p = table.resolve(pointer, 2);
  if (!p) return false;
  out = static_cast<uint16_t>(p[0] | (p[1] << 8));
  return true;
}

void install_area_vocabulary(Dispatch& d) {
  d.statements[stmt::DIM_AREA] = stmt_dim_area;
  d.statements[stmt::FREE_AREA] = stmt_free_area;
  d.statements[stmt::LOADTEXT_AREA] = stmt_loadtext_area;
  d.statements[stmt::POKEBYTE] = stmt_pokebyte;
  d.statements[stmt::POKEWORD] = stmt_pokeword;
  d.statements[stmt::POKELONG] = stmt_pokelong;
  d.statements[stmt::POKEZ_TEXT] = stmt_pokez_text;
  d.statements[stmt::POKE_TEXT] = stmt_poke_text;
  d.statements[stmt::BLOCKWRITE] = stmt_blockwrite;
  d.functions[fn::PEEKBYTE] = fn_peekbyte;
  d.functions[fn::PEEKWORD] = fn_peekword;
  d.functions[fn::PEEKLONG] = fn_peeklong;
  d.functions[fn::PEEK_TEXT] = fn_peek_text;
  d.functions[fn::PEEKN_TEXT] = fn_peekn_text;
  d.functions[fn::BLOCKREAD] = fn_blockread;
}

}  // namespace vk
