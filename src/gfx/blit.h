// Copying pictures onto surfaces with the raster modes of the copy
// statements, and taking pictures off surfaces. Source rectangles are
// clamped to the source; destinations are clipped to the surface.
#pragma once
#include "gfx/bmp_file.h"
#include "platform/gui/surface.h"

namespace vk::gfx {

// The copy statements' modes: 0 source copy, 1 source AND destination,
// 2 source OR destination, 3 source XOR destination, 4 inverted
// destination; any other is source copy.
enum BlitMode { SRCCOPY = 0, SRCAND = 1, SRCPAINT = 2, SRCINVERT = 3, DSTINVERT = 4 };

// The part of the w x h rectangle at (x, y) that lies on the surface, as a
// picture; (x, y) move to where that part begins. Empty when nothing does.
Picture grab(const gui::Surface& s, int& x, int& y, int w, int h);

// Copies the w x h rectangle at (sx, sy) of `src` to (dx, dy) of `dst`.
// The source is a separate picture, so copies within one surface go
// through grab() first and cannot overlap themselves.
void blit(gui::Surface& dst, int dx, int dy, const Picture& src, int sx, int sy, int w, int h, int mode);

// Stretches the sw x sh rectangle at (sx, sy) of `src` onto the dw x dh
// rectangle at (dx, dy) of `dst` by dropping or repeating whole rows and
// columns (the delete-scans stretch mode): destination pixel i takes source
// pixel sx + i * sw / dw. A negative size on one side mirrors. Destination
// pixels whose source pixel lies outside `src` are left alone.
void stretch(gui::Surface& dst, int dx, int dy, int dw, int dh, const Picture& src, int sx, int sy, int sw, int sh,
             int mode);

}  // namespace vk::gfx
