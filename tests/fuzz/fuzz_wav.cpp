// The WAV reader on any bytes: it must refuse or read within the input, and
// the resampled wave must stay within its frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sound/square_wave.h"
#include "sound/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vk::sound::Wave w;
  std::string why;
  if (vk::sound::read_wav(data, size, w, why) && w.mono.size() < 200000) vk::sound::resample(w, vk::sound::kSampleRate);
  return 0;
}
