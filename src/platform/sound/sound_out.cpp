// The recording sink and the way to the sound card.
#include "platform/sound/sound_out.h"

#include <algorithm>

#include "platform/sound/midi_port.h"
#include "platform/sound/pcm_device.h"
#include "platform/sound/wav_writer.h"
#include "platform/sound/pcm_format.h"

namespace vk::sound {

SoundOut::SoundOut() = default;
SoundOut::~SoundOut() = default;

// The first call fixes the origin, and earlier times clamp to 0; with a first sound at 5000 ms, a
// sound at 5250 ms gets 250.
uint64_t SoundOut::stamp(uint64_t at_ms) {
  // The recording begins with the first sound of the run.
  if (!started_) {
    started_ = true;
    origin_ms_ = at_ms;
  }
  return at_ms > origin_ms_ ? at_ms - origin_ms_ : 0;
}

void SoundOut::play(uint64_t at_ms, const std::vector<int16_t>& samples) {
  if (samples.empty()) return;
  // Without a recording the card is opened once, on the first sound; if that fails, device_ stays
  // null and later sounds are dropped with no new try.
  if (audio_path.empty()) {
    if (!device_tried_) {
      device_tried_ = true;
      device_ = PcmDevice::open_default();
    }
    if (device_) device_->write(samples);
    return;
  }
  // limit is 1800 × 44100 = 79,380,000 samples; a sound at 1500 ms starts at sample 66,150, and
  // one at or after 1,800,000 ms gets first64 = limit and count 0.
  const uint64_t limit = kLongestRecordingSeconds * kSampleRate;
  const uint64_t at = stamp(at_ms);
  const uint64_t first64 = at < kLongestRecordingSeconds * 1000 ? at * kSampleRate / 1000 : limit;
  const size_t count = static_cast<size_t>(std::min<uint64_t>(samples.size(), limit - std::min(first64, limit)));
  if (count < samples.size()) cut_off_ = true;
  const size_t first = static_cast<size_t>(first64);
  // Gaps before a sound are filled with silence; samples are added and clamped, so 30000 + 10000
  // becomes 32767.
  if (recording_.size() < first + count) recording_.resize(first + count, 0);
  for (size_t i = 0; i < count; ++i) {
    const int32_t mixed = recording_[first + i] + samples[i];
    recording_[first + i] = static_cast<int16_t>(std::clamp(mixed, -32768, 32767));
  }
}

int SoundOut::start_stream(uint64_t at_ms, std::vector<int16_t> samples) {
  const int id = next_stream_++;
  // Without a recording the whole sound is played at once; the origin is still fixed at the
  // stream's start even though a recording mixes it in only later.
  if (!recording()) {
    play(at_ms, samples);
    return id;
  }
  stamp(at_ms);
  streams_[id] = Stream{at_ms, std::move(samples)};
  return id;
}

void SoundOut::stop_stream(int stream, uint64_t at_ms) {
  // Without a recording this silences everything on the card, not only this stream.
  if (!recording()) return stop_card();
  auto it = streams_.find(stream);
  if (it == streams_.end()) return;
  Stream& s = it->second;
  const uint64_t elapsed = at_ms > s.at_ms ? at_ms - s.at_ms : 0;
  if (elapsed < kLongestRecordingSeconds * 1000) {
    // A stream stopped 500 ms after its start keeps 22,050 samples.
    const uint64_t played = elapsed * kSampleRate / 1000;
    if (played < s.samples.size()) s.samples.resize(static_cast<size_t>(played));
  }
  play(s.at_ms, s.samples);
  streams_.erase(it);
}

void SoundOut::loop_on_card(const std::vector<int16_t>& samples) {
  if (recording() || samples.empty()) return;
  if (!device_tried_) {
    device_tried_ = true;
    device_ = PcmDevice::open_default();
  }
  if (device_) device_->loop(samples);
}

void SoundOut::stop_card() {
  if (device_) device_->stop();
}

bool SoundOut::midi_available() {
  if (!midi_path.empty()) return true;
  // A run that records its sound touches no device.
  if (recording()) return false;
  // The port is looked for only once; midi() never opens it, so messages sent before
  // midi_available() succeeds are dropped.
  if (!port_tried_) {
    port_tried_ = true;
    port_ = MidiPort::open_first();
  }
  return port_ != nullptr;
}

void SoundOut::midi(uint64_t at_ms, const uint8_t* bytes, int size) {
  if (size < 1 || size > 3) return;
  if (midi_path.empty()) {
    // The port plays what it gets at once: the players send each message
    // at its moment.
    if (port_) port_->send(bytes, size);
    return;
  }
  MidiMessage m;
  m.ms = stamp(at_ms);
  std::copy(bytes, bytes + size, m.bytes);
  m.size = static_cast<uint8_t>(size);
  messages_.push_back(m);
}

bool SoundOut::finish(std::string& error) {
  bool ok = true;
  // Streams never stopped are mixed in at full length.
  for (auto& [id, s] : streams_) play(s.at_ms, s.samples);
  streams_.clear();
  if (!audio_path.empty() && !write_wav(audio_path, recording_, kSampleRate)) {
    error = "cannot write " + audio_path;
    ok = false;
  } else if (cut_off_) {
    error = audio_path + " ends after " + std::to_string(kLongestRecordingSeconds / 60) + " minutes";
    ok = false;
  }
  if (!midi_path.empty()) {
    // Stable, so messages with the same millisecond keep their order of arrival; write_smf needs
    // time order.
    std::stable_sort(messages_.begin(), messages_.end(),
                     [](const MidiMessage& a, const MidiMessage& b) { return a.ms < b.ms; });
    if (!write_smf(midi_path, messages_)) {
      error = "cannot write " + midi_path;
      ok = false;
    }
  }
  device_.reset();
  port_.reset();
  return ok;
}

}  // namespace vk::sound
