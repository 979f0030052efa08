// Binding a program image to a copy of the runtime executable.
#include "veskar_asm/bind.h"

#include <cstdint>
#include <stdexcept>

#include "runtime/image_format.h"

namespace vk::vasm {

// The marker must leave room for its tag and the 4-byte offset field after it, otherwise the field
// would be read or written past the end of the runtime's bytes.
std::string bind_executable(std::string_view runtime, std::string_view image) {
  const size_t marker = image::find_marker(runtime);
  if (marker == std::string_view::npos || marker + image::kMarkerTagSize + 4 > runtime.size())
    throw std::runtime_error("no image marker block found: not a veskar runtime executable");
  // The image offset is stored as a 32-bit little-endian field, so the runtime's size must fit in
  // it.
  if (runtime.size() > UINT32_MAX) throw std::runtime_error("the runtime is larger than 4 GiB");
  std::string out;
  out.reserve(runtime.size() + image.size());
  out.append(runtime);
  char* field = out.data() + marker + image::kMarkerTagSize;
  // A non-zero offset field means an image is already appended; image_start reads this same field
  // when listing a bound executable.
  if (image::read_le32(field) != 0)
    throw std::runtime_error("the runtime already carries an image (it is a bound program)");
  image::write_le32(field, static_cast<uint32_t>(runtime.size()));
  out.append(image);
  return out;
}

std::filesystem::path default_runtime_path() {
  std::error_code ec;
  // If /proc/self/exe cannot be read, the parent path is empty and the result is the relative path
  // "veskar", looked up from the working directory.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path() : self.parent_path()) / "veskar";
}

}  // namespace vk::vasm
