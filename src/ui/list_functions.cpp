// The list box, drop-down list and edit functions (@LISTADD … @EDITLINE$),
// SETSCROLLPOS, SETSCROLLRANGE, SETCHECK and @SCROLLPOS: each sends the
// Windows 3.1 control message the function stands for. Texts are copied
// into bounded buffers as the controls report them.
#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "ui/controls.h"
#include "ui/ui_state.h"

namespace vk {
namespace {

namespace cm = gui::cm;

// lparam is always 0; a text travels with the message only when one is given. The result is the
// control's reply.
int32_t send(Runtime& rt, gui::Handle hwnd, uint16_t message, uint16_t wparam, const std::string* in = nullptr) {
  gui::MessageText io;
  io.in = in;
  return ui(rt).layer.send(hwnd, message, wparam, 0, in ? &io : nullptr);
}

// A text the control copies into a buffer of `capacity` bytes.
std::string read_text(Runtime& rt, gui::Handle hwnd, uint16_t message, uint16_t wparam, size_t capacity) {
  // The control may fill more than it reports. out is trimmed to the reported count, and a count
  // of 0 or below gives an empty text.
  std::string out;
  gui::MessageText io;
  io.out = &out;
  io.capacity = capacity;
  const int32_t copied = ui(rt).layer.send(hwnd, message, wparam, 0, &io);
  if (copied <= 0) return {};
  if (out.size() > static_cast<size_t>(copied)) out.resize(static_cast<size_t>(copied));
  return out;
}

// list box or drop-down list, text: one text message.
void add_text(Runtime& rt, uint16_t message) {
  // The result is the control's reply to the add message.
  const gui::Handle hwnd = scan_handle(rt, ',');
  scan_argument(rt, ')', EXPECT_TEXT);
  const std::string text(rt.in.r.text().view());
  set_int_result(rt, send(rt, hwnd, message, 0, &text));
}

// The index is cut to 16 bits, so -1 reaches the control as 65535.
void by_index(Runtime& rt, uint16_t message) {
  const gui::Handle hwnd = scan_handle(rt, ',');
  const uint16_t index = static_cast<uint16_t>(scan_long(rt, ')'));
  set_int_result(rt, send(rt, hwnd, message, index));
}

// Sends one add message per item-list entry, in order. The result is the reply to the last one, or
// 0 for an empty list.
void fill(Runtime& rt, uint16_t message) {
  const gui::Handle hwnd = scan_handle(rt, ')');
  int32_t result = 0;
  for (const Text& item : rt.item_list.items) {
    const std::string text(item.view());
    result = send(rt, hwnd, message, 0, &text);
  }
  set_int_result(rt, result);
}

void fn_listadd(Runtime& rt) { add_text(rt, cm::LB_ADDSTRING); }
void fn_choiceadd(Runtime& rt) { add_text(rt, cm::CB_ADDSTRING); }
void fn_listdelete(Runtime& rt) { by_index(rt, cm::LB_DELETESTRING); }
void fn_choicedelete(Runtime& rt) { by_index(rt, cm::CB_DELETESTRING); }
void fn_listfill(Runtime& rt) { fill(rt, cm::LB_ADDSTRING); }
void fn_choicefill(Runtime& rt) { fill(rt, cm::CB_ADDSTRING); }

// Same 16-bit cut of the index as in by_index.
void fn_listinsert(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ',');
  const uint16_t index = static_cast<uint16_t>(scan_long(rt, ','));
  scan_argument(rt, ')', EXPECT_TEXT);
  const std::string text(rt.in.r.text().view());
  set_int_result(rt, send(rt, hwnd, cm::LB_INSERTSTRING, index, &text));
}

void fn_listcount(Runtime& rt) { set_int_result(rt, send(rt, scan_handle(rt, ')'), cm::LB_GETCOUNT, 0)); }
void fn_listselected(Runtime& rt) { set_int_result(rt, send(rt, scan_handle(rt, ')'), cm::LB_GETCURSEL, 0)); }

// Items of 256 characters and more give an empty text.
void fn_listitem(Runtime& rt) {
  // The length is asked for first, so an entry of 256 bytes or more, or a negative reply, is never
  // copied.
  const gui::Handle hwnd = scan_handle(rt, ',');
  const uint16_t index = static_cast<uint16_t>(scan_long(rt, ')'));
  const int32_t length = send(rt, hwnd, cm::LB_GETTEXTLEN, index);
  std::string text;
  if (length >= 0 && length < 256) text = read_text(rt, hwnd, cm::LB_GETTEXT, index, 256);
  set_text_result(rt, std::string_view(text));
}

void fn_listselect(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ',');
  const uint16_t start = static_cast<uint16_t>(scan_long(rt, ','));
  scan_argument(rt, ')', EXPECT_TEXT);
  const std::string text(rt.in.r.text().view());
  // The list box's and the drop-down list's select-string messages share a number.
  set_int_result(rt, send(rt, hwnd, cm::LB_SELECTSTRING, start, &text));
}

// The item list as the edit field's text, each entry ended by CR LF; entries
// that would take the text beyond 63 998 characters are left out (result 0).
void fn_editfill(Runtime& rt) {
  // The limit check counts the entry but not its CR LF, so the text can reach 64 000 bytes. A
  // skipped entry does not stop later, shorter ones from being added. The reply to the text
  // message is not used.
  const gui::Handle hwnd = scan_handle(rt, ')');
  constexpr size_t kLimit = 63998;
  std::string text;
  int32_t result = 1;
  for (const Text& item : rt.item_list.items) {
    if (text.size() + item.len > kLimit) {
      result = 0;
      continue;
    }
    text.append(item.view());
    text += "\r\n";
  }
  send(rt, hwnd, cm::SETTEXT, 0, &text);
  set_int_result(rt, result);
}

void fn_editlines(Runtime& rt) { set_int_result(rt, send(rt, scan_handle(rt, ')'), cm::EM_GETLINECOUNT, 0)); }

// Lines are read into a buffer of 255 bytes; anything longer is cut to what the control copies.
void fn_editline(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ',');
  const uint16_t line = static_cast<uint16_t>(scan_long(rt, ')'));
  set_text_result(rt, std::string_view(read_text(rt, hwnd, cm::EM_GETLINE, line, 255)));
}

// Reads the position straight from the control's state; an unknown handle or a window that is not
// a scroll bar gives 0.
void fn_scrollpos(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ')');
  const gui::Window* w = ui(rt).layer.find(hwnd);
  const bool bar = w && w->control && w->control->kind == gui::ControlKind::SCROLLBAR;
  set_int_result(rt, bar ? w->control->scroll_pos : 0);
}

void stmt_setscrollpos(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ',');
  ui(rt).layer.set_scroll_pos(hwnd, scan_int(rt, SEP_REST));
}

void stmt_setscrollrange(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ',');
  const int min = scan_int(rt, ','), max = scan_int(rt, SEP_REST);
  ui(rt).layer.set_scroll_range(hwnd, min, max);
}

// Any nonzero flag checks the button; 0 clears it.
void stmt_setcheck(Runtime& rt) {
  const gui::Handle hwnd = scan_handle(rt, ',');
  const int32_t flag = scan_long(rt, SEP_REST);
  send(rt, hwnd, cm::BM_SETCHECK, flag != 0 ? 1 : 0);
}

}  // namespace

// Binds each list, edit and scroll token to its handler in the dispatch tables.
void install_list_functions(Dispatch& d) {
  d.functions[fn::LISTADD] = fn_listadd;
  d.functions[fn::LISTINSERT] = fn_listinsert;
  d.functions[fn::LISTDELETE] = fn_listdelete;
  d.functions[fn::LISTCOUNT] = fn_listcount;
  d.functions[fn::LISTSELECTED] = fn_listselected;
  d.functions[fn::LISTITEM_TEXT] = fn_listitem;
  d.functions[fn::LISTSELECT] = fn_listselect;
  d.functions[fn::LISTFILL] = fn_listfill;
  d.functions[fn::CHOICEADD] = fn_choiceadd;
  d.functions[fn::CHOICEDELETE] = fn_choicedelete;
  d.functions[fn::CHOICEFILL] = fn_choicefill;
  d.functions[fn::EDITFILL] = fn_editfill;
  d.functions[fn::EDITLINES] = fn_editlines;
  d.functions[fn::EDITLINE_TEXT] = fn_editline;
  d.functions[fn::SCROLLPOS] = fn_scrollpos;
  d.statements[stmt::SETSCROLLPOS] = stmt_setscrollpos;
  d.statements[stmt::SETSCROLLRANGE] = stmt_setscrollrange;
  d.statements[stmt::SETCHECK] = stmt_setcheck;
}

}  // namespace vk
