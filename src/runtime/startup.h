// Start-up: the command line, locating the program (named file, image
// appended to this executable, or image in another executable), loading it,
// and running the statement loop to the end of the program.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "interp/state.h"

namespace vk {

struct Options {
  bool headless = false;
  bool no_cache = false;
  std::optional<LocalTime> clock;  // --clock: the moment the program's clock shows
  std::vector<std::string> command;  // PROGRAM and its arguments, as given
  std::vector<std::pair<char, std::string>> drives;  // --drive X=DIR
  int screen_width = 1024, screen_height = 768;  // --screen WxH (headless)
  std::string events;      // --events FILE
  std::string screenshot;  // --screenshot FILE.png
  std::string window_shot;  // --window-shot FILE.png
  std::string console_dump;  // --dump-console FILE
  int timeout = 0;         // --timeout SECONDS (0: none)
  bool virtual_clock = false;
  bool trace_ports = false;  // --trace-ports
  std::vector<std::pair<int, std::string>> com_ports;  // --com N=DEVICE
  std::vector<std::string> dde_servers;  // --dde-server APP|TOPIC
  std::string odbc_library;  // --odbc-library NAME (empty: unixODBC's libodbc.so.2)
  std::string audio_out;  // --audio-out FILE.wav
  std::string midi_out;   // --midi-out FILE.mid
  std::string print_to;   // --print-to DIR: every print job a PDF file there
  // Turns a listing file (host path) into an image, or writes its errors as
  // "FILE:LINE: message" lines into `diagnostics` and answers false. Set by
  // the executable that carries the assembler; without it listings do not run.
  bool (*assemble_listing)(const std::string& path, std::vector<uint8_t>& image, std::string& diagnostics) = nullptr;
};

// True for the name of a listing (".VKS"), which veskar runs directly.
bool is_listing_name(const std::string& path);

// Parses veskar's own options; the first word that is not an option and
// everything after it belong to the program. Returns false after printing
// help or an error (exit code in `exit_code`).
bool parse_options(int argc, char** argv, Options& options, int& exit_code);

// Locates, loads and runs the program; returns the process exit code.
int run_program(Runtime& rt, const Options& options);

// Readies a new runtime for the program just loaded into it: files open for
// reading and writing again (the image was read read-only), memos sized for
// its lines. Every other start value is the state's own default.
void reset_interpreter(Runtime& rt);

}  // namespace vk
