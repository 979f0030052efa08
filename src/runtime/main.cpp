// The veskar executable: options, the headless host, one run.
#include <csignal>
#include <memory>

#include "platform/term/stdio_host.h"
#include "runtime/dispatch_tables.h"
#include "runtime/startup.h"

int main(int argc, char** argv) {
  // A closed output pipe becomes an I/O error of the program, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  vk::Options options;
  int exit_code = 0;
  if (!vk::parse_options(argc, argv, options, exit_code)) return exit_code;
  vk::StdioHost host;
  auto rt = std::make_unique<vk::Runtime>();
  rt->host = &host;
  rt->dispatch = &vk::dispatch_tables();
  return vk::run_program(*rt, options);
}
