// The RIFF WAVE reader.
#include "sound/wav_reader.h"

#include <algorithm>

namespace vk::sound {
namespace {

// Little-endian reads; the caller must make sure the bytes exist.
uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }
bool is_tag(const uint8_t* p, const char* t) { return p[0] == t[0] && p[1] == t[1] && p[2] == t[2] && p[3] == t[3]; }

}  // namespace

bool read_wav(const uint8_t* data, size_t size, Wave& out, std::string& why) {
  out = Wave{};
  if (size < 12 || !is_tag(data, "RIFF") || !is_tag(data + 8, "WAVE")) {
    why = "not a RIFF WAVE file";
    return false;
  }
  // The RIFF size may claim more than the file holds; only the bytes that
  // are there are read.
  const size_t riff_end = std::min<size_t>(size, 8 + static_cast<size_t>(le32(data + 4)));
  const uint8_t* fmt = nullptr;
  const uint8_t* samples = nullptr;
  size_t sample_bytes = 0;
  size_t pos = 12;
  // Walks the chunks while an 8-byte chunk header still fits inside the RIFF end.
  while (pos + 8 <= riff_end) {
    const size_t length = le32(data + pos + 4);
    const size_t body = pos + 8;
    const size_t available = riff_end - body;
    if (is_tag(data + pos, "fmt ")) {
      // The format chunk must hold the 16 bytes whose fields are read below.
      if (length < 16 || length > available) {
        why = "damaged format chunk";
        return false;
      }
      fmt = data + body;
    } else if (is_tag(data + pos, "data")) {
      samples = data + body;
      sample_bytes = length < available ? length : available;  // a cut-off file plays what it holds
      // Stopping at the data chunk means a format chunk placed after it is never seen and the file
      // fails.
      break;
    }
    // A chunk running past the end ends the search.
    if (length > available) break;
    // RIFF pads odd-length chunks with one byte; for example, a 7-byte chunk advances by 8 + 8.
    pos = body + length + (length & 1);
  }
  if (!fmt || !samples) {
    why = fmt ? "no data chunk" : "no format chunk";
    return false;
  }
  const uint32_t format = le16(fmt), channels = le16(fmt + 2), rate = le32(fmt + 4), bits = le16(fmt + 14);
  if (format != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0) {
    why = "not 8- or 16-bit PCM in one or two channels";
    return false;
  }
  // Bytes per frame; for example, 16-bit stereo gives 4.
  const size_t frame = channels * bits / 8;
  const size_t frames = sample_bytes / frame;
  // The length is checked in whole seconds, using integer division.
  if (frames / rate > kLongestWaveSeconds) {
    why = "too long";
    return false;
  }
  out.rate = rate;
  out.channels = static_cast<uint16_t>(channels);
  out.bits = static_cast<uint16_t>(bits);
  out.mono.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    int32_t sum = 0;
    for (uint32_t c = 0; c < channels; ++c) {
      const uint8_t* p = samples + i * frame + c * (bits / 8);
      // 8-bit samples are unsigned around 128 and are scaled to 16 bits; for example, 0xFF becomes
      // 127 × 256 = 32512.
      sum += bits == 8 ? (p[0] - 128) * 256 : static_cast<int16_t>(le16(p));
    }
    // Channels are averaged into one.
    out.mono[i] = static_cast<int16_t>(sum / static_cast<int32_t>(channels));
  }
  return true;
}

std::vector<int16_t> resample(const Wave& w, int rate) {
  if (w.rate == 0 || rate <= 0) return {};
  // Each output sample takes the source sample at or before its time; for example, 22050 Hz to
  // 44100 Hz repeats each sample twice.
  const uint64_t n = static_cast<uint64_t>(w.mono.size()) * static_cast<uint64_t>(rate) / w.rate;
  std::vector<int16_t> out(static_cast<size_t>(n));
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t src = i * w.rate / static_cast<uint64_t>(rate);
    // If src ever lands past the end, the last sample is used instead.
    out[static_cast<size_t>(i)] = w.mono[static_cast<size_t>(src < w.mono.size() ? src : w.mono.size() - 1)];
  }
  return out;
}

}  // namespace vk::sound
