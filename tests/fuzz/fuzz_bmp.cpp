// Fuzz target: a BMP file of arbitrary bytes through the reader; what it
// accepts is written again and must read back as the same picture.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gfx/bmp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto image = vk::gfx::decode_bmp(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!image || image->picture.pixels.size() > 1u << 16) return 0;
  const auto again = vk::gfx::decode_bmp(vk::gfx::encode_bmp(image->picture, 24));
  if (!again || again->picture.pixels != image->picture.pixels) std::abort();
  return 0;
}
