// Square-wave rendering of the SOUND driver's voice queue.
#include "sound/square_wave.h"

#include <algorithm>
#include <cmath>

#include "sound/note_tables.h"

namespace vk::sound {

std::vector<int16_t> render_voice(const std::vector<VoiceSound>& queue) {
  std::vector<int16_t> out;
  double start_ms = 0;
  for (const VoiceSound& v : queue) {
    if (!(v.ms > 0)) continue;
    if (start_ms * kSampleRate / 1000.0 >= static_cast<double>(kLongestRenderSamples)) break;
    const int64_t first = std::llround(start_ms * kSampleRate / 1000.0);
    start_ms += v.ms;
    const int64_t end = std::min<int64_t>(std::llround(start_ms * kSampleRate / 1000.0), kLongestRenderSamples);
    const double hz = fixed_hz(v.frequency);
    const bool silent = hz <= 0 || hz >= kGapToneHz || hz * 2 >= kSampleRate;
    out.reserve(static_cast<size_t>(end));
    for (int64_t i = first; i < end; ++i) {
      if (silent) {
        out.push_back(0);
        continue;
      }
      // The phase counts from the start of this sound, so each note begins
      // on the rising half of its wave.
      const double phase = static_cast<double>(i - first) * hz / kSampleRate;
      out.push_back(phase - std::floor(phase) < 0.5 ? kSquareLevel : static_cast<int16_t>(-kSquareLevel));
    }
  }
  return out;
}

}  // namespace vk::sound
