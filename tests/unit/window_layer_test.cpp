// The window layer: handles are not given out again at once, messages go to
// their window's procedure, destroying a window takes its children and owned
// windows, the dialog manager's Tab order and radio groups, timers tick once
// per interval and fold missed ticks into one.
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

TEST(WindowLayer, DestroyingAWindowTakesItsChildrenAndOwnedWindows) {
  WindowLayer layer;
  Seen seen;
  layer.register_class(WindowClass{"TEST", record, &seen, false});
  const Handle top = layer.create_window("TEST", "Haupt", 0, 0, 0, 200, 100, 0, false);
  const Handle owned = layer.create_window("TEST", "Dialog", ws::POPUP, 0, 0, 50, 50, top, false);
  const Handle button = layer.create_window("BUTTON", "OK", ws::CHILD, 1, 1, 10, 10, top, false, 1000);
  const Handle group = layer.create_window("BUTTON", "G", ws::CHILD, 1, 1, 10, 10, top, false, 1001);
  const Handle inner = layer.create_window("STATIC", "x", ws::CHILD, 1, 1, 5, 5, group, false, 0);
  // A child window needs a live parent.
  EXPECT_EQ(layer.create_window("BUTTON", "x", ws::CHILD, 0, 0, 1, 1, 0, false, 1), 0);
  EXPECT_EQ(layer.child_by_id(top, 1000), button);
  EXPECT_EQ(layer.top_of(inner), top);
  layer.set_focus(inner);
  layer.destroy_window(top);
  for (Handle h : {top, owned, button, group, inner}) EXPECT_FALSE(layer.is_window(h)) << h;
  EXPECT_EQ(layer.focus, 0);
  EXPECT_TRUE(layer.top_level().empty());
  // Each window had its destruction message, the parent first.
  int destroyed = 0;
  for (const Message& m : seen.messages) destroyed += m.message == wm::DESTROY;
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(layer.send(button, cm::GETTEXTLENGTH, 0, 0), 0);
  // The freed handles are not given out again at once.
  for (int i = 0; i < 20; ++i) {
    const Handle h = layer.new_handle();
    for (Handle old : {top, owned, button, group, inner}) EXPECT_NE(h, old);
  }
}

TEST(WindowLayer, TabStopsAndRadioGroups) {
  WindowLayer layer;
  Seen seen;
  layer.register_class(WindowClass{"TEST", record, &seen, false});
  const Handle d = layer.create_window("TEST", "Dialog", ws::POPUP, 0, 0, 100, 100, 0, false);
  const uint32_t child = ws::CHILD | ws::VISIBLE;
  const Handle a = layer.create_window("EDIT", "", child | ws::TABSTOP, 0, 0, 9, 9, d, false, 10);
  const Handle label = layer.create_window("STATIC", "", child, 0, 0, 9, 9, d, false, 0);
  const Handle r1 = layer.create_window("BUTTON", "1", child | ws::TABSTOP | ws::GROUP | bs::AUTORADIOBUTTON, 0, 0, 9, 9, d, false, 11);
  const Handle r2 = layer.create_window("BUTTON", "2", child | bs::AUTORADIOBUTTON, 0, 0, 9, 9, d, false, 12);
  const Handle b = layer.create_window("BUTTON", "OK", child | ws::TABSTOP | ws::GROUP, 0, 0, 9, 9, d, false, 1);
  EXPECT_EQ(layer.next_tab_stop(d, a, false), r1);
  EXPECT_EQ(layer.next_tab_stop(d, b, false), a);  // wraps
  EXPECT_EQ(layer.next_tab_stop(d, a, true), b);
  layer.enable_window(r1, false);
  EXPECT_EQ(layer.next_tab_stop(d, a, false), b);  // disabled controls are passed by
  layer.enable_window(r1, true);
  EXPECT_EQ(layer.group_of(r2), (std::vector<Handle>{r1, r2}));
  EXPECT_EQ(layer.group_of(a), (std::vector<Handle>{a, label}));
  // A click on an automatic radio button checks it and clears the others of its group.
  layer.send(r1, cm::BM_SETCHECK, 1, 0);
  layer.view_input(r2, ViewInput(ViewInput::CLICK));
  EXPECT_EQ(layer.send(r1, cm::BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(layer.send(r2, cm::BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(layer.focus, r2);
  // Its parent hears of it: WM_COMMAND with the id, the handle and BN_CLICKED.
  Message m, last;
  while (layer.next_message(m)) last = m;
  EXPECT_EQ(last.message, wm::COMMAND);
  EXPECT_EQ(last.wparam, 12);
  EXPECT_EQ(last.lparam, make_long(r2, notify::BN_CLICKED));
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
