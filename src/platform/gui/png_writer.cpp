// PNG output: signature, IHDR, one zlib-compressed IDAT (filter 0 rows of
// RGB bytes) and IEND, each chunk with its CRC.
#include "platform/gui/png_writer.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace vk::gui {
namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The length counts only the data, while the CRC covers the type and the data. `start` marks where
// the type begins, after the length.
void chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool write_png(const Surface& s, const std::string& path, std::string& error) {
  if (s.width <= 0 || s.height <= 0) {
    error = "the image is empty";
    return false;
  }
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(s.height) * (static_cast<size_t>(s.width) * 3 + 1));
  // Each row starts with filter byte 0 (none), then R, G, B for each pixel from bits 16-23, 8-15
  // and 0-7, with the top byte dropped. For example, 0x00FF8000 becomes FF 80 00.
  for (int y = 0; y < s.height; ++y) {
    raw.push_back(0);
    const uint32_t* row = s.row(y);
    for (int x = 0; x < s.width; ++x) {
      raw.push_back(static_cast<uint8_t>(row[x] >> 16));
      raw.push_back(static_cast<uint8_t>(row[x] >> 8));
      raw.push_back(static_cast<uint8_t>(row[x]));
    }
  }
  // compressBound gives the worst-case size. compress2 (level 6) replaces packed_size with the
  // real length, and the buffer is then cut to that length.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
    error = "compression failed";
    return false;
  }
  packed.resize(packed_size);
  // The PNG signature comes first, then the IHDR, IDAT and IEND chunks in the order the format
  // requires.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> header;
  put32(header, static_cast<uint32_t>(s.width));
  put32(header, static_cast<uint32_t>(s.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", {});
  // The whole image is built in memory before the file is opened. The file is closed on every
  // return, and a short write counts as failure.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f || std::fwrite(png.data(), 1, png.size(), f.get()) != png.size()) {
    error = "cannot write the file";
    return false;
  }
  return true;
}

}  // namespace vk::gui
