// The SOUND driver's voice rendered as PCM: a queue of (frequency, duration)
// sounds becomes a square wave; the gap tone, frequency 0 and anything above
// what the sample rate can carry are silence.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/sound/pcm_format.h"

namespace vk::sound {

inline constexpr int16_t kSquareLevel = 8000;

// The longest stretch rendered at once; a longer queue is cut off there (its
// wait still lasts as long as the program asked).
inline constexpr int64_t kLongestRenderSamples = int64_t{kSampleRate} * 600;

struct VoiceSound {
  uint32_t frequency = 0;  // 16.16 fixed-point hertz
  double ms = 0;           // how long it sounds
};

// The queue as mono 16-bit samples at kSampleRate, each sound starting where
// the previous ended (times are summed before rounding, so a long melody
// does not drift), at most kLongestRenderSamples.
std::vector<int16_t> render_voice(const std::vector<VoiceSound>& queue);

}  // namespace vk::sound
