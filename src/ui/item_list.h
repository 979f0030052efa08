// The item list's statements and functions: CLEARLIST, ADDITEM, SETITEM,
// @ITEM$ and %ITEMLAST.
#pragma once
#include "interp/state.h"

namespace vk {

void install_item_list(Dispatch& d);

}  // namespace vk
