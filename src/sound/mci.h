// MCI command strings: the devices a program opens ("waveaudio" for wave
// files, "sequencer" for MIDI files; "cdaudio" is not installed), their
// playing, pausing, seeking and status, answered with the reply texts and
// error numbers programs of this era expect. Time formats: milliseconds.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sound/midi_file.h"

namespace vk::sound {

// What the MCI devices need from the runtime.
class MciHost {
 public:
  virtual ~MciHost() = default;
  virtual uint64_t now() = 0;  // the tick count
  // A file's bytes; false when there is no such file.
  virtual bool read_file(const std::string& name, std::vector<uint8_t>& bytes) = 0;
  // Mono samples at the mixing rate that start sounding at `at`; the
  // answer names the stream for stop_pcm.
  virtual int start_pcm(uint64_t at, std::vector<int16_t> samples) = 0;
  virtual void stop_pcm(int stream, uint64_t at) = 0;
  virtual bool midi_available() = 0;
  virtual void midi(uint64_t at, const uint8_t* bytes, int size) = 0;
  // Waits (processing window messages) until the tick count reaches `at`.
  virtual void wait_until(uint64_t at) = 0;
  virtual void system_sound() = 0;  // the default sound, not waited for
};

// MCI error numbers.
namespace mcierr {
inline constexpr uint32_t INVALID_DEVICE_ID = 257, UNRECOGNIZED_KEYWORD = 259, UNRECOGNIZED_COMMAND = 261,
                          INVALID_DEVICE_NAME = 263, MISSING_COMMAND_STRING = 267, BAD_INTEGER = 270,
                          MISSING_PARAMETER = 273, UNSUPPORTED_FUNCTION = 274, FILE_NOT_FOUND = 275,
                          OUTOFRANGE = 282, DUPLICATE_ALIAS = 289, BAD_TIME_FORMAT = 293, NO_CLOSING_QUOTE = 294,
                          INVALID_FILE = 296, FILENAME_REQUIRED = 304, EXTENSION_NOT_FOUND = 281,
                          DEVICE_NOT_INSTALLED = 306, SEQ_NOMIDIPRESENT = 343;
}  // namespace mcierr

class Mci {
 public:
  explicit Mci(MciHost& host) : host_(host) {}
  // Carries out one command; the MCI error number (0 for success) and the
  // reply text.
  uint32_t send(std::string_view command, std::string& reply);
  // Stops and closes every device (at the end of the run).
  void close_all();
  // The text that describes an error number.
  static std::string error_text(uint32_t code);

 private:
  struct Device {
    uint32_t id = 0;
    bool is_wave = true;
    std::vector<int16_t> pcm;  // waveaudio: the wave at the mixing rate
    MidiSong song;             // sequencer
    uint32_t length = 0;       // ms
    uint32_t position = 0;     // ms, while not playing
    enum Mode { STOPPED, PLAYING, PAUSED } mode = STOPPED;
    uint64_t since = 0;        // tick when play began
    uint32_t from = 0, to = 0;  // the stretch being played
    int stream = -1;
    size_t next_event = 0;
    std::set<std::pair<uint8_t, uint8_t>> sounding;  // (channel, note)
    bool auto_close = false;
  };
  using Words = std::vector<std::string>;

  uint32_t open(const Words& w, std::string& reply);
  uint32_t play(Device& d, const Words& w, size_t at);
  uint32_t status(Device& d, const Words& w, std::string& reply);
  uint32_t capability(Device& d, const Words& w, std::string& reply);
  void settle(Device& d);
  void halt(Device& d, Device::Mode mode);
  void deliver_midi(Device& d, uint32_t until);
  void close(const std::string& alias);
  void sweep();  // closes the devices opened by play alone once they are done

  MciHost& host_;
  std::map<std::string, Device> devices_;  // by alias, upper case
  uint32_t next_id_ = 1;
};

}  // namespace vk::sound
