// Arrays: dimensioning once per kind (0..16382 elements), writing elements with
// ELEM and reading them with the @ELEM functions, with the bound checks.
#include "interp/arrays.h"

#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/numbers.h"
#include "interp/scanner.h"

namespace vk {
namespace {

constexpr int kMaxArrayBound = 16382;

template <class V>
void dim(Runtime& rt, std::vector<V>& cells, int16_t& bound, int twice_error) {
  if (bound >= 0) raise_error(rt, twice_error);
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  const int n = rt.in.r.int_value;
  if (n > kMaxArrayBound || n < 0) {
    raise_error(rt, 231);
    return;
  }
  bound = static_cast<int16_t>(n);
  cells.assign(static_cast<size_t>(n) + 1, V());
}

// Scans "index =" and answers the index, or -1 after error 207.
int element_index(Runtime& rt, int bound) {
  scan_argument(rt, '=', EXPECT_ANY);
  const int i = rt.in.r.int_value;
  if (i > bound || i < 0) {
    raise_error(rt, 207);
    return -1;
  }
  return i;
}

// Scans the index of an @ELEM function; -1 after error 207, whose extra text
// is the bound. The text register keeps the bound text afterwards.
int function_index(Runtime& rt, int bound) {
  scan_argument(rt, ')', EXPECT_ANY);
  const int i = rt.in.r.int_value;
  rt.in.r.pend_long(bound, 0);
  if (i > bound || i < 0) {
    raise_error(rt, 207, rt.in.r.text());
    return -1;
  }
  return i;
}

}  // namespace

void stmt_dim_int(Runtime& rt) { dim(rt, rt.in.arrays.ints, rt.in.arrays.int_bound, 116); }
void stmt_dim_long(Runtime& rt) { dim(rt, rt.in.arrays.longs, rt.in.arrays.long_bound, 117); }
void stmt_dim_float(Runtime& rt) { dim(rt, rt.in.arrays.floats, rt.in.arrays.float_bound, 119); }
void stmt_dim_text(Runtime& rt) { dim(rt, rt.in.arrays.texts, rt.in.arrays.text_bound, 118); }

void stmt_elem_int(Runtime& rt) {
  Arrays& a = rt.in.arrays;
  const int i = element_index(rt, a.int_bound);
  if (i >= 0) {
    scan_argument(rt, SEP_REST, EXPECT_ANY);
    a.ints[i] = rt.in.r.int_value;
  }
}

void stmt_elem_long(Runtime& rt) {
  Arrays& a = rt.in.arrays;
  const int i = element_index(rt, a.long_bound);
  if (i >= 0) {
    scan_argument(rt, SEP_REST, EXPECT_ANY);
    a.longs[i] = rt.in.r.long_value;
  }
}

void stmt_elem_float(Runtime& rt) {
  Arrays& a = rt.in.arrays;
  const int i = element_index(rt, a.float_bound);
  if (i >= 0) {
    scan_argument(rt, SEP_REST, EXPECT_ANY);
    a.floats[i] = rt.in.r.float_value;
  }
}

void stmt_elem_text(Runtime& rt) {
  Arrays& a = rt.in.arrays;
  const int i = element_index(rt, a.text_bound);
  if (i >= 0) {
    scan_argument(rt, SEP_REST, EXPECT_ANY);
    a.texts[i] = rt.in.r.text();
  }
}

// After a bad index the result has the element's kind and keeps the registers
// as the index left them (the bound as text).
void fn_elem_int(Runtime& rt) {
  const int i = function_index(rt, rt.in.arrays.int_bound);
  set_int_result(rt, i >= 0 ? rt.in.arrays.ints[i] : rt.in.r.long_value);
}

void fn_elem_long(Runtime& rt) {
  const int i = function_index(rt, rt.in.arrays.long_bound);
  set_long_result(rt, i >= 0 ? rt.in.arrays.longs[i] : rt.in.r.long_value);
}

void fn_elem_float(Runtime& rt) {
  const int i = function_index(rt, rt.in.arrays.float_bound);
  if (i >= 0) set_float_result(rt, rt.in.arrays.floats[i]);
  else rt.in.r.value_kind = KIND_FLOAT;
}

void fn_elem_text(Runtime& rt) {
  const int i = function_index(rt, rt.in.arrays.text_bound);
  if (i >= 0) set_text_result(rt, rt.in.arrays.texts[i]);
  else set_text_result(rt);
}

}  // namespace vk
