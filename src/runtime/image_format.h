// Byte layout of program images (header, line records, line scrambling) and of
// the appended-image marker that a bound executable carries. Shared by the
// loader and by the listing assembler.
#pragma once
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace vk::image {

inline constexpr int kHeaderSize = 32;
// Bytes 1..11 of the header (byte 0 is the length byte 0x20).
inline constexpr std::string_view kMagic = "ZDM-VESKAR3";
// What the quick recognition compares: the length byte and the magic without
// its version digit.
inline constexpr std::string_view kRecognisePrefix = "\x20ZDM-VESKAR";
inline constexpr int kScramblePairOffset = 20;
inline constexpr int kMaxLines = 16382;
inline constexpr int kMaxLineLength = 254;

// Key of a header pair: two blanks mean "plain", any other pair is OR-ed.
inline uint8_t scramble_key(uint8_t a, uint8_t b) {
  return (a == ' ' && b == ' ') ? 0 : static_cast<uint8_t>(a | b);
}

// The 32-byte header the compiler tool writes, with the given scramble pair.
inline std::string make_header(char pair0 = ' ', char pair1 = ' ') {
  std::string h(kHeaderSize, ' ');
  h[0] = 0x20;
  std::memcpy(&h[1], kMagic.data(), kMagic.size());
  std::memcpy(&h[12], " DATEI", 6);
  h[18] = 0x1A;
  h[20] = pair0;
  h[21] = pair1;
  h[31] = 0;
  return h;
}

// A bound executable (a copy of the ELF runtime with an image appended) keeps
// the image offset in a marker block in its data: a 16-byte tag followed by the
// 32-bit little-endian offset (0 = no image). The tag is stored reversed here so
// that this constant never matches itself when a file is searched.
inline constexpr int kMarkerTagSize = 16;
inline constexpr char kMarkerTagReversed[] = ":TA:EGAMI:RAKSEV";  // "VESKAR:IMAGE:AT:"

// Built at run time through a volatile value so that the compiler cannot fold
// the forward tag into the binary's code or constants.
inline std::string marker_tag() {
  static volatile char no_fold = 0;
  std::string tag(kMarkerTagSize, ' ');
  for (int i = 0; i < kMarkerTagSize; ++i) tag[i] = static_cast<char>(kMarkerTagReversed[kMarkerTagSize - 1 - i] ^ no_fold);
  return tag;
}

// Position of the marker tag in the bytes of an executable, or npos.
inline size_t find_marker(std::string_view file) { return file.find(marker_tag()); }

inline uint32_t read_le32(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
}

inline void write_le32(void* p, uint32_t v) {
  auto* b = static_cast<uint8_t*>(p);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Windows-form executables ("MZ") carry the image offset at byte 112.
inline constexpr int kMzOffsetField = 112;

}  // namespace vk::image
