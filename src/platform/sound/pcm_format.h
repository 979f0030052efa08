// The one PCM format every sound of a run is mixed, recorded and played in.
#pragma once

namespace vk::sound {

inline constexpr int kSampleRate = 44100;  // mono, 16-bit samples at this rate

}  // namespace vk::sound
