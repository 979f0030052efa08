// The block table of area variables: selectors handed out round the table so
// that a released one is not soon given again, and the bounds checks every
// access goes through.
#include "mem/area_table.h"

#include <new>

namespace vk::mem {
namespace {

// Selectors look like those of a Windows task's local descriptor table:
// index << 3, table bit and privilege level 3.
constexpr uint32_t kSlots = 8192;      // slot 0 is never used
constexpr uint32_t kFirstSlot = 0x200;  // selector 0x1007

constexpr uint16_t selector_for(uint32_t slot) { return static_cast<uint16_t>(slot << 3 | 7); }

}  // namespace

AreaTable::AreaTable() : blocks_(kSlots), next_slot_(kFirstSlot) {}

int AreaTable::slot_of(uint16_t selector) const {
  if ((selector & 7) != 7) return -1;
  const uint32_t slot = selector >> 3;
  if (slot == 0 || slot >= kSlots || !blocks_[slot].bytes) return -1;
  return static_cast<int>(slot);
}

uint32_t AreaTable::allocate(uint32_t size) {
  if (size > kMaxAreaSize || size + 1 > free_space()) return 0;
  for (uint32_t tried = 0; tried < kSlots; ++tried) {
    const uint32_t slot = next_slot_;
    next_slot_ = next_slot_ + 1 < kSlots ? next_slot_ + 1 : 1;
    Block& b = blocks_[slot];
    if (b.bytes) continue;
    b.bytes.reset(new (std::nothrow) uint8_t[size + 1]());
    if (!b.bytes) return 0;
    b.size = size;
    used_ += size + 1;
    ++live_;
    return static_cast<uint32_t>(selector_for(slot)) << 16;
  }
  return 0;
}

bool AreaTable::release(uint32_t far) {
  const int slot = slot_of(selector_of(far));
  if (slot < 0) return false;
  Block& b = blocks_[static_cast<size_t>(slot)];
  used_ -= b.size + 1;
  --live_;
  b.bytes.reset();
  b.size = 0;
  return true;
}

const uint8_t* AreaTable::resolve(uint32_t far, uint32_t n) const {
  const int slot = slot_of(selector_of(far));
  if (slot < 0) return nullptr;
  const Block& b = blocks_[static_cast<size_t>(slot)];
  const uint32_t off = offset_of(far);
  // Offsets 0..size are inside; computed in 64 bits so that nothing wraps.
  if (off > b.size || static_cast<uint64_t>(off) + n > static_cast<uint64_t>(b.size) + 1) return nullptr;
  return b.bytes.get() + off;
}

uint8_t* AreaTable::resolve(uint32_t far, uint32_t n) {
  return const_cast<uint8_t*>(static_cast<const AreaTable&>(*this).resolve(far, n));
}

uint8_t* AreaTable::span(uint32_t far, uint32_t& available) {
  available = 0;
  const int slot = slot_of(selector_of(far));
  if (slot < 0) return nullptr;
  Block& b = blocks_[static_cast<size_t>(slot)];
  const uint32_t off = offset_of(far);
  if (off > b.size) return nullptr;
  available = b.size + 1 - off;
  return b.bytes.get() + off;
}

int32_t AreaTable::size_of(uint32_t far) const {
  const int slot = slot_of(selector_of(far));
  return slot < 0 ? -1 : static_cast<int32_t>(blocks_[static_cast<size_t>(slot)].size);
}

}  // namespace vk::mem
