// Readying a runtime: the subsystem records, made in the one order that fixes
// how they are torn down, the host and the dispatch tables.
#pragma once
#include "interp/state.h"

namespace vk {

// Makes the windows, files and tables records of `rt` (once, before a run).
void make_subsystems(Runtime& rt);

// Readies a new runtime: its host, the dispatch tables and the subsystem
// records. Every runtime is made ready this way.
void prepare_runtime(Runtime& rt, Host& host);

}  // namespace vk
