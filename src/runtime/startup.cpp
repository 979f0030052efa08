// The command line, the choice of the program image (named program file,
// image appended to this executable, image inside a named executable), the
// start-up boxes, and the run from loading to the end of the program.
#include "runtime/startup.h"

#include <cstdio>

#include <CLI/CLI.hpp>

#include "build_info.h"
#include "builtins/intl.h"
#include "db/sql_vocabulary.h"
#include "gfx/print_vocabulary.h"
#include "interp/errors.h"
#include "interp/statement_loop.h"
#include "ui/main_window.h"
#include "platform/dos/host_files.h"
#include "platform/process/process.h"
#include "platform/text/cp1252.h"
#include "runtime/program_image.h"
#include "sound/sound_vocabulary.h"
#include "sys/files.h"
#include "sys/io_ports.h"
#include "sys/programs.h"
#include "sys/serial_ports.h"

namespace vk {
namespace {

// DOS programs name files in any case and with backslashes: an existing file
// is found whatever the case of its name (the DOS layer's rule).
std::string resolve_program_path(std::string path) {
  // Backslashes become slashes before the lookup: "PROGS\GAME.VKC" is looked up as
  // "PROGS/GAME.VKC", whatever the case on disk.
  for (char& c : path)
    if (c == '\\') c = '/';
  return dos::find_existing(path);
}


// Decides where the image comes from and reads it; ends the run with a box
// when there is no program or the file cannot be opened.
std::vector<uint8_t> read_program(Runtime& rt, const Options& options) {
  // The choices are tried in order: a listing, a named program file, an image appended to this
  // executable, an image inside a named executable, and finally the name taken as a program file.
  StartInfo& s = rt.start;
  const bool has_argument = !options.command.empty();
  const std::string first_arg = has_argument ? resolve_program_path(options.command[0]) : std::string();
  // Recognition looks at the resolved path, so a name typed in the wrong case is still recognised.
  const bool is_program = has_argument && recognise_program_file(first_arg);
  // A listing is used only when the argument is not a program file, ends in .VKS, names an
  // existing file, and main has supplied the assembler hook.
  if (has_argument && !is_program && is_listing_name(first_arg) && dos::is_host_file(first_arg) &&
      options.assemble_listing) {
    // A listing runs as the image the assembler makes of it in memory.
    std::vector<uint8_t> image;
    std::string diagnostics;
    if (!options.assemble_listing(first_arg, image, diagnostics)) {
      std::fputs(diagnostics.c_str(), stderr);
      // The assembler's messages go to standard error, and the run ends with exit code 2.
      end_program(rt, 2);
    }
    s.program_path = first_arg;
    // The assembled image is the whole vector, so it starts at offset 0.
    s.image_offset = 0;
    return image;
  }
  bool found = false;
  if (!is_program) {
    // Tried whenever the argument is not a program file, even when there is one. A bound
    // executable therefore runs its own image, and every word given, including the first, stays a
    // program argument.
    s.image_offset = own_appended_offset();
    if (s.image_offset != 0) {
      found = true;
      s.program_path = process::own_executable();
    }
  }
  // No argument and no appended image leaves nothing to run. Box 803 ends the run with exit code
  // 2.
  if (!has_argument && !found) startup_failure(rt, 803, {}, 2);  // no file dialog without windows
  // Only an existing file can be an executable carrying an image; the whole file is read to find
  // the offset.
  if (!found && !is_program && dos::is_host_file(first_arg)) {
    // An executable carrying an image (the original MZ form, or a bound copy
    // of this runtime) runs that image.
    s.image_offset = executable_image_offset(first_arg);
    if (s.image_offset != 0) {
      found = true;
      s.program_path = first_arg;
    }
  }
  // The fallback takes the name as typed and adds ".VKC" when it has no dot anywhere, even in a
  // folder name: "GAME" becomes "GAME.VKC", "OLD.D/GAME" stays as it is. Only then is the name
  // resolved.
  if (!found) {
    std::string path = options.command[0];
    if (path.find('.') == std::string::npos) path += ".VKC";
    s.program_path = resolve_program_path(path);
    s.image_offset = 0;
  }
  std::vector<uint8_t> image;
  // Only a file that cannot be opened fails here, with box 209 naming the path in code page 1252.
  // An empty image is left to load_program_image.
  if (!read_program_file(s.program_path, s.image_offset, image))
    startup_failure(rt, 209, cp1252::from_utf8(s.program_path), 2);
  return image;
}

}  // namespace

// The last four characters are compared after upper-casing, so "demo.vks" and "DEMO.VkS" both
// count. Names shorter than four characters never do.
bool is_listing_name(const std::string& path) {
  if (path.size() < 4) return false;
  const std::string ext = cp1252::upper(std::string_view(path).substr(path.size() - 4));
  return ext == ".VKS";
}

// Returns false when the run must not go on, with exit_code set. Options are only filled in here;
// run_program applies them.
bool parse_options(int argc, char** argv, Options& options, int& exit_code) {
  CLI::App app{"veskar runs VESKAR programs (.VKC images or executables with an appended image).", "veskar"};
  // The usage line names the program that the options are for.
  struct Formatter : CLI::Formatter {
    // Replaces the generated usage line with a fixed one that names the program and its arguments.
    std::string make_usage(const CLI::App*, std::string) const override {
      return "Usage: veskar [options] PROGRAM [program arguments]\n";
    }
  };
  app.formatter(std::make_shared<Formatter>());
  app.footer(
      "PROGRAM is a program image (.VKC, which may be left out of the name) or an executable with an image "
      "appended; the words after it are the program's arguments, even those that look like options.");
  // Parsing stops at the first positional word. The program name and every word after it,
  // option-like or not, go to remaining() below.
  app.prefix_command();
  app.set_version_flag("--version", "veskar " VESKAR_VERSION, "Print the version and exit");
  app.add_flag("--no-cache", options.no_cache,
               "Run without the interpreter's memos of program lines (for checking that they change nothing)");
  app.add_flag("--headless", options.headless,
               "Run without a display: console text on standard output, message boxes on standard error");
  std::string clock;
  app.add_option("--clock", clock,
                 "Stop the program's clock at this moment, \"YYYY-MM-DD HH:MM[:SS[.hh]]\" (for reproducible runs)")
      ->type_name("MOMENT")
      ->check([](const std::string& v) {
        // The same parse runs again after parsing to store the moment; this check only rejects bad
        // text early.
        LocalTime t;
        return Clock::parse(v, t) ? std::string() : "not a moment of the form YYYY-MM-DD HH:MM[:SS[.hh]]";
      });
  std::vector<std::string> drives;
  // trigger_on_parse calls the lambda for each occurrence, so every repeated --drive is collected
  // despite TakeLast.
  app.add_option_function<std::string>(
         "--drive", [&drives](const std::string& v) { drives.push_back(v); },
         "Map a DOS drive letter to a folder, X=DIR (repeatable); C: is the per-user prefix folder and Z: "
         "the root unless mapped here")
      ->type_name("X=DIR")
      ->trigger_on_parse()
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->check([](const std::string& v) {
        // Requires a letter, '=' and at least one character of DIR: "d=/tmp" passes, "d=" and
        // "1=/x" do not.
        const bool letter = v.size() >= 3 && ((v[0] >= 'A' && v[0] <= 'Z') || (v[0] >= 'a' && v[0] <= 'z'));
        return letter && v[1] == '=' ? std::string() : "not of the form X=DIR";
      });
  std::string screen;
  app.add_option("--screen", screen, "Size of the emulated screen when headless, WxH (default 1024x768)")
      ->type_name("WxH")
      ->check([](const std::string& v) {
        int w = 0, h = 0;
        char x = 0;
        // "800x600" passes. "800*600" fails on the separator, and "32x600" fails on the 64
        // minimum.
        return std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) == 3 && (x == 'x' || x == 'X') && w >= 64 &&
                       h >= 64 && w <= 8192 && h <= 8192
                   ? std::string()
                   : "not a size of the form WxH (64..8192 each)";
      });
  app.add_option("--events", options.events,
                 "Play scripted input (keys, mouse, menu commands, box answers, timer ticks) from FILE where the "
                 "program waits; see docs/events.md")
      ->type_name("FILE")
      ->check(CLI::ExistingFile.description(""));
  app.add_option("--screenshot", options.screenshot, "Write the main window's picture as PNG at the end of the run")
      ->type_name("FILE.png");
  app.add_option("--window-shot", options.window_shot,
                 "Write the active window's picture as a user sees it, controls included, as PNG at the end of "
                 "the run")
      ->type_name("FILE.png");
  app.add_option("--dump-console", options.console_dump,
                 "Write the console's characters (one line per row, UTF-8) at the end of the run")
      ->type_name("FILE");
  app.add_option("--timeout", options.timeout, "End the run with exit code 5 after this many seconds (1 to 86400)")
      ->type_name("SECONDS")
      ->check(CLI::Range(1, 86400).description(""));
  app.add_flag("--virtual-clock", options.virtual_clock,
               "Let the tick count and timers move only with the program's waits and scripted ticks");
  app.add_flag("--trace-ports", options.trace_ports,
               "Write every access of OUTP, OUTPW, @INP and @INPW to the virtual I/O ports on standard error");
  app.add_option("--odbc-library", options.odbc_library,
                 "Load this ODBC driver manager library (a name for the dynamic loader or a path) instead of "
                 "unixODBC's libodbc.so.2")
      ->type_name("LIBRARY");
  app.add_option_function<std::string>(
         "--com",
         [&options](const std::string& v) { options.com_ports.emplace_back(v[0] - '0', v.substr(2)); },
         "Map the serial port COMN to a terminal device, N=DEVICE (repeatable; wins over [Serial] of WIN.INI; "
         "without either COMN is /dev/ttyS<N-1>)")
      ->type_name("N=DEVICE")
      ->trigger_on_parse()
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->check([](const std::string& v) {
        return v.size() >= 3 && v[0] >= '1' && v[0] <= '9' && v[1] == '=' ? std::string()
                                                                           : "not of the form N=DEVICE (N 1 to 9)";
      });
  app.add_option_function<std::string>(
      "--dde-server", [&options](const std::string& v) { options.dde_servers.push_back(v); },
      "Answer data exchanges for APPLICATION|TOPIC in-process, reporting commands on standard error (repeatable)")
      ->type_name("APPLICATION|TOPIC")
      ->trigger_on_parse()
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--audio-out", options.audio_out,
                 "Record everything the program plays as a WAV file instead of playing it (on the virtual clock "
                 "when --virtual-clock is on)")
      ->type_name("FILE.wav");
  app.add_option("--midi-out", options.midi_out,
                 "Record the MIDI messages as a Standard MIDI File; PLAY and PLAYNOTES then use the MIDI player")
      ->type_name("FILE.mid");
  app.add_option("--print-to", options.print_to,
                 "Write every print job, SCREENCOPY and WINCOPY as a PDF file into DIR (job-001.pdf, ...), "
                 "whatever printer WIN.INI names")
      ->type_name("DIR");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end with 0; a faulty command line with 2, like a
    // missing program (the README's table lists every exit code).
    exit_code = app.exit(e) == 0 ? 0 : 2;
    return false;
  }
  // The program name and its arguments, in order; empty when no program was named.
  options.command = app.remaining();
  if (!screen.empty()) {
    char x;
    // Already checked by the validator, so both numbers are set. Without --screen the defaults in
    // Options stay.
    std::sscanf(screen.c_str(), "%d%c%d", &options.screen_width, &x, &options.screen_height);
  }
  // Clearing bit 0x20 upper-cases the letter: 'd' (0x64) becomes 'D' (0x44), and an upper-case
  // letter stays as it is.
  for (const std::string& d : drives) options.drives.emplace_back(static_cast<char>(d[0] & ~0x20), d.substr(2));
  if (!clock.empty()) {
    LocalTime t;
    // Cannot fail here, since the check above accepted the same text.
    Clock::parse(clock, t);
    options.clock = t;
  }
  return true;
}

// Must follow load_program_image, because the scan cache is set up over the line table as loaded.
// It also sets the file open mode that holds from then on.
void reset_interpreter(Runtime& rt) {
  Interp& in = rt.in;
  rt.start.file_open_mode = 2;
  in.scan_cache.reset(in.lines.data.data(), in.lines.data.size(), in.lines.count);
  ++in.decl_epoch;
}

// Every end of a run after the start-up options, including the normal one through end_program(rt,
// 0), arrives at the catch. There the UI is closed and the host flushed before the exit code is
// returned. The drive error return above skips that.
int run_program(Runtime& rt, const Options& options) {
  try {
    // The program name is converted too, since it is the first word of command.
    for (const std::string& a : options.command) rt.start.arguments.push_back(cp1252::from_utf8(a));
    rt.start.long_name_mode = -1;
    if (options.clock) rt.clock.fixed = options.clock;
    if (!options.drives.empty()) {
      std::string error;
      if (!configure_drives(rt, options.drives, error)) {
        std::fprintf(stderr, "veskar: %s\n", error.c_str());
        return 2;
      }
    }
    rt.in.cache_enabled = !options.no_cache;
    ports(rt).trace = options.trace_ports;
    // Port N goes to slot N - 1, so COM1 is slot 0.
    for (const auto& [n, device] : options.com_ports) serial_ports(rt).devices[static_cast<size_t>(n - 1)] = device;
    programs(rt).headless = options.headless;
    if (!options.odbc_library.empty()) sql_state(rt).library = options.odbc_library;
    // The recordings are written at the end of the run, whatever folder the
    // program is in then.
    if (!options.audio_out.empty()) sound_state(rt).out.audio_path = dos::absolute_host_path(options.audio_out);
    if (!options.midi_out.empty()) sound_state(rt).out.midi_path = dos::absolute_host_path(options.midi_out);
    if (!options.print_to.empty()) printing(rt).print_to = dos::absolute_host_path(options.print_to);
    // Stays read-only until reset_interpreter sets mode 2 after loading.
    rt.start.file_open_mode = 0;  // read only while the image is read
    // read_program picks and reads the image first; loading then fills the line table that
    // reset_interpreter needs.
    load_program_image(rt, read_program(rt, options));
    reset_interpreter(rt);
    load_number_separators(rt);
    run_statement_loop(rt);
    end_program(rt, 0);
  } catch (const ProgramEnd& end) {
    // Closing the UI comes before the flush, so any output it produces still reaches the host.
    close_ui(rt);
    rt.host->flush();
    return end.exit_code;
  }
}

}  // namespace vk
