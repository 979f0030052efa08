// Menu and dialog templates written as readable text (UTF-8), one statement
// a line in the manner of a resource script.
#pragma once
#include <string>

#include "platform/resources/dialog_template.h"
#include "platform/resources/menu_template.h"

namespace vk::vres {

std::string menu_text(const std::string& name, const resources::MenuTemplate& m);
std::string dialog_text(const std::string& name, const resources::DialogTemplate& d);

}  // namespace vk::vres
