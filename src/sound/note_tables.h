// The two note tables of the players: MIDI note numbers from octave and
// semitone, and the frequency table of the voice-queue SOUND driver (octave-4
// whole tones, the sharps as means of their neighbours, other octaves by
// powers of two, entry 0 the gap tone) as 16.16 fixed-point hertz.
#pragma once
#include <cstdint>

namespace vk::sound {

inline constexpr int kLowestOctave = 0, kHighestOctave = 6;
// Entries of the frequency table: the gap tone and 12 notes in each octave.
inline constexpr int kFrequencyEntries = 1 + 12 * (kHighestOctave + 1);
// The gap tone, played for rests and for the silent part of a note.
inline constexpr uint32_t kGapToneHz = 20000;

// An octave brought into the tables' range (the nearest octave there is).
int clamp_octave(int octave);

// The MIDI note number of a semitone (-1..12 with accidentals) in an octave.
inline int midi_note(int octave, int semitone) { return 12 * octave + semitone; }

// The table entry for `index` (clamped to 0..kFrequencyEntries-1) as 16.16
// fixed-point hertz.
uint32_t sound_frequency(int index);

// Fixed-point hertz as a double.
inline double fixed_hz(uint32_t f) { return (f >> 16) + (f & 0xFFFF) / 65536.0; }

}  // namespace vk::sound
