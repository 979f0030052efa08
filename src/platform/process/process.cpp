// The process services over POSIX signals, alarm and /proc.
#include "platform/process/process.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>

namespace vk::process {
namespace {

// Raised by every handler and cleared only by take_interrupt; volatile sig_atomic_t makes a
// handler's store visible to the code it interrupted.
volatile std::sig_atomic_t g_interrupted = 0;
volatile std::sig_atomic_t g_terminated = 0;
void on_interrupt(int) { g_interrupted = 1; }
// A termination raises both flags, so a wait that looks only at the interrupt flag wakes for it as
// well.
void on_termination(int) {
  g_terminated = 1;
  g_interrupted = 1;
}

// Read by the handler, so start_watchdog stores these before it installs the handler and arms the
// alarm.
const char* g_watchdog_message = "";
int g_watchdog_code = 0;
// Calls only write and _exit, which may be used inside a signal handler; exit handlers and
// buffered streams are skipped.
void on_watchdog(int) {
  const ssize_t ignored = ::write(2, g_watchdog_message, std::strlen(g_watchdog_message));
  (void)ignored;
  ::_exit(g_watchdog_code);
}

}  // namespace

std::string own_executable() {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the returned length builds the string; a failure (-1) or
  // an empty result gives "".
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

void catch_interrupts() {
  struct sigaction sa {};
  sa.sa_handler = on_interrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  struct sigaction term {};
  term.sa_handler = on_termination;
  sigemptyset(&term.sa_mask);
  for (const int sig : {SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &term, nullptr);
}

bool take_interrupt() {
  if (!g_interrupted) return false;
  g_interrupted = 0;
  return true;
}

bool interrupt_pending() { return g_interrupted != 0; }

bool take_termination() {
  if (!g_terminated) return false;
  g_terminated = 0;
  return true;
}

void ignore_broken_pipes() { std::signal(SIGPIPE, SIG_IGN); }

void start_watchdog(unsigned seconds, const char* message, int exit_code) {
  g_watchdog_message = message;
  g_watchdog_code = exit_code;
  // A later call replaces the message, the code and any pending alarm; seconds of 0 cancels the
  // alarm.
  std::signal(SIGALRM, on_watchdog);
  ::alarm(seconds);
}

}  // namespace vk::process
