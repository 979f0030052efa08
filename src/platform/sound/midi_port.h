// MIDI output through the ALSA sequencer: the first port that takes MIDI
// data from others (a synthesizer's, FluidSynth's or TiMidity's; the
// "Midi Through" port is passed over, it leads nowhere by itself).
#pragma once
#include <cstdint>
#include <memory>

namespace vk::sound {

class MidiPort {
 public:
  virtual ~MidiPort() = default;
  // Sends a MIDI message (1 to 3 bytes) at once.
  virtual void send(const uint8_t* bytes, int size) = 0;
  // The port, or nullptr when there is no sequencer or no such port.
  static std::unique_ptr<MidiPort> open_first();
};

}  // namespace vk::sound
