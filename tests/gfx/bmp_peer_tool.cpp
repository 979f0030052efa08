// The BMP reader and writer for check_bmp.py: "write BITS FILE" writes a
// sample picture at a depth, "read FILE" decodes a file; both print the
// width, height, bits and every pixel (RRGGBB, rows top-down).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "gfx/bmp_file.h"

using namespace vk::gfx;

namespace {

void print(const Picture& p, int bits) {
  std::printf("%d %d %d\n", p.width, p.height, bits);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) std::printf("%s%06x", x ? " " : "", p.at(x, y) & 0xFFFFFFu);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "write" && argc == 4) {
    const int bits = std::atoi(argv[2]);
    const std::vector<uint32_t> pal = standard_palette(bits);
    Picture p(13, 7);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const uint32_t c = bits == 24 ? static_cast<uint32_t>(x * 19 << 16 | y * 37 << 8 | (x * y * 11 & 255))
                                      : pal[static_cast<size_t>(x * 5 + y * 3) % pal.size()];
        p.at(x, y) = 0xFF000000u | c;
      }
    const std::string file = encode_bmp(p, bits, pal);
    std::ofstream(argv[3], std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
    print(p, bits);
    return 0;
  }
  if (cmd == "read" && argc == 3) {
    std::ifstream in(argv[2], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto image = decode_bmp(bytes);
    if (!image) {
      std::printf("refused\n");
      return 1;
    }
    print(image->picture, image->bits);
    return 0;
  }
  std::fprintf(stderr, "usage: bmp_peer_tool write BITS FILE | read FILE\n");
  return 2;
}
