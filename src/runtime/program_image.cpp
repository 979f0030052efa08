// Program images on disk: recognition, the appended-image marker of this
// executable, offsets in other executables, and the loader with its checks.
#include "runtime/program_image.h"

#include <vector>

#include "interp/errors.h"
#include "platform/dos/host_files.h"
#include "runtime/image_format.h"

// The marker block that `veskar-asm --bind` patches in a copy of this
// executable: the tag, then the 32-bit image offset (0 = no image appended).
extern "C" {
// The used attribute keeps the block in the binary. volatile makes each read go to memory, so
// bytes patched into the file are seen instead of folded-in zeros. The last four bytes are the
// offset and stay zero when nothing is appended.
__attribute__((used)) volatile unsigned char veskar_appended_image_marker[20] = {
    'V', 'E', 'S', 'K', 'A', 'R', ':', 'I', 'M', 'A', 'G', 'E', ':', 'A', 'T', ':', 0, 0, 0, 0};
}

namespace vk {

bool recognise_program_file(const std::string& path) {
  dos::File f;
  // A file that cannot be opened, or has fewer than 11 bytes, is not a program file.
  if (dos::open_host(path, dos::Access::Read, false, f) != 0) return false;
  char head[11];
  size_t got = 0;
  return f.read_at(0, head, sizeof head, got) == 0 && got == sizeof head &&
         std::string_view(head, sizeof head) == image::kRecognisePrefix;
}

uint32_t own_appended_offset() {
  unsigned char v[4];
  // Reads bytes 16..19, the offset after the tag, one at a time through the volatile block.
  for (int i = 0; i < 4; ++i) v[i] = veskar_appended_image_marker[16 + i];
  return image::read_le32(v);
}

uint32_t executable_image_offset(const std::string& path) {
  std::string file;
  // The whole file is read into memory, both for the MZ field and for the marker search.
  if (!dos::read_host_file(path, file)) return 0;
  if (file.size() >= image::kMzOffsetField + 4 && file[0] == 'M' && file[1] == 'Z')
    return image::read_le32(file.data() + image::kMzOffsetField);
  // Non-MZ files need the ELF signature before the marker is searched. A tag found with fewer than
  // four bytes after it gives 0.
  if (file.size() >= 4 && file.compare(0, 4, "\x7F" "ELF") == 0) {
    const size_t at = image::find_marker(file);
    if (at != std::string::npos && at + image::kMarkerTagSize + 4 <= file.size())
      return image::read_le32(file.data() + at + image::kMarkerTagSize);
  }
  return 0;
}

bool read_program_file(const std::string& path, uint32_t offset, std::vector<uint8_t>& data) {
  data.clear();
  dos::File f;
  if (dos::open_host(path, dos::Access::Read, false, f) != 0) return false;
  int64_t size = 0;
  // An offset at or past the end leaves data empty and still returns true. A short or failed read
  // also clears it, and load_program_image then reports 905.
  if (f.size(size) == 0 && static_cast<uint64_t>(size) > offset) {
    data.resize(static_cast<size_t>(static_cast<uint64_t>(size) - offset));
    size_t got = 0;
    if (f.read_at(offset, data.data(), data.size(), got) != 0 || got != data.size()) data.clear();
  }
  return true;
}

void load_program_image(Runtime& rt, const std::vector<uint8_t>& data) {
  // Stricter than recognise_program_file: the image needs all 32 header bytes, and the magic is
  // checked with its version digit.
  if (data.size() < static_cast<size_t>(image::kHeaderSize) ||
      std::string_view(reinterpret_cast<const char*>(data.data()) + 1, image::kMagic.size()) != image::kMagic)
    startup_failure(rt, 905, {}, 1);
  // With two blanks the key is 0, and the XOR below leaves the bytes unchanged.
  const uint8_t key = image::scramble_key(data[image::kScramblePairOffset], data[image::kScramblePairOffset + 1]);

  ProgramLines& lines = rt.in.lines;
  lines.data.reserve(data.size());
  size_t pos = image::kHeaderSize;
  // Each record is a length byte followed by that many bytes XOR-ed with the key. A 3-byte line
  // moves pos on by 4.
  while (pos < data.size()) {
    // Checked before each record is added, so the table never holds more than kMaxLines lines.
    if (lines.count + 1 > image::kMaxLines) startup_failure(rt, 901, {}, 1);
    const int len = data[pos++];
    if (pos + static_cast<size_t>(len) > data.size()) startup_failure(rt, 906, {}, 1);
    // 256 bytes hold any length a length byte can give (at most 255). The one length over the
    // limit is copied first and then rejected below.
    uint8_t line[256];
    for (int i = 0; i < len; ++i) line[i] = data[pos + static_cast<size_t>(i)] ^ key;
    pos += static_cast<size_t>(len);
    if (len > image::kMaxLineLength) startup_failure(rt, 902, {}, 1);
    // A record of length 0 carries no statement token: the image is damaged.
    if (len == 0) startup_failure(rt, 906, {}, 1);
    lines.add(line, len);
  }
}

}  // namespace vk
