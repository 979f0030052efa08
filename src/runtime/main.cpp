// The veskar executable: options, the host (main window mirrored to the
// terminal), the watchdog, one run.
#include <cstring>
#include <memory>

#include "platform/dos/host_files.h"
#include "platform/text/cp1252.h"
#include "platform/process/process.h"
#include "platform/term/stdio_host.h"
#include "runtime/subsystems.h"
#include "runtime/startup.h"
#include "ui/dde_client.h"
#include "ui/events.h"
#include "ui/ui_host.h"
#include "ui/ui_state.h"
#include "veskar_asm/assembler.h"
#include "veskar_asm/image_file.h"

namespace {

// Exit code of a run stopped by --timeout.
constexpr int kExitTimeout = 5;

// Reads and parses the --events file into ui.script. On failure it prints one line naming the
// file, with the parser's message or a generic one when that message is empty. has_script is set
// only after a successful parse.
bool load_script(const std::string& path, vk::UiOptions& ui) {
  std::string text, error;
  if (!vk::dos::read_host_file(path, text) || !vk::gui::parse_event_script(text, ui.script, error)) {
    std::fprintf(stderr, "veskar: --events %s: %s\n", path.c_str(), error.empty() ? "cannot read the file" : error.c_str());
    return false;
  }
  ui.has_script = true;
  return true;
}

// A listing assembled in memory, with the assembler's own messages.
bool assemble_listing(const std::string& path, std::vector<uint8_t>& image, std::string& diagnostics) {
  std::string text;
  if (!vk::dos::read_host_file(path, text)) {
    diagnostics = "veskar: cannot read " + path + "\n";
    return false;
  }
  // The listing text is passed as read, without conversion.
  const vk::vasm::Assembly assembly = vk::vasm::assemble_listing(text);
  // Each message becomes "path:line: message", or "path: message" when the line is 0. Messages are
  // converted from code page 1252 to UTF-8 for the terminal.
  for (const vk::vasm::Diagnostic& e : assembly.errors) {
    diagnostics += path;
    if (e.line > 0) diagnostics += ':' + std::to_string(e.line);
    diagnostics += ": " + vk::cp1252::to_utf8(e.message) + '\n';
  }
  // All messages are collected before this check, so a failed assembly returns every one of them.
  if (!assembly.ok()) return false;
  const std::string bytes = vk::vasm::write_image(assembly.lines);
  image.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed output pipe becomes an I/O error of the program, not a signal.
  vk::process::ignore_broken_pipes();
  vk::Options options;
  int exit_code = 0;
  if (!vk::parse_options(argc, argv, options, exit_code)) return exit_code;
  // startup calls this through the pointer when the program argument names a .VKS listing.
  options.assemble_listing = assemble_listing;
  vk::UiOptions ui;
  ui.headless = options.headless;
  ui.screen_width = options.screen_width;
  ui.screen_height = options.screen_height;
  ui.screenshot = options.screenshot;
  ui.window_shot = options.window_shot;
  ui.console_dump = options.console_dump;
  if (!options.events.empty() && !load_script(options.events, ui)) return 2;
  // Started before the runtime is built, so loading and start-up count toward the limit too.
  if (options.timeout > 0) {
    vk::process::start_watchdog(static_cast<unsigned>(options.timeout),
                                "veskar: --timeout reached, the run is stopped\n", kExitTimeout);
  }
  // Declared before rt and host, so it is destroyed after both and outlives every use through
  // them.
  vk::StdioHost term;
  auto rt = std::make_unique<vk::Runtime>();
  rt->clock.virtual_ticks = options.virtual_clock;
  vk::UiHost host(*rt, term);
  vk::prepare_runtime(*rt, host);
  vk::configure_ui(*rt, ui, &term);
  for (const std::string& s : options.dde_servers) {
    // Splits at the first bar. "SRV|DATA" gives "SRV" and "DATA"; a value without a bar is all
    // application and has an empty topic.
    const size_t bar = s.find('|');
    vk::add_dde_server(*rt, s.substr(0, bar), bar == std::string::npos ? std::string() : s.substr(bar + 1));
  }
  // Interrupt handling is set up only once everything is prepared, just before the run.
  vk::process::catch_interrupts();
  return vk::run_program(*rt, options);
}
