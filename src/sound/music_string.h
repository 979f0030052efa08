// Music strings: the reader that walks a string command by command, keeping a
// player's settings (tempo, length, octave, mode, volume, channel), and the
// note lengths of the two players.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vk::sound {

// A player's settings; each player keeps its own set between strings.
struct PlayerSettings {
  int tempo = 120;   // quarter notes per minute
  int volume = 100;  // MIDI velocity 0..127
  int length = 4;    // default note length (1 whole, 4 quarter, ...)
  int octave = 4;    // 0..6
  char mode = 'N';   // N normal, S staccato, L legato (others play nothing)
  int channel = 0;   // MIDI channel 0..15
};

struct MusicStep {
  enum Kind { NOTE, REST, PROGRAM, SETTING } kind = SETTING;
  int semitone = 0;  // NOTE: 0..11 from the letter, -1..12 with an accidental
  int length = 4;    // NOTE, REST: the length that applies to this one
  bool dotted = false;
  int program = 0;   // PROGRAM: the instrument number as written
};

// Reads a music string from left to right. Blanks are removed first; letters
// count in either case. Settings commands change `settings` as they are read.
class MusicReader {
 public:
  MusicReader(std::string_view text, PlayerSettings& settings);
  // The next command; false at the end of the string.
  bool next(MusicStep& step);

 private:
  int number();  // the number after a command letter (up to 4 characters)
  int digits();  // a note's own length: digits only, -1 when none

  std::string text_;
  size_t pos_ = 0;
  PlayerSettings& s_;
};

// How long a note of `length` lasts at `tempo` (x 1.5 when dotted), truncated:
// in milliseconds for the MIDI player, in 1/376 seconds for the SOUND player.
// Zero when tempo x length is zero or less.
int32_t midi_duration_ms(int tempo, int length, bool dotted);
int32_t sound_duration_units(int tempo, int length, bool dotted);

// The SOUND driver's duration unit in milliseconds.
inline constexpr double kSoundUnitMs = 1000.0 / 376.0;

}  // namespace vk::sound
