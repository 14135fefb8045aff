// SPDX-License-Identifier: MIT
#include "bmp_writer.h"

#include <fstream>

namespace pictures {

namespace {

// Builds a BMP file in memory and saves it. encode_bmp24 writes the two headers and then the rows,
// using put16 and put32 for the little-endian numbers the format requires; write_file stores the
// finished bytes in one go.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> encode_bmp24(const Canvas& canvas) {
  constexpr std::uint32_t kHeaders = 14 + 40;
  const auto width = static_cast<std::uint32_t>(canvas.width());
  const auto height = static_cast<std::uint32_t>(canvas.height());
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored as 16.
  const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
  const std::uint32_t image = stride * height;

  std::vector<std::uint8_t> out;
  out.reserve(kHeaders + image);
  out.push_back('B');
  out.push_back('M');
  put32(out, kHeaders + image);
  put32(out, 0);  // reserved
  // The pixels start right after the headers, since 24-bit images carry no palette.
  put32(out, kHeaders);
  put32(out, 40);  // BITMAPINFOHEADER
  put32(out, width);
  put32(out, height);  // positive: bottom row first
  put16(out, 1);       // planes
  put16(out, 24);
  put32(out, 0);  // BI_RGB
  put32(out, image);
  put32(out, 2835);  // 72 dpi
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  for (int y = canvas.height() - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Rgb c = canvas.at(x, y);
      // BMP stores a pixel as blue, green, red.
      out.push_back(c.blue);
      out.push_back(c.green);
      out.push_back(c.red);
    }
    for (std::uint32_t pad = width * 3; pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so an error in the last write shows in the state tested next.
  file.close();
  return static_cast<bool>(file);
}

}  // namespace pictures
