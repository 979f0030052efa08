// The sound statements: TONE and the SOUND player's voice, PLAY with both
// players, PLAYNOTES chords and program changes, PLAYWAVE. Waits run on the
// runtime's clock (so a virtual clock plays a melody in no time) and keep
// window messages flowing.
#include "sound/sound_vocabulary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "sound/note_tables.h"
#include "sound/square_wave.h"
#include "sound/tick_wait.h"
#include "sound/wav_reader.h"
#include "sys/files.h"
#include "ui/events.h"

namespace vk {
namespace {

using sound::MusicReader;
using sound::MusicStep;
using sound::PlayerSettings;
using sound::VoiceSound;

constexpr uint32_t kSndAsync = 0x01, kSndNoDefault = 0x02, kSndLoop = 0x08, kSndNoStop = 0x10;
// Sound files larger than this are not read (a wave of this era fits in far less).
constexpr int64_t kLargestWaveFile = 64 << 20;

uint32_t tick32(Runtime& rt) { return static_cast<uint32_t>(rt.clock.ticks()); }

}  // namespace

void wait_until_tick(Runtime& rt, uint32_t target) {
  for (;;) {
    pump_messages(rt);
    const int32_t left = sound::ticks_left(tick32(rt), target);
    if (left <= 0) return;
    if (rt.clock.virtual_ticks) {
      rt.clock.advance(static_cast<uint64_t>(left));
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 10)));
  }
}

namespace {

uint8_t clamp7(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 127)); }

void send_midi(Runtime& rt, uint8_t status, int d1, int d2 = -1) {
  const uint8_t m[3] = {status, clamp7(d1), clamp7(d2)};
  sound_state(rt).out.midi(rt.clock.ticks(), m, d2 < 0 ? 2 : 3);
}

// Plays a voice queue from now and waits until it has run out.
void play_voice(Runtime& rt, const std::vector<VoiceSound>& queue) {
  double ms = 0;
  for (const VoiceSound& v : queue) ms += v.ms;
  const uint32_t t0 = tick32(rt);
  sound_state(rt).out.play(rt.clock.ticks(), sound::render_voice(queue));
  wait_until_tick(rt, t0 + static_cast<uint32_t>(ms + 0.999));
}

// The sounds a note or rest queues on the SOUND driver's voice by mode.
void queue_note(std::vector<VoiceSound>& q, uint32_t frequency, int32_t units, char mode) {
  const double unit = sound::kSoundUnitMs;
  const uint32_t gap = sound::sound_frequency(0);
  switch (mode) {
    case 'N':
      q.push_back({frequency, units * 7 / 8 * unit});
      q.push_back({gap, units / 8 * unit});
      break;
    case 'S':
      q.push_back({frequency, units * 4 / 8 * unit});
      q.push_back({gap, units * 4 / 8 * unit});
      break;
    case 'L': q.push_back({frequency, units * unit}); break;
    default: break;
  }
}

// The frequency table entry of a note; notes beyond the table's ends sound
// as its lowest or highest note.
uint32_t note_frequency(int index) { return sound::sound_frequency(std::clamp(index, 1, sound::kFrequencyEntries - 1)); }

void play_with_sound_driver(Runtime& rt, std::string_view text) {
  PlayerSettings& s = sound_state(rt).sound_player;
  MusicReader reader(text, s);
  std::vector<VoiceSound> queue;
  MusicStep step;
  while (reader.next(step)) {
    if (step.kind != MusicStep::NOTE && step.kind != MusicStep::REST) continue;
    const int32_t units = sound::sound_duration_units(s.tempo, step.length, step.dotted);
    if (step.kind == MusicStep::REST)
      queue.push_back({sound::sound_frequency(0), units * sound::kSoundUnitMs});
    else
      queue_note(queue, note_frequency(12 * s.octave + step.semitone + 1), units, s.mode);
  }
  queue.push_back({0, sound::kSoundUnitMs});
  play_voice(rt, queue);
}

void play_with_midi(Runtime& rt, std::string_view text) {
  PlayerSettings& s = sound_state(rt).midi_player;
  MusicReader reader(text, s);
  MusicStep step;
  for (;;) {
    const uint32_t t0 = tick32(rt);
    if (!reader.next(step)) break;
    if (step.kind == MusicStep::PROGRAM) {
      send_midi(rt, static_cast<uint8_t>(0xC0 + s.channel), step.program);
    } else if (step.kind == MusicStep::REST) {
      wait_until_tick(rt, t0 + static_cast<uint32_t>(sound::midi_duration_ms(s.tempo, step.length, step.dotted)));
    } else if (step.kind == MusicStep::NOTE) {
      const uint32_t d = static_cast<uint32_t>(sound::midi_duration_ms(s.tempo, step.length, step.dotted));
      const int note = sound::midi_note(s.octave, step.semitone);
      const uint8_t on = static_cast<uint8_t>(0x90 + s.channel);
      uint32_t held = 0, after = 0;
      switch (s.mode) {
        case 'N': held = d * 7 / 8, after = d / 8; break;
        case 'S': held = d * 4 / 8, after = d * 4 / 8; break;
        case 'L': held = d; break;
        default: continue;
      }
      if (note > 0) send_midi(rt, on, note, s.volume);
      wait_until_tick(rt, t0 + held);
      if (note > 0) send_midi(rt, on, note, 0);
      wait_until_tick(rt, t0 + held + after);
    }
    pump_messages(rt);
  }
}

void stmt_play(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_TEXT);
  const std::string text = rt.in.r.text().str();
  if (sound_state(rt).midi_player_chosen()) play_with_midi(rt, text);
  else play_with_sound_driver(rt, text);
}

void stmt_tone(Runtime& rt) {
  const int32_t frequency = scan_long(rt, ',');
  const int32_t duration = scan_long(rt, SEP_REST);
  if (duration <= 0) return;
  play_voice(rt, {{static_cast<uint32_t>(frequency) * 65536u + 1u, static_cast<double>(duration)}});
}

// Whether the rest of the argument text holds ";" outside parentheses and
// quotes.
bool semicolon_follows(const Bytes args) {
  int depth = 0;
  bool quoted = false;
  for (int i = 0; i < args.n; ++i) {
    const uint8_t c = args.p[i];
    if (c == '"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == ';' && depth == 0) return true;
  }
  return false;
}

// Position 3 of a chord plays on the percussion channel 9, position 9 on 3.
uint8_t chord_channel(size_t i) { return static_cast<uint8_t>(i == 3 ? 9 : i == 9 ? 3 : i); }

void stmt_playnotes(Runtime& rt) {
  std::vector<int8_t> v;
  while (v.size() < 15 && semicolon_follows(rt.in.args)) v.push_back(static_cast<int8_t>(scan_long(rt, ';')));
  v.push_back(static_cast<int8_t>(scan_long(rt, ',')));
  const int32_t d = scan_long(rt, ',');
  const int32_t dots = scan_long(rt, SEP_REST);
  Sound& snd = sound_state(rt);
  if (!snd.midi_player_chosen()) {
    if (d <= 0 || v[0] <= 0) return;
    const int32_t units = sound::sound_duration_units(120, d, false);
    std::vector<VoiceSound> queue;
    queue_note(queue, note_frequency(v[0]), units + units / 2 * std::clamp(dots, 0, 255), 'N');
    play_voice(rt, queue);
    return;
  }
  const uint32_t t0 = tick32(rt);
  if (d >= 0) {
    for (size_t i = 0; i < v.size(); ++i) {
      const uint8_t on = static_cast<uint8_t>(0x90 + chord_channel(i));
      if (v[i] > 0) send_midi(rt, on, v[i] - 1, 127);
      else if (v[i] < 0) send_midi(rt, on, -v[i] - 1, 0);
    }
  }
  if (d > 0) {
    const int32_t n = 2000 / d;
    const int64_t length = n + static_cast<int64_t>(n / 2) * std::clamp(dots, 0, 0xFFFF);
    wait_until_tick(rt, t0 + static_cast<uint32_t>(length));
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] > 0) send_midi(rt, static_cast<uint8_t>(0x90 + chord_channel(i)), v[i] - 1, 0);
  } else if (d == -1) {
    for (size_t i = 0; i < v.size(); ++i)
      if (i != 3) send_midi(rt, static_cast<uint8_t>(0xC0 + chord_channel(i)), v[i]);
  }
}

// The system's default sound, played for a wave that cannot be played.
std::vector<int16_t> default_sound() {
  return sound::render_voice({{880u << 16, 150.0}});
}

bool load_wave(Runtime& rt, const std::string& name, std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes;
  if (!read_sound_file(rt, name, bytes)) return false;
  sound::Wave w;
  std::string why;
  if (!sound::read_wav(bytes.data(), bytes.size(), w, why)) return false;
  samples = sound::resample(w, sound::kSampleRate);
  return true;
}

void stmt_playwave(Runtime& rt) {
  scan_argument(rt, ',', EXPECT_RAW_TEXT);
  const std::string name = rt.in.r.text().str();
  const uint32_t flags = static_cast<uint32_t>(scan_long(rt, SEP_REST));
  play_wave(rt, name, flags);
}

}  // namespace

bool read_sound_file(Runtime& rt, const std::string& name, std::vector<uint8_t>& bytes) {
  dos::File f;
  int64_t size = 0;
  if (name.empty() || files(rt).fs.open(name, dos::Access::Read, f) != 0 || f.size(size) != 0) return false;
  if (size <= 0 || size > kLargestWaveFile) return false;
  bytes.resize(static_cast<size_t>(size));
  size_t got = 0;
  if (f.read(bytes.data(), bytes.size(), got) != 0) return false;
  bytes.resize(got);
  return true;
}

void start_default_sound(Runtime& rt) { sound_state(rt).out.start_stream(rt.clock.ticks(), default_sound()); }

Sound::~Sound() {
  if (mci) mci->close_all();
  // A wave still playing plays out (a loop stops with the run).
  stop_wave(wave_loops ? clock.ticks() : UINT64_MAX);
  std::string error;
  if (!out.finish(error)) std::fprintf(stderr, "veskar: %s\n", error.c_str());
}

void Sound::stop_wave(uint64_t now) {
  if (!wave_active) return;
  wave_active = false;
  if (!out.recording()) {
    // The card stops what it still plays of the wave.
    if (wave_loops || now < wave_start + wave.size() * 1000 / sound::kSampleRate) out.stop_card();
    return;
  }
  if (wave.empty()) return;
  // The part of the wave that sounded before it was stopped (no more than a
  // recording holds), loops laid end to end.
  const uint64_t longest = sound::kLongestRecordingSeconds * 1000;
  const uint64_t elapsed = std::min(now > wave_start ? now - wave_start : 0, longest);
  const uint64_t sounded = wave_loops ? elapsed * sound::kSampleRate / 1000
                                      : std::min<uint64_t>(wave.size(), elapsed * sound::kSampleRate / 1000);
  std::vector<int16_t> played(static_cast<size_t>(sounded));
  for (size_t i = 0; i < played.size(); ++i) played[i] = wave[i % wave.size()];
  out.play(wave_start, played);
}

Sound& sound_state(Runtime& rt) { return rt.subsystems.get<Sound>(); }

bool play_wave(Runtime& rt, const std::string& name, uint32_t flags) {
  flags &= 0x1B;
  Sound& snd = sound_state(rt);
  const uint64_t now = rt.clock.ticks();
  const bool playing = snd.wave_active && (snd.wave_loops || now < snd.wave_start + snd.wave.size() * 1000 / sound::kSampleRate);
  if (playing && (flags & kSndNoStop)) return false;
  snd.stop_wave(now);
  std::vector<int16_t> samples;
  const bool loaded = load_wave(rt, name, samples);
  if (!loaded) {
    if (flags & kSndNoDefault) return false;
    samples = default_sound();
  }
  if (samples.empty()) return loaded;
  if (flags & (kSndAsync | kSndLoop)) {
    // Plays on while the program goes on; a loop repeats until the next
    // wave or the end of the run.
    snd.wave = std::move(samples);
    snd.wave_start = now;
    snd.wave_loops = (flags & kSndLoop) != 0;
    snd.wave_active = true;
    if (snd.wave_loops) snd.out.loop_on_card(snd.wave);
    else if (!snd.out.recording()) snd.out.play(now, snd.wave);
    return loaded;
  }
  const uint32_t t0 = tick32(rt);
  const uint32_t ms = static_cast<uint32_t>((samples.size() * 1000 + sound::kSampleRate - 1) / sound::kSampleRate);
  snd.out.play(now, samples);
  wait_until_tick(rt, t0 + ms);
  return loaded;
}

void install_sound_vocabulary(Dispatch& d) {
  d.statements[stmt::TONE] = stmt_tone;
  d.statements[stmt::PLAY] = stmt_play;
  d.statements[stmt::PLAYNOTES] = stmt_playnotes;
  d.statements[stmt::PLAYWAVE] = stmt_playwave;
}

}  // namespace vk
