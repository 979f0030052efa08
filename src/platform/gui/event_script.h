// Scripted input (--events FILE): the steps of a script and their parser.
// The format is documented in docs/events.md.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vk::gui {

struct ScriptStep {
  enum Kind {
    KEY, MOVE, PRESS, RELEASE, CLICK, MENU, CLOSE, TICK, ANSWER, SNAPSHOT,
    // On the control with the id `value` of the active window: click it,
    // click its check box, choose item `index` (or the one `path` names),
    // drag its thumb to `index`, give it the focus.
    PUSH, CHECK, SELECT, SCROLL, FOCUS,
    WINDOWSHOT,  // the active window's picture (or the window `value`) to `path`
    POPUP,       // choose the command `value` of the open pop-up menu (0: close it)
  };
  Kind kind = KEY;
  int line = 0;              // line of the script, for diagnostics
  std::string source;        // the step as written
  // KEY: virtual-key code, the character it types (code page 1252; 0: none)
  // and the modifiers held.
  uint8_t vkey = 0;
  uint8_t character = 0;
  bool ctrl = false, alt = false, shift = false;
  // MOVE, PRESS, RELEASE, CLICK: client coordinates of the main window.
  int x = 0, y = 0;
  bool right = false;        // the right button instead of the left
  int value = 0;             // MENU: command id; TICK: milliseconds; ANSWER: button id
  std::string path;          // SNAPSHOT, WINDOWSHOT: PNG file; SELECT: the item's text
  int index = 0;             // SELECT: item index (-1: by text); SCROLL: position

  bool is_input() const { return kind != TICK && kind != ANSWER && kind != SNAPSHOT && kind != WINDOWSHOT; }
  bool on_control() const { return kind >= PUSH && kind <= FOCUS; }
};

// Parses a script; false with a message naming the line on a bad step.
bool parse_event_script(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

// Describes a key step for diagnostics ("key Ctrl+C").
std::string describe(const ScriptStep& step);

}  // namespace vk::gui
