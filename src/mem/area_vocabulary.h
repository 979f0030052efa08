// Area variables in the language: DIM#, FREE#, LOADTEXT#, the POKE
// statements, BLOCKWRITE, the @PEEK functions and @BLOCKREAD, over the block
// table of mem/area_table.h, which this record holds for the run.
#pragma once
#include <cstdint>

#include "interp/state.h"
#include "mem/area_table.h"

namespace vk {

struct Areas : Subsystem {
  mem::AreaTable table;
};

Areas& areas(Runtime& rt);

void install_area_vocabulary(Dispatch& d);

}  // namespace vk
