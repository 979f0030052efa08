// Standard dialogs: the runtime's templates "INPUT" and "LISTBOX1" …
// "LISTBOX8" made from controls of the window layer, run modally (a wait in
// the runtime's loop, the program's windows still served) by a dialog
// procedure of their own; ADDFILES and ADDWINDOWS fill the item list.
#include "ui/standard_dialogs.h"

#include <functional>

#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/numbers.h"
#include "interp/scanner.h"
#include "interp/text.h"
#include "interp/tokens.h"
#include "sys/files.h"
#include "ui/clipboard.h"
#include "ui/dialog_windows.h"
#include "ui/events.h"
#include "ui/main_window.h"
#include "ui/ui_state.h"

namespace vk {
namespace {

// The window class for every standard dialog, registered once in run_modal.
constexpr const char* kClass = "VESKAR-STANDARD";
constexpr uint16_t kOk = 1, kCancel = 2;

StandardDialogs& dialogs(Runtime& rt) { return rt.subsystems.get<StandardDialogs>(); }

// Acts only for the innermost running dialog. COMMAND passes the control id and the high word of
// lparam (the notification code) to its handler. CLOSE ends the dialog as Cancel. The result is
// always 0.
int32_t standard_proc(void* ctx, gui::Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
  Modal* m = dialogs(*static_cast<Runtime*>(ctx)).running;
  if (!m || m->hwnd != hwnd) return 0;
  if (message == gui::wm::COMMAND && m->command) m->command(wparam, gui::high_word(lparam));
  if (message == gui::wm::CLOSE) m->ended = 0;
  return 0;
}

resources::DialogItem item(const char* class_name, uint16_t id, uint32_t style, int16_t x, int16_t y, int16_t cx,
                           int16_t cy, const std::string& text) {
  resources::DialogItem i;
  i.class_name = class_name;
  i.id = id;
  // Every item is a visible child, and the given style is added to that.
  i.style = gui::ws::CHILD | gui::ws::VISIBLE | style;
  i.x = x;
  i.y = y;
  i.cx = cx;
  i.cy = cy;
  i.text.text = text;
  return i;
}

// Every standard dialog opens at 20,20 with the 8-point "Helv" font and a caption with a system
// menu.
resources::DialogTemplate frame(int16_t cx, int16_t cy) {
  resources::DialogTemplate t;
  t.style = gui::ws::POPUP | gui::ws::CAPTION | gui::ws::SYSMENU | 0x80 | resources::DS_SETFONT;
  t.x = 20;
  t.y = 20;
  t.cx = cx;
  t.cy = cy;
  t.font_points = 8;
  t.font_face = "Helv";
  return t;
}

void ok_cancel(resources::DialogTemplate& t, int16_t y, int16_t x_ok, int16_t x_cancel) {
  // OK (id 1, the default button) and Cancel (id 2) share one row, each 40 by 14.
  t.items.push_back(item("BUTTON", kOk, gui::ws::TABSTOP | gui::bs::DEFPUSHBUTTON, x_ok, y, 40, 14, "&OK"));
  t.items.push_back(item("BUTTON", kCancel, gui::ws::TABSTOP | gui::bs::PUSHBUTTON, x_cancel, y, 40, 14, "&Abbruch"));
}

// Runs the dialog until OK or Cancel ends it; the main window is drawn
// again afterwards. 1 for OK, 0 for Cancel.
int run_modal(Runtime& rt, const resources::DialogTemplate& t, const std::string& caption,
              const std::function<void(gui::Handle)>& init,
              const std::function<void(Modal&, uint16_t, uint16_t)>& command) {
  StandardDialogs& sd = dialogs(rt);
  Ui& u = ui(rt);
  if (!sd.class_registered) {
    gui::WindowClass c;
    c.name = kClass;
    c.proc = standard_proc;
    c.ctx = &rt;
    u.layer.register_class(c);
    sd.class_registered = true;
  }
  // The loop below runs while m.ended is negative. The command handler or CLOSE sets it to 1 or 0.
  // running is restored to the outer dialog on every exit, exceptions included, so a dialog opened
  // during the wait hands control back.
  Modal m;
  Modal* outer = sd.running;
  sd.running = &m;
  m.hwnd = dialog_from_template(rt, t, u.ev.main_window, kClass);
  // If the dialog cannot be made from the template, the result counts as Cancel.
  if (!m.hwnd) {
    sd.running = outer;
    return 0;
  }
  u.layer.set_text(m.hwnd, caption);
  // The wrapper holds m and command by reference, which is valid only while this call runs.
  m.command = [&m, &command](uint16_t id, uint16_t code) { command(m, id, code); };
  init(m.hwnd);
  try {
    while (m.ended < 0) {
      pump_messages(rt);
      // Messages are pumped before blocking, so a command already queued ends the dialog without a
      // wait.
      if (m.ended < 0) block(rt, WaitFor::DIALOG);
    }
  } catch (...) {
    sd.running = outer;
    throw;
  }
  sd.running = outer;
  u.layer.destroy_window(m.hwnd);
  // The main window is restored where the dialog covered it.
  if (u.ev.main_window) {
    invalidate_main(rt);
    update_main(rt);
  }
  return m.ended;
}

std::string control_text(Runtime& rt, gui::Handle dialog, uint16_t id) {
  const gui::Window* w = ui(rt).layer.find(ui(rt).layer.child_by_id(dialog, id));
  // A missing control gives an empty text.
  return w ? w->title : std::string();
}

std::string trimmed(const std::string& s) {
  const Bytes t = trim_blanks(Bytes::of(s));
  return std::string(reinterpret_cast<const char*>(t.p), static_cast<size_t>(t.n));
}

// A number argument is turned into its text, so every argument can be used as text.
std::string scan_any_text(Runtime& rt, uint8_t separator) {
  scan_argument(rt, separator, EXPECT_ANY);
  if (rt.in.r.value_kind != KIND_TEXT) {
    if (rt.in.r.value_kind == KIND_FLOAT) set_text_from_float(rt);
    else set_text_from_long(rt);
  }
  return std::string(rt.in.r.text().view());
}

// @INPUT$(prompt, caption, default): the entered text, trimmed; also as a
// number in the number registers, the value kind left open.
void fn_input(Runtime& rt) {
  const std::string prompt = scan_any_text(rt, ',');
  const std::string caption = scan_any_text(rt, ',');
  const std::string preset = scan_any_text(rt, ')');
  resources::DialogTemplate t = frame(200, 62);
  t.items.push_back(item("STATIC", 100, gui::ss::LEFT, 8, 6, 184, 10, prompt));
  t.items.push_back(item("EDIT", 101, gui::ws::BORDER | gui::ws::TABSTOP | gui::es::AUTOHSCROLL, 8, 20, 184, 12, preset));
  ok_cancel(t, 40, 44, 116);
  gui::WindowLayer& l = ui(rt).layer;
  const int r = run_modal(
      rt, t, caption,
      [&](gui::Handle d) {
        const gui::Handle edit = l.child_by_id(d, 101);
        // Input is limited to 254 characters and the whole preset is selected. OK starts enabled
        // only when the preset is not empty.
        l.send(edit, gui::cm::EM_LIMITTEXT, 254, 0);
        l.send(edit, gui::cm::EM_SETSEL, 0, gui::make_long(0, 0xFFFF));
        l.set_focus(edit);
        l.enable_window(l.child_by_id(d, kOk), !preset.empty());
      },
      [&](Modal& m, uint16_t id, uint16_t code) {
        // OK follows the edit field at every change. An OK command while the field is empty is
        // ignored.
        if (id == 101 && code == gui::notify::EN_CHANGE)
          l.enable_window(l.child_by_id(m.hwnd, kOk), !control_text(rt, m.hwnd, 101).empty());
        if (id == kOk && !control_text(rt, m.hwnd, 101).empty()) {
          dialogs(rt).last_input = trimmed(control_text(rt, m.hwnd, 101));
          m.ended = 1;
        }
        if (id == kCancel) m.ended = 0;
      });
  // 1 for OK, 2 for Cancel.
  ui(rt).ev.dialog_result = static_cast<int16_t>(r == 1 ? 1 : 2);
  const std::string result = r == 1 ? dialogs(rt).last_input : std::string();
  Registers& reg = rt.in.r;
  reg.new_text().set(std::string_view(result));
  int32_t v = 0;
  // Each parse starts from 0. int_value is the long cut to 16 bits, so 70000 becomes 4464.
  parse_long(Bytes::of(result), v);
  reg.long_value = v;
  reg.int_value = static_cast<int16_t>(v);
  double f = 0;
  parse_float(Bytes::of(result), f);
  reg.float_value = f;
  reg.value_kind = KIND_NONE;
}

// Dialog size and list sorting for one LISTDIALOG kind.
struct ListKind {
  int16_t cx, cy;
  bool sorted;
};

// @LISTDIALOG$(title, kind): an entry of the item list, chosen in a list.
void fn_listdialog(Runtime& rt) {
  const std::string title = scan_any_text(rt, ',');
  const int32_t kind = scan_long(rt, ')');
  static constexpr ListKind kKinds[] = {{296, 158, false}, {296, 158, false}, {296, 158, true}, {296, 158, true},
                                        {99, 121, false},  {99, 121, false},  {99, 121, true},  {99, 121, true}};
  // Kinds 1–2 give a large unsorted list, 3–4 large sorted, 5–6 small unsorted and 7–8 small
  // sorted. Any other value takes kind 7.
  const ListKind& k = kKinds[kind >= 1 && kind <= 8 ? kind - 1 : 6];
  resources::DialogTemplate t = frame(k.cx, k.cy);
  // The list is 30 units shorter than the dialog and the buttons sit 20 above its bottom: height
  // 158 gives a 128-unit list and buttons at 138. Cancel ends 6 units before the right edge.
  const int16_t list_h = static_cast<int16_t>(k.cy - 30);
  uint32_t style = gui::ws::BORDER | gui::ws::VSCROLL | gui::ws::HSCROLL | gui::ws::TABSTOP | gui::lbs::NOTIFY;
  if (k.sorted) style |= gui::lbs::SORT;
  t.items.push_back(item("LISTBOX", 101, style, 6, 6, static_cast<int16_t>(k.cx - 12), list_h, ""));
  ok_cancel(t, static_cast<int16_t>(k.cy - 20), 6, static_cast<int16_t>(k.cx - 46));
  gui::WindowLayer& l = ui(rt).layer;
  std::string chosen;
  const int r = run_modal(
      rt, t, title,
      [&](gui::Handle d) {
        const gui::Handle list = l.child_by_id(d, 101);
        // Items are added in list order; the SORT style reorders them.
        for (const Text& e : rt.item_list.items) {
          const std::string s(e.view());
          gui::MessageText io;
          io.in = &s;
          l.send(list, gui::cm::LB_ADDSTRING, 0, 0, &io);
        }
        l.set_focus(list);
      },
      [&](Modal& m, uint16_t id, uint16_t code) {
        if (id == 101 && (code == gui::notify::LBN_SELCHANGE || code == gui::notify::LBN_DBLCLK)) {
          const gui::Handle list = l.child_by_id(m.hwnd, 101);
          // The index and its text (read up to 256) are kept at every change. A double click also
          // ends the dialog as OK.
          const int32_t sel = l.send(list, gui::cm::LB_GETCURSEL, 0, 0);
          dialogs(rt).selected_index = sel;
          std::string text;
          gui::MessageText io;
          io.out = &text;
          io.capacity = 256;
          l.send(list, gui::cm::LB_GETTEXT, static_cast<uint16_t>(sel), 0, &io);
          chosen = text;
          if (code == gui::notify::LBN_DBLCLK) m.ended = 1;
        }
        // OK without any selection leaves chosen empty, so the result is empty.
        if (id == kOk) m.ended = 1;
        if (id == kCancel) m.ended = 0;
      });
  ui(rt).ev.dialog_result = static_cast<int16_t>(r == 1 ? 1 : 2);
  std::string result;
  if (r == 1) {
    result = trimmed(chosen);
    // last_selection changes only on OK.
    dialogs(rt).last_selection = result;
  }
  set_text_result(rt, std::string_view(result));
}

// @EDITDIALOG(title, kind): the item list as lines of a text to edit; OK
// makes the lines the new item list (lines beyond its 10 000 entries are
// left out with warning 232, lines longer than 255 characters cut).
void fn_editdialog(Runtime& rt) {
  const std::string title = scan_any_text(rt, ',');
  scan_long(rt, ')');  // the kind chooses the font; both use the dialog font here
  resources::DialogTemplate t = frame(300, 180);
  t.items.push_back(item("EDIT", 101,
                         gui::ws::BORDER | gui::ws::VSCROLL | gui::ws::HSCROLL | gui::ws::TABSTOP | gui::es::MULTILINE |
                             gui::es::AUTOVSCROLL | gui::es::AUTOHSCROLL | gui::es::WANTRETURN,
                         6, 6, 288, 146, ""));
  t.items.push_back(item("BUTTON", 102, gui::ws::TABSTOP, 6, 160, 50, 14, "kopieren"));
  t.items.push_back(item("BUTTON", 103, gui::ws::TABSTOP, 60, 160, 50, 14, "ausschneiden"));
  t.items.push_back(item("BUTTON", 104, gui::ws::TABSTOP, 114, 160, 50, 14, "einf\xFCgen"));
  ok_cancel(t, 160, 200, 254);
  gui::WindowLayer& l = ui(rt).layer;
  constexpr size_t kLimit = 63999;
  std::string text;
  for (const Text& e : rt.item_list.items) {
    // An entry that would reach the limit is skipped, but later shorter ones may still fit. With
    // 63 990 characters built, an entry of 10 gives 64 002 and is skipped, while one of 5 gives 63
    // 997 and is added.
    if (text.size() + e.len + 2 >= kLimit) continue;  // what does not fit is left out
    text.append(e.view());
    text += "\r\n";
  }
  std::vector<std::string> lines;
  // The buttons follow the edit field: OK while it holds a text, copy and
  // cut while something is selected.
  auto update_buttons = [&](gui::Handle d) {
    const gui::Handle edit = l.child_by_id(d, 101);
    // A nonzero EM_GETSEL result is taken as a selection.
    const bool selected = l.send(edit, gui::cm::EM_GETSEL, 0, 0) != 0;
    l.enable_window(l.child_by_id(d, 102), selected);
    l.enable_window(l.child_by_id(d, 103), selected);
    l.enable_window(l.child_by_id(d, kOk), !control_text(rt, d, 101).empty());
  };
  auto selection = [&](gui::Handle edit) {
    const uint32_t sel = static_cast<uint32_t>(l.send(edit, gui::cm::EM_GETSEL, 0, 0));
    const gui::Window* w = l.find(edit);
    // The low and high words are clamped to the text length and may be in either order: 10 and 4
    // give the 6 characters from position 4.
    const size_t a = std::min<size_t>(gui::low_word(sel), w->title.size()), b = std::min<size_t>(gui::high_word(sel), w->title.size());
    return w->title.substr(std::min(a, b), b > a ? b - a : a - b);
  };
  const int r = run_modal(
      rt, t, title,
      [&](gui::Handle d) {
        const gui::Handle edit = l.child_by_id(d, 101);
        gui::MessageText io;
        io.in = &text;
        l.send(edit, gui::cm::SETTEXT, 0, 0, &io);
        l.set_focus(edit);
        update_buttons(d);
      },
      [&](Modal& m, uint16_t id, uint16_t) {
        const gui::Handle edit = l.child_by_id(m.hwnd, 101);
        // Copy and cut put the selection on the clipboard. Cut then replaces it with nothing, and
        // paste replaces it with the clipboard text.
        if (id == 102 || id == 103) put_on_clipboard(rt, selection(edit));
        if (id == 103 || id == 104) {
          const std::string with = id == 104 ? clipboard_text(rt) : std::string();
          gui::MessageText io;
          io.in = &with;
          l.send(edit, gui::cm::EM_REPLACESEL, 0, 0, &io);
        }
        if (id == kOk) {
          const std::string all = control_text(rt, m.hwnd, 101);
          // Splits at CRLF and cuts each line to 255 characters. A final CRLF adds no empty line,
          // while "a\r\n\r\nb" gives "a", "" and "b".
          size_t from = 0;
          while (from < all.size()) {
            size_t end = all.find("\r\n", from);
            if (end == std::string::npos) end = all.size();
            lines.push_back(all.substr(from, std::min<size_t>(end - from, 255)));
            from = end + 2;
          }
          m.ended = 1;
        }
        if (id == kCancel) m.ended = 0;
        // The buttons are updated after each command while the dialog stays open.
        if (m.ended < 0) update_buttons(m.hwnd);
      });
  ui(rt).ev.dialog_result = static_cast<int16_t>(r == 1 ? 1 : 2);
  if (r == 1) {
    // The item list is replaced only on OK. If an add fails, warning 232 is raised and the
    // remaining lines are dropped.
    rt.item_list.items.clear();
    for (const std::string& line : lines) {
      Text entry;
      entry.set(std::string_view(line));
      if (!rt.item_list.add(entry)) {
        raise_warning(rt, 232);
        break;
      }
    }
  }
  set_int_result(rt, r == 1 ? 1 : 0);
}

// Raises error 232 and returns false when the list takes no more entries, so the callers stop
// adding.
bool add_item(Runtime& rt, const std::string& s) {
  Text t;
  t.set(std::string_view(s));
  if (rt.item_list.add(t)) return true;
  raise_error(rt, 232);
  return false;
}

// ADDFILES mask: the entries of a directory matching the name part, folders in brackets.
void stmt_addfiles(Runtime& rt) {
  std::string mask = scan_any_text(rt, SEP_REST);
  // The mask splits after its last backslash or colon: "C:\TEMP\*.TXT" gives "C:\TEMP\" and
  // "*.TXT". A mask ending in a separator searches with "*".
  const size_t cut = mask.find_last_of("\\:");
  std::string dir = cut == std::string::npos ? std::string() : mask.substr(0, cut + 1);
  std::string name = cut == std::string::npos ? mask : mask.substr(cut + 1);
  if (name.empty()) name = "*";
  dos::DosFs& fs = files(rt).fs;
  if (long_file_names_supported(rt) && !dir.empty()) {
    const std::string long_dir = fs.long_name(dir);
    // The long directory name is used with a trailing separator ensured.
    if (!long_dir.empty()) dir = long_dir.back() == '\\' || long_dir.back() == ':' ? long_dir : long_dir + "\\";
  }
  dos::Search search;
  dos::FoundEntry f;
  constexpr uint8_t kAttributes = 0x01 | 0x02 | 0x04 | 0x10 | 0x20;
  // The search continues while the find calls return 0.
  for (uint16_t e = fs.find_first(dir + name, kAttributes, search, f); e == 0; e = dos::DosFs::find_next(search, f)) {
    // 0x10 is the DOS directory attribute.
    const bool folder = (f.info.attr & 0x10) != 0;
    if (!add_item(rt, folder ? "[" + f.name + "]" : f.name)) return;
  }
}

// ADDWINDOWS prefix: the titles of the top-level windows that begin with it.
void stmt_addwindows(Runtime& rt) {
  const std::string prefix = scan_any_text(rt, SEP_REST);
  gui::WindowLayer& l = ui(rt).layer;
  const std::vector<gui::Handle> windows = l.top_level();
  for (gui::Handle h : windows) {
    const gui::Window* w = l.find(h);
    if (!w || w->title.empty()) continue;
    // Titles are cut to 255 characters before comparing, so an empty prefix takes every non-empty
    // title.
    const std::string title = w->title.substr(0, 255);
    if (title.compare(0, prefix.size(), prefix) != 0) continue;
    if (!add_item(rt, title)) return;
  }
}

// Returns the text stored by the last @INPUT$ ended with OK.
bool sv_lastinput(Runtime& rt) {
  set_text_result(rt, std::string_view(dialogs(rt).last_input));
  return true;
}
bool sv_lastselection(Runtime& rt) {
  set_text_result(rt, std::string_view(dialogs(rt).last_selection));
  return true;
}
bool sv_selindex(Runtime& rt) {
  // The index from the last list change, cut to 16 bits.
  rt.in.r.int_value = static_cast<int16_t>(dialogs(rt).selected_index);
  return true;
}

}  // namespace

void install_standard_dialogs(Dispatch& d) {
  d.functions[fn::INPUT_TEXT] = fn_input;
  d.functions[fn::LISTDIALOG_TEXT] = fn_listdialog;
  d.functions[fn::EDITDIALOG] = fn_editdialog;
  d.statements[stmt::ADDFILES] = stmt_addfiles;
  d.statements[stmt::ADDWINDOWS] = stmt_addwindows;
  d.sysvars[sysv::LASTINPUT] = sv_lastinput;
  d.sysvars[sysv::LASTSELECTION] = sv_lastselection;
  d.sysvars[sysv::SELINDEX] = sv_selindex;
}

}  // namespace vk
