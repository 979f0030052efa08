// CLEARCLIP, PUTCLIP and @GETCLIP$: plain text on the system clipboard (code
// page 1252 here, UTF-8 there) when the display has one; otherwise on a
// clipboard kept by the run, so headless programs behave the same.
#include "ui/clipboard.h"

#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/text/cp1252.h"
#include "ui/main_window.h"
#include "ui/ui_state.h"

namespace vk {
namespace {

void stmt_clearclip(Runtime& rt) {
  if (!ui_display(rt).clear_clipboard()) ui(rt).clipboard.reset();
}

void stmt_putclip(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  const std::string_view all = rt.in.r.text().view();
  put_on_clipboard(rt, std::string(all.substr(0, all.find('\0'))));  // handed over as a zero-terminated string
}

void fn_getclip(Runtime& rt) {
  const std::string text = clipboard_text(rt);
  // The text up to its first byte 0, at most 255 characters.
  set_text_result(rt, std::string_view(text).substr(0, text.find('\0')));
}

}  // namespace

std::string clipboard_text(Runtime& rt) {
  std::string utf8;
  if (ui_display(rt).clipboard_text(utf8)) return cp1252::from_utf8(utf8);
  return ui(rt).clipboard ? *ui(rt).clipboard : std::string();
}

void put_on_clipboard(Runtime& rt, const std::string& text) {
  if (!ui_display(rt).set_clipboard_text(cp1252::to_utf8(text))) ui(rt).clipboard = text;
}

void install_clipboard(Dispatch& d) {
  d.statements[stmt::CLEARCLIP] = stmt_clearclip;
  d.statements[stmt::PUTCLIP] = stmt_putclip;
  d.functions[fn::GETCLIP_TEXT] = fn_getclip;
}

}  // namespace vk
