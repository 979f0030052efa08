// The sound card through ALSA's PCM interface: mono 16-bit samples at the
// mixing rate, handed to a writer thread so the program never waits on the
// card.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace vk::sound {

class PcmDevice {
 public:
  virtual ~PcmDevice() = default;
  // Queues samples behind those still playing.
  virtual void write(const std::vector<int16_t>& samples) = 0;
  // Plays `samples` over and over once the queue has run out, until stop().
  virtual void loop(std::vector<int16_t> samples) = 0;
  // Silences the card at once: the queue, the loop and what the card holds.
  virtual void stop() = 0;
  // The ALSA "default" device, or nullptr when there is no sound card (or
  // ALSA cannot open one): the run goes on silently.
  static std::unique_ptr<PcmDevice> open_default();
};

}  // namespace vk::sound
