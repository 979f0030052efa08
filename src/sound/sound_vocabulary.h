// TONE, PLAY, PLAYNOTES and PLAYWAVE over the sound engine: the two players'
// settings, the output (sound card or recording) and the wave that plays on
// while the program goes on.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interp/state.h"
#include "platform/clock/clock.h"
#include "platform/sound/sound_out.h"
#include "sound/mci.h"
#include "sound/music_string.h"

namespace vk {

struct Sound : Subsystem {
  explicit Sound(Clock& c) : clock(c) {}
  ~Sound() override;  // the wave still playing ends with the run; the recordings are written

  Clock& clock;
  sound::PlayerSettings midi_player;   // settings of the MIDI player
  sound::PlayerSettings sound_player;  // settings of the SOUND player
  sound::SoundOut out;

  // The wave started with SND_ASYNC (and SND_LOOP): recorded up to the
  // moment it is stopped.
  std::vector<int16_t> wave;
  uint64_t wave_start = 0;
  bool wave_loops = false;
  bool wave_active = false;

  // The MCI devices of @MCI$ (made with the first command) and the result
  // of its last command.
  std::unique_ptr<sound::MciHost> mci_host;
  std::unique_ptr<sound::Mci> mci;
  int32_t mci_result = 0;

  // Whether PLAY uses the MIDI player: there are MIDI output devices to
  // choose from (an ALSA sequencer port, or the recording of --midi-out).
  bool midi_player_chosen() { return out.midi_available(); }
  // Ends the wave playing asynchronously at tick `now`.
  void stop_wave(uint64_t now);
};

Sound& sound_state(Runtime& rt);

// Waits until the tick count reaches `target` (32 bits, across the wrap),
// processing window messages.
void wait_until_tick(Runtime& rt, uint32_t target);
// Starts the system's default sound and goes on.
void start_default_sound(Runtime& rt);
// Reads a wave or MIDI file named by the program (at most 64 MiB); false
// when it cannot be read.
bool read_sound_file(Runtime& rt, const std::string& name, std::vector<uint8_t>& bytes);

// Plays a wave file as PLAYWAVE does (flags SND_ASYNC 1, SND_NODEFAULT 2,
// SND_LOOP 8, SND_NOSTOP 16); true when the named wave itself played.
bool play_wave(Runtime& rt, const std::string& name, uint32_t flags);
// Carries out an MCI command string as @MCI$ does: the error code (0 for
// success; &MCIERROR then reads it) and the reply.
uint32_t mci_command(Runtime& rt, const std::string& command, std::string& reply);

void install_mci_vocabulary(Dispatch& d);

void install_sound_vocabulary(Dispatch& d);

}  // namespace vk
