// Raising fatal errors and warnings by error mode, the boxes they show, and
// the orderly end of the program.
#include "interp/errors.h"

#include "interp/numbers.h"
#include "interp/scanner.h"
#include "platform/text/cp1252.h"

namespace vk {
namespace {

const std::string& program_caption() {
  static const std::string caption = cp1252::from_utf8("V E S K A R ²");
  return caption;
}

// Message text followed by the caller's extra text, at most 255 bytes.
Text compose(int code, Bytes extra) {
  Text message(error_message(code));
  message.append(extra);
  return message;
}

// Shows the fatal box and ends the program, unless the error mode is -1.
void fatal_box(Runtime& rt, const Text& message) {
  rt.in.last_error_kind = 2;
  if (rt.in.error_mode == -1) return;
  Text body;
  line_text(body, rt.in.current_line);
  rt.host->message_box(body.view(), message.view(), mb::OK | mb::ICONSTOP, 0);
  end_program(rt, 2);
}

}  // namespace

void line_text(Text& out, int line) {
  out.set(error_message(801));
  Text number;
  format_long(number, line, 6);
  out.append(number);
  out.push('!');
}

void raise_error(Runtime& rt, int code, Bytes extra) {
  fatal_box(rt, compose(code, extra));
  rt.in.last_error_code = static_cast<uint16_t>(code);
}

void raise_warning(Runtime& rt, int code, Bytes extra) {
  const Text message = compose(code, extra);
  rt.in.last_error_kind = 1;
  if (rt.in.error_mode == 2) {
    fatal_box(rt, message);
  } else if (rt.in.error_mode == 1) {
    // The box text is built in the text register, as the original did.
    Text& body = rt.in.r.new_text();
    line_text(body, rt.in.current_line);
    const int answer = rt.host->message_box(body.view(), message.view(),
                                            mb::OKCANCEL | mb::ICONEXCLAMATION, 0);
    if (answer == mb::IDCANCEL) raise_error(rt, 999);
  }
  rt.in.last_error_code = static_cast<uint16_t>(code);
}

void startup_failure(Runtime& rt, int code, std::string_view extra, int exit_code) {
  std::string text = error_message(code);
  text += extra;
  rt.host->message_box(text, program_caption(), mb::OK | mb::ICONSTOP, 0);
  end_program(rt, exit_code);
}

void raise_unbuilt(Runtime& rt, std::string_view name) {
  static const std::string prefix = cp1252::from_utf8("Noch nicht verfügbar: ");
  Text message(prefix);
  message.append(name);
  rt.in.last_error_kind = 2;
  Text body;
  line_text(body, rt.in.current_line);
  rt.host->message_box(body.view(), message.view(), mb::OK | mb::ICONSTOP, 0);
  end_program(rt, 2);
}

void end_program(Runtime& rt, int exit_code) {
  rt.host->flush();
  throw ProgramEnd{exit_code};
}

void stmt_errormode(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  rt.in.error_mode = rt.in.r.int_value;
}

}  // namespace vk
