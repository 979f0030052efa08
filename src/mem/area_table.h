// The memory blocks of area variables and the 16:16 far pointers that name
// them: a selector per block (never quickly reused), byte offsets into it,
// and every access checked against the block it falls in. Knows no Runtime.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace vk::mem {

// The largest block (a 16-bit segment less its header).
inline constexpr uint32_t kMaxAreaSize = 65520;
// The global heap the runtime reports as Windows memory; blocks are taken
// from it, so what is free shrinks as they are allocated.
inline constexpr uint32_t kGlobalHeap = 16u * 1024u * 1024u;

// A far pointer value: selector in the high word, offset in the low word.
inline constexpr uint16_t selector_of(uint32_t far) { return static_cast<uint16_t>(far >> 16); }
inline constexpr uint16_t offset_of(uint32_t far) { return static_cast<uint16_t>(far); }

class AreaTable {
 public:
  AreaTable();

  // A new zero-filled block of size + 1 bytes (offsets 0..size, the last one
  // for the zero ending a text written at the very end); answers its far
  // pointer (selector:0), or 0 when size exceeds kMaxAreaSize or memory is
  // short.
  uint32_t allocate(uint32_t size);
  // Releases the block whose selector `far` holds; false when it names none.
  bool release(uint32_t far);

  // The bytes [far, far + n) when they lie inside one live block (its offsets
  // 0..size), else nullptr. n may be 0 (the offset must still be inside).
  uint8_t* resolve(uint32_t far, uint32_t n);
  const uint8_t* resolve(uint32_t far, uint32_t n) const;
  // The byte at `far` and the number of bytes from there to the end of its
  // block, or nullptr when `far` lies in no live block.
  uint8_t* span(uint32_t far, uint32_t& available);
  // The size of the block `far` points into (its highest offset), or -1.
  int32_t size_of(uint32_t far) const;

  // The bytes of the heap not taken by blocks (their size + 1 each).
  uint32_t free_space() const { return kGlobalHeap - used_; }
  int live_blocks() const { return live_; }

 private:
  struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size = 0;  // highest offset; the block holds size + 1 bytes
  };
  // Slot index of a selector, or -1 when it names no live block.
  int slot_of(uint16_t selector) const;

  std::vector<Block> blocks_;  // by slot; selector = slot << 3 | 7
  uint32_t next_slot_;
  uint32_t used_ = 0;
  int live_ = 0;
};

}  // namespace vk::mem
