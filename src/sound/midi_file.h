// Standard MIDI Files (format 0 and 1, ticks per quarter note): the channel
// messages of all tracks merged into one list in milliseconds, with the
// tempo changes applied. Every length is checked against the bytes there are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vk::sound {

struct TimedMidi {
  uint32_t ms = 0;
  uint8_t bytes[3] = {};
  uint8_t size = 0;
};

struct MidiSong {
  std::vector<TimedMidi> events;  // in time order
  uint32_t length_ms = 0;         // the time of the last event of any track
};

// The most events read from one file (a song of this era has far fewer).
inline constexpr size_t kMostMidiEvents = 1000000;

// False (with the reason in `why`) for anything that is not such a file.
bool read_midi_file(const uint8_t* data, size_t size, MidiSong& out, std::string& why);

}  // namespace vk::sound
