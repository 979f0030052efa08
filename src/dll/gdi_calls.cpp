// Provided GDI calls: GetDeviceCaps with the display's values.
#include "dll/provided_exports.h"
#include "ui/main_window.h"

namespace vk {
namespace {

// GetDeviceCaps(device context, index): the emulated screen's values, for
// every device context (96 pixels an inch).
uint32_t get_device_caps(ApiCall& c) {
  int w = 0, h = 0, bits = 0;
  ui_display(c.rt).screen(w, h, bits);
  switch (c.word(2)) {
    case 0: return 0x030A;                                  // DRIVERVERSION
    case 2: return 1;                                       // TECHNOLOGY: DT_RASDISPLAY
    case 4: return static_cast<uint32_t>(w * 254 / 960);    // HORZSIZE in millimetres
    case 6: return static_cast<uint32_t>(h * 254 / 960);    // VERTSIZE
    case 8: return static_cast<uint16_t>(w);                // HORZRES
    case 10: return static_cast<uint16_t>(h);               // VERTRES
    case 12: return static_cast<uint16_t>(bits);            // BITSPIXEL
    case 14: return 1;                                      // PLANES
    case 24: return bits > 8 ? 0xFFFFu : 1u << bits;        // NUMCOLORS: -1 beyond a palette
    case 88: case 90: return 96;                            // LOGPIXELSX, LOGPIXELSY
    default: return 0;
  }
}

}  // namespace

void add_gdi_exports(std::vector<ProvidedExport>& out) {
  out.insert(out.end(), {
      {"GDI", "GetDeviceCaps", 80, get_device_caps},
  });
}

}  // namespace vk
