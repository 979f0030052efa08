// Writes MIDI messages as a Standard MIDI File (format 0, one track), one
// tick a millisecond.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vk::sound {

struct MidiMessage {
  uint64_t ms = 0;  // when it was sent
  uint8_t bytes[3] = {};
  uint8_t size = 0;
};

// False when the file cannot be written whole. Messages must be in time order.
bool write_smf(const std::string& path, const std::vector<MidiMessage>& messages);

}  // namespace vk::sound
