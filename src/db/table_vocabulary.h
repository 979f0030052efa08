// The language's dBase vocabulary: the 15 table numbers, DBCREATE and
// DBMAKEINDEX, the @DB functions and the system variables of the current
// table, bound to the engine; engine errors become runtime errors or warnings.
#pragma once
#include <memory>

#include "db/dbf_table.h"
#include "interp/state.h"

namespace vk {

inline constexpr int kTableSlots = 15;

struct Tables : Subsystem {
  // New and changed tables are dated by the program's clock.
  explicit Tables(const Clock& clock) { state.clock = &clock; }
  db::DbState state;
  std::unique_ptr<db::DbfTable> slots[kTableSlots + 1];  // 1..15
  int current = 0;
};

// The table state of the run.
Tables& tables(Runtime& rt);

void install_table_vocabulary(Dispatch& d);

}  // namespace vk
