// Finding and loading program images: the quick recognition of program
// files, the image offset of executables (bound ELF runtimes and the original
// MZ form), and loading the line records into the line table.
#pragma once
#include <cstdint>
#include <string>

#include "interp/state.h"

namespace vk {

// True when the file's first 11 bytes are 0x20 and "ZDM-VESKAR".
bool recognise_program_file(const std::string& path);

// Image offset appended to this runtime's own executable (0 = none).
uint32_t own_appended_offset();

// Image offset carried by another executable: an MZ file's value at byte 112,
// or the marker block of a bound runtime. 0 when there is none.
uint32_t executable_image_offset(const std::string& path);

// Loads the image at `offset` of the file into rt.in.lines. A damaged image
// shows its box and ends the run with exit code 1.
void load_program_image(Runtime& rt, int fd, uint32_t offset);

}  // namespace vk
