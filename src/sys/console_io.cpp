// Text output and input on the console and on the text channels of the file
// handles: value formatting by kind, list separators, reading a line into a
// variable of any kind.
#include "sys/console_io.h"

#include <cstdio>

#include "interp/errors.h"
#include "interp/numbers.h"
#include "interp/scanner.h"
#include "interp/variables.h"
#include "sys/files.h"

namespace vk {
namespace {

constexpr uint8_t kLineEnd[2] = {13, 10};

// Where a PRINT or INPUT goes: the console (0) or a file handle (1..15).
int read_target(Runtime& rt) {
  Interp& in = rt.in;
  if (in.args.empty() || in.args.front() != '#') return 0;
  in.args = trim_blanks(in.args.drop(1));
  scan_argument(rt, ',', EXPECT_ANY);
  const int handle = in.r.int_value;
  if (handle < 1 || handle > 15) raise_error(rt, 210);
  return handle < 1 || handle > 15 ? -1 : handle;
}

void write_text(Runtime& rt, int target, const uint8_t* p, int n) {
  if (rt.io.pending_error != 0 || n == 0) return;
  if (target != 0) return file_write_text(rt, target, p, n);
  if (const int err = rt.host->console_write(p, n)) rt.io.pending_error = static_cast<uint16_t>(err);
}

void write_value(Runtime& rt, int target) {
  Registers& r = rt.in.r;
  Text out;
  switch (r.value_kind) {
    case KIND_TEXT: {
      const int width = rt.io.text_width > kMaxText ? kMaxText : rt.io.text_width;
      for (int pad = width - r.text().len; pad > 0; --pad) out.push(' ');
      out.append(r.text());
      break;
    }
    case KIND_INT: format_long(out, r.int_value, rt.in.number_width); break;
    case KIND_LONG: format_long(out, r.long_value, rt.in.number_width); break;
    case KIND_FLOAT: format_float(out, r.float_value, rt.in.number_decimals, rt.in.number_width); break;
    default: return;
  }
  write_text(rt, target, out.b, out.len);
}

// Reads one line (without its line end) into `line`; nothing while an I/O
// error is pending.
void read_line(Runtime& rt, int target, Text& line) {
  line.clear();
  if (rt.io.pending_error != 0) return;
  if (target != 0) return file_read_line(rt, target, line);
  uint8_t buf[kMaxText + 3];
  int n;
  // An interrupt while the line is awaited is acted on by message
  // processing (which ends the run unless break checking is off).
  while ((n = rt.host->console_read_line(buf, static_cast<int>(sizeof buf))) == Host::kInterrupted) {
    rt.host->pump_messages();
  }
  if (n < 0) {
    rt.host->flush();
    std::fputs("veskar: standard input ended while INPUT waited for a line\n", stderr);
    end_program(rt, kExitInputEnded);
  }
  int len = n;
  while (len > 0 && (buf[len - 1] == 10 || buf[len - 1] == 13)) --len;
  line.set(buf, len);
}

}  // namespace

void stmt_print(Runtime& rt) {
  Interp& in = rt.in;
  Registers& r = in.r;
  r.end_of_args = false;
  if (in.args.empty()) {
    write_text(rt, 0, kLineEnd, 2);
    return;
  }
  const int target = read_target(rt);
  if (target > 0 && in.args.empty()) {
    // PRINT #n alone ends the line of the file.
    write_text(rt, target, kLineEnd, 2);
  } else if (target >= 0) {
    while (!r.end_of_args) {
      scan_argument(rt, SEP_LIST, EXPECT_ANY);
      write_value(rt, target);
      if (r.separator_found == ',') write_text(rt, target, reinterpret_cast<const uint8_t*>(" "), 1);
      else if (r.separator_found == ' ') write_text(rt, target, kLineEnd, 2);
    }
  }
}

void stmt_input(Runtime& rt) {
  Interp& in = rt.in;
  const int target = read_target(rt);
  if (target < 0) return;
  Text name;
  upper_case(name, in.args.take(kMaxNameLength));
  Variables& v = in.vars;
  IoState& io = rt.io;
  bool assigned = false;
  switch (var_kind_of(name.bytes())) {
    case VAR_TEXT:
      if (const int i = v.texts.find(name.bytes())) {
        read_line(rt, target, io.input_text);
        v.texts.values[i] = io.input_text;
        assigned = true;
      }
      break;
    case VAR_INT:
      if (const int i = v.ints.find(name.bytes())) {
        read_line(rt, target, in.r.text());
        int32_t value;
        parse_long(in.r.text().bytes(), value);
        io.input_int = static_cast<int16_t>(value);
        v.ints.values[i] = io.input_int;
        assigned = true;
      }
      break;
    case VAR_LONG:
      if (const int i = v.longs.find(name.bytes())) {
        read_line(rt, target, in.r.text());
        parse_long(in.r.text().bytes(), io.input_long);
        v.longs.values[i] = io.input_long;
        assigned = true;
      }
      break;
    case VAR_FLOAT:
      if (const int i = v.floats.find(name.bytes())) {
        read_line(rt, target, in.r.text());
        parse_float(in.r.text().bytes(), io.input_float);
        v.floats.values[i] = io.input_float;
        assigned = true;
      }
      break;
  }
  if (!assigned) raise_error(rt, 215, name);
  if (target == 0) write_text(rt, 0, kLineEnd, 2);
}

void stmt_textwidth(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_NUMBER);
  rt.io.text_width = rt.in.r.int_value;
}

void stmt_filemode(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  rt.start.file_open_mode = static_cast<uint8_t>(rt.in.r.int_value);
}

}  // namespace vk
