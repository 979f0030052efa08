// Finding and loading program images: the quick recognition of program
// files, the image offset of executables (bound ELF runtimes and the original
// MZ form), and loading the line records into the line table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "interp/state.h"

namespace vk {

// True when the file's first 11 bytes are 0x20 and "ZDM-VESKAR".
bool recognise_program_file(const std::string& path);

// Image offset appended to this runtime's own executable (0 = none).
uint32_t own_appended_offset();

// Image offset carried by another executable: an MZ file's value at byte 112,
// or the marker block of a bound runtime. 0 when there is none.
uint32_t executable_image_offset(const std::string& path);

// Reads the image that starts at `offset` of the file, to the file's end (an
// empty image when the file is shorter); false when the file cannot be opened.
bool read_program_file(const std::string& path, uint32_t offset, std::vector<uint8_t>& data);

// Loads an image's bytes into rt.in.lines. A damaged image shows its box and
// ends the run with exit code 1.
void load_program_image(Runtime& rt, const std::vector<uint8_t>& data);

}  // namespace vk
