// Bounds-checked little-endian reading of resource data: every read names an
// offset and fails (returns false) instead of reading past the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vk::resources {

class ByteView {
 public:
  ByteView() = default;
  explicit ByteView(std::string_view bytes) : b_(bytes) {}

  size_t size() const { return b_.size(); }
  std::string_view bytes() const { return b_; }
  bool has(size_t at, size_t n) const { return at <= b_.size() && n <= b_.size() - at; }

  bool u8(size_t at, uint8_t& out) const {
    if (!has(at, 1)) return false;
    out = static_cast<uint8_t>(b_[at]);
    return true;
  }
  bool u16(size_t at, uint16_t& out) const {
    if (!has(at, 2)) return false;
    out = static_cast<uint16_t>(byte(at) | byte(at + 1) << 8);
    return true;
  }
  bool u32(size_t at, uint32_t& out) const {
    if (!has(at, 4)) return false;
    out = byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | static_cast<uint32_t>(byte(at + 3)) << 24;
    return true;
  }
  bool i32(size_t at, int32_t& out) const {
    uint32_t v = 0;
    if (!u32(at, v)) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  // The n bytes at `at`.
  bool slice(size_t at, size_t n, std::string_view& out) const {
    if (!has(at, n)) return false;
    out = b_.substr(at, n);
    return true;
  }
  // A zero-terminated string at `at` (without its zero); `next` receives the
  // offset after the zero. False when no zero ends it.
  bool zstring(size_t at, std::string& out, size_t& next) const {
    if (at > b_.size()) return false;
    const size_t end = b_.find('\0', at);
    if (end == std::string_view::npos) return false;
    out.assign(b_.substr(at, end - at));
    next = end + 1;
    return true;
  }

 private:
  uint32_t byte(size_t at) const { return static_cast<uint8_t>(b_[at]); }
  std::string_view b_;
};

}  // namespace vk::resources
