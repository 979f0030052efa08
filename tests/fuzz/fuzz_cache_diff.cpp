// Differential fuzz target: the same generated program runs with and without
// the interpreter's memos and call plans; console output, boxes, exit code,
// line, registers (float bits, separator and end of list included) and error
// state must be identical. The input is split into lines at 0x0A;
// the first byte picks the error mode.
#include <cstring>
#include <memory>
#include <string>

#include "interp/statement_loop.h"
#include "runtime/subsystems.h"
#include "runtime/startup.h"
#include "scratch_folder.h"
#include "ui/ui_state.h"

namespace {

class RecordingHost : public vk::Host {
 public:
  std::string log;
  int console_write(const uint8_t* b, int n) override {
    log.append(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
    return 0;
  }
  int console_read_line(uint8_t* buf, int capacity) override {
    if (inputs++ > 3 || capacity < 4) return -1;
    std::memcpy(buf, "12\r\n", 4);
    return 4;
  }
  int message_box(std::string_view text, std::string_view caption, unsigned style, unsigned) override {
    log += "[box " + std::string(caption) + "|" + std::string(text) + "|" + std::to_string(style) + "]";
    return vk::mb::IDOK;
  }
  int inputs = 0;
};

struct Outcome {
  std::string log;
  int exit_code = -1;
  int line = 0;
  uint16_t last_error = 0;
  std::string registers;
  std::string variables;
};

// Every variable record's value, floats by their bits.
std::string variables_of(const vk::Variables& v) {
  std::string s;
  for (int i = 1; i <= v.ints.count; ++i) s += std::to_string(v.ints.values[i]) + ",";
  for (int i = 1; i <= v.longs.count; ++i) s += std::to_string(v.longs.values[i]) + ",";
  for (int i = 1; i <= v.floats.count; ++i) {
    uint64_t bits;
    std::memcpy(&bits, &v.floats.values[i], sizeof bits);
    s += std::to_string(bits) + ",";
  }
  for (int i = 1; i <= v.texts.count; ++i) s += v.texts.values[i].str() + "|";
  return s;
}

Outcome run(const uint8_t* data, size_t size, bool cache) {
  RecordingHost host;
  auto rt = std::make_unique<vk::Runtime>();
  vk::prepare_runtime(*rt, host);
  vk::fuzz::confine_to_scratch(*rt);
  rt->clock.fixed = vk::LocalTime{1996, 2, 1, 13, 45, 30, 25};
  rt->clock.virtual_ticks = true;
  rt->clock.virtual_ms = 1000;
  vk::UiOptions ui_options;
  ui_options.headless = true;
  ui_options.screen_width = ui_options.screen_height = 64;
  vk::configure_ui(*rt, ui_options, nullptr);
  size_t start = 1;
  for (size_t i = 1; i <= size; ++i) {
    if (i == size || data[i] == 0x0A) {
      const size_t n = i - start;
      if (n >= 1 && n <= 254 && rt->in.lines.count < 64) rt->in.lines.add(data + start, static_cast<int>(n));
      start = i + 1;
    }
  }
  rt->in.cache_enabled = cache;
  vk::reset_interpreter(*rt);
  const int modes[] = {-1, 0, 1, 2};
  rt->in.error_mode = static_cast<int16_t>(modes[data[0] & 3]);
  vk::Interp& in = rt->in;
  Outcome o;
  try {
    for (int budget = 3000; budget > 0 && !in.stop_requested && in.current_line < in.lines.count; --budget) {
      ++in.current_line;
      vk::execute_line(*rt, in.lines.line(in.current_line));
    }
  } catch (const vk::ProgramEnd& e) {
    o.exit_code = e.exit_code;
  }
  o.log = host.log;
  o.line = in.current_line;
  o.variables = variables_of(in.vars);
  o.last_error = in.last_error_code;
  vk::Registers& r = in.r;
  // The float register by its bits, so that a negative zero or a last bit
  // the memos or plans got wrong shows.
  uint64_t float_bits;
  std::memcpy(&float_bits, &r.float_value, sizeof float_bits);
  o.registers = std::to_string(r.value_kind) + "," + std::to_string(r.int_value) + "," + std::to_string(r.long_value) +
                "," + std::to_string(float_bits) + "," + std::to_string(r.separator_found) + "," +
                std::to_string(r.end_of_args) + "," + r.text().str();
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const Outcome a = run(data, size, true);
  const Outcome b = run(data, size, false);
  if (a.log != b.log || a.exit_code != b.exit_code || a.line != b.line || a.last_error != b.last_error ||
      a.registers != b.registers || a.variables != b.variables)
    __builtin_trap();
  return 0;
}
