// Stand-alone executables: a copy of the runtime whose marker block holds the
// offset of the program image appended to it.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace vk::vasm {

// The runtime's bytes with the marker's offset field set to the runtime's size,
// followed by the image. Throws std::runtime_error when the runtime has no
// marker block or already carries an image.
std::string bind_executable(std::string_view runtime, std::string_view image);

// The runtime that --bind copies by default: "veskar" in the folder of the
// running veskar-asm.
std::filesystem::path default_runtime_path();

}  // namespace vk::vasm
