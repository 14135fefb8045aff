// SPDX-License-Identifier: MIT
// StretchBlt and BitBlt: format conversion, stretching, mirroring, clipping.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi_test_util.h"

namespace {

using gdi_test::Dib;
using gdi_test::Format;
using gdi_test::GdiTest;
using gdi_test::MemoryDc;
using gdi_test::quad;
using gdi_test::rgb565;
using gdi_test::Surface;
using gdi_test::TargetDc;

// The defaults describe an uncompressed format without masks or palette, so make_format(16) means
// 5-5-5.
Format make_format(std::uint16_t bits, std::uint32_t compression = BI_RGB,
                   std::array<std::uint32_t, 3> masks = {}, std::vector<RGBQUAD> palette = {}) {
  Format f;
  f.bits = bits;
  f.compression = compression;
  f.masks = masks;
  f.palette = std::move(palette);
  return f;
}

// A source row of two pixels and the two RGB565 words it must turn into. The pixels differ, so a
// swapped order or a wrong bit position shows.
struct ConversionCase {
  const char* name;
  Format source;
  std::vector<std::uint8_t> source_row;  // two pixels
  std::uint16_t first;
  std::uint16_t second;
};

using StretchToRgb565 = GdiTest;

TEST_F(StretchToRgb565, EverySourceFormatConvertsExactly) {
  const std::vector<RGBQUAD> five = {quad(0, 0, 0), quad(255, 0, 0), quad(0, 255, 0),
                                     quad(0, 0, 255), quad(255, 255, 255)};
  // Narrowing keeps the top bits: (16, 32, 64) gives 2 << 11 | 8 << 5 | 8 = 0x1108. Coming from
  // 5-5-5, green is widened to 8 bits before it is narrowed: 16 becomes 132, and 132 >> 2 = 33
  // gives 0x0420, not 0x0400. The byte 0x24 holds index 2 in its high nibble and 4 in its low one,
  // so green comes before white.
  const ConversionCase cases[] = {
      {"1 bit",
       make_format(1, BI_RGB, {}, {quad(255, 0, 0), quad(0, 0, 255)}),
       {0x40},
       0xF800,
       0x001F},
      {"4 bits", make_format(4, BI_RGB, {}, five), {0x24}, 0x07E0, 0xFFFF},
      {"8 bits",
       make_format(8, BI_RGB, {}, {quad(0, 0, 0), quad(16, 32, 64), quad(255, 255, 0)}),
       {1, 2},
       0x1108,
       0xFFE0},
      {"16 bits 5-5-5", make_format(16), {0x00, 0x7C, 0x00, 0x02}, 0xF800, 0x0420},
      {"16 bits 5-6-5 as is",
       make_format(16, BI_BITFIELDS, gdi_test::kRgb565),
       {0x34, 0x12, 0xCD, 0xAB},
       0x1234,
       0xABCD},
      {"24 bits", make_format(24), {3, 130, 255, 8, 4, 248}, 0xFC00, 0xF821},
      {"32 bits",
       make_format(32),
       {0x03, 0x80, 0xFF, 0x00, 0x56, 0x34, 0x12, 0x00},
       0xFC00,
       0x11AA},
      {"32 bits, red low",
       make_format(32, BI_BITFIELDS, {0xFF, 0xFF00, 0xFF0000}),
       {0x12, 0x34, 0x56, 0x00, 0xFF, 0x80, 0x03, 0x00},
       0x11AA,
       0xFC00},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Dib dib(2, 1, c.source);
    ASSERT_NE(dib.get(), nullptr);
    // Fills only the pixel bytes the case lists; the DIB's rows are padded to four bytes.
    std::memcpy(dib.row(0), c.source_row.data(), c.source_row.size());
    MemoryDc source(dib.get());
    Surface surface(2, 1, 16, gdi_test::kRgb565);
    TargetDc target(surface.target);
    // Source and destination extents are equal, so only the format conversion is exercised.
    ASSERT_EQ(StretchBlt(target.get(), 0, 0, 2, 1, source.get(), 0, 0, 2, 1, SRCCOPY), TRUE);
    EXPECT_EQ(surface.word(0, 0), c.first);
    EXPECT_EQ(surface.word(1, 0), c.second);
  }
}

TEST_F(StretchToRgb565, WideBottomUpPictureCopiesEveryPixelInPlace) {
  // Wider than one internal span, so span edges are crossed.
  constexpr int kWidth = 301;
  // Three rows with y mixed into blue help to tell rows apart. At x = 1 blue is 7, 8 and 9, which
  // narrow to 0, 1 and 1, so taking row 0 for row 1 is noticed.
  constexpr int kHeight = 3;
  Dib dib(kWidth, kHeight, make_format(24));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = dib.row(y) + 3 * x;
      // The casts wrap on purpose, since x goes up to 300. At x = 300 red is 255 - 300 = -45,
      // stored as 211.
      p[0] = static_cast<std::uint8_t>(x * 7 + y);  // blue
      p[1] = static_cast<std::uint8_t>(x);          // green
      p[2] = static_cast<std::uint8_t>(255 - x);    // red
    }
  }
  MemoryDc source(dib.get());
  Surface surface(kWidth, kHeight, 16, gdi_test::kRgb565);
  TargetDc target(surface.target);
  ASSERT_EQ(
      StretchBlt(target.get(), 0, 0, kWidth, kHeight, source.get(), 0, 0, kWidth, kHeight, SRCCOPY),
      TRUE);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Wraps with & 0xFF exactly as the casts above did, so both sides narrow the same byte
      // values.
      const std::uint16_t want = rgb565((255 - x) & 0xFF, x & 0xFF, (x * 7 + y) & 0xFF);
      ASSERT_EQ(surface.word(x, y), want) << x << "," << y;
    }
  }
}

TEST_F(StretchToRgb565, SameFormatIsCopiedBitForBit) {
  Surface from(5, 2, 16, gdi_test::kRgb565);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) {
      // Gives ten different words, from 0x1111 to 0x5556, so a pixel copied from the wrong place
      // cannot match by chance.
      const auto v = static_cast<std::uint16_t>(0x1111 * (x + 1) + y);
      std::memcpy(from.row(y) + 2 * x, &v, 2);
    }
  Surface to(5, 2, 16, gdi_test::kRgb565);
  TargetDc a(from.target);
  TargetDc b(to.target);
  ASSERT_EQ(BitBlt(b.get(), 0, 0, 5, 2, a.get(), 0, 0, SRCCOPY), TRUE);
  // Compares the two buffers whole rather than word by word, so any byte changed outside the
  // expected pixels would also fail.
  EXPECT_EQ(to.memory, from.memory);
}

// ---------------------------------------------------------------------------
// Other destinations.

using StretchConversions = GdiTest;

TEST_F(StretchConversions, Rgb565IntoTwentyFourBitsExpandsEachChannel) {
  Surface from(2, 1, 16, gdi_test::kRgb565);
  // 0x0420 has green 33, which widens to (33 << 2) | (33 >> 4) = 134. Repeating the top bits also
  // takes a full 31 to 255 for the red of 0xF800.
  const std::uint16_t words[2] = {0xF800, 0x0420};
  std::memcpy(from.row(0), words, 4);
  TargetDc source(from.target);
  Dib dib(2, 1, make_format(24));
  MemoryDc dest(dib.get());
  ASSERT_EQ(BitBlt(dest.get(), 0, 0, 2, 1, source.get(), 0, 0, SRCCOPY), TRUE);
  const std::vector<std::uint8_t> row(dib.row(0), dib.row(0) + 6);
  // Each pixel is stored as blue, green, red, so pure red is 0, 0, 255.
  EXPECT_EQ(row, (std::vector<std::uint8_t>{0, 0, 255, 0, 134, 0}));
}

TEST_F(StretchConversions, ColoursIntoAnIndexedDibTakeTheNearestEntry) {
  Dib from(3, 1, make_format(24));
  // Bytes in blue, green, red order: a near red, exact black and a near blue, which must become
  // entries 1, 0 and 2.
  const std::uint8_t bgr[9] = {5, 5, 250, 0, 0, 0, 240, 10, 10};
  std::memcpy(from.row(0), bgr, 9);
  MemoryDc source(from.get());
  Dib to(3, 1, make_format(8, BI_RGB, {}, {quad(0, 0, 0), quad(255, 0, 0), quad(0, 0, 255)}));
  MemoryDc dest(to.get());
  ASSERT_EQ(BitBlt(dest.get(), 0, 0, 3, 1, source.get(), 0, 0, SRCCOPY), TRUE);
  EXPECT_EQ(to.row(0)[0], 1);
  EXPECT_EQ(to.row(0)[1], 0);
  EXPECT_EQ(to.row(0)[2], 2);
}

TEST_F(StretchConversions, IndexedIntoTheSamePaletteKeepsIndicesEvenForTwinEntries) {
  // Entries 0 and 2 are the same colour: a copy keeps which one was used.
  const std::vector<RGBQUAD> twins = {quad(9, 9, 9), quad(1, 2, 3), quad(9, 9, 9), quad(0, 0, 0)};
  Dib from(4, 1, make_format(4, BI_RGB, {}, twins));
  // The two bytes hold indices 2, 1, 0, 3. Doubled, they must read 0x22, 0x11, 0x00, 0x33.
  // Matching by colour could not tell 2 from 0 and might give 0x00 for the first byte.
  from.row(0)[0] = 0x21;
  from.row(0)[1] = 0x03;
  MemoryDc source(from.get());
  Dib to(8, 1, make_format(4, BI_RGB, {}, twins));
  MemoryDc dest(to.get());
  ASSERT_EQ(StretchBlt(dest.get(), 0, 0, 8, 1, source.get(), 0, 0, 4, 1, SRCCOPY), TRUE);
  EXPECT_EQ(to.row(0)[0], 0x22);
  EXPECT_EQ(to.row(0)[1], 0x11);
  EXPECT_EQ(to.row(0)[2], 0x00);
  EXPECT_EQ(to.row(0)[3], 0x33);
}

TEST_F(StretchConversions, StockBitmapOfANewMemoryDcIsBlack) {
  // A new memory DC has a 1 x 1 monochrome bitmap selected, which is why the source extent below
  // is 1 x 1.
  MemoryDc empty;
  Surface surface(2, 2, 16, gdi_test::kRgb565);
  // A non-black fill, so that black pixels afterwards prove the stretch really drew.
  surface.fill_words(0x5555);
  TargetDc target(surface.target);
  ASSERT_EQ(StretchBlt(target.get(), 0, 0, 2, 2, empty.get(), 0, 0, 1, 1, SRCCOPY), TRUE);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(surface.word(i % 2, i / 2), 0x0000);
}

// One destination format with the bytes expected after two pixels are copied. An empty mask set
// goes with 24 bits, where the byte order is fixed.
struct ByteSourceCase {
  const char* name;
  std::uint16_t bits;
  std::array<std::uint32_t, 3> masks;
  std::vector<std::uint8_t> row;  // three destination pixels, the first untouched
};

TEST_F(StretchConversions, ByteChannelSourcesIntoEveryMaskedFormat) {
  // The rows hold RGB(255, 128, 7) and then RGB(8, 4, 248), low byte first. In 5-6-5 the second is
  // 1 << 11 | 1 << 5 | 31 = 0x083F. In 10-10-10 its channels widen to 32, 16 and 995, giving
  // 0x020043E3, stored as E3 43 00 02.
  const ByteSourceCase destinations[] = {
      {"5-6-5", 16, gdi_test::kRgb565, {0, 0, 0x00, 0xFC, 0x3F, 0x08}},
      {"5-5-5", 16, {0x7C00, 0x03E0, 0x001F}, {0, 0, 0x00, 0x7E, 0x1F, 0x04}},
      {"4-4-4", 16, {0x0F00, 0x00F0, 0x000F}, {0, 0, 0x80, 0x0F, 0x0F, 0x00}},
      {"X-8-8-8",
       32,
       gdi_test::kXrgb8888,
       {0, 0, 0, 0, 0x07, 0x80, 0xFF, 0x00, 0xF8, 0x04, 0x08, 0x00}},
      {"10-10-10",
       32,
       {0x3FF00000, 0x000FFC00, 0x000003FF},
       {0, 0, 0, 0, 0x1C, 0x08, 0xF8, 0x3F, 0xE3, 0x43, 0x00, 0x02}},
      {"24 bits", 24, {}, {0, 0, 0, 0x07, 0x80, 0xFF, 0xF8, 0x04, 0x08}},
  };
  // Source pixel 0 is never copied. Its colour is there so that starting one pixel too early would
  // not go unnoticed.
  const COLORREF colours[3] = {RGB(1, 1, 1), RGB(255, 128, 7), RGB(8, 4, 248)};
  for (std::uint16_t source_bits : {std::uint16_t{24}, std::uint16_t{32}}) {
    Dib from(3, 1, make_format(source_bits));
    MemoryDc source(from.get());
    for (int i = 0; i < 3; ++i) SetPixel(source.get(), i, 0, colours[i]);
    for (const ByteSourceCase& c : destinations) {
      // Skips only 32 bits into X-8-8-8. The 24-bit pair still runs, because that case has empty
      // masks.
      if (c.bits == source_bits && c.masks == gdi_test::kXrgb8888)
        continue;  // same format: a plain copy
      SCOPED_TRACE(testing::Message() << source_bits << " bits into " << c.name);
      Surface to(3, 1, c.bits, c.masks);
      TargetDc dest(to.target);
      // Both sides start at x = 1, so the first destination pixel must keep its zeros and the
      // offset into the source row is exercised too.
      ASSERT_EQ(BitBlt(dest.get(), 1, 0, 2, 1, source.get(), 1, 0, SRCCOPY), TRUE);
      EXPECT_EQ(std::vector<std::uint8_t>(to.row(0), to.row(0) + c.row.size()), c.row);
    }
  }
}

// ---------------------------------------------------------------------------
// Geometry: which source pixel each destination pixel takes.

enum class Axis { kX, kY };

// One stretch along a single axis; the other axis has size 1. The source is always four pixels
// long, and a negative extent runs from the origin towards lower coordinates, so origin 4 with
// extent -4 covers pixels 3 down to 0.
struct GeometryCase {
  const char* name;
  Axis axis;
  int dest_size;
  int dest_origin, dest_extent, source_origin, source_extent;
  std::vector<int> source_index;  // per destination pixel; -1 is left untouched
};

// A destination pixel takes the source pixel under its centre. Halving 4 to 2 samples (0.5 * 2) =
// 1 and (1.5 * 2) = 3. Fitting 3 onto 5 samples at 0.3, 0.9, 1.5, 2.1 and 2.7, which gives 0, 0,
// 1, 2, 2.
std::vector<GeometryCase> geometry_cases() {
  // Clipping must not shift the mapping. With destination origin 6 and extent -4 the span is
  // pixels 5 down to 2; source 0 and 1 fall on 5 and 4, outside the bitmap, so pixel 3 shows
  // source 2 and pixel 2 shows source 3. Where the source lies outside its bitmap, the destination
  // is left alone rather than painted black.
  return {
      {"1:1", Axis::kX, 4, 0, 4, 0, 4, {0, 1, 2, 3}},
      {"part into the middle", Axis::kX, 4, 1, 2, 0, 2, {-1, 0, 1, -1}},
      {"double", Axis::kX, 8, 0, 8, 0, 4, {0, 0, 1, 1, 2, 2, 3, 3}},
      {"halve samples pixel centres", Axis::kX, 2, 0, 2, 0, 4, {1, 3}},
      {"3 onto 5", Axis::kX, 5, 0, 5, 0, 3, {0, 0, 1, 2, 2}},
      {"mirrored by the destination", Axis::kX, 4, 4, -4, 0, 4, {3, 2, 1, 0}},
      {"mirrored by the source", Axis::kX, 4, 0, 4, 4, -4, {3, 2, 1, 0}},
      {"two negatives do not mirror", Axis::kX, 4, 4, -4, 4, -4, {0, 1, 2, 3}},
      {"mirrored and doubled", Axis::kX, 8, 8, -8, 0, 4, {3, 3, 2, 2, 1, 1, 0, 0}},
      {"source starts left of the bitmap", Axis::kX, 4, 0, 4, -1, 4, {-1, 0, 1, 2}},
      {"source runs past the right", Axis::kX, 4, 0, 4, 2, 4, {2, 3, -1, -1}},
      {"source outside, stretched", Axis::kX, 8, 0, 8, -2, 4, {-1, -1, -1, -1, 0, 0, 1, 1}},
      {"destination starts left of the bitmap", Axis::kX, 4, -2, 4, 0, 4, {2, 3, -1, -1}},
      {"mirrored destination past the right", Axis::kX, 4, 6, -4, 0, 4, {-1, -1, 3, 2}},
      {"source entirely outside", Axis::kX, 4, 0, 4, 10, 4, {-1, -1, -1, -1}},
      {"rows doubled", Axis::kY, 8, 0, 8, 0, 4, {0, 0, 1, 1, 2, 2, 3, 3}},
      {"rows mirrored", Axis::kY, 4, 0, 4, 4, -4, {3, 2, 1, 0}},
      {"rows above the source", Axis::kY, 4, 0, 4, -3, 4, {-1, -1, -1, 0}},
      {"rows halved and mirrored", Axis::kY, 2, 2, -2, 0, 4, {3, 1}},
  };
}

// The same geometry through both inner paths: a source of the target's own
// format (pixels copied as they are) and one that is converted.
struct SourceKind {
  const char* name;
  std::uint16_t bits;
  std::array<std::uint32_t, 3> masks;
};

using StretchGeometry = GdiTest;

TEST_F(StretchGeometry, EachDestinationPixelTakesTheExpectedSourcePixel) {
  // The second kind must go through conversion, yet both are held to the same expected words.
  const SourceKind kinds[] = {{"same format", 16, gdi_test::kRgb565},
                              {"converted", 32, gdi_test::kXrgb8888}};
  // Differs from the RGB565 form of all four colours, so an untouched pixel cannot be taken for a
  // drawn one.
  constexpr std::uint16_t kUntouched = 0x0841;
  // Four distinct colours, exact in both formats.
  const COLORREF colours[4] = {RGB(248, 0, 0), RGB(0, 252, 0), RGB(0, 0, 248), RGB(248, 252, 248)};
  for (const SourceKind& kind : kinds) {
    for (const GeometryCase& c : geometry_cases()) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
      const bool x = c.axis == Axis::kX;
      Surface from(x ? 4 : 1, x ? 1 : 4, kind.bits, kind.masks);
      TargetDc source(from.target);
      for (int i = 0; i < 4; ++i) SetPixel(source.get(), x ? i : 0, x ? 0 : i, colours[i]);
      Surface to(x ? c.dest_size : 1, x ? 1 : c.dest_size, 16, gdi_test::kRgb565);
      // Refilled for each case, because the -1 entries are checked against this value.
      to.fill_words(kUntouched);
      TargetDc dest(to.target);
      const BOOL ok = x ? StretchBlt(dest.get(), c.dest_origin, 0, c.dest_extent, 1, source.get(),
                                     c.source_origin, 0, c.source_extent, 1, SRCCOPY)
                        : StretchBlt(dest.get(), 0, c.dest_origin, 1, c.dest_extent, source.get(),
                                     0, c.source_origin, 1, c.source_extent, SRCCOPY);
      // The call reports success even where clipping leaves nothing to draw, as with a source
      // entirely outside.
      ASSERT_EQ(ok, TRUE);
      for (int d = 0; d < c.dest_size; ++d) {
        const int s = c.source_index[static_cast<std::size_t>(d)];
        const std::uint16_t want =
            s < 0 ? kUntouched
                  : rgb565(GetRValue(colours[s]), GetGValue(colours[s]), GetBValue(colours[s]));
        // Expected words are built by narrowing the same colours, so this checks position and not
        // rounding.
        EXPECT_EQ(x ? to.word(d, 0) : to.word(0, d), want) << "destination pixel " << d;
      }
    }
  }
}

TEST_F(StretchGeometry, BottomUpSourceDoubledOnBothAxes) {
  Dib dib(2, 2, make_format(24));
  MemoryDc source(dib.get());
  // Written through the DC, where y = 0 is the top row although the DIB stores its bottom row
  // first.
  SetPixel(source.get(), 0, 0, RGB(255, 0, 0));
  SetPixel(source.get(), 1, 0, RGB(0, 255, 0));
  SetPixel(source.get(), 0, 1, RGB(0, 0, 255));
  SetPixel(source.get(), 1, 1, RGB(255, 255, 255));
  Surface to(4, 4, 16, gdi_test::kRgb565);
  TargetDc dest(to.target);
  ASSERT_EQ(StretchBlt(dest.get(), 0, 0, 4, 4, source.get(), 0, 0, 2, 2, SRCCOPY), TRUE);
  // If the stored row order leaked through, blue and white would appear in the upper half instead
  // of red and green.
  const std::uint16_t want[2][2] = {{0xF800, 0x07E0}, {0x001F, 0xFFFF}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(to.word(x, y), want[y / 2][x / 2]) << x << "," << y;
}

TEST_F(StretchGeometry, OverlappingSourceAndDestinationReadTheOldPixels) {
  Surface surface(4, 1, 16, gdi_test::kRgb565);
  const std::uint16_t words[4] = {1, 2, 3, 4};
  std::memcpy(surface.row(0), words, 8);
  TargetDc dc(surface.target);
  using Words = std::vector<std::uint16_t>;
  // Moves the row right by one onto itself. Copying pixel by pixel from the left without care
  // would read the value just written and give 1, 1, 1, 1.
  ASSERT_EQ(BitBlt(dc.get(), 1, 0, 3, 1, dc.get(), 0, 0, SRCCOPY), TRUE);
  EXPECT_EQ(surface.words(), (Words{1, 1, 2, 3}));
  // Rows moved down onto themselves: each row must come from the old picture.
  Surface column(1, 4, 16, gdi_test::kRgb565);
  // The same four values stacked in a column, so that whole rows overlap instead of pixels within
  // one row.
  for (int y = 0; y < 4; ++y) std::memcpy(column.row(y), &words[y], 2);
  TargetDc column_dc(column.target);
  ASSERT_EQ(BitBlt(column_dc.get(), 0, 1, 1, 3, column_dc.get(), 0, 0, SRCCOPY), TRUE);
  EXPECT_EQ(column.words(), (Words{1, 1, 2, 3}));
  // Two DCs over the same memory, stretched.
  TargetDc other(surface.target);
  // The surface holds 1, 1, 2, 3 by now, so both source pixels are 1 and doubling them gives four
  // 1s. The two DC handles differ, so the overlap can be seen only from the memory they share.
  ASSERT_EQ(StretchBlt(other.get(), 0, 0, 4, 1, dc.get(), 0, 0, 2, 1, SRCCOPY), TRUE);
  EXPECT_EQ(surface.words(), (Words{1, 1, 1, 1}));
}

// ---------------------------------------------------------------------------
using StretchRefusals = GdiTest;

// A white 2 x 2 source and a black 2 x 2 destination, each with its DC, so a
// refused call shows as a destination still black.
struct WhiteOntoBlack {
  // Runs after all the members exist, so the white fill goes into memory that the source DC
  // already refers to. The destination is never filled and relies on a Surface starting as zeros.
  WhiteOntoBlack() { from.fill_words(0xFFFF); }
  // Members are initialised in this order: each Surface must come before the TargetDc that is
  // built from its target.
  Surface from{2, 2, 16, gdi_test::kRgb565};
  Surface to{2, 2, 16, gdi_test::kRgb565};
  TargetDc source{from.target};
  TargetDc dest{to.target};
};

TEST_F(StretchRefusals, OnlyPlainCopiesBetweenLiveDcsWithASource) {
  WhiteOntoBlack pair;
  // A raster operation other than SRCCOPY. It must be refused rather than treated as a plain copy.
  constexpr DWORD kSrcPaint = 0x00EE0086;
  EXPECT_EQ(StretchBlt(pair.dest.get(), 0, 0, 2, 2, pair.source.get(), 0, 0, 2, 2, kSrcPaint),
            FALSE);
  EXPECT_EQ(StretchBlt(pair.dest.get(), 0, 0, 2, 2, nullptr, 0, 0, 2, 2, SRCCOPY), FALSE);
  EXPECT_EQ(StretchBlt(nullptr, 0, 0, 2, 2, pair.source.get(), 0, 0, 2, 2, SRCCOPY), FALSE);
  // A zero source extent is refused because there is nothing to sample.
  EXPECT_EQ(StretchBlt(pair.dest.get(), 0, 0, 2, 2, pair.source.get(), 0, 0, 0, 2, SRCCOPY), FALSE);
  // A zero destination extent is a success that draws nothing, unlike a zero source extent.
  EXPECT_EQ(StretchBlt(pair.dest.get(), 0, 0, 2, 0, pair.source.get(), 0, 0, 2, 2, SRCCOPY), TRUE);
  EXPECT_EQ(BitBlt(pair.dest.get(), 0, 0, 0, 2, pair.source.get(), 0, 0, SRCCOPY), TRUE);
  // The raster operation is checked even when the destination is empty, so this fails where the
  // SRCCOPY call above succeeds.
  EXPECT_EQ(BitBlt(pair.dest.get(), 0, 0, 0, 2, pair.source.get(), 0, 0, kSrcPaint), FALSE);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pair.to.word(i % 2, i / 2), 0) << "nothing may be drawn";
}

TEST_F(StretchRefusals, HugeExtentsClipWithoutOverflow) {
  WhiteOntoBlack pair;
  // INT_MIN + INT_MAX is -1, so the whole destination lies left of and above the bitmap and is
  // clipped away. Negating INT_MIN or multiplying extents in 32 bits would overflow here.
  EXPECT_EQ(StretchBlt(pair.dest.get(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, pair.source.get(), 0, 0,
                       2, 2, SRCCOPY),
            TRUE);
  // A mirrored source that runs from INT_MAX down to -1. The two destination pixels sample about a
  // quarter and three quarters of the way along, hundreds of millions of pixels from the 2 x 2
  // bitmap.
  EXPECT_EQ(StretchBlt(pair.dest.get(), 0, 0, 2, 2, pair.source.get(), INT_MAX, INT_MAX, INT_MIN,
                       INT_MIN, SRCCOPY),
            TRUE);
  // Squeezes INT_MAX source pixels into two, so the first centre already falls near 536870911.
  EXPECT_EQ(
      StretchBlt(pair.dest.get(), 0, 0, 2, 2, pair.source.get(), 0, 0, INT_MAX, INT_MAX, SRCCOPY),
      TRUE);
  // Each destination pixel samples far outside the 2 x 2 source: none is drawn.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pair.to.word(i % 2, i / 2), 0);
}

}  // namespace
