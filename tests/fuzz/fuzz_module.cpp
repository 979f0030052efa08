// Fuzz target: a module file of arbitrary contents (New Executable, icon
// file, or anything else) read as the runtime reads modules, then every
// resource it lists decoded as every kind of payload (bitmap, icon and cursor
// image, icon and cursor group, menu, dialog) and its strings looked up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/resources/dialog_template.h"
#include "platform/resources/dib.h"
#include "platform/resources/icon_group.h"
#include "platform/resources/icon_image.h"
#include "platform/resources/menu_template.h"
#include "platform/resources/module.h"
#include "platform/resources/string_table.h"

using namespace vk::resources;

namespace {

// Every decoder on one payload; what they answer is not checked here, only
// that they stay inside the data.
void decode_all(std::string_view data) {
  (void)decode_dib(data);
  (void)decode_icon_image(data, false);
  (void)decode_icon_image(data, true);
  if (auto g = read_group(data, false)) (void)choose_image(*g);
  (void)read_group(data, true);
  (void)decode_menu(data);
  (void)decode_dialog(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string file(reinterpret_cast<const char*>(bytes), size);
  decode_all(file);
  std::string why;
  const auto m = read_module(file, why);
  if (!m) return 0;
  for (const Resource& r : m->list) decode_all(m->data(r));
  for (uint16_t id : {0, 1, 15, 16, 17, 255, 4096, 65535}) (void)load_string(*m, id);
  (void)load_bitmap(*m, ResId::of(1));
  (void)load_icon(*m, ResId::of(1));
  (void)load_cursor(*m, ResId::of(1));
  (void)load_menu(*m, ResId::of(1));
  (void)load_dialog(*m, ResId::of(1));
  return 0;
}
