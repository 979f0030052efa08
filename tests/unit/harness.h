// In-process harness for unit tests: a host that records console output and
// message boxes, and a runtime with a program given as raw lines.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "interp/state.h"
#include "interp/statement_loop.h"
#include "runtime/subsystems.h"
#include "runtime/startup.h"

namespace vk::test {

struct Box {
  std::string text, caption;
  unsigned style;
};

class RecordingHost : public Host {
 public:
  std::string out;               // console bytes (code page 1252)
  std::vector<Box> boxes;
  std::vector<std::string> input;  // lines INPUT will read
  int answer = 0;                // 0: default button
  int console_write(const uint8_t* b, int n) override {
    out.append(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
    return 0;
  }
  int console_read_line(uint8_t* buf, int capacity) override {
    if (input.empty()) return -1;
    std::string l = input.front();
    input.erase(input.begin());
    int n = 0;
    for (char c : l)
      if (n < capacity - 2) buf[n++] = static_cast<uint8_t>(c);
    buf[n++] = 13;
    buf[n++] = 10;
    return n;
  }
  int message_box(std::string_view text, std::string_view caption, unsigned style, unsigned) override {
    boxes.push_back({std::string(text), std::string(caption), style});
    return answer ? answer : mb::IDOK;
  }
};

struct Harness {
  RecordingHost host;
  Runtime rt;
  int exit_code = -1;

  explicit Harness(std::initializer_list<std::string> lines = {}) {
    prepare_runtime(rt, host);
    rt.clock.virtual_ticks = true;
    rt.clock.virtual_ms = 12345;
    for (const std::string& l : lines) add(l);
    reset_interpreter(rt);
  }
  void add(const std::string& line) {
    rt.in.lines.add(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int>(line.size()));
  }
  // Runs the program; returns the exit code (0 at a normal end).
  int run() {
    try {
      run_statement_loop(rt);
      exit_code = 0;
    } catch (const ProgramEnd& e) {
      exit_code = e.exit_code;
    }
    return exit_code;
  }
  // Points the argument text at `text` (kept alive by the harness).
  void set_args(const std::string& text) {
    args_storage = text;
    rt.in.args = Bytes{reinterpret_cast<const uint8_t*>(args_storage.data()), static_cast<int>(args_storage.size())};
  }
  std::string args() const { return std::string(rt.in.args.view()); }
  std::string args_storage;
};

}  // namespace vk::test
