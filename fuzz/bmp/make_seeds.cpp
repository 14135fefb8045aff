// SPDX-License-Identifier: MIT
// Writes a starting corpus for bmp_fuzz: one small valid file of each header
// kind, depth and compression. Usage: bmp_fuzz_seeds <directory>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/support/bmp_builder.h"

namespace {

using test_support::BmpBuilder;
using test_support::BmpColor;
using test_support::BmpHeader;

// The products wrap modulo 256 (entry 7 gives 7 * 37 = 259, stored as 3), but the third channel is
// i itself, so tables of up to 256 entries hold no duplicates.
std::vector<BmpColor> colours(std::size_t n) {
  std::vector<BmpColor> out;
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back({static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 91),
                   static_cast<std::uint8_t>(i)});
  }
  return out;
}

// Appends to the caller's builder and returns that same object, so b must outlive the result.
// bytes_per_row counts pixel bytes without row padding.
BmpBuilder& rows(BmpBuilder& b, std::size_t bytes_per_row, std::size_t count) {
  for (std::size_t y = 0; y < count; ++y) {
    std::vector<std::uint8_t> row(bytes_per_row);
    for (std::size_t x = 0; x < bytes_per_row; ++x)
      row[x] = static_cast<std::uint8_t>(x * 13 + y * 7);
    b.row(std::move(row));
  }
  return b;
}

// Each name becomes a file name in main, so names must stay unique or a later seed overwrites an
// earlier one.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
  // Takes the builder by value, so the caller's b stays usable for the bit-field variant.
  auto add = [&out](std::string name, BmpBuilder b) {
    out.emplace_back(std::move(name), b.build());
  };
  const std::pair<const char*, BmpHeader> kinds[] = {
      {"core", BmpHeader::kCore}, {"info", BmpHeader::kInfo}, {"v2", BmpHeader::kV2},
      {"v3", BmpHeader::kV3},     {"v4", BmpHeader::kV4},     {"v5", BmpHeader::kV5}};
  for (const auto& [kind_name, kind] : kinds) {
    for (std::uint16_t bits : {1, 2, 4, 8, 16, 24, 32}) {
      const bool core = kind == BmpHeader::kCore;
      // The decoder refuses these depths under a core header.
      if (core && (bits == 2 || bits == 16 || bits == 32)) continue;
      BmpBuilder b;
      b.header(kind).size(5, 3).bits(bits);
      // A core header stores no colour count, so its table must be full. The others get a shorter
      // one where they can, such as 9 of 16 entries at 4 bits, so some pixels index past its end.
      if (bits <= 8) b.palette(colours(core ? (1u << bits) : (1u << bits) / 2 + 1));
      // Rounds up to whole bytes: five 4-bit pixels are 20 bits, hence 3 bytes.
      rows(b, (5 * bits + 7) / 8, 3);
      add(std::string(kind_name) + "_" + std::to_string(bits), b);
      if (!core && (bits == 16 || bits == 32)) {
        BmpBuilder f = b;
        f.compression(test_support::kBiBitfields);
        // 5-6-5 differs from the 5-5-5 default, and 10-bit channels exceed the 8 bits a widening
        // table covers.
        f.masks(bits == 16 ? 0xF800 : 0x3FF00000, bits == 16 ? 0x07E0 : 0x000FFC00,
                bits == 16 ? 0x001F : 0x3FF);
        add(std::string(kind_name) + "_" + std::to_string(bits) + "_bitfields", f);
      }
    }
  }
  BmpBuilder top;
  top.size(3, 2).bits(24).top_down();
  add("info_24_top_down", rows(top, 9, 2));
  // A run of 3, a literal of 3 with its pad byte, end of line, a delta of (1, 1), a run of 2, end
  // of bitmap. The delta skips the middle row and lands at column 1 of the last.
  add("rle8", BmpBuilder{}
                  .size(6, 3)
                  .bits(8)
                  .compression(test_support::kBiRle8)
                  .palette(colours(4))
                  .raw_pixels({3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 1, 1, 2, 2, 0, 1}));
  add("rle4", BmpBuilder{}
                  .size(6, 3)
                  .bits(4)
                  .compression(test_support::kBiRle4)
                  .palette(colours(4))
                  .raw_pixels({3, 0x12, 0, 3, 0x12, 0x30, 0, 0, 0, 2, 1, 1, 2, 0x33, 0, 1}));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
    return 2;
  }
  std::error_code error;
  // The error is not checked here; an unusable directory shows up when the first file fails to
  // open.
  std::filesystem::create_directories(argv[1], error);
  for (const auto& [name, bytes] : seeds()) {
    const std::string path = std::string(argv[1]) + "/" + name + ".bmp";
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
