// The runtime's own process: where its executable lives, the interrupt flag
// that Ctrl+C at the terminal raises, the termination flag that SIGTERM,
// SIGHUP and SIGQUIT raise, the --timeout watchdog, and broken output pipes
// taken as I/O errors rather than signals.
#pragma once
#include <string>

namespace vk::process {

// The path of the running executable ("" when it cannot be told).
std::string own_executable();

// From now on SIGINT only raises the interrupt flag, and SIGTERM, SIGHUP and
// SIGQUIT raise the termination flag and the interrupt flag (so that every
// wait that looks for Ctrl+C wakes for them too); the run then ends as after
// Ctrl+C, with its files and tables written out.
void catch_interrupts();
// True once after each interrupt or termination signal (the flag is cleared
// by the call).
bool take_interrupt();
// True while an interrupt waits to be taken (the flag stays as it is); cheap
// enough for the hottest paths.
bool interrupt_pending();
// True once after a termination signal (the flag is cleared by the call).
// Unlike Ctrl+C, which a program may switch off, it always ends the run.
bool take_termination();

// A write to a closed pipe fails with an error instead of ending the process.
void ignore_broken_pipes();

// After `seconds`, writes `message` to standard error and ends the process
// at once with `exit_code` (nothing is written out or closed).
void start_watchdog(unsigned seconds, const char* message, int exit_code);

}  // namespace vk::process
