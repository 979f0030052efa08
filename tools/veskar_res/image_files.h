// The files a picture resource is extracted to: a bitmap as a .bmp file, an
// icon or cursor group with its images as an .ico or .cur file.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/resources/module.h"

namespace vk::vres {

// A BMP file: the 14-byte file header before the DIB. Nothing when the DIB's
// header cannot be read.
std::optional<std::string> bmp_file(std::string_view dib);

// An icon (.ico) or cursor (.cur) file of the group's images. Nothing when
// the group or one of its images is missing or damaged.
std::optional<std::string> group_file(const resources::Module& m, const resources::ResId& name, bool cursor);

}  // namespace vk::vres
