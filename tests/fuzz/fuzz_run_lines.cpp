// Fuzz target: arbitrary program lines through the statement loop. The input
// is split into lines at 0x0A; the first byte picks the error mode. A budget of
// statements stops programs that loop.
#include <memory>

#include "interp/statement_loop.h"
#include "null_host.h"
#include "runtime/subsystems.h"
#include "runtime/startup.h"
#include "scratch_folder.h"
#include "ui/ui_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  vk::fuzz::NullHost host;
  auto rt = std::make_unique<vk::Runtime>();
  vk::prepare_runtime(*rt, host);
  vk::fuzz::confine_to_scratch(*rt);
  // Windows stay pictures on a tiny screen; timers run on the virtual clock.
  rt->clock.virtual_ticks = true;
  vk::UiOptions ui_options;
  ui_options.headless = true;
  ui_options.screen_width = ui_options.screen_height = 64;
  vk::configure_ui(*rt, ui_options, nullptr);
  const int modes[] = {-1, 0, 1, 2};
  const int mode = modes[data[0] & 3];
  size_t start = 1;
  for (size_t i = 1; i <= size; ++i) {
    if (i == size || data[i] == 0x0A) {
      const size_t n = i - start;
      if (n >= 1 && n <= 254 && rt->in.lines.count < 64) rt->in.lines.add(data + start, static_cast<int>(n));
      start = i + 1;
    }
  }
  vk::reset_interpreter(*rt);
  rt->in.error_mode = static_cast<int16_t>(mode);
  vk::Interp& in = rt->in;
  try {
    for (int budget = 2000; budget > 0 && !in.stop_requested && in.current_line < in.lines.count; --budget) {
      ++in.current_line;
      vk::execute_line(*rt, in.lines.line(in.current_line));
    }
  } catch (const vk::ProgramEnd&) {
  }
  return 0;
}
