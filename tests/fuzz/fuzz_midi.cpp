// The MIDI file reader on any bytes: it must refuse or read within the
// input, its events in time order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sound/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vk::sound::MidiSong song;
  std::string why;
  if (!vk::sound::read_midi_file(data, size, song, why)) return 0;
  for (size_t i = 1; i < song.events.size(); ++i)
    if (song.events[i].ms < song.events[i - 1].ms || song.events[i].ms > song.length_ms) std::abort();
  return 0;
}
