// Area variables in the language: DIM#, FREE#, LOADTEXT#, the POKE
// statements, BLOCKWRITE, the @PEEK functions and @BLOCKREAD, over the block
// table of mem/area_table.h, which this record holds for the run.
#pragma once
#include <cstdint>

#include "interp/state.h"
#include "mem/area_table.h"
#include "platform/gui/window_layer.h"

namespace vk {

// The blocks of area variables; also the program's memory as the window
// layer reaches it through far pointers (texts of control messages sent
// with @SENDMESSAGE or SendMessage).
struct Areas : Subsystem, gui::FarMemory {
  mem::AreaTable table;

  ~Areas() override {
    if (layer) layer->memory = nullptr;
  }
  // Lends the blocks to the window layer until the record goes.
  void attach(gui::WindowLayer& l) {
    layer = &l;
    l.memory = this;
  }
  bool read_text(uint32_t pointer, std::string& out) override;
  bool write(uint32_t pointer, const std::string& bytes) override;
  bool read_word(uint32_t pointer, uint16_t& out) override;

 private:
  gui::WindowLayer* layer = nullptr;
};

Areas& areas(Runtime& rt);

void install_area_vocabulary(Dispatch& d);

}  // namespace vk
