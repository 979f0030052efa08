// MCI command strings and music strings on any text: each line is an MCI
// command (with a small wave and MIDI file to open) and also read as a music
// string; the clock moves a little between commands. Nothing may crash, a
// reply must stay within the 255 characters the function gives back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound/mci.h"
#include "sound/music_string.h"

namespace {

class FakeHost final : public vk::sound::MciHost {
 public:
  uint64_t clock = 0;
  uint64_t now() override { return clock; }
  bool read_file(const std::string& name, std::vector<uint8_t>& bytes) override {
    if (name.size() >= 5 && name.compare(name.size() - 4, 4, ".WAV") == 0) {
      bytes = {'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
               0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a', 8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
      return true;
    }
    if (name.size() >= 5 && name.compare(name.size() - 4, 4, ".MID") == 0) {
      bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 8,
               0x00, 0x90, 60, 100, 0x60, 60, 0, 0x00};
      return true;
    }
    return false;
  }
  int start_pcm(uint64_t, std::vector<int16_t>) override { return 1; }
  void stop_pcm(int, uint64_t) override {}
  bool midi_available() override { return true; }
  void midi(uint64_t, const uint8_t* bytes, int size) override {
    for (int i = 1; i < size; ++i)
      if (bytes[i] > 127) std::abort();
  }
  void wait_until(uint64_t at) override {
    if (at > clock) clock = at;
  }
  void system_sound() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FakeHost host;
  vk::sound::Mci mci(host);
  vk::sound::PlayerSettings settings;
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    std::string reply;
    const uint32_t e = mci.send(line, reply);
    if ((e == 0 ? reply : vk::sound::Mci::error_text(e)).size() > 255) std::abort();
    vk::sound::MusicReader reader(line, settings);
    vk::sound::MusicStep step;
    while (reader.next(step)) {
      if (settings.octave < 0 || settings.octave > 6 || settings.volume < 0 || settings.volume > 127) std::abort();
      vk::sound::midi_duration_ms(settings.tempo, step.length, step.dotted);
      vk::sound::sound_duration_units(settings.tempo, step.length, step.dotted);
    }
    host.clock += 37;
    start = end + 1;
  }
  mci.close_all();
  return 0;
}
