// The four arrays (one per value kind): DIM, ELEM and the @ELEM functions.
#pragma once
#include "interp/state.h"

namespace vk {

void stmt_dim_int(Runtime& rt);
void stmt_dim_long(Runtime& rt);
void stmt_dim_float(Runtime& rt);
void stmt_dim_text(Runtime& rt);
void stmt_elem_int(Runtime& rt);
void stmt_elem_long(Runtime& rt);
void stmt_elem_float(Runtime& rt);
void stmt_elem_text(Runtime& rt);

void fn_elem_int(Runtime& rt);
void fn_elem_long(Runtime& rt);
void fn_elem_float(Runtime& rt);
void fn_elem_text(Runtime& rt);

}  // namespace vk
