// Fuzz target: the program-image loader on arbitrary file contents.

#include <memory>

#include "null_host.h"
#include "runtime/subsystems.h"
#include "runtime/program_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vk::fuzz::NullHost host;
  auto rt = std::make_unique<vk::Runtime>();
  vk::prepare_runtime(*rt, host);
  try {
    vk::load_program_image(*rt, std::vector<uint8_t>(data, data + size));
    // Every loaded line must be readable within its bounds.
    for (int n = 1; n <= rt->in.lines.count; ++n) {
      const vk::Bytes l = rt->in.lines.line(n);
      if (l.n < 1 || l.n > 254) __builtin_trap();
    }
  } catch (const vk::ProgramEnd&) {
  }
  return 0;
}
