// The frequency table of the SOUND driver and the octave range of both tables.
#include "sound/note_tables.h"

#include <array>
#include <cmath>

namespace vk::sound {
namespace {

std::array<uint32_t, kFrequencyEntries> build_table() {
  // Octave 4: C D E F G A B, each with the semitone above it where there is
  // one (the mean of the two whole tones around it).
  constexpr double whole[7] = {523.25, 587.33, 659.26, 698.46, 783.99, 880.00, 987.77};
  double octave4[12];
  const int steps[7] = {0, 2, 4, 5, 7, 9, 11};
  for (int i = 0; i < 7; ++i) octave4[steps[i]] = whole[i];
  for (int s : {1, 3, 6, 8, 10}) octave4[s] = (octave4[s - 1] + octave4[s + 1]) / 2;
  std::array<uint32_t, kFrequencyEntries> t{};
  t[0] = kGapToneHz << 16;
  for (int o = kLowestOctave; o <= kHighestOctave; ++o)
    for (int s = 0; s < 12; ++s) {
      const double hz = octave4[s] * std::ldexp(1.0, o - 4);
      t[static_cast<size_t>(12 * o + s + 1)] = static_cast<uint32_t>(std::lround(hz * 65536.0));
    }
  return t;
}

}  // namespace

int clamp_octave(int octave) {
  return octave < kLowestOctave ? kLowestOctave : octave > kHighestOctave ? kHighestOctave : octave;
}

uint32_t sound_frequency(int index) {
  static const std::array<uint32_t, kFrequencyEntries> table = build_table();
  if (index < 0) index = 0;
  if (index >= kFrequencyEntries) index = kFrequencyEntries - 1;
  return table[static_cast<size_t>(index)];
}

}  // namespace vk::sound
