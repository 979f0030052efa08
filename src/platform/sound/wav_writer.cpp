// The RIFF WAVE writer of the recording sink.
#include "platform/sound/wav_writer.h"

#include <cstdio>

namespace vk::sound {
namespace {

// Little-endian, as RIFF requires.
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void tag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

}  // namespace

bool write_wav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  // Two bytes per mono sample behind a 44-byte header.
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> b;
  b.reserve(44 + data_bytes);
  tag(b, "RIFF");
  // The RIFF size leaves out its first 8 bytes: 36 header bytes plus the data.
  put32(b, 36 + data_bytes);
  tag(b, "WAVE");
  tag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, static_cast<uint32_t>(rate));
  // The byte rate is rate × 2, then 2 bytes per frame and 16 bits per sample.
  put32(b, static_cast<uint32_t>(rate) * 2);
  put16(b, 2);
  put16(b, 16);
  tag(b, "data");
  put32(b, data_bytes);
  // The cast keeps the two's-complement bits of negative samples.
  for (int16_t s : samples) put16(b, static_cast<uint16_t>(s));
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace vk::sound
