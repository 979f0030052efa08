// Writing a surface as a PNG file (8-bit RGB), for screenshots.
#pragma once
#include <string>

#include "platform/gui/surface.h"

namespace vk::gui {

bool write_png(const Surface& s, const std::string& path, std::string& error);

}  // namespace vk::gui
