// The three things veskar-asm does with files (assemble, list, bind): reading
// and writing them and reporting errors as FILE:LINE: message.
#pragma once
#include <ostream>
#include <string>

namespace vk::vasm {

struct Options {
  std::string input;
  std::string output;    // empty: IN.VKC when assembling, standard output when listing
  std::string scramble;  // header pair, two characters; empty: plain image
  std::string bind;      // write a stand-alone executable here
  std::string runtime;   // runtime to bind; empty: default_runtime_path()
  bool list = false;
};

// Runs one command; returns the exit code (0, or 1 after errors on `err`).
// Nothing is written when there are errors.
int run_command(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace vk::vasm
