// Creating controls: @BUTTON, @DEFBUTTON, @CHECKBOX, @RADIOBUTTON,
// @GROUPBOX, @STATICTEXT, @STATICICON, @EDIT, @MULTIEDIT, @LISTBOX,
// @SORTEDLISTBOX, @CHOICEBOX, @HSCROLLBAR, @VSCROLLBAR with their classes,
// styles and ids, and CONTROLFONT.
#include "ui/controls.h"

#include <cstdlib>

#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "ui/main_window.h"
#include "ui/ui_state.h"

namespace vk {
namespace {

namespace ws = gui::ws;
// Each control kind's style is ORed onto this, so every control made here is a visible child of
// its parent.
constexpr uint32_t kChild = ws::CHILD | ws::VISIBLE;

// One row of the control-kind table: the window class, the style bits added to kChild, whether the
// control draws a fresh id from next_control_id, and whether CONTROLFONT applies to it. In this
// table only the static text lacks an id and only the scroll bars skip the font.
struct ControlKindSpec {
  const char* class_name;
  uint32_t style;
  bool has_id;
  bool takes_font;
};

// Edit fields and list styles of the table of control kinds.
constexpr uint32_t kListStyle = ws::BORDER | ws::VSCROLL | ws::HSCROLL | ws::TABSTOP | gui::lbs::NOTIFY |
                                gui::lbs::HASSTRINGS | gui::lbs::USETABSTOPS | 0x0100;

constexpr ControlKindSpec kButton{"BUTTON", ws::TABSTOP | gui::bs::PUSHBUTTON, true, true};
constexpr ControlKindSpec kDefButton{"BUTTON", ws::TABSTOP | gui::bs::DEFPUSHBUTTON, true, true};
constexpr ControlKindSpec kCheckBox{"BUTTON", ws::TABSTOP | gui::bs::AUTOCHECKBOX, true, true};
constexpr ControlKindSpec kRadio{"BUTTON", ws::TABSTOP | gui::bs::AUTORADIOBUTTON, true, true};
// The group box is the only kind that carries ws::GROUP besides its tab stop.
constexpr ControlKindSpec kGroupBox{"BUTTON", ws::GROUP | ws::TABSTOP | gui::bs::GROUPBOX, true, true};
// Static text has no tab stop and gets id 0, so making one leaves next_control_id unchanged.
constexpr ControlKindSpec kStatic{"STATIC", gui::ss::LEFT, false, true};
constexpr ControlKindSpec kEdit{"EDIT", ws::BORDER | ws::TABSTOP | gui::es::AUTOHSCROLL, true, true};
constexpr ControlKindSpec kMultiEdit{"EDIT",
                                     ws::BORDER | ws::VSCROLL | ws::TABSTOP | gui::es::MULTILINE | gui::es::AUTOVSCROLL |
                                         0x0100 | gui::es::WANTRETURN,
                                     true, true};
constexpr ControlKindSpec kList{"LISTBOX", kListStyle, true, true};
// The sorted list box differs from the plain one only by lbs::SORT.
constexpr ControlKindSpec kSortedList{"LISTBOX", kListStyle | gui::lbs::SORT, true, true};
constexpr ControlKindSpec kChoice{"COMBOBOX",
                                  ws::BORDER | ws::VSCROLL | ws::HSCROLL | ws::TABSTOP | gui::cbs::DROPDOWNLIST |
                                      gui::cbs::SORT | 0x0200,
                                  true, true};
// Scroll bars take no control font; make gives them the range 0 to 100 after creation.
constexpr ControlKindSpec kHScroll{"SCROLLBAR", ws::TABSTOP | gui::sbs::HORZ, true, false};
constexpr ControlKindSpec kVScroll{"SCROLLBAR", ws::TABSTOP | gui::sbs::VERT, true, false};

// Returns the new handle, or 0 when the parent is unknown or creation fails. With next_control_id
// at 1000, a @BUTTON, a @STATICTEXT and a @CHECKBOX get ids 1000, 0 and 1001.
gui::Handle make(Runtime& rt, const ControlKindSpec& k, gui::Handle parent, const std::string& text, int x, int y,
                 int width, int height, uint32_t extra_style) {
  Controls& c = controls(rt);
  uint16_t id = 0;
  if (k.has_id) id = c.next_control_id++;  // also when the creation fails
  Ui& u = ui(rt);
  // An unknown parent ends the call here, after the id is drawn but before any window exists.
  if (!u.layer.find(parent)) return 0;
  ui_display(rt);
  const gui::Handle h = u.layer.create_window(k.class_name, text, kChild | k.style | extra_style, x, y, width, height,
                                              parent, false, id);
  if (!h) return 0;
  // Both scroll-bar kinds share this class name, so the class test covers @HSCROLLBAR and
  // @VSCROLLBAR alike.
  if (std::string_view(k.class_name) == "SCROLLBAR") u.layer.set_scroll_range(h, 0, 100);
  // The font is sent only once the window exists, and only for kinds whose row allows it.
  if (k.takes_font) apply_control_font(rt, h);
  return h;
}

// Shared by every plain kind: the arguments come in the order parent, text, x, y, width, height.
// The handle, or 0 on failure, becomes the integer result.
void create(Runtime& rt, const ControlKindSpec& k) {
  const gui::Handle parent = scan_handle(rt, ',');
  scan_argument(rt, ',', EXPECT_TEXT);
  // The text argument is copied into a string before the numeric arguments are scanned.
  const std::string text(rt.in.r.text().view());
  const int x = scan_int(rt, ','), y = scan_int(rt, ','), width = scan_int(rt, ','), height = scan_int(rt, ')');
  set_int_result(rt, make(rt, k, parent, text, x, y, width, height, 0));
}

void fn_button(Runtime& rt) { create(rt, kButton); }
void fn_defbutton(Runtime& rt) { create(rt, kDefButton); }
void fn_checkbox(Runtime& rt) { create(rt, kCheckBox); }
void fn_radiobutton(Runtime& rt) { create(rt, kRadio); }
void fn_groupbox(Runtime& rt) { create(rt, kGroupBox); }
void fn_statictext(Runtime& rt) { create(rt, kStatic); }
void fn_listbox(Runtime& rt) { create(rt, kList); }
void fn_sortedlistbox(Runtime& rt) { create(rt, kSortedList); }
void fn_choicebox(Runtime& rt) { create(rt, kChoice); }
void fn_hscrollbar(Runtime& rt) { create(rt, kHScroll); }
void fn_vscrollbar(Runtime& rt) { create(rt, kVScroll); }

// Edit fields: a height of 0 or less asks for a password field (@EDIT) or
// no horizontal scroll bar (@MULTIEDIT); its absolute value is the height.
void create_edit(Runtime& rt, const ControlKindSpec& k, bool multi) {
  const gui::Handle parent = scan_handle(rt, ',');
  scan_argument(rt, ',', EXPECT_TEXT);
  const std::string text(rt.in.r.text().view());
  const int x = scan_int(rt, ','), y = scan_int(rt, ','), width = scan_int(rt, ','), height = scan_int(rt, ')');
  uint32_t extra = 0;
  // For example, @MULTIEDIT with height 60 gets a horizontal bar and height 60, and with -60 gets
  // no bar and height 60. @EDIT with height 0 is a password field of height 0, and with 20 a plain
  // field of height 20.
  if (multi) {
    if (height > 0) extra = ws::HSCROLL;
  } else if (height <= 0) {
    extra = gui::es::PASSWORD;
  }
  set_int_result(rt, make(rt, k, parent, text, x, y, width, std::abs(height), extra));
}

void fn_edit(Runtime& rt) { create_edit(rt, kEdit, false); }
void fn_multiedit(Runtime& rt) { create_edit(rt, kMultiEdit, true); }

// A static icon: one of the runtime's icons by name.
void fn_staticicon(Runtime& rt) {
  // Takes only parent, name, x and y. The name becomes the window text, the id is 0 and no control
  // font is applied.
  const gui::Handle parent = scan_handle(rt, ',');
  scan_argument(rt, ',', EXPECT_TEXT);
  const std::string name(rt.in.r.text().view());
  const int x = scan_int(rt, ','), y = scan_int(rt, ')');
  Ui& u = ui(rt);
  // An unknown parent gives 0 without creating anything.
  if (!u.layer.find(parent)) return set_int_result(rt, 0);
  ui_display(rt);
  // The runtime's icon resources are not drawn yet: the control stands
  // empty at its place, 32 x 32 as an icon.
  set_int_result(rt, u.layer.create_window("STATIC", name, kChild | gui::ss::ICON, x, y, 32, 32, parent, false, 0));
}

// Any nonzero number turns the control font on and 0 turns it off. The flag is read when each
// control is created, so it affects only controls made afterwards.
void stmt_controlfont(Runtime& rt) { controls(rt).control_font = scan_long(rt, SEP_REST, EXPECT_NUMBER) != 0; }

}  // namespace

// The record lives in the runtime's subsystems and is shared by every function here, so ids keep
// rising across all control kinds.
Controls& controls(Runtime& rt) { return rt.subsystems.get<Controls>(); }

gui::Handle scan_handle(Runtime& rt, uint8_t separator) {
  // For example, 0x12345 gives 0x2345 and -1 gives 0xFFFF.
  return static_cast<gui::Handle>(scan_long(rt, separator) & 0xFFFF);
}

void apply_control_font(Runtime& rt, gui::Handle hwnd) {
  // With the control font off, nothing is sent and the control keeps its default font.
  if (!controls(rt).control_font) return;
  // The font of the main window's drawing surface, with a redraw.
  const Ui& u = ui(rt);
  // The font is read from window_dc at the moment of the call, so a control gets whatever font the
  // main window's surface holds when it is created. The handle is narrowed to 16 bits.
  ui(rt).layer.send(hwnd, gui::cm::SETFONT, static_cast<uint16_t>(u.window_dc.font), 1);
}

// Registers fourteen creation functions and the CONTROLFONT statement with the dispatcher.
void install_control_functions(Dispatch& d) {
  d.functions[fn::BUTTON] = fn_button;
  d.functions[fn::DEFBUTTON] = fn_defbutton;
  d.functions[fn::CHECKBOX] = fn_checkbox;
  d.functions[fn::RADIOBUTTON] = fn_radiobutton;
  d.functions[fn::GROUPBOX] = fn_groupbox;
  d.functions[fn::STATICTEXT] = fn_statictext;
  d.functions[fn::STATICICON] = fn_staticicon;
  d.functions[fn::EDIT] = fn_edit;
  d.functions[fn::MULTIEDIT] = fn_multiedit;
  d.functions[fn::LISTBOX] = fn_listbox;
  d.functions[fn::SORTEDLISTBOX] = fn_sortedlistbox;
  d.functions[fn::CHOICEBOX] = fn_choicebox;
  d.functions[fn::HSCROLLBAR] = fn_hscrollbar;
  d.functions[fn::VSCROLLBAR] = fn_vscrollbar;
  d.statements[stmt::CONTROLFONT] = stmt_controlfont;
}

}  // namespace vk
