// SPDX-License-Identifier: MIT
// make_icon SIZE OUT.png: the program's airplane icon drawn at SIZE x SIZE
// pixels from the same art as its icon resource, written as a PNG file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "png_writer.h"
#include "res/icon_art.h"

namespace {

icons::PaletteImage airplane(int size) {
  icons::PaletteImage image;
  image.width = size;
  image.height = size;
  for (const res::Rgb& colour : res::icon_palette())
    image.palette.push_back({colour.red, colour.green, colour.blue});
  image.pixels = res::draw_airplane(size);
  image.transparent = 0;  // the art's clear index
  return image;
}

bool write_file(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon SIZE OUT.png\n");
    return 2;
  }
  char* end = nullptr;
  const long size = std::strtol(argv[1], &end, 10);
  if (end == argv[1] || *end != '\0' || size < 1 || size > icons::kMaxSide) {
    std::fprintf(stderr, "make_icon: the size must be 1 to %d pixels, not \"%s\"\n",
                 icons::kMaxSide, argv[1]);
    return 2;
  }
  const std::vector<std::uint8_t> png = icons::encode_png(airplane(static_cast<int>(size)));
  if (png.empty() || !write_file(argv[2], png)) {
    std::fprintf(stderr, "make_icon: could not write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
