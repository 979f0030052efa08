// The text console on the main window: the character grid with its ring of
// rows, writing with line feeds and scrolling, reading keys and lines, the
// 16-colour palette and the console statements (CLS, COLOR, FONT, TBOX,
// SETTEXTPOS).
#pragma once
#include <cstdint>

#include "platform/gui/gui.h"
#include "ui/ui_state.h"

namespace vk {

inline constexpr gui::ColorRef kPalette[16] = {
    gui::rgb(0x00, 0x00, 0x00), gui::rgb(0x00, 0x00, 0x88), gui::rgb(0x00, 0x88, 0x00), gui::rgb(0x88, 0x00, 0x88),
    gui::rgb(0x88, 0x00, 0x00), gui::rgb(0x00, 0x88, 0x88), gui::rgb(0x88, 0x88, 0x00), gui::rgb(0xCC, 0xCC, 0xCC),
    gui::rgb(0x44, 0x44, 0x44), gui::rgb(0x00, 0x00, 0xFF), gui::rgb(0x00, 0xFF, 0x00), gui::rgb(0xFF, 0x00, 0xFF),
    gui::rgb(0xFF, 0x00, 0x00), gui::rgb(0x00, 0xFF, 0xFF), gui::rgb(0xFF, 0xFF, 0x00), gui::rgb(0xFF, 0xFF, 0xFF),
};

// The creation message: character buffer and cell metrics.
void console_created(Runtime& rt);
// Keeps the grid inside the character buffer (at least one cell).
void clamp_console_grid(Runtime& rt);

void console_write(Runtime& rt, const uint8_t* chars, int count);
// Reads one line from the window's keys with echo in the window: the
// characters, then CR LF; returns the length.
int console_read_line(Runtime& rt, uint8_t* buffer, int capacity);
uint8_t console_read_key(Runtime& rt);
void console_goto(Runtime& rt, int column, int row);
void console_clear(Runtime& rt);
// Draws text at a 1-based cell without touching the grid or the cursor.
void draw_cell_text(Runtime& rt, int column, int row, const uint8_t* text, int count, int font);
// The grid as text, one line per row (for tests and diagnostics).
std::string console_dump(Runtime& rt);

// A colour argument as an RGB value (15-bit colour numbers unless
// COLORMODE switched to raw RGB values).
gui::ColorRef convert_colour(Runtime& rt, int32_t value);

void install_console(Dispatch& d);

}  // namespace vk
