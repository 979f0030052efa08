// Memos of the argument scanner. Program lines never change after loading,
// so cutting an argument at a separator and classifying its text (literal,
// number, variable name) give the same result every time the same bytes are
// scanned; only variable bindings depend on the declarations, and they are
// checked against an epoch that every declaration and release advances.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "interp/text.h"

namespace vk {

enum class ArgClass : uint8_t {
  Unknown,         // not classified yet
  // The classes the scanner's fast path answers, kept together:
  Literal,         // string literal without escapes: the text is its inner bytes
  Number,          // a number that converts
  IntVar,
  LongVar,
  FloatVar,
  // Classes the general path handles:
  TextVar,
  LiteralEscaped,  // string literal whose escapes must be applied
  Other,           // everything the memo does not hold (system variables, areas, bad numbers)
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

// A statement's target name split off its arguments ("A% = ..."): the name in
// upper case, where the rest of the arguments lies, and the binding.
struct NameMemo {
  int16_t args_n = -1;  // valid for an argument text of this length
  uint8_t separator = 0;
  int8_t kind = -1;     // the name's variable kind (VarKind), -1 for none
  Text name;
  int16_t rest_skip = 0, rest_n = 0;
  uint32_t epoch = 0;
  int16_t index = 0;
};

// One operand of a planned call: a number (converted once) or a number
// variable (its upper-case name and the record it is bound to).
struct PlanOperand {
  ArgClass cls = ArgClass::Unknown;
  uint8_t number_kind = 0;
  int16_t off = 0, n = 0;  // its bytes, counted from the call's "@"
  int32_t long_value = 0;
  double float_value = 0.0;
  int16_t index = 0;       // record of a variable (0 = none); numbers 1
  Text name;
};

// A built-in call with two plain operands, cut once: valid for an argument
// text of args_n bytes; `skip` bytes are what the call takes off it.
struct CallPlan {
  int16_t args_n = -1;
  bool usable = false;
  int16_t skip = 0;
  uint32_t epoch = 0;  // the bindings hold while it matches decl_epoch
  PlanOperand a, b;
};

class ScanCache {
 public:
  // Prepares memo slots for a program of `size` bytes at `base` with
  // `lines` lines (each line starts at most two statements: its own and one
  // after a single-line condition).
  void reset(const uint8_t* base, size_t size, int lines) {
    base_ = base;
    size_ = size + 1;
    pages_.clear();
    pages_.resize(size_ / kPage + 1);
    name_slot_.assign(size_, -1);
    names_.clear();
    names_.reserve(static_cast<size_t>(lines) * 2 + 16);
    plan_slot_.assign(size_, -1);
    plans_.clear();
  }

  // The memo for scans starting at p, or nullptr when p lies outside the
  // program's bytes. Memos live in pages allocated on first use and never
  // move.
  ScanMemo* at(const uint8_t* p) {
    const size_t off = static_cast<size_t>(p - base_);
    if (p < base_ || off >= size_) return nullptr;
    std::unique_ptr<ScanMemo[]>& page = pages_[off / kPage];
    if (!page) page = std::make_unique<ScanMemo[]>(kPage);
    return &page[off % kPage];
  }

  // The name memo for a statement whose arguments start at p, or nullptr.
  NameMemo* name_at(const uint8_t* p) {
    const size_t off = static_cast<size_t>(p - base_);
    if (p < base_ || off >= size_) return nullptr;
    int32_t& s = name_slot_[off];
    if (s < 0) {
      // Reserved room only: the memos must never move.
      if (names_.size() == names_.capacity()) return nullptr;
      s = static_cast<int32_t>(names_.size());
      names_.emplace_back();
    }
    return &names_[static_cast<size_t>(s)];
  }

  // The plan for a call whose "@" lies at p, or nullptr. Plans are made on
  // first use and never move.
  CallPlan* plan_at(const uint8_t* p) {
    const size_t off = static_cast<size_t>(p - base_);
    if (p < base_ || off >= size_) return nullptr;
    int32_t& s = plan_slot_[off];
    if (s < 0) {
      s = static_cast<int32_t>(plans_.size());
      plans_.emplace_back();
    }
    return &plans_[static_cast<size_t>(s)];
  }

 private:
  static constexpr size_t kPage = 64;
  const uint8_t* base_ = nullptr;
  size_t size_ = 0;
  std::vector<std::unique_ptr<ScanMemo[]>> pages_;
  std::vector<int32_t> name_slot_;
  std::vector<NameMemo> names_;  // never grows beyond its reserved room
  std::vector<int32_t> plan_slot_;
  std::deque<CallPlan> plans_;
};

}  // namespace vk
