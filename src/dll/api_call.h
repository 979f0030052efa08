// One call of a Windows export that the runtime provides: the arguments as
// the program's parameter description passed them, and texts and buffers
// behind far pointers, resolved through the area table and checked against
// the block they point into. A pointer that is no area pointer, or bytes
// past the block's end, are refused with a warning naming the call; the
// call then fails as Windows would with a bad pointer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "interp/state.h"

namespace vk {

class ApiCall {
 public:
  ApiCall(Runtime& rt, std::string_view export_name, Bytes description);

  Runtime& rt;

  // Argument i (1-based) as passed: a "%" argument is its 16 bits, "&" and
  // "#" their 32 bits; an argument the description does not have is 0.
  uint32_t arg(int i) const;
  uint16_t word(int i) const { return static_cast<uint16_t>(arg(i)); }
  int16_t int16(int i) const { return static_cast<int16_t>(arg(i)); }
  int count() const { return count_; }

  // The zero-terminated text at the far pointer of argument i. A null
  // pointer gives false with no warning (`null` set); a bad pointer or a
  // text without zero inside its block gives false with the warning.
  bool text(int i, std::string& out, bool* null = nullptr);
  // `n` writable bytes at the far pointer of argument i, or nullptr (with the
  // warning; without one for a null pointer or n = 0).
  uint8_t* buffer(int i, uint32_t n);
  // Copies `s` as a zero-terminated text into the buffer of argument i that
  // holds `size` bytes, cut to size - 1; answers the bytes copied, or -1
  // when the buffer is refused.
  int32_t put_text(int i, std::string_view s, uint32_t size);

  // The warning of a refused pointer; answers 0 for the call's result.
  uint32_t refuse();

 private:
  std::string_view name_;
  uint8_t kinds_[13] = {};
  int count_ = 0;
};

}  // namespace vk
