// RIFF WAVE files: PCM 8 or 16 bits, mono or stereo, any rate. Every chunk is
// checked against the bytes there are; what cannot be played is refused.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vk::sound {

// The longest wave played, in seconds: longer ones count as damaged (a
// header can claim any rate and length).
inline constexpr uint32_t kLongestWaveSeconds = 600;

struct Wave {
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;
  std::vector<int16_t> mono;  // the frames, channels averaged, at `rate`
};

// False (with the reason in `why`) for anything but a playable PCM wave.
bool read_wav(const uint8_t* data, size_t size, Wave& out, std::string& why);

// The wave's samples at the mixing rate (nearest frame).
std::vector<int16_t> resample(const Wave& w, int rate);

}  // namespace vk::sound
