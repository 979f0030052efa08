// Command drivers: file reading, all-or-nothing file writing (temporary file,
// then rename) and the error report format shared by all commands.
#include "veskar_asm/commands.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/text/cp1252.h"
#include "veskar_asm/assembler.h"
#include "veskar_asm/bind.h"
#include "veskar_asm/image_file.h"
#include "veskar_asm/lister.h"
#include "veskar_asm/listing_text.h"

namespace vk::vasm {
namespace {

namespace fs = std::filesystem;

// An error that ends the command: reported as "where: message".
struct Failure {
  // `where` is a file path or an option name such as "--scramble"; run_command prints the two
  // joined by ": ".
  std::string where, message;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // errno still holds the reason the open failed when it is turned into text here.
  if (!in) throw Failure{path, std::string("cannot open: ") + std::strerror(errno)};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw Failure{path, "read error"};
  return std::move(bytes).str();
}

// The bytes go to a temporary file beside the target, which is renamed over it only after a
// complete write, so the target is never left half written.
void write_file(const std::string& path, const std::string& bytes, bool executable) {
  const std::string temp = path + ".veskar-asm-tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw Failure{path, std::string("cannot create: ") + std::strerror(errno)};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffer, so a write error that shows up only at flush is
    // caught here and the temporary file is removed.
    out.close();
    if (!out) {
      fs::remove(temp);
      throw Failure{path, "write error"};
    }
  }
  std::error_code ec;
  // Executables get mode rwxr-xr-x; if setting it fails, `ec` is set and the rename below is
  // skipped.
  if (executable)
    fs::permissions(temp, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec, ec);
  if (!ec) fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp);
    throw Failure{path, "cannot write: " + ec.message()};
  }
}

std::pair<char, char> header_pair(const std::string& scramble) {
  // An empty --scramble gives two blanks, the pair that ImageContents::scrambled treats as a plain
  // image.
  if (scramble.empty()) return {' ', ' '};
  // A UTF-8 argument is converted first, so two non-ASCII characters count as two bytes; for
  // example "Äb" is 3 bytes in UTF-8 and 2 in code page 1252.
  const std::string pair =
      cp1252::looks_like_utf8(scramble) ? cp1252::from_utf8(scramble) : scramble;
  if (pair.size() != 2) throw Failure{"--scramble", "needs exactly two characters"};
  return {pair[0], pair[1]};
}

// The image of a listing file, or nullopt after reporting its errors.
std::optional<std::string> assemble_file(const Options& o, std::ostream& err) {
  // The pair is checked before the listing is read, so a bad --scramble fails without any listing
  // errors being printed.
  const auto [a, b] = header_pair(o.scramble);
  const Assembly assembly = assemble_listing(read_file(o.input));
  for (const auto& e : assembly.errors) {
    err << o.input;
    if (e.line > 0) err << ':' << e.line;
    // Messages are in code page 1252 and are converted to UTF-8 for the terminal.
    err << ": " << cp1252::to_utf8(e.message) << '\n';
  }
  // Every error is printed first, and no image is produced if there was even one.
  if (!assembly.ok()) return std::nullopt;
  return write_image(assembly.lines, a, b);
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ea, eb;
  // weakly_canonical also resolves an output path that does not exist yet; if either path fails to
  // resolve, the files are treated as different.
  const fs::path pa = fs::weakly_canonical(a, ea), pb = fs::weakly_canonical(b, eb);
  return !ea && !eb && pa == pb;
}

int assemble(const Options& o, std::ostream& err) {
  std::string output = o.output;
  // The default output keeps the input's folder and stem, for example "game.vks" becomes
  // "game.VKC".
  if (output.empty()) output = fs::path(o.input).replace_extension(".VKC").string();
  if (same_file(output, o.input)) throw Failure{output, "the output would overwrite the input"};
  const auto image = assemble_file(o, err);
  if (!image) return 1;
  write_file(output, *image, false);
  return 0;
}

int list(const Options& o, std::ostream& out, std::ostream& err) {
  ImageContents image;
  try {
    image = read_image(read_file(o.input));
  } catch (const ImageError& e) {
    // Damage in one record is reported as FILE:LINE, anything else against the file alone.
    throw Failure{e.line > 0 ? o.input + ":" + std::to_string(e.line) : o.input, e.what()};
  }
  if (!o.output.empty() && same_file(o.output, o.input))
    throw Failure{o.output, "the output would overwrite the input"};
  const std::string listing = encode_listing(list_lines(image.lines));
  // The note goes to `err`, so standard output carries only the listing.
  if (image.scrambled())
    err << o.input << ": note: the image is scrambled with the header pair \""
        << cp1252::to_utf8(std::string(image.pair, 2)) << "\"; assemble the listing with --scramble "
        << cp1252::to_utf8(std::string(image.pair, 2)) << " to get it back\n";
  if (o.output.empty())
    out << listing;
  else
    write_file(o.output, listing, false);
  return 0;
}

int bind(const Options& o, std::ostream& err) {
  if (same_file(o.bind, o.input)) throw Failure{o.bind, "the output would overwrite the input"};
  const std::string runtime_path = o.runtime.empty() ? default_runtime_path().string() : o.runtime;
  // The runtime is read before assembling, so a missing runtime fails before any listing errors
  // are reported.
  const std::string runtime = read_file(runtime_path);
  const auto image = assemble_file(o, err);
  if (!image) return 1;
  std::string executable;
  try {
    executable = bind_executable(runtime, *image);
  } catch (const std::runtime_error& e) {
    // Binding errors concern the runtime, so they are reported against its path.
    throw Failure{runtime_path, e.what()};
  }
  write_file(o.bind, executable, true);
  return 0;
}

}  // namespace

int run_command(const Options& o, std::ostream& out, std::ostream& err) {
  try {
    // --list takes precedence over --bind; main's option rules keep them from being given
    // together.
    if (o.list) return list(o, out, err);
    if (!o.bind.empty()) return bind(o, err);
    return assemble(o, err);
  } catch (const Failure& f) {
    err << f.where << ": " << f.message << '\n';
    return 1;
  }
}

}  // namespace vk::vasm
