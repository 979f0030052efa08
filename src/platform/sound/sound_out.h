// Where the sound of a run goes: PCM and MIDI messages, each stamped with the
// runtime's tick count when it starts. With --audio-out the PCM is mixed
// into a recording written as a WAV file at the end of the run; with
// --midi-out the MIDI messages are recorded as a Standard MIDI File. Without
// a recording the PCM goes to the sound card (opened when the first sound
// comes; no card, no sound, and the program runs on).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/smf_writer.h"

namespace vk::sound {

class PcmDevice;
class MidiPort;

// The longest recording, in seconds: sound after it is left out (and the
// end of the run says so).
inline constexpr uint64_t kLongestRecordingSeconds = 1800;

class SoundOut {
 public:
  SoundOut();
  ~SoundOut();
  SoundOut(const SoundOut&) = delete;
  SoundOut& operator=(const SoundOut&) = delete;

  std::string audio_path;  // --audio-out: record PCM here instead of playing it
  std::string midi_path;   // --midi-out: record MIDI messages here

  // Whether MIDI messages have somewhere to go: the recording, else (unless
  // the PCM is recorded) the first ALSA sequencer port that takes them,
  // looked for once.
  bool midi_available();
  // Whether PCM is recorded rather than played.
  bool recording() const { return !audio_path.empty(); }

  // Mono 16-bit samples at kSampleRate that start sounding at tick `at_ms`.
  void play(uint64_t at_ms, const std::vector<int16_t>& samples);
  // Samples that start sounding at `at_ms` and may be stopped before their
  // end; the answer names the stream. The sound card gets them at once.
  int start_stream(uint64_t at_ms, std::vector<int16_t> samples);
  // Ends the stream at `at_ms` (a recording keeps what sounded before; the
  // sound card falls silent).
  void stop_stream(int stream, uint64_t at_ms);
  // The sound card plays `samples` over and over until stop_card() (the
  // recording keeps its loops itself).
  void loop_on_card(const std::vector<int16_t>& samples);
  void stop_card();
  // A MIDI message (1 to 3 bytes) sent at tick `at_ms`.
  void midi(uint64_t at_ms, const uint8_t* bytes, int size);

  // Writes the recordings; false (with the reason in `error`) when one could
  // not be written. Called once, at the end of the run.
  bool finish(std::string& error);

 private:
  uint64_t stamp(uint64_t at_ms);  // milliseconds since the first sound

  bool started_ = false;
  uint64_t origin_ms_ = 0;
  std::vector<int16_t> recording_;
  bool cut_off_ = false;  // sound came after the longest recording
  struct Stream {
    uint64_t at_ms;
    std::vector<int16_t> samples;
  };
  std::map<int, Stream> streams_;  // recorded streams not stopped yet
  int next_stream_ = 1;
  std::vector<MidiMessage> messages_;
  std::unique_ptr<PcmDevice> device_;
  bool device_tried_ = false;
  std::unique_ptr<MidiPort> port_;
  bool port_tried_ = false;
};

}  // namespace vk::sound
