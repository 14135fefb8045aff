// SPDX-License-Identifier: MIT
// The icon parser on its own: which image a group picks, what each depth
// decodes to, and refusals of damaged bytes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "icon_format.h"
#include "test_resources.h"

namespace user_test {
namespace {

using platform::win32::user::decode_icon_image;
using platform::win32::user::pick_icon_image;

// Feeds the icon parser bytes built in memory and checks its two steps separately: picking an
// image id from a group directory, and decoding one image to ARGB pixels. Recipes describe a
// picture by size, depth, palette and two functions, one for pixel values and one for the mask, so
// the same picture can be stored at several depths. The refusal tests start from good bytes and
// spoil them, expecting a result that is not ok() each time. A result's value() is read only after
// ok() has been asserted.
struct PickCase {
  const char* what;
  std::vector<IconGroupEntry> entries;
  std::uint16_t expected;
};

TEST(IconGroup, PicksTheImageClosestTo32PixelsThenTheDeepest) {
  // The last number of an entry is its id, the answer expected. Sizes 16, 48 and 24 lie 16, 16 and
  // 8 away from 32, so the third wins. In the 256 case, a size byte of 0 read literally would be
  // 32 away, the same as 64, and its greater depth would win; read as 256 it is 224 away and
  // loses.
  const PickCase cases[] = {
      {"exact size wins", {{16, 16, 32, 1}, {32, 32, 4, 2}, {48, 48, 32, 3}}, 2},
      {"deeper among equals", {{32, 32, 4, 1}, {32, 32, 32, 2}, {32, 32, 8, 3}}, 2},
      {"closest when none fits", {{16, 16, 8, 1}, {48, 48, 8, 2}, {24, 24, 8, 3}}, 3},
      {"a zero byte means 256", {{256, 256, 32, 1}, {64, 64, 4, 2}}, 2},
      {"a single image", {{16, 16, 4, 7}}, 7},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto id = pick_icon_image(build_icon_group(c.entries), 32);
    ASSERT_TRUE(id.ok()) << id.error().reason;
    EXPECT_EQ(id.value(), c.expected);
  }
}

TEST(IconGroup, DamagedDirectoriesAreRefused) {
  const Bytes good = build_icon_group({{32, 32, 4, 1}, {16, 16, 4, 2}});
  Bytes wrong_type = good;
  // The directory starts with three 16-bit little-endian fields. Byte 2 is the low byte of the
  // type and byte 4 that of the image count.
  wrong_type[2] = 2;  // a cursor group
  Bytes empty_group = good;
  empty_group[4] = 0;
  // Five bytes are one short of the six-byte header, and dropping the final byte cuts into the
  // last entry.
  const Bytes cases[] = {
      {},
      Bytes(good.begin(), good.begin() + 5),
      Bytes(good.begin(), good.end() - 1),
      wrong_type,
      empty_group,
  };
  for (const Bytes& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    EXPECT_FALSE(pick_icon_image(bytes, 32).ok());
  }
}

TEST(IconImage, EachDepthDecodesToTheSameColours) {
  // Left half red, right half blue, the bottom row see-through.
  auto half = [](int x, int) { return x < 4; };
  auto bottom = [](int, int y) { return y == 3; };
  const std::uint32_t red = 0xFF0000, blue = 0x0000FF;
  // The palettes put red and blue at different indices, so a decoder that mixed up indices would
  // show it. At 16 bits a pixel has five bits per colour: 0x7C00 is full red and 0x001F full blue.
  const IconImageRecipe recipes[] = {
      {8, 4, 1, {red, blue}, [&](int x, int y) { return half(x, y) ? 0u : 1u; }, bottom},
      {8, 4, 4, {0, red, blue}, [&](int x, int y) { return half(x, y) ? 1u : 2u; }, bottom},
      {8, 4, 8, {0, 0, red, 0, blue}, [&](int x, int y) { return half(x, y) ? 2u : 4u; }, bottom},
      {8, 4, 16, {}, [&](int x, int y) { return half(x, y) ? 0x7C00u : 0x001Fu; }, bottom},
      {8, 4, 24, {}, [&](int x, int y) { return half(x, y) ? red : blue; }, bottom},
  };
  for (const IconImageRecipe& recipe : recipes) {
    SCOPED_TRACE(recipe.bits);
    const auto picture = decode_icon_image(build_icon_image(recipe));
    ASSERT_TRUE(picture.ok()) << picture.error().reason;
    ASSERT_EQ(picture.value().width, 8);
    ASSERT_EQ(picture.value().height, 4);
    // Pixels are stored from the top row down, at y * width + x. Index 2 * 8 + 3 = 19 is the last
    // red pixel of the third row, the lowest one not masked. Masked pixels become 0 altogether,
    // colour included.
    const auto& argb = picture.value().argb;
    EXPECT_EQ(argb[0], 0xFFFF0000u);
    EXPECT_EQ(argb[7], 0xFF0000FFu);
    EXPECT_EQ(argb[2 * 8 + 3], 0xFFFF0000u);
    EXPECT_EQ(argb[2 * 8 + 4], 0xFF0000FFu);
    EXPECT_EQ(argb[3 * 8 + 0], 0u);  // masked out
    EXPECT_EQ(argb[3 * 8 + 7], 0u);
  }
}

TEST(IconImage, AnAlphaChannelOverridesTheMask) {
  const IconImageRecipe recipe{2,
                               2,
                               32,
                               {},
                               [](int x, int) { return x == 0 ? 0x80102030u : 0xFF405060u; },
                               [](int, int) { return true; }};
  const auto picture = decode_icon_image(build_icon_image(recipe));
  ASSERT_TRUE(picture.ok());
  // The mask covers both pixels, yet their values come through unchanged, partial alpha included,
  // because the image carries alpha of its own.
  EXPECT_EQ(picture.value().argb[0], 0x80102030u);
  EXPECT_EQ(picture.value().argb[1], 0xFF405060u);

  // Without any alpha, the mask decides.
  const IconImageRecipe flat{
      2, 1, 32, {}, [](int, int) { return 0x00405060u; }, [](int x, int) { return x == 1; }};
  const auto masked = decode_icon_image(build_icon_image(flat));
  ASSERT_TRUE(masked.ok());
  // With every alpha byte zero, the unmasked pixel is made opaque and the masked one becomes 0.
  EXPECT_EQ(masked.value().argb[0], 0xFF405060u);
  EXPECT_EQ(masked.value().argb[1], 0u);
}

// One way to spoil a good image. The function changes the bytes in place and may also change their
// length.
struct Damage {
  const char* what;
  void (*spoil)(Bytes&);
};

// Overwrites four bytes, lowest first: 257 at offset 4 becomes 01 01 00 00. The buffer must
// already reach at + 4.
void put32_at(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The offsets are those of the 40-byte bitmap header: width at 4, height at 8, planes at 12, depth
// at 14, compression at 16 and palette size at 32. An icon's height counts the picture and its
// mask together, so it must be even, and 1026 stands for 513 rows. A depth of 4 allows 16 colours,
// so 17 is refused, and the palette ends at 40 + 16 * 4 = 104 bytes.
const Damage kDamage[] = {
    {"empty", [](Bytes& b) { b.clear(); }},
    {"header cut", [](Bytes& b) { b.resize(39); }},
    {"mask cut", [](Bytes& b) { b.pop_back(); }},
    {"header size too small", [](Bytes& b) { put32_at(b, 0, 12); }},
    {"header size past the end", [](Bytes& b) { put32_at(b, 0, 0x7FFFFFF0u); }},
    {"zero width", [](Bytes& b) { put32_at(b, 4, 0); }},
    {"negative width", [](Bytes& b) { put32_at(b, 4, 0xFFFFFFF8u); }},
    {"width beyond 256", [](Bytes& b) { put32_at(b, 4, 257); }},
    {"odd height", [](Bytes& b) { put32_at(b, 8, 7); }},
    {"top-down height", [](Bytes& b) { put32_at(b, 8, 0xFFFFFFF8u); }},
    {"height beyond 256", [](Bytes& b) { put32_at(b, 8, 1026); }},
    {"two planes", [](Bytes& b) { b[12] = 2; }},
    {"depth 2", [](Bytes& b) { b[14] = 2; }},
    {"depth 0", [](Bytes& b) { b[14] = 0; }},
    {"compressed", [](Bytes& b) { put32_at(b, 16, BI_RLE4); }},
    {"palette larger than the depth", [](Bytes& b) { put32_at(b, 32, 17); }},
    {"palette cut", [](Bytes& b) { b.resize(40 + 16 * 4 - 1); }},
    {"png", [](Bytes& b) { std::memcpy(b.data(), "\x89PNG", 4); }},
};

TEST(IconImage, DamagedImagesAreRefused) {
  IconImageRecipe recipe{8, 4, 4, {}, [](int x, int) { return x < 4 ? 1u : 2u; }, nullptr};
  // A full palette of 16 puts its end where the palette cut in the table expects it.
  recipe.palette.assign(16, 0x123456);
  const Bytes good = build_icon_image(recipe);
  // The unspoiled bytes must decode first, or the refusals below would prove nothing.
  ASSERT_TRUE(decode_icon_image(good).ok());
  for (const Damage& damage : kDamage) {
    SCOPED_TRACE(damage.what);
    Bytes bytes = good;
    damage.spoil(bytes);
    EXPECT_FALSE(decode_icon_image(bytes).ok());
  }
}

TEST(IconImage, APixelBeyondTheDeclaredPaletteIsRefused) {
  // Two colours declared and stored; the pixels use a third.
  const IconImageRecipe recipe{
      8, 4, 4, {0xFF0000, 0x00FF00}, [](int x, int) { return x < 4 ? 1u : 2u; }, nullptr};
  // Two colours allow indices 0 and 1, but the right half uses 2, which four bits can hold and the
  // palette cannot answer.
  Bytes bytes = build_icon_image(recipe);
  EXPECT_FALSE(decode_icon_image(bytes).ok());
  // The same picture within its palette decodes.
  const IconImageRecipe fits{
      8, 4, 4, {0xFF0000, 0x00FF00}, [](int x, int) { return x < 4 ? 0u : 1u; }, nullptr};
  bytes = build_icon_image(fits);
  const auto picture = decode_icon_image(bytes);
  ASSERT_TRUE(picture.ok()) << picture.error().reason;
  // Pixel 7 lies in the right half: index 1, green, and opaque.
  EXPECT_EQ(picture.value().argb[7], 0xFF00FF00u);
}

}  // namespace
}  // namespace user_test
