// Memos of the argument scanner. Program lines never change after loading,
// so cutting an argument at a separator and classifying its text (literal,
// number, variable name) give the same result every time the same bytes are
// scanned; only variable bindings depend on the declarations, and they are
// checked against an epoch that every declaration and release advances.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "interp/text.h"

namespace vk {

enum class ArgClass : uint8_t {
  Unknown,         // not classified yet
  Literal,         // string literal without escapes: the text is its inner bytes
  LiteralEscaped,  // string literal whose escapes must be applied
  Number,          // a number that converts
  Other,           // everything the memo does not hold (system variables, areas, bad numbers)
  IntVar,
  LongVar,
  TextVar,
  FloatVar,
};

struct ScanMemo {
  // The cut: valid for an argument text of args_n bytes cut at `sep`.
  int16_t args_n = -1;
  uint8_t sep = 0;
  uint8_t found = ' ';   // separator_found after the cut
  bool sets_end = false;  // the cut sets end_of_args
  int16_t arg_n = 0;      // length of the argument
  int16_t skip = 0;       // bytes the cut removes from the argument text
  // The argument's class and, for numbers, its value.
  ArgClass cls = ArgClass::Unknown;
  uint8_t number_kind = 0;
  int32_t long_value = 0;
  double float_value = 0.0;
  // Variable binding: record index (0 = none) valid while epoch matches.
  uint32_t epoch = 0;
  int16_t index = 0;
};

class ScanCache {
 public:
  // Prepares memo slots for a program of `size` bytes at `base`.
  void reset(const uint8_t* base, size_t size) {
    base_ = base;
    slot_.assign(size + 1, -1);
    memos_.clear();
  }
  // The memo for scans starting at p, or nullptr when p lies outside the
  // program's bytes.
  ScanMemo* at(const uint8_t* p) {
    if (p < base_ || p >= base_ + slot_.size()) return nullptr;
    int32_t& s = slot_[static_cast<size_t>(p - base_)];
    if (s < 0) {
      s = static_cast<int32_t>(memos_.size());
      memos_.emplace_back();
    }
    return &memos_[static_cast<size_t>(s)];
  }

 private:
  const uint8_t* base_ = nullptr;
  std::vector<int32_t> slot_;
  std::deque<ScanMemo> memos_;  // a deque: memos never move while in use
};

}  // namespace vk
