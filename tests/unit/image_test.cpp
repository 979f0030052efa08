// Loading program images: header check, scrambling, limits and damaged
// records, each ending with its box and exit code 1.
#include <gtest/gtest.h>

#include "harness.h"
#include "platform/text/cp1252.h"
#include "runtime/image_format.h"
#include "runtime/program_image.h"

namespace vk {
namespace {

using test::Harness;

// Builds one image record: a length byte, then the line's bytes each XORed with `key`, so key 0
// leaves them plain. The length goes through a char cast, so only lines under 256 bytes fit; the
// length-255 cases below are built by hand.
std::string record(const std::string& line, uint8_t key = 0) {
  std::string r(1, static_cast<char>(line.size()));
  for (char c : line) r += static_cast<char>(c ^ key);
  return r;
}

struct LoadResult {
  // Stays -1 only when load_program_image returns without throwing ProgramEnd.
  int exit_code;  // -1: loaded
  std::string box;
  std::vector<std::string> lines;
};

// Runs the loader on a fresh harness and reports the exit code, the first box's text and every
// loaded line. An offset past the end is clamped to the size and gives an empty image. Each box is
// also checked for the runtime's caption.
LoadResult load(const std::string& bytes, uint32_t offset = 0) {
  Harness h;
  const std::vector<uint8_t> image(bytes.begin() + std::min<size_t>(offset, bytes.size()), bytes.end());
  LoadResult res{-1, "", {}};
  try {
    load_program_image(h.rt, image);
  } catch (const ProgramEnd& e) {
    res.exit_code = e.exit_code;
  }
  if (!h.host.boxes.empty()) {
    EXPECT_EQ(cp1252::to_utf8(h.host.boxes[0].caption), "V E S K A R ²");
    res.box = cp1252::to_utf8(h.host.boxes[0].text);
  }
  // Program lines are numbered from 1 up to count.
  for (int n = 1; n <= h.rt.in.lines.count; ++n) res.lines.emplace_back(h.rt.in.lines.line(n).view());
  return res;
}

TEST(ImageLoader, PlainAndScrambled) {
  const std::string plain = image::make_header() + record("\xA2\"a\"") + record("'");
  auto r = load(plain);
  EXPECT_EQ(r.exit_code, -1);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"\xA2\"a\"", "'"}));

  // A pair of one blank and one other byte also scrambles; the key holds the
  // blank's bits. Length bytes are stored plain.
  const uint8_t key = image::scramble_key(' ', 'A');
  EXPECT_EQ(key, 0x61);
  r = load(image::make_header(' ', 'A') + record("\xA2\"a\"", key));
  EXPECT_EQ(r.lines, (std::vector<std::string>{"\xA2\"a\""}));

  // An image inside another file starts at its offset.
  r = load(std::string(100, 'x') + plain, 100);
  EXPECT_EQ(r.lines.size(), 2u);
}

TEST(ImageLoader, DamagedImages) {
  const std::string h = image::make_header();
  std::string wrong_digit = h;
  // Byte 11 is the last byte of the 12-byte magic that the "wrong magic" case replaces, so only
  // that digit differs.
  wrong_digit[11] = '2';
  struct Case {
    std::string name, bytes, box;
  } cases[] = {
      {"wrong magic", "\x20XYZ-VESKAR3" + h.substr(12), "Keine VESKAR² Datei!"},
      {"other version digit", wrong_digit, "Keine VESKAR² Datei!"},
      {"header cut short", h.substr(0, 20), "Keine VESKAR² Datei!"},
      {"record cut short", h + record("\xA2\"abc\"").substr(0, 4), "Programmdatei fehlerhaft!"},
      {"length byte alone", h + "\x05", "Programmdatei fehlerhaft!"},
      {"record of length 0", h + std::string(1, '\0'), "Programmdatei fehlerhaft!"},
      {"length 255", h + "\xFF" + std::string(255, 'x'), "Zeile zu lang (max. 254 Zeichen)!"},
      {"length 255 cut short", h + "\xFF" + std::string(10, 'x'), "Programmdatei fehlerhaft!"},
  };
  // Every damaged image must stop the load with exit code 1 and exactly the box text given.
  for (const auto& c : cases) {
    const auto r = load(c.bytes);
    EXPECT_EQ(r.exit_code, 1) << c.name;
    EXPECT_EQ(r.box, c.box) << c.name;
  }
  // 254 bytes is the longest line accepted; a complete 255-byte record gets its own box, a
  // truncated one the damaged-file box.
  EXPECT_EQ(load(h + record(std::string(254, '\''))).exit_code, -1);
}

TEST(ImageLoader, LineLimit) {
  std::string img = image::make_header();
  // 16382 one-byte records load in full; the next record ends the load with exit code 1 and the
  // box.
  for (int i = 0; i < 16382; ++i) img += record("'");
  EXPECT_EQ(load(img).lines.size(), 16382u);
  img += record("'");
  const auto r = load(img);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.box, "Nur 9999 Zeilen sind erlaubt!");
}

}  // namespace
}  // namespace vk
