// The window layer: handles are not given out again at once, messages go to
// their window's procedure, timers tick once per interval and fold missed
// ticks into one.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/window_layer.h"

namespace vk::gui {
namespace {

struct Seen {
  std::vector<Message> messages;
};

int32_t record(void* ctx, Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
  static_cast<Seen*>(ctx)->messages.push_back(Message{hwnd, message, wparam, lparam});
  return 0;
}

TEST(WindowLayer, HandlesAreNotReusedAtOnce) {
  WindowLayer layer;
  const Handle a = layer.new_handle();
  layer.free_handle(a);
  const Handle b = layer.new_handle();
  EXPECT_NE(a, b);
  EXPECT_NE(b, 0);
}

TEST(WindowLayer, WindowsGetTheirMessages) {
  WindowLayer layer;
  Seen seen;
  layer.register_class(WindowClass{"TEST", record, &seen, false});
  EXPECT_EQ(layer.create_window("NONE", "x", 0, 0, 0, 10, 10, 0, false), 0);
  const Handle h = layer.create_window("TEST", "Titel", 0, 0, 0, 100, 80, 0, true);
  ASSERT_NE(h, 0);
  ASSERT_EQ(seen.messages.size(), 1u);
  EXPECT_EQ(seen.messages[0].message, wm::CREATE);
  // The client area lies inside the frame, caption and menu bar.
  int x, y, w, hh;
  layer.find(h)->client_rect(x, y, w, hh);
  EXPECT_EQ(w, 100 - 2 * kThinBorder);
  EXPECT_EQ(hh, 80 - 2 * kThinBorder - kCaptionHeight - kMenuHeight);
  layer.destroy_window(h);
  EXPECT_EQ(seen.messages.back().message, wm::DESTROY);
  EXPECT_EQ(layer.find(h), nullptr);
  EXPECT_TRUE(layer.top_level().empty());
}

TEST(WindowLayer, TimersTickOncePerIntervalAndFoldMissedTicks) {
  WindowLayer layer;
  layer.set_timer(7, 1, 100, 0);
  EXPECT_EQ(layer.next_timer(0), 100);
  layer.post_due_timers(99);
  EXPECT_FALSE(layer.has_messages());
  layer.post_due_timers(350);  // three intervals missed: one tick
  Message m;
  ASSERT_TRUE(layer.next_message(m));
  EXPECT_EQ(m.message, wm::TIMER);
  EXPECT_EQ(m.hwnd, 7);
  EXPECT_FALSE(layer.has_messages());
  EXPECT_EQ(layer.next_timer(350), 50);  // the next tick keeps the rhythm
  layer.post_due_timers(400);
  layer.post_due_timers(500);  // the earlier tick is still pending: no second one
  ASSERT_TRUE(layer.next_message(m));
  EXPECT_FALSE(layer.has_messages());
  // Setting the timer again replaces it; killing it drops a pending tick.
  layer.set_timer(7, 1, 300, 500);
  EXPECT_EQ(layer.next_timer(500), 300);
  layer.post_due_timers(800);
  EXPECT_TRUE(layer.kill_timer(7, 1));
  EXPECT_FALSE(layer.has_messages());
  EXPECT_FALSE(layer.kill_timer(7, 1));
  EXPECT_EQ(layer.next_timer(800), -1);
}

}  // namespace
}  // namespace vk::gui
