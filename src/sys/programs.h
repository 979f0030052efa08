// Programs started by command line: WINEXEC, WINEXECEND, @WINEXEC and
// @EXECWAIT, and the table of the instances they started.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interp/state.h"
#include "platform/process/spawn.h"

namespace vk {

struct Programs : Subsystem {
  struct Started {
    uint16_t instance = 0;
    process::Child child;
  };
  std::vector<Started> running;
  uint16_t next_instance = 0x0400;
  // Set by the runtime: true when a host file holds a program this runtime
  // runs (a program image, or an executable with one appended).
  bool (*runs_here)(const std::string& host_path) = nullptr;
  bool headless = false;  // programs of this language started from a headless run run headless too

  ~Programs() override;  // the started programs keep running
};

Programs& programs(Runtime& rt);

// Starts the program of a Windows command line (code page 1252) with a show
// state; the pseudo instance handle (32 or more), or the Windows error code
// (2 file not found, 3 path not found, 11 not a program it can run).
uint16_t start_program(Runtime& rt, std::string_view command_line, int show_state);

// The usage count of a started instance: 1 while it runs, 0 once it ended.
int instance_usage(Runtime& rt, uint16_t instance);

void install_programs(Dispatch& d);

}  // namespace vk
