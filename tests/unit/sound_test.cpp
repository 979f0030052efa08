// The sound engine's subtle parts: music strings read into steps and
// settings, note lengths that must never divide by zero, the frequency
// table's ends, the WAV reader's refusals, waits across the tick wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sound/midi_file.h"
#include "sound/music_string.h"
#include "sound/note_tables.h"
#include "sound/square_wave.h"
#include "sound/tick_wait.h"
#include "sound/wav_reader.h"

namespace vk::sound {
namespace {

std::string steps_of(std::string_view text, PlayerSettings& s) {
  MusicReader r(text, s);
  MusicStep st;
  std::string out;
  while (r.next(st)) {
    if (st.kind == MusicStep::NOTE)
      out += "n" + std::to_string(midi_note(s.octave, st.semitone)) + "/" + std::to_string(st.length) + (st.dotted ? "." : "") + " ";
    else if (st.kind == MusicStep::REST)
      out += "p" + std::to_string(st.length) + (st.dotted ? "." : "") + " ";
    else if (st.kind == MusicStep::PROGRAM)
      out += "i" + std::to_string(st.program) + " ";
  }
  return out;
}

TEST(MusicString, StepsAndSettings) {
  struct Case {
    const char* text;
    const char* steps;
    int tempo, volume, length, octave;
    char mode;
    int channel;
  } cases[] = {
      {"c#d-b#", "n49/4 n49/4 n60/4 ", 120, 100, 4, 4, 'N', 0},
      {"C8. C", "n48/8. n48/4 ", 120, 100, 4, 4, 'N', 0},       // a note's own length is forgotten
      {"O9C O-1C", "n72/4 n0/4 ", 120, 100, 4, 0, 'N', 0},       // octaves kept inside the tables
      {"O0<C O6>>C", "n0/4 n72/4 ", 120, 100, 4, 6, 'N', 0},
      {"K20 V200 MS L16 T999", "", 999, 127, 16, 4, 'S', 0},
      {"K15V-5", "", 120, 0, 4, 4, 'N', 15},
      {"OC D", "n2/4 ", 120, 100, 4, 0, 'N', 0},                 // the character after O counts, not a number
      {"T12345 P2. I7 X?", "p2. i7 ", 1234, 100, 4, 4, 'N', 0},  // at most four characters
      {"L-3 E", "n52/-3 ", 120, 100, -3, 4, 'N', 0},
  };
  for (const Case& c : cases) {
    PlayerSettings s;
    EXPECT_EQ(steps_of(c.text, s), c.steps) << c.text;
    EXPECT_EQ(s.tempo, c.tempo) << c.text;
    EXPECT_EQ(s.volume, c.volume) << c.text;
    EXPECT_EQ(s.length, c.length) << c.text;
    EXPECT_EQ(s.octave, c.octave) << c.text;
    EXPECT_EQ(s.mode, c.mode) << c.text;
    EXPECT_EQ(s.channel, c.channel) << c.text;
  }
}

TEST(MusicString, DurationsNeverDivideByZero) {
  EXPECT_EQ(midi_duration_ms(120, 8, true), 375);
  EXPECT_EQ(midi_duration_ms(120, 4, false), 500);
  EXPECT_EQ(sound_duration_units(120, 4, false), 188);
  for (int t : {0, -120, 120})
    for (int l : {0, -4}) {
      EXPECT_EQ(midi_duration_ms(t, l, true), t == -120 && l == -4 ? 750 : 0) << t << " " << l;
      EXPECT_GE(sound_duration_units(t, l, false), 0);
    }
}

TEST(NoteTables, FrequenciesAndEnds) {
  EXPECT_EQ(sound_frequency(0) >> 16, 20000u);
  EXPECT_NEAR(fixed_hz(sound_frequency(12 * 4 + 9 + 1)), 880.0, 0.001);
  EXPECT_NEAR(fixed_hz(sound_frequency(12 * 4 + 1 + 1)), (523.25 + 587.33) / 2, 0.001);
  EXPECT_NEAR(fixed_hz(sound_frequency(1)), 523.25 / 16, 0.001);
  EXPECT_EQ(sound_frequency(500), sound_frequency(kFrequencyEntries - 1));
  EXPECT_EQ(sound_frequency(-3), sound_frequency(0));
}

TEST(SquareWave, SilenceAndTheLongestStretch) {
  // 441 Hz: 100 samples a period, the first half high.
  const auto v = render_voice({{441u << 16, 10.0}, {kGapToneHz << 16, 5.0}, {0, 5.0}});
  ASSERT_EQ(v.size(), 882u);
  EXPECT_EQ(v[0], kSquareLevel);
  EXPECT_EQ(v[50], -kSquareLevel);
  EXPECT_TRUE(std::all_of(v.begin() + 441, v.end(), [](int16_t s) { return s == 0; }));
  // A tone of 23 days is cut off at the longest stretch instead of filling
  // the memory.
  EXPECT_EQ(static_cast<int64_t>(render_voice({{440u << 16, 2e9}, {440u << 16, 5.0}}).size()), kLongestRenderSamples);
}

TEST(TickWait, AcrossTheWrap) {
  EXPECT_EQ(ticks_left(0xFFFFFF00u, 0xFFFFFF00u + 0x200u), 0x200);
  EXPECT_LE(ticks_left(0x100u, 0xFFFFFF00u), 0);
  EXPECT_EQ(ticks_left(0x10u, 0x10u), 0);
}

std::vector<uint8_t> wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, std::vector<uint8_t> data,
                         uint32_t claimed = 0) {
  auto put = [](std::vector<uint8_t>& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
  put(b, 36 + static_cast<uint32_t>(data.size()), 4);
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
  put(b, 16, 4);
  put(b, format, 2);
  put(b, channels, 2);
  put(b, rate, 4);
  put(b, rate * channels * bits / 8, 4);
  put(b, channels * bits / 8, 2);
  put(b, bits, 2);
  for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
  put(b, claimed ? claimed : static_cast<uint32_t>(data.size()), 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(WavReader, FormatsAndRefusals) {
  Wave w;
  std::string why;
  // 16-bit stereo: channels averaged.
  auto b = wav(1, 2, 8000, 16, {0x00, 0x10, 0x00, 0x30, 0xFF, 0xFF, 0x01, 0x00});
  ASSERT_TRUE(read_wav(b.data(), b.size(), w, why)) << why;
  EXPECT_EQ(w.mono, (std::vector<int16_t>{0x2000, 0}));
  EXPECT_EQ(resample(w, 16000).size(), 4u);
  // 8-bit mono: unsigned around 128; a data chunk claiming more than there
  // is plays what there is.
  b = wav(1, 1, 11025, 8, {128, 255, 0}, 0x7FFFFFF0);
  ASSERT_TRUE(read_wav(b.data(), b.size(), w, why)) << why;
  EXPECT_EQ(w.mono, (std::vector<int16_t>{0, 127 * 256, -128 * 256}));
  struct Refused {
    std::vector<uint8_t> bytes;
  } refused[] = {
      {wav(2, 1, 8000, 16, {0, 0})},        // ADPCM
      {wav(1, 3, 8000, 16, {0, 0})},        // three channels
      {wav(1, 1, 8000, 12, {0, 0})},        // 12 bits
      {wav(1, 1, 0, 16, {0, 0})},           // no rate
      {wav(1, 1, 1, 8, std::vector<uint8_t>(700, 128))},  // 700 s at 1 Hz: too long
      {std::vector<uint8_t>(b.begin(), b.begin() + 30)},  // cut inside the format chunk
      {std::vector<uint8_t>{'R', 'I', 'F', 'F'}},
  };
  for (const Refused& r : refused) EXPECT_FALSE(read_wav(r.bytes.data(), r.bytes.size(), w, why));
}

std::vector<uint8_t> smf(uint16_t format, uint16_t division, std::vector<std::vector<uint8_t>> tracks) {
  std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<uint8_t>(format), 0,
                            static_cast<uint8_t>(tracks.size()), static_cast<uint8_t>(division >> 8),
                            static_cast<uint8_t>(division)};
  for (const auto& t : tracks) {
    b.insert(b.end(), {'M', 'T', 'r', 'k', 0, 0, static_cast<uint8_t>(t.size() >> 8), static_cast<uint8_t>(t.size())});
    b.insert(b.end(), t.begin(), t.end());
  }
  return b;
}

TEST(MidiFile, TempoRunningStatusAndRefusals) {
  // 96 ticks a quarter: note on, running status off after 96 ticks (500 ms
  // at the default tempo), a tempo of 1 s a quarter, then 48 ticks (500 ms),
  // a system exclusive message skipped; a second track merged in.
  const auto b = smf(1, 96,
                     {{0x00, 0x90, 60, 100, 0x60, 60, 0, 0x00, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40, 0x00, 0xF0, 2, 1, 0xF7,
                       0x30, 0xC3, 5, 0x00, 0xFF, 0x2F, 0x00},
                      {0x81, 0x10, 0x91, 64, 90}});
  MidiSong song;
  std::string why;
  ASSERT_TRUE(read_midi_file(b.data(), b.size(), song, why)) << why;
  ASSERT_EQ(song.events.size(), 4u);
  const uint32_t want_ms[] = {0, 500, 1000, 1000};
  const uint8_t want_status[] = {0x90, 0x90, 0xC3, 0x91};  // at the same moment, the track order stays
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(song.events[i].ms, want_ms[i]) << i;
    EXPECT_EQ(song.events[i].bytes[0], want_status[i]) << i;
  }
  EXPECT_EQ(song.events[2].size, 2);
  EXPECT_EQ(song.length_ms, 1000u);
  const std::vector<uint8_t> refused[] = {
      smf(2, 96, {}),                                   // format 2
      smf(0, 0xE728, {}),                               // SMPTE time division
      smf(0, 96, {{0x00, 0x90, 60}}),                   // message cut off
      smf(0, 96, {{0x00, 60, 100}}),                    // data before any status
      smf(0, 96, {{0x00, 0xFF, 0x01, 0x7F, 'a'}}),      // meta event longer than its track
      smf(0, 96, {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}),     // delta time of five bytes
      std::vector<uint8_t>(b.begin(), b.end() - 3),     // track cut off
  };
  for (const auto& r : refused) EXPECT_FALSE(read_midi_file(r.data(), r.size(), song, why)) << why;
}

}  // namespace
}  // namespace vk::sound
