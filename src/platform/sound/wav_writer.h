// Writes mono 16-bit PCM as a RIFF WAVE file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vk::sound {

// False when the file cannot be written whole.
bool write_wav(const std::string& path, const std::vector<int16_t>& samples, int rate);

}  // namespace vk::sound
