// SPDX-License-Identifier: MIT
// The resource table of the USER test binary: it replaces the empty default
// that the platform gives an executable without resources.
#include "test_resources.h"

#include <windows.h>

#include "platform/win32/resources.h"

namespace user_test {
namespace {

// The helpers write little-endian values into a byte vector, and the three builders use them to
// lay out icon images, icon groups and string blocks the way a resource section stores them.
// module_resources builds each piece once, on its first call, and returns a table that joins them
// by type and id. Group entries refer to images by number, and strings are found by block number
// and slot, so the ids in the table and those inside the data must agree. Some entries are broken
// on purpose to exercise the loaders' failure paths.
void put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The low half goes first, so 40 is written as 28 00 00 00.
void put32(Bytes& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Rows are padded to whole 32-bit units. 32 pixels of 4 bits give 16 bytes, and 16 pixels of 1 bit
// need 2 bytes but take 4.
std::size_t stride(int width, int bits) {
  return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
}

}  // namespace

Bytes build_icon_image(const IconImageRecipe& recipe) {
  Bytes out;
  // 40 is the size of the bitmap header itself, up to the start of the palette.
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(recipe.width));
  // The height covers the colour rows and the mask rows together, so a 32-pixel icon states 64.
  put32(out, static_cast<std::uint32_t>(recipe.height * 2));
  put16(out, 1);
  put16(out, static_cast<std::uint32_t>(recipe.bits));
  put32(out, BI_RGB);
  for (int i = 0; i < 3; ++i) put32(out, 0);  // image size, resolution
  // A palette shorter than the depth allows says how many entries it holds.
  const bool short_palette =
      recipe.bits <= 8 && recipe.palette.size() < (std::size_t{1} << recipe.bits);
  // Zero stands for the full palette of the depth. Three colours at 4 bits are fewer than 16, so 3
  // is written; without it a reader would take pixel data for colours.
  put32(out, short_palette ? static_cast<std::uint32_t>(recipe.palette.size()) : 0);
  put32(out, 0);
  // Palette entries are stored blue, green, red and a zero byte, so 0xFF0000 becomes 00 00 FF 00.
  for (std::uint32_t rgb : recipe.palette) {
    out.push_back(static_cast<std::uint8_t>(rgb));
    out.push_back(static_cast<std::uint8_t>(rgb >> 8));
    out.push_back(static_cast<std::uint8_t>(rgb >> 16));
    out.push_back(0);
  }
  const std::size_t colour_stride = stride(recipe.width, recipe.bits);
  for (int y = recipe.height - 1; y >= 0; --y) {
    // Starting from zeros gives the padding its value and lets packed pixels be merged in with OR.
    Bytes row(colour_stride, 0);
    for (int x = 0; x < recipe.width; ++x) {
      const std::uint32_t v = recipe.colour(x, y);
      const auto ux = static_cast<std::size_t>(x);
      switch (recipe.bits) {
        case 1:
        case 4:
        case 8: {
          // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
          // 0, both in byte 0. The index must fit the depth, or it would spill into its neighbour.
          const std::size_t bit = ux * static_cast<std::size_t>(recipe.bits);
          const unsigned shift =
              8 - static_cast<unsigned>(recipe.bits) - static_cast<unsigned>(bit % 8);
          row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | (v << shift));
          break;
        }
        case 16:
          row[ux * 2] = static_cast<std::uint8_t>(v);
          row[ux * 2 + 1] = static_cast<std::uint8_t>(v >> 8);
          break;
        case 24:
          row[ux * 3] = static_cast<std::uint8_t>(v);
          row[ux * 3 + 1] = static_cast<std::uint8_t>(v >> 8);
          row[ux * 3 + 2] = static_cast<std::uint8_t>(v >> 16);
          break;
        default:
          for (int b = 0; b < 4; ++b)
            row[ux * 4 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(v >> (8 * b));
          break;
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  const std::size_t mask_stride = stride(recipe.width, 1);
  // The mask has one bit per pixel at any colour depth, and a set bit means see-through. Four
  // transparent left columns make the first byte 0xF0. Without a transparent function the mask
  // stays zero and the icon is opaque.
  for (int y = recipe.height - 1; y >= 0; --y) {
    Bytes row(mask_stride, 0);
    for (int x = 0; x < recipe.width; ++x)
      if (recipe.transparent && recipe.transparent(x, y))
        row[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

Bytes build_icon_group(const std::vector<IconGroupEntry>& entries) {
  Bytes out;
  put16(out, 0);
  put16(out, 1);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  for (const IconGroupEntry& e : entries) {
    // The field is one byte, so 256 cannot be stored and is written as 0.
    out.push_back(static_cast<std::uint8_t>(e.width == 256 ? 0 : e.width));
    out.push_back(static_cast<std::uint8_t>(e.height == 256 ? 0 : e.height));
    // The colour count is 16 for 4 bits. From 8 bits on it would not fit the byte, and 0 is
    // written.
    out.push_back(e.bits <= 4 ? static_cast<std::uint8_t>(1u << e.bits) : 0);
    out.push_back(0);
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(e.bits));
    // The image's byte count is left at 0, so a loader has to go by the size of the image resource
    // itself.
    put32(out, 0);
    put16(out, e.id);
  }
  return out;
}

// A string has no id or terminator here, only its position and a count, so empty slots must still
// be written to keep later ones in place. The count is in UTF-16 units, a surrogate pair being
// two. Strings after the sixteenth are ignored.
Bytes build_string_block(const std::vector<std::u16string>& strings) {
  Bytes out;
  for (std::size_t i = 0; i < 16; ++i) {
    const std::u16string text = i < strings.size() ? strings[i] : std::u16string();
    put16(out, static_cast<std::uint32_t>(text.size()));
    for (char16_t unit : text) put16(out, unit);
  }
  return out;
}

}  // namespace user_test

namespace platform::win32 {

// The data is static because the returned span only points at the table, which must outlive the
// call.
std::span<const Resource> module_resources() {
  using namespace user_test;
  static const Bytes small_blue =
      build_icon_image({16, 16, 4, {0x000000, 0x0000FF}, [](int, int) { return 1u; }, nullptr});
  // Top half red, bottom half green, the four left columns see-through.
  static const Bytes large = build_icon_image({32,
                                               32,
                                               4,
                                               {0x000000, 0xFF0000, 0x00FF00},
                                               [](int, int y) { return y < 16 ? 1u : 2u; },
                                               [](int x, int) { return x < 4; }});
  // Exactly the header is kept, so it still promises 32x64 pixels with no palette or rows behind
  // it. It copies from large and has to be built after it.
  static const Bytes broken = Bytes(large.begin(), large.begin() + 40);
  static const Bytes group = build_icon_group({{16, 16, 4, 1}, {32, 32, 4, 2}});
  // No image numbered 9 is in the table.
  static const Bytes group_missing = build_icon_group({{32, 32, 4, 9}});
  static const Bytes group_broken = build_icon_group({{32, 32, 4, 3}});
  static const Bytes cursor_group = build_icon_group({{32, 32, 1, 5}});

  // Block 9 holds ids 128 to 143, from 128 / 16 + 1; the two strings land in slots 0 and 3.
  static const Bytes strings9 = [] {
    std::vector<std::u16string> block(16);
    block[kHelloString % 16] = u"Hello, world";
    block[(kHelloString + 3) % 16] = u"x";
    return build_string_block(block);
  }();
  // Ids 57344 and 57345 share block 3585, at slots 0 and 1.
  static const Bytes strings3585 = [] {
    std::vector<std::u16string> block(16);
    block[0] = u"Application";
    block[kAccentString % 16] = u"Caf\u00e9 \U0001F600!";
    return build_string_block(block);
  }();
  // The first string claims far more units than the block holds.
  static const Bytes damaged = {0xF4, 0x01, 'a', 0};

  // The first three names are the numbers the groups refer to. String blocks are named by id / 16
  // + 1, so the damaged one is block 11, whose first count reads 0x01F4, or 500 units, with only
  // one present.
  static const Resource table[] = {
      {RT_ICON, MAKEINTRESOURCE(1), small_blue},
      {RT_ICON, MAKEINTRESOURCE(2), large},
      {RT_ICON, MAKEINTRESOURCE(3), broken},
      {RT_GROUP_ICON, MAKEINTRESOURCE(kIcon), group},
      {RT_GROUP_ICON, MAKEINTRESOURCE(kIconMissingImage), group_missing},
      {RT_GROUP_ICON, MAKEINTRESOURCE(kIconBrokenImage), group_broken},
      {RT_GROUP_CURSOR, MAKEINTRESOURCE(kCursor), cursor_group},
      {RT_STRING, MAKEINTRESOURCE(kHelloString / 16 + 1), strings9},
      {RT_STRING, MAKEINTRESOURCE(kAccentString / 16 + 1), strings3585},
      {RT_STRING, MAKEINTRESOURCE(kDamagedBlockString / 16 + 1), damaged},
  };
  return table;
}

}  // namespace platform::win32
