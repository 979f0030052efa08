// The block table of area variables: far pointers, the bounds every access
// is checked against (offsets 0..size, no wrapping), selectors not soon given
// again, the heap the blocks are taken from.
#include <gtest/gtest.h>

#include "mem/area_table.h"

namespace vk {
namespace {

TEST(AreaTable, ResolvesOnlyInsideTheBlock) {
  mem::AreaTable t;
  const uint32_t far = t.allocate(10);  // offsets 0..10
  ASSERT_NE(far, 0u);
  EXPECT_EQ(mem::offset_of(far), 0);
  struct Case {
    uint32_t offset, n;
    bool inside;
  } cases[] = {
      {0, 11, true},   {10, 1, true},  {9, 2, true},   {8, 4, false},  // a long at 8 reaches offset 11
      {10, 2, false},  {11, 0, false}, {11, 1, false}, {0, 12, false},
      {0xFFFF, 2, false}, {3, 0xFFFFFFFFu, false},                     // no wrapping
  };
  for (const Case& c : cases) EXPECT_EQ(t.resolve(far + c.offset, c.n) != nullptr, c.inside) << c.offset << "+" << c.n;
  uint32_t available = 0;
  ASSERT_NE(t.span(far + 4, available), nullptr);
  EXPECT_EQ(available, 7u);
  EXPECT_EQ(t.span(far + 11, available), nullptr);
  EXPECT_EQ(t.resolve(0, 0), nullptr);
  EXPECT_EQ(t.resolve(0x12340000, 1), nullptr);  // no area pointer
}

TEST(AreaTable, FreedSelectorsAreRefusedAndNotSoonReused) {
  mem::AreaTable t;
  const uint32_t a = t.allocate(4);
  const uint32_t b = t.allocate(0);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(mem::selector_of(a), mem::selector_of(b));
  EXPECT_NE(t.resolve(b, 1), nullptr);  // size 0 still has its extra byte
  EXPECT_TRUE(t.release(a));
  EXPECT_FALSE(t.release(a));
  EXPECT_EQ(t.resolve(a, 1), nullptr);
  const uint32_t c = t.allocate(4);
  EXPECT_NE(mem::selector_of(c), mem::selector_of(a));
  EXPECT_EQ(t.live_blocks(), 2);
}

TEST(AreaTable, SizesAndTheHeap) {
  mem::AreaTable t;
  const uint32_t before = t.free_space();
  EXPECT_EQ(t.allocate(mem::kMaxAreaSize + 1), 0u);
  const uint32_t big = t.allocate(mem::kMaxAreaSize);
  ASSERT_NE(big, 0u);
  EXPECT_EQ(t.free_space(), before - mem::kMaxAreaSize - 1);
  EXPECT_NE(t.resolve(big + mem::kMaxAreaSize, 1), nullptr);
  const uint8_t* p = t.resolve(big, mem::kMaxAreaSize + 1);
  ASSERT_NE(p, nullptr);
  for (uint32_t i = 0; i <= mem::kMaxAreaSize; i += 4096) EXPECT_EQ(p[i], 0) << i;  // new blocks are zero
  t.release(big);
  EXPECT_EQ(t.free_space(), before);
}

}  // namespace
}  // namespace vk
