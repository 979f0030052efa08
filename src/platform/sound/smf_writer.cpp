// The Standard MIDI File writer of the recording sink: 1000 ticks a quarter
// note at 1 000 000 microseconds a quarter note, so a tick is a millisecond.
#include "platform/sound/smf_writer.h"

#include <cstdio>

namespace vk::sound {
namespace {

void put_be(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put_var(std::vector<uint8_t>& b, uint32_t v) {
  uint8_t tmp[5];
  int n = 0;
  tmp[n++] = v & 0x7F;
  while (v >>= 7) tmp[n++] = static_cast<uint8_t>((v & 0x7F) | 0x80);
  while (n > 0) b.push_back(tmp[--n]);
}

}  // namespace

bool write_smf(const std::string& path, const std::vector<MidiMessage>& messages) {
  std::vector<uint8_t> track;
  put_var(track, 0);
  track.insert(track.end(), {0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40});  // tempo 1 000 000 us
  uint64_t last = 0;
  for (const MidiMessage& m : messages) {
    const uint64_t delta = m.ms > last ? m.ms - last : 0;
    put_var(track, static_cast<uint32_t>(delta > 0x0FFFFFFF ? 0x0FFFFFFF : delta));
    last = m.ms > last ? m.ms : last;
    track.insert(track.end(), m.bytes, m.bytes + m.size);
  }
  put_var(track, 0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> b = {'M', 'T', 'h', 'd'};
  put_be(b, 6, 4);
  put_be(b, 0, 2);     // format 0
  put_be(b, 1, 2);     // one track
  put_be(b, 1000, 2);  // ticks a quarter note
  b.insert(b.end(), {'M', 'T', 'r', 'k'});
  put_be(b, static_cast<uint32_t>(track.size()), 4);
  b.insert(b.end(), track.begin(), track.end());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace vk::sound
