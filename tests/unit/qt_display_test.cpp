// The Qt display module on Qt's off-screen platform: scripted input played
// as Qt events and the Windows messages it turns into, window-state
// messages, message boxes with scripted answers, and a silent stderr.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/display.h"

namespace vk::gui {
namespace {

constexpr Handle kWin = 0x2A, kOther = 0x2B;
constexpr uint32_t kDown = 0x00000001, kUp = 0xC0000001;            // key data
constexpr uint32_t kAltDown = 0x20000001, kAltUp = 0xE0000001;

// Messages as text, so that a mismatch shows what came instead.
std::string show(const Message& m) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "hwnd %02X msg %04X w %04X l %08X", m.hwnd, m.message, m.wparam, m.lparam);
  return buf;
}

class Recorder : public MessageSink {
 public:
  std::vector<Message> log;
  void post(Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) override {
    log.push_back({hwnd, message, wparam, lparam});
  }
  std::vector<std::pair<Handle, ViewInput>> inputs;
  void view_input(Handle hwnd, const ViewInput& input) override { inputs.emplace_back(hwnd, input); }
  // The answer of the box that closed last, taken; 0 while none has.
  int take_box_answer() {
    for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) {
      if (it->second.kind == ViewInput::BOX_ANSWERED) {
        const int id = it->second.value;
        inputs.clear();
        return id;
      }
    }
    return 0;
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    for (const Message& m : log) out.push_back(show(m));
    log.clear();
    return out;
  }
  // The last WM_SIZE posted to the window, as text ("" when none).
  std::string last_size(Handle hwnd) const {
    std::string s;
    for (const Message& m : log)
      if (m.hwnd == hwnd && m.message == wm::SIZE) s = show(m);
    return s;
  }
  bool posted(uint16_t message) const {
    for (const Message& m : log)
      if (m.message == message) return true;
    return false;
  }
};

std::vector<std::string> shown(Handle hwnd, std::initializer_list<Message> ms) {
  std::vector<std::string> out;
  for (Message m : ms) {
    m.hwnd = hwnd;
    out.push_back(show(m));
  }
  return out;
}

Message msg(uint16_t message, uint16_t wparam, uint32_t lparam) { return {0, message, wparam, lparam}; }

// A key step; mods holds 'c', 'a', 's' for Ctrl, Alt, Shift.
ScriptStep key(uint8_t vk, uint8_t ch, const char* mods = "") {
  ScriptStep s;
  s.kind = ScriptStep::KEY;
  s.vkey = vk;
  s.character = ch;
  for (const char* m = mods; *m; ++m) {
    s.ctrl |= *m == 'c';
    s.alt |= *m == 'a';
    s.shift |= *m == 's';
  }
  return s;
}

ScriptStep mouse(ScriptStep::Kind kind, int x, int y, bool right = false, bool shift = false) {
  ScriptStep s;
  s.kind = kind;
  s.x = x;
  s.y = y;
  s.right = right;
  s.shift = shift;
  return s;
}

ScriptStep step(ScriptStep::Kind kind, int value = 0) {
  ScriptStep s;
  s.kind = kind;
  s.value = value;
  return s;
}

WindowDesc window(int x, int y, int w, int h, bool with_menu) {
  WindowDesc d;
  d.title = "Pr\xC3\xBC" "fung";
  d.x = x;
  d.y = y;
  d.width = w;
  d.height = h;
  if (with_menu) {
    d.menu_bar = true;
    d.menu = {MenuEntry{0, 32767, "&Datei", {}}, MenuEntry{0, 5, "Ende", {}}};
  }
  return d;
}

// Opens a box and waits in a loop of our own, as the runtime does, until it
// reports its answer.
int answer_box(Display& display, Recorder& sink, const std::string& text, unsigned style, int scripted) {
  if (!display.open_box(text, "Titel", style, scripted)) return -1;
  for (int round = 0; round < 1000; ++round) {
    if (const int id = sink.take_box_answer()) return id;
    display.process_events(5);
  }
  return -2;
}

class QtDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DisplayOptions options;
    options.offscreen = true;
    options.screen_width = 640;
    options.screen_height = 480;
    std::string error;
    display_.reset(load_qt_display(options, &sink_, error));
    ASSERT_TRUE(display_) << error;
    display_->create_window(kWin, window(40, 30, 320, 200, true), &surface_);
    display_->show(kWin, sw::SHOW);
    display_->process_events(0);
    sink_.log.clear();
  }

  Recorder sink_;
  Surface surface_{320, 200};
  std::unique_ptr<Display> display_;  // last: goes before the sink and surface
};

struct InputCase {
  const char* name;
  std::vector<ScriptStep> steps;
  std::initializer_list<Message> expected;
  bool played = true;
};

TEST_F(QtDisplayTest, ScriptedInputBecomesWindowsMessages) {
  using wm::CHAR, wm::KEYDOWN, wm::KEYUP, wm::SYSCHAR, wm::SYSKEYDOWN, wm::SYSKEYUP;
  const uint32_t at_10_20 = make_long(10, 20);
  const InputCase cases[] = {
      {"letter", {key('A', 'a')}, {msg(KEYDOWN, 'A', kDown), msg(CHAR, 'a', kDown), msg(KEYUP, 'A', kUp)}},
      {"shifted letter", {key('A', 'A', "s")}, {msg(KEYDOWN, 'A', kDown), msg(CHAR, 'A', kDown), msg(KEYUP, 'A', kUp)}},
      {"Ctrl+C with its control character", {key('C', 3, "c")},
       {msg(KEYDOWN, 'C', kDown), msg(CHAR, 3, kDown), msg(KEYUP, 'C', kUp)}},
      {"Ctrl+C without a character", {key('C', 0, "c")},
       {msg(KEYDOWN, 'C', kDown), msg(CHAR, 3, kDown), msg(KEYUP, 'C', kUp)}},
      {"Enter", {key(0x0D, 13)}, {msg(KEYDOWN, 0x0D, kDown), msg(CHAR, 13, kDown), msg(KEYUP, 0x0D, kUp)}},
      {"Ctrl+Enter types a line feed", {key(0x0D, 0, "c")},
       {msg(KEYDOWN, 0x0D, kDown), msg(CHAR, 10, kDown), msg(KEYUP, 0x0D, kUp)}},
      {"Backspace without a character", {key(0x08, 0)},
       {msg(KEYDOWN, 0x08, kDown), msg(CHAR, 8, kDown), msg(KEYUP, 0x08, kUp)}},
      {"Tab stays in the window", {key(0x09, 9)},
       {msg(KEYDOWN, 0x09, kDown), msg(CHAR, 9, kDown), msg(KEYUP, 0x09, kUp)}},
      {"Delete types nothing", {key(0x2E, 0)}, {msg(KEYDOWN, 0x2E, kDown), msg(KEYUP, 0x2E, kUp)}},
      {"Ctrl+Break", {key(0x03, 0, "c")}, {msg(KEYDOWN, 0x03, kDown), msg(KEYUP, 0x03, kUp)}},
      {"Alt+F4", {key(0x73, 0, "a")}, {msg(SYSKEYDOWN, 0x73, kAltDown), msg(SYSKEYUP, 0x73, kAltUp)}},
      {"F10 is a system key", {key(0x79, 0)}, {msg(SYSKEYDOWN, 0x79, kDown), msg(SYSKEYUP, 0x79, kUp)}},
      {"Alt+letter", {key('F', 'f', "a")},
       {msg(SYSKEYDOWN, 'F', kAltDown), msg(SYSCHAR, 'f', kAltDown), msg(SYSKEYUP, 'F', kAltUp)}},
      {"umlaut given by its character", {key(0, 0xE4)},
       {msg(KEYDOWN, 0xDE, kDown), msg(CHAR, 0xE4, kDown), msg(KEYUP, 0xDE, kUp)}},
      {"character outside Latin-1 keeps its code page byte", {key(0, 0x80)}, {msg(CHAR, 0x80, kDown)}},
      {"keypad digit", {key(0x65, '5')}, {msg(KEYDOWN, 0x65, kDown), msg(CHAR, '5', kDown), msg(KEYUP, 0x65, kUp)}},
      {"punctuation", {key(0xBE, '.')}, {msg(KEYDOWN, 0xBE, kDown), msg(CHAR, '.', kDown), msg(KEYUP, 0xBE, kUp)}},
      {"right click", {mouse(ScriptStep::CLICK, 10, 20, true)},
       {msg(wm::RBUTTONDOWN, mk::RBUTTON, at_10_20), msg(wm::RBUTTONUP, 0, at_10_20)}},
      {"shift click", {mouse(ScriptStep::CLICK, 10, 20, false, true)},
       {msg(wm::LBUTTONDOWN, mk::LBUTTON | mk::SHIFT, at_10_20), msg(wm::LBUTTONUP, mk::SHIFT, at_10_20)}},
      {"drag",
       {mouse(ScriptStep::PRESS, 1, 2), mouse(ScriptStep::MOVE, 5, 6), mouse(ScriptStep::RELEASE, 5, 6)},
       {msg(wm::LBUTTONDOWN, mk::LBUTTON, make_long(1, 2)), msg(wm::MOUSEMOVE, mk::LBUTTON, make_long(5, 6)),
        msg(wm::LBUTTONUP, 0, make_long(5, 6))}},
      {"move left of the window", {mouse(ScriptStep::MOVE, -5, 7)}, {msg(wm::MOUSEMOVE, 0, make_long(0xFFFB, 7))}},
      {"close", {step(ScriptStep::CLOSE)}, {msg(wm::CLOSE, 0, 0)}},
      {"menu items", {step(ScriptStep::MENU, 32767), step(ScriptStep::MENU, 5)},
       {msg(wm::COMMAND, 32767, 0), msg(wm::COMMAND, 5, 0)}},
      {"menu id the window lacks", {step(ScriptStep::MENU, 6)}, {}, false},
  };
  for (const InputCase& c : cases) {
    for (const ScriptStep& s : c.steps) EXPECT_EQ(display_->inject(kWin, s), c.played) << c.name;
    EXPECT_EQ(sink_.take(), shown(kWin, c.expected)) << c.name;
  }
}

TEST_F(QtDisplayTest, InputForAWindowThatDoesNotExistIsRefused) {
  const ScriptStep steps[] = {key('A', 'a'), mouse(ScriptStep::CLICK, 1, 1), step(ScriptStep::MENU, 32767),
                              step(ScriptStep::CLOSE)};
  display_->destroy_window(kWin);
  for (const ScriptStep& s : steps) {
    EXPECT_FALSE(display_->inject(kWin, s)) << s.kind;
    EXPECT_FALSE(display_->inject(0x99, s)) << s.kind;
  }
  EXPECT_EQ(sink_.take(), std::vector<std::string>{});
}

TEST_F(QtDisplayTest, SizeMessagesReportWhatTheProgramDidNotSet) {
  int w = 0, h = 0, bits = 0;
  display_->screen(w, h, bits);
  EXPECT_EQ(std::vector<int>({w, h, bits}), std::vector<int>({640, 480, 24}));
  EXPECT_FALSE(display_->interactive());

  // Creating, showing and placing a window are the program's own doing.
  display_->create_window(kOther, window(7, 9, 100, 50, false), &surface_);
  display_->show(kOther, sw::SHOW);
  display_->process_events(0);
  display_->set_geometry(kOther, 20, 20, 200, 120);
  display_->process_events(0);
  EXPECT_FALSE(sink_.posted(wm::SIZE));
  EXPECT_FALSE(sink_.posted(wm::MOVE));

  // Maximizing fills the emulated screen; restoring returns to the size set.
  const struct {
    Handle hwnd;
    int state;
    std::string size;
  } cases[] = {
      {kOther, sw::MAXIMIZED, show({kOther, wm::SIZE, 2, make_long(640, 480)})},
      {kOther, sw::NORMAL, show({kOther, wm::SIZE, 0, make_long(200, 120)})},
      {kOther, sw::MINIMIZED, show({kOther, wm::SIZE, 1, make_long(200, 120)})},
      {kOther, sw::NORMAL, show({kOther, wm::SIZE, 0, make_long(200, 120)})},
      // Below a menu bar the client area is what create_window asked for.
      {kWin, sw::NORMAL, ""},
      {kWin, sw::MAXIMIZED, ""},  // checked below: shorter than the screen
      {kWin, sw::NORMAL, show({kWin, wm::SIZE, 0, make_long(320, 200)})},
  };
  for (const auto& c : cases) {
    sink_.log.clear();
    display_->show(c.hwnd, c.state);
    display_->process_events(0);
    if (c.hwnd == kWin && c.state == sw::MAXIMIZED) {
      uint32_t size = 0;
      for (const Message& m : sink_.log)
        if (m.hwnd == kWin && m.message == wm::SIZE && m.wparam == 2) size = m.lparam;
      EXPECT_EQ(low_word(size), 640);
      EXPECT_GT(high_word(size), 400);
      EXPECT_LT(high_word(size), 480);  // the menu bar takes its part
    } else {
      EXPECT_EQ(sink_.last_size(c.hwnd), c.size) << c.hwnd << " state " << c.state;
    }
  }

  // Waiting with nothing to do returns and invents nothing.
  sink_.log.clear();
  display_->process_events(5);
  EXPECT_EQ(sink_.take(), std::vector<std::string>{});
}

TEST_F(QtDisplayTest, MessageBoxesAnswerWithTheButtonIds) {
  const struct {
    unsigned style;
    int scripted;
    int expected;
  } cases[] = {
      {0x04, 7, 7},   // Ja/Nein, "Nein" pressed
      {0x24, 6, 6},   // with the question icon, "Ja" pressed
      {0x01, 0, 1},   // OK/Abbrechen, default button
      {0x101, 0, 2},  // second button as default
      {0x203, 0, 2},  // Ja/Nein/Abbrechen, third as default
      {0x302, 0, 3},  // default index beyond the buttons: the first (Abbrechen of Abbrechen/Wiederholen/Ignorieren)
      {0x02, 5, 5},   // Ignorieren
      {0x05, 4, 4},   // Wiederholen/Abbrechen, "Wiederholen"
      {0x10, 0, 1},   // lone OK with the stop icon
      {0x04, 2, 2},   // no such button: the answer as given
  };
  for (const auto& c : cases)
    EXPECT_EQ(answer_box(*display_, sink_, "Zeile 1\r\nZeile 2", c.style, c.scripted), c.expected)
        << "style " << c.style << " answer " << c.scripted;
}

TEST(QtDisplayStart, QtWritesNothingToStderr) {
  unsetenv("VESKAR_QT_DEBUG");
  Recorder sink;
  Surface surface(50, 40);
  DisplayOptions options;
  options.offscreen = true;
  std::string error;
  ::testing::internal::CaptureStderr();
  {
    std::unique_ptr<Display> display(load_qt_display(options, &sink, error));
    if (display) {
      // A window of fixed size makes the off-screen platform warn.
      WindowDesc fixed = window(0, 0, 50, 40, true);
      fixed.sizable = false;
      display->create_window(kWin, fixed, &surface);
      display->show(kWin, sw::SHOW);
      display->update(kWin, 0, 0, 50, 40);
      display->set_caret(kWin, 1, 1, 2, 10);
      display->process_events(0);
      answer_box(*display, sink, "Hallo", 0x40, 1);
    }
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(err, "");
}

}  // namespace
}  // namespace vk::gui
