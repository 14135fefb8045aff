// SPDX-License-Identifier: MIT
// GetPixel, SetPixel and FillRect on every kind of device context.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "gdi_test_util.h"
#include "tests/support/rect_check.h"

namespace {

using gdi_test::Dib;
using gdi_test::Format;
using gdi_test::GdiTest;
using gdi_test::MemoryDc;
using gdi_test::quad;
using gdi_test::Surface;
using gdi_test::TargetDc;

// Picks the storage behind a Canvas: kDib is a bitmap selected into a memory DC, kTarget is plain
// pixel memory described to a TargetDc.
enum class Where { kDib, kTarget };

struct PixelCase {
  const char* name;
  Where where;
  Format format;
  std::uint8_t prefill;  // every byte of the top row before the write
  COLORREF set;
  // The colour after a trip through the format, expected from both SetPixel's return value and
  // GetPixel. In 5-6-5, green 128 is stored as 128 >> 2 = 32 and widened back to (32 << 2) | (32
  // >> 4) = 130.
  COLORREF actually_set;
  std::vector<std::uint8_t> top_row;  // its first bytes after writing pixel (1, 0)
};

// One 4 x 2 picture of a format, with its DC, whichever kind it is.
class Canvas {
 public:
  // Builds the pixel memory first, because the DC is made from it. A Surface receives bits, masks
  // and palette but not f.compression, so for kTarget the masks alone tell 5-6-5 from the default
  // layout.
  Canvas(Where where, const Format& f) {
    if (where == Where::kDib) {
      dib_ = std::make_unique<Dib>(4, 2, f);
      dc_ = std::make_unique<MemoryDc>(dib_->get());
      top_ = dib_->row(0);
      stride_ = dib_->stride();
    } else {
      surface_ = std::make_unique<Surface>(4, 2, f.bits, f.masks, f.palette);
      target_ = std::make_unique<TargetDc>(surface_->target);
      top_ = surface_->row(0);
      stride_ = static_cast<std::size_t>(surface_->target.stride);
    }
  }
  // Whether dib_ is set decides which pair of members is in use; the other pair stays null.
  HDC dc() const { return dib_ ? dc_->get() : target_->get(); }
  std::uint8_t* top() const { return top_; }
  std::uint8_t* row(int y) const { return dib_ ? dib_->row(y) : surface_->row(y); }
  std::size_t stride() const { return stride_; }

 private:
  // Each picture is declared before its DC. Members are destroyed in reverse order, so the DC goes
  // away while the bitmap or memory under it still exists.
  std::unique_ptr<Dib> dib_;
  std::unique_ptr<MemoryDc> dc_;
  std::unique_ptr<Surface> surface_;
  std::unique_ptr<TargetDc> target_;
  // Borrowed from dib_ or surface_, and valid only as long as the Canvas lives.
  std::uint8_t* top_ = nullptr;
  std::size_t stride_ = 0;
};

Format indexed(std::uint16_t bits, std::vector<RGBQUAD> palette) {
  Format f;
  f.bits = bits;
  f.palette = std::move(palette);
  return f;
}

// BI_BITFIELDS is what makes a DIB header's masks count; with BI_RGB a 16-bit DIB is read as 5-5-5
// whatever the masks say.
Format masked(std::uint16_t bits, std::array<std::uint32_t, 3> masks) {
  Format f;
  f.bits = bits;
  f.compression = BI_BITFIELDS;
  f.masks = masks;
  return f;
}

Format plain(std::uint16_t bits) {
  Format f;
  f.bits = bits;
  return f;
}

// The position is the index the tests expect in raw bytes: 0 black, 1 red, 2 green, 3 blue, 4
// white.
const std::vector<RGBQUAD> kFive = {quad(0, 0, 0), quad(255, 0, 0), quad(0, 255, 0),
                                    quad(0, 0, 255), quad(255, 255, 255)};

// Pixel (1, 0) is written rather than (0, 0) so that the place inside a shared byte matters. The
// leftmost pixel sits in the highest bits: at 1 bit, pixel 1 is mask 0x40, so 0x00 becomes 0x40
// and 0xFF becomes 0xBF. At 2 bits, index 2 lands as 2 << 4 = 0x20, and at 4 bits index 3 fills
// the low nibble, turning 0xFF into 0xF3.
std::vector<PixelCase> pixel_cases() {
  // Multi-byte pixels are listed low byte first. RGB(255, 128, 7) in 5-5-5 is 31 << 10 | 16 << 5 |
  // 0 = 0x7E00, hence 0x00, 0x7E. In 10-10-10 a channel widens as v << 2 | v >> 6, so 255, 128, 1
  // become 1023, 514, 4 and the word is 0x3FF80804. The unused fourth byte of a 32-bit pixel is
  // written as 0, which the 0xAA prefill makes visible.
  return {
      {"1 bit, nearest is white",
       Where::kDib,
       indexed(1, {quad(0, 0, 0), quad(255, 255, 255)}),
       0x00,
       RGB(200, 200, 200),
       RGB(255, 255, 255),
       {0x40, 0x00, 0x00, 0x00}},
      {"1 bit, nearest is black",
       Where::kDib,
       indexed(1, {quad(0, 0, 0), quad(255, 255, 255)}),
       0xFF,
       RGB(100, 100, 100),
       RGB(0, 0, 0),
       {0xBF, 0xFF, 0xFF, 0xFF}},
      {"4 bits, low nibble is the second pixel",
       Where::kDib,
       indexed(4, kFive),
       0xFF,
       RGB(0, 0, 250),
       RGB(0, 0, 255),
       {0xF3, 0xFF}},
      {"8 bits, nearest entry",
       Where::kDib,
       indexed(8, {quad(0, 0, 0), quad(200, 0, 0), quad(0, 200, 0), quad(255, 255, 255)}),
       0xEE,
       RGB(180, 20, 10),
       RGB(200, 0, 0),
       {0xEE, 0x01, 0xEE, 0xEE}},
      {"16 bits plain is 5-5-5",
       Where::kDib,
       plain(16),
       0x00,
       RGB(255, 128, 7),
       RGB(255, 132, 0),
       {0x00, 0x00, 0x00, 0x7E, 0x00, 0x00}},
      {"16 bits 5-6-5",
       Where::kDib,
       masked(16, gdi_test::kRgb565),
       0x00,
       RGB(255, 128, 7),
       RGB(255, 130, 0),
       {0x00, 0x00, 0x00, 0xFC, 0x00, 0x00}},
      {"16 bits 4-4-4",
       Where::kDib,
       masked(16, {0x0F00, 0x00F0, 0x000F}),
       0x00,
       RGB(0xFF, 0x80, 0x10),
       RGB(0xFF, 0x88, 0x11),
       {0x00, 0x00, 0x81, 0x0F}},
      {"24 bits",
       Where::kDib,
       plain(24),
       0x00,
       RGB(1, 2, 3),
       RGB(1, 2, 3),
       {0x00, 0x00, 0x00, 0x03, 0x02, 0x01, 0x00}},
      {"32 bits plain",
       Where::kDib,
       plain(32),
       0x00,
       RGB(1, 2, 3),
       RGB(1, 2, 3),
       {0, 0, 0, 0, 0x03, 0x02, 0x01, 0x00, 0}},
      {"32 bits, red in the low byte",
       Where::kDib,
       masked(32, {0x0000FF, 0x00FF00, 0xFF0000}),
       0x00,
       RGB(1, 2, 3),
       RGB(1, 2, 3),
       {0, 0, 0, 0, 0x01, 0x02, 0x03, 0x00}},
      {"32 bits 10-10-10",
       Where::kDib,
       masked(32, {0x3FF00000, 0x000FFC00, 0x000003FF}),
       0x00,
       RGB(0xFF, 0x80, 0x01),
       RGB(0xFF, 0x80, 0x01),
       {0, 0, 0, 0, 0x04, 0x08, 0xF8, 0x3F}},
      {"target RGB565",
       Where::kTarget,
       masked(16, gdi_test::kRgb565),
       0x00,
       RGB(255, 128, 7),
       RGB(255, 130, 0),
       {0x00, 0x00, 0x00, 0xFC}},
      {"target without masks is 5-5-5",
       Where::kTarget,
       plain(16),
       0x00,
       RGB(255, 128, 7),
       RGB(255, 132, 0),
       {0x00, 0x00, 0x00, 0x7E}},
      {"target XRGB8888",
       Where::kTarget,
       masked(32, gdi_test::kXrgb8888),
       0xAA,
       RGB(1, 2, 3),
       RGB(1, 2, 3),
       {0xAA, 0xAA, 0xAA, 0xAA, 0x03, 0x02, 0x01, 0x00, 0xAA}},
      {"target 2 bits",
       Where::kTarget,
       indexed(2, {quad(0, 0, 0), quad(255, 0, 0), quad(0, 255, 0), quad(0, 0, 255)}),
       0x00,
       RGB(0, 250, 0),
       RGB(0, 255, 0),
       {0x20, 0x00}},
      {"target 8 bits",
       Where::kTarget,
       indexed(8, kFive),
       0x00,
       RGB(250, 250, 250),
       RGB(255, 255, 255),
       {0x00, 0x04, 0x00}},
  };
}

using Pixels = GdiTest;

TEST_F(Pixels, SetPixelWritesTheTargetFormatAndGetPixelReadsItBack) {
  for (const PixelCase& c : pixel_cases()) {
    SCOPED_TRACE(c.name);
    Canvas canvas(c.where, c.format);
    ASSERT_NE(canvas.dc(), nullptr);
    // The prefill must come after the Canvas is built and before the write, so that a change to a
    // neighbouring pixel shows up in the row comparison.
    std::memset(canvas.top(), c.prefill, canvas.stride());
    EXPECT_EQ(SetPixel(canvas.dc(), 1, 0, c.set), c.actually_set);
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 0), c.actually_set);
    // Only as many bytes as the case lists are compared; the rest of the row is not looked at.
    const std::vector<std::uint8_t> row(canvas.top(), canvas.top() + c.top_row.size());
    EXPECT_EQ(row, c.top_row);
  }
}

TEST_F(Pixels, OutsideTheBitmapNothingIsReadOrWritten) {
  // The picture is 4 x 2, so x = 4 and y = 2 are the first positions past the edges. INT_MIN and
  // INT_MAX would overflow an offset computed before the range check.
  const POINT outside[] = {{-1, 0}, {4, 0}, {0, 2}, {0, -1}, {INT_MIN, 0}, {0, INT_MAX}};
  for (Where where : {Where::kDib, Where::kTarget}) {
    Canvas canvas(where, masked(16, gdi_test::kRgb565));
    for (const POINT& p : outside) {
      EXPECT_EQ(GetPixel(canvas.dc(), p.x, p.y), CLR_INVALID) << p.x << "," << p.y;
      // White is used because it would leave non-zero bytes in memory that starts out as zeros.
      EXPECT_EQ(SetPixel(canvas.dc(), p.x, p.y, RGB(255, 255, 255)), CLR_INVALID)
          << p.x << "," << p.y;
    }
    // Eight bytes are the four 16-bit pixels of a row. No prefill was done, so this also relies on
    // both kinds of picture starting zeroed.
    for (int y = 0; y < 2; ++y)
      for (std::size_t i = 0; i < 8; ++i) ASSERT_EQ(canvas.row(y)[i], 0);
  }
}

TEST_F(Pixels, InvalidColourWritesNothing) {
  Canvas canvas(Where::kDib, plain(32));
  std::memset(canvas.top(), 0x11, canvas.stride());
  // CLR_INVALID is 0xFFFFFFFF, whose low three bytes would read as white if it were taken for a
  // colour. The 0x11 fill must survive.
  EXPECT_EQ(SetPixel(canvas.dc(), 0, 0, CLR_INVALID), CLR_INVALID);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(0x11, 0x11, 0x11));
}

TEST_F(Pixels, IndexPastThePaletteReadsAsBlack) {
  for (Where where : {Where::kDib, Where::kTarget}) {
    Canvas canvas(where, indexed(8, {quad(10, 10, 10), quad(20, 20, 20)}));
    canvas.top()[0] = 1;
    // Index 7 has no entry in the two-colour palette. Pixel 0 uses the last valid index, 1, to
    // show that the lookup itself works.
    canvas.top()[1] = 7;
    EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(20, 20, 20));
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 0), RGB(0, 0, 0));
  }
}

// Saving a pixel with GetPixel and writing it back with SetPixel must leave
// the very same bits: the display layer probes colours that way.
TEST_F(Pixels, EveryRawValueSurvivesGetThenSet) {
  struct RoundTrip {
    const char* name;
    Format format;
    // Raw values run from 0 up to this count. 5-5-5 stops at 1 << 15 and 4-4-4 at 1 << 12 because
    // the bits above belong to no channel, so a COLORREF cannot carry them back.
    std::uint32_t values;
  };
  // All 256 entries differ, since red is i itself. With two equal entries SetPixel could not know
  // which index the colour came from.
  std::vector<RGBQUAD> ramp;
  for (int i = 0; i < 256; ++i)
    ramp.push_back(quad(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                        static_cast<std::uint8_t>(i / 2)));
  const RoundTrip cases[] = {
      {"5-6-5", masked(16, gdi_test::kRgb565), 1u << 16},
      {"5-5-5", plain(16), 1u << 15},
      {"4-4-4", masked(16, {0x0F00, 0x00F0, 0x000F}), 1u << 12},
      {"8 bits", indexed(8, ramp), 256},
      {"2 bits", indexed(2, {quad(0, 0, 0), quad(1, 1, 1), quad(2, 2, 2), quad(3, 3, 3)}), 4},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    Surface surface(1, 1, c.format.bits, c.format.masks, c.format.palette);
    TargetDc dc(surface.target);
    int failures = 0;
    // Stops after five mismatches, so a broken format does not print up to 65536 failures.
    for (std::uint32_t raw = 0; raw < c.values && failures < 5; ++raw) {
      // The only 2-bit pixel is in the top two bits of its byte, so raw 3 is stored as 0xC0.
      std::uint32_t stored = c.format.bits == 2 ? raw << 6 : raw;
      std::memcpy(surface.memory.data(), &stored, c.format.bits == 16 ? 2 : 1);
      const COLORREF colour = GetPixel(dc.get(), 0, 0);
      // Clearing the pixel first means a SetPixel that does nothing is caught for every raw value
      // but 0.
      std::memset(surface.memory.data(), 0, 4);
      SetPixel(dc.get(), 0, 0, colour);
      // Starts at zero because only one or two bytes are copied in, and the whole 32-bit value is
      // compared.
      std::uint32_t back = 0;
      std::memcpy(&back, surface.memory.data(), c.format.bits == 16 ? 2 : 1);
      if (back != stored) {
        ADD_FAILURE() << "raw " << stored << " came back as " << back;
        ++failures;
      }
    }
  }
}

TEST_F(Pixels, FillRectPaintsInsideTheRightAndBottomEdgesOnly) {
  Surface surface(4, 3, 16, gdi_test::kRgb565);
  surface.fill_words(0x1234);
  TargetDc dc(surface.target);
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
  RECT r;
  SetRect(&r, 1, 1, 10, 2);  // runs past the right edge
  EXPECT_NE(FillRect(dc.get(), &r, brush), 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Row 1 alone changes, from x = 1 to the last column: bottom = 2 is excluded and right = 10
      // is clipped to the width of 4.
      EXPECT_EQ(surface.word(x, y), (y == 1 && x >= 1) ? 0xFFFF : 0x1234) << x << "," << y;
    }
  }
  // An empty rectangle counts as success but paints nothing. Pixel (2, 0) lies between the swapped
  // edges 1 and 3, so sorting them first would turn it white.
  SetRect(&r, 3, 0, 1, 3);  // empty: right before left
  EXPECT_NE(FillRect(dc.get(), &r, brush), 0);
  EXPECT_EQ(surface.word(2, 0), 0x1234);
  EXPECT_EQ(FillRect(dc.get(), &r, nullptr), 0);
  EXPECT_EQ(DeleteObject(brush), TRUE);
}

TEST_F(Pixels, FillRectOnAFourBitDibKeepsTheNeighbouringNibble) {
  Dib dib(3, 1, indexed(4, kFive));
  MemoryDc dc(dib.get());
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  // One pixel wide: x = 1 only. Blue is index 3 in kFive, so byte 0 becomes 0x03 with its high
  // nibble kept, and pixel 2 in byte 1 stays 0.
  const RECT r = {1, 0, 2, 1};
  EXPECT_NE(FillRect(dc.get(), &r, brush), 0);
  EXPECT_EQ(dib.row(0)[0], 0x03);
  EXPECT_EQ(dib.row(0)[1], 0x00);
  DeleteObject(brush);
}

TEST(SetRectCall, StoresTheFourEdgesAsGiven) {
  RECT r{};
  EXPECT_EQ(SetRect(&r, 5, -6, 640, 480), TRUE);
  EXPECT_TRUE(qv_test::RectIs(r, 5, -6, 640, 480));
  EXPECT_EQ(SetRect(nullptr, 0, 0, 1, 1), FALSE);
}

}  // namespace
