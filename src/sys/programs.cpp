// Starting programs without a shell. The command line is split the Windows
// way and its program name found through the DOS names (a name without
// extension as it is, else with ".EXE" added; a bare name in the current
// directory, C:\WINDOWS and C:\WINDOWS\SYSTEM). Programs of this language run in a new
// veskar process, Linux programs directly; Windows programs that have no file
// here are taken from the [Programs] section of WIN.INI (NOTEPAD.EXE=xdg-open).
// The started program gets the current DOS directory as its folder, and the
// arguments that name existing files as Linux paths.
#include "sys/programs.h"

#include <algorithm>

#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/process/process.h"
#include "platform/text/cp1252.h"
#include "sys/command_split.h"
#include "sys/files.h"
#include "sys/loader_search.h"
#include "sys/profiles.h"

namespace vk {
namespace {

constexpr uint16_t kBadFormat = 11;


std::string base_name(std::string_view name) {
  const size_t cut = name.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

// The host file a program name stands for; 0, or 2 / 3 when there is none.
uint16_t find_program(Runtime& rt, const std::string& name, std::string& host) {
  return loader_search(files(rt).fs, name, true, host);
}

// The loader's answer for a program that could not be started (0: out of
// memory or resources).
uint16_t error_of_spawn(process::SpawnFailure f) {
  switch (f) {
    case process::SpawnFailure::NotFound: return kLoaderFileNotFound;
    case process::SpawnFailure::PathNotFound: return kLoaderPathNotFound;
    case process::SpawnFailure::NotExecutable: return kBadFormat;
    default: return 0;
  }
}

uint16_t new_instance(Programs& p) {
  for (;;) {
    const uint16_t h = p.next_instance;
    p.next_instance = static_cast<uint16_t>(h >= 0x7FF0 ? 0x0400 : h + 0x10);
    bool used = false;
    for (const Programs::Started& s : p.running) used = used || s.instance == h;
    if (!used) return h;
  }
}

// Forgets the started programs that have ended.
void sweep(Programs& p) {
  std::erase_if(p.running, [](Programs::Started& s) {
    if (!process::has_ended(s.child)) return false;
    process::release(s.child);
    return true;
  });
}

// The show state as Windows takes it: 0..9, anything else (as an unsigned
// 16-bit number) 0.
int show_state_of(int32_t v) {
  const uint16_t s = static_cast<uint16_t>(v);
  return s > 9 ? 0 : s;
}

void fn_winexec(Runtime& rt) {
  scan_argument(rt, ',', EXPECT_RAW_TEXT);
  const std::string line = rt.in.r.text().str();
  const int show = show_state_of(scan_long(rt, ')'));
  set_int_result(rt, start_program(rt, line, show));
}

void fn_execwait(Runtime& rt) {
  scan_argument(rt, ',', EXPECT_RAW_TEXT);
  const std::string line = rt.in.r.text().str();  // the whole line: nothing is cut off
  const int show = show_state_of(scan_long(rt, ')'));
  const uint16_t instance = start_program(rt, line, show);
  if (instance < 32) {
    set_int_result(rt, 0);
    return;
  }
  // The windows stay responsive: messages are processed until the started
  // program's end arrives as an event.
  for (;;) {
    rt.host->pump_messages();
    if (instance_usage(rt, instance) == 0) break;
    for (Programs::Started& s : programs(rt).running) {
      if (s.instance != instance) continue;
      if (s.child.exit_fd >= 0) rt.host->wait_event(s.child.exit_fd);
      else process::wait_for_end(s.child);  // no descriptor to wait on: block
    }
  }
  set_int_result(rt, 1);
}

void stmt_winexec(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_RAW_TEXT);
  start_program(rt, rt.in.r.text().str(), 1);
}

void stmt_winexecend(Runtime& rt) {
  stmt_winexec(rt);
  rt.in.stop_requested = true;
}

}  // namespace

Programs::~Programs() {
  for (Started& s : running) process::release(s.child);
}

Programs& programs(Runtime& rt) { return rt.subsystems.get<Programs>(); }

uint16_t start_program(Runtime& rt, std::string_view command_line, int show_state) {
  Programs& p = programs(rt);
  sweep(p);
  // Handed over as a zero-terminated string.
  const std::vector<std::string> words = split_command_line(command_line.substr(0, command_line.find('\0')));
  if (words.empty() || words[0].empty()) return kLoaderFileNotFound;
  const std::string& name = words[0];
  dos::DosFs& fs = files(rt).fs;
  std::string program, cwd, dir;
  std::vector<std::string> argv;
  bool search_path = false, native = true;
  const uint16_t found = find_program(rt, name, program);
  if (found == 0) {
    const process::FileKind kind = process::classify(program);
    if (kind != process::FileKind::Executable) {
      if (!p.runs_here || !p.runs_here(program)) return kBadFormat;
      // A program of this language: a new runtime runs it.
      native = false;
      argv = {process::own_executable()};
      if (p.headless || show_state == 0) argv.push_back("--headless");
      argv.push_back(program);
      program = argv[0];
    } else {
      argv = {program};
    }
  } else {
    // A Windows program named in [Programs] of WIN.INI.
    std::string key = base_name(name);
    if (key.find('.') == std::string::npos) key += ".EXE";
    const std::string command = win_ini_value(rt, "Programs", key);
    if (command.empty()) return found;
    for (const std::string& w : split_command_line(command)) argv.push_back(cp1252::to_utf8(w));
    if (argv.empty()) return found;
    program = argv[0];
    search_path = true;
  }
  for (size_t i = 1; i < words.size(); ++i) {
    std::string host;
    if (native && fs.exists(words[i]) && fs.host_path(words[i], host) == 0) argv.push_back(host);
    else argv.push_back(cp1252::to_utf8(words[i]));
  }
  if (fs.current_dir(0, dir) != 0 || fs.host_path(dir, cwd) != 0) cwd.clear();
  rt.host->flush();  // what the program wrote comes before what the started one writes
  Programs::Started s;
  if (const auto f = process::spawn(program, argv, cwd, search_path, s.child); f != process::SpawnFailure::None)
    return error_of_spawn(f);
  s.instance = new_instance(p);
  p.running.push_back(s);
  return s.instance;
}

int instance_usage(Runtime& rt, uint16_t instance) {
  for (Programs::Started& s : programs(rt).running)
    if (s.instance == instance) return process::has_ended(s.child) ? 0 : 1;
  return 0;
}

void install_programs(Dispatch& d) {
  d.statements[stmt::WINEXEC] = stmt_winexec;
  d.statements[stmt::WINEXECEND] = stmt_winexecend;
  d.functions[fn::WINEXEC] = fn_winexec;
  d.functions[fn::EXECWAIT] = fn_execwait;
}

}  // namespace vk
