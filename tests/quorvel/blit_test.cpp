// SPDX-License-Identifier: MIT
// BltFast on tiny surfaces: exact pixels for opaque and keyed copies, every
// rectangle that does not fit refused with nothing drawn, overlap within one
// surface, and the checks before any pixel moves.
#include <gtest/gtest.h>
#include <quorvel.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "device_fixture.h"

namespace {

using qvtest::DeviceTest;
using qvtest::Expected;
using qvtest::FillPattern;
using qvtest::Image;
using qvtest::Pixels;
using qvtest::Read;

using BltFast = DeviceTest;

// The source rectangle takes in its left and top edges but not its right and bottom ones: {1, 0,
// 3, 2} is columns 1 and 2 of rows 0 and 1. Those four pixels land with their top left corner at
// (2, 3).
TEST_F(BltFast, OpaqueCopiesTheRectangleExactly) {
  IQuorvelSurface7* src = Offscreen(4, 3);
  IQuorvelSurface7* dst = Offscreen(6, 5);
  FillPattern(src, 0x100);
  // A value the pattern does not hold, so a pixel written outside the target rectangle, or one
  // left out inside it, shows up in the comparison.
  Pixels(dst).fill(0x7777);
  RECT r{1, 0, 3, 2};
  ASSERT_EQ(dst->BltFast(2, 3, src, &r, QVBLTFAST_NOCOLORKEY), QV_OK);
  const Image got = Read(dst);
  const std::uint32_t F = 0x7777;
  // The pattern's value is its base plus x plus 16 for each row: source pixel (1, 0) is 0x101 and
  // (2, 1) is 0x112. The whole surface is spelled out, so the untouched border is checked as well
  // as the copy.
  const Image want = {{F, F, F, F, F, F},
                      {F, F, F, F, F, F},
                      {F, F, F, F, F, F},
                      {F, F, 0x101, 0x102, F, F},
                      {F, F, 0x111, 0x112, F, F}};
  EXPECT_EQ(got, want);
}

TEST_F(BltFast, NullRectangleIsTheWholeSource) {
  IQuorvelSurface7* src = Offscreen(2, 2);
  IQuorvelSurface7* dst = Offscreen(3, 3);
  FillPattern(src, 0x40);
  const Image before = Read(dst);
  // At (1, 1) the 2 x 2 source covers columns 1 and 2 of rows 1 and 2, and row 0 and column 0 must
  // keep what they held. Expected works the same picture out from the images read before and
  // after, with the key left out of it.
  ASSERT_EQ(dst->BltFast(1, 1, src, nullptr, QVBLTFAST_WAIT), QV_OK);
  EXPECT_EQ(Read(dst), Expected(before, Read(src), RECT{0, 0, 2, 2}, 1, 1, false));
}

TEST_F(BltFast, KeyedSkipsEveryPixelInTheKeyRange) {
  IQuorvelSurface7* src = Offscreen(5, 2);
  IQuorvelSurface7* dst = Offscreen(5, 2);
  {
    Pixels px(src);
    // The values sit on both sides of the key 0x0004 to 0x0007: 0x0003 and 0x0008 are its nearest
    // neighbours and must be drawn, while both ends of the range are key and must be skipped. A
    // comparison that left out either end would change row 0.
    const std::uint32_t values[2][5] = {{0x0000, 0x0004, 0x0005, 0x0006, 0x0007},
                                        {0xFFFF, 0x0003, 0x0008, 0xF800, 0x0005}};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 5; ++x) px.set(x, y, values[y][x]);
  }
  Pixels(dst).fill(0x1111);
  QVCOLORKEY key{0x0004, 0x0007};
  ASSERT_EQ(src->SetColorKey(QVCKEY_SRCBLT, &key), QV_OK);
  ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, QVBLTFAST_SRCCOLORKEY), QV_OK);
  const std::uint32_t K = 0x1111;
  EXPECT_EQ(Read(dst), (Image{{0x0000, K, K, K, K}, {0xFFFF, 0x0003, 0x0008, 0xF800, K}}));

  // Without the flag the key is not looked at.
  Pixels(dst).fill(0x1111);
  // The source still has its key here, so an exact copy shows that the flag of the call decides
  // and not the state of the surface.
  ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, QVBLTFAST_NOCOLORKEY), QV_OK);
  EXPECT_EQ(Read(dst), Read(src));
}

// A keyed blit from a surface that has no key copies every pixel: with no
// key there is nothing to leave out.
TEST_F(BltFast, KeyedFromAnUnkeyedSourceCopiesAll) {
  IQuorvelSurface7* src = Offscreen(3, 1);
  IQuorvelSurface7* dst = Offscreen(3, 1);
  // Base 0 makes the first pixel 0. A device that took a missing key for the range 0 to 0 would
  // skip that pixel and leave 0x9999 in its place.
  FillPattern(src, 0);
  Pixels(dst).fill(0x9999);
  ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, QVBLTFAST_SRCCOLORKEY), QV_OK);
  EXPECT_EQ(Read(dst), (Image{{0, 1, 2}}));
}

TEST_F(BltFast, ThirtyTwoBitKeyIgnoresTheUnusedByte) {
  // The mode comes first because offscreen surfaces take the format of the mode in force when they
  // are made.
  EnterMode(640, 480, 32);
  IQuorvelSurface7* src = Offscreen(3, 1);
  IQuorvelSurface7* dst = Offscreen(3, 1);
  {
    Pixels px(src);
    px.set(0, 0, 0xFF000000u);  // black with the unused byte set: still key
    px.set(1, 0, 0x00000001u);
    px.set(2, 0, 0x12000000u);
  }
  Pixels(dst).fill(0x00ABCDEFu);
  // Compared on the low 24 bits, 0xFF000000 and 0x12000000 are both 0 and so are key, while
  // 0x00000001 is not. Those two places must keep 0x00ABCDEF.
  QVCOLORKEY black{0, 0};
  ASSERT_EQ(src->SetColorKey(QVCKEY_SRCBLT, &black), QV_OK);
  ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, QVBLTFAST_SRCCOLORKEY), QV_OK);
  EXPECT_EQ(Read(dst), (Image{{0x00ABCDEFu, 0x00000001u, 0x00ABCDEFu}}));
}

// A key reaching past the format's colour bits: only the colours within
// them are key, and a key beyond every colour draws every pixel, between
// two surfaces and within one (a destination below and right of its
// source, so rows go bottom-up).
struct WideKeyCase {
  const char* what;
  DWORD bits;
  // Both ends belong to the key. They are full 32-bit values, so in a 16-bit mode they may lie
  // above 0xFFFF, the highest value a pixel can have.
  std::uint32_t low, high;
};

// The limits may not simply be cut down to the colour bits: 0x10000 to 0xFFFFFFFF cut to 16 bits
// would be 0 to 0xFFFF and skip everything, where nothing is key. For 0xFFF0 to 0x1FFFF the
// colours 0xFFF0 to 0xFFFF are key.
const WideKeyCase kWideKeys[] = {
    {"16 bits, key past every colour", 16, 0x10000, 0xFFFFFFFFu},
    {"16 bits, key from the top colour up", 16, 0xFFFF, 0xFFFFFFFFu},
    {"16 bits, key across the top", 16, 0xFFF0, 0x1FFFF},
    {"32 bits, key past every colour", 32, 0x01000000, 0xFFFFFFFFu},
    {"32 bits, key from white up", 32, 0x00FFFFFF, 0xFFFFFFFFu},
};

class BltFastWideKey : public DeviceTest, public ::testing::WithParamInterface<WideKeyCase> {};

TEST_P(BltFastWideKey, OnlyColoursInTheKeyAreSkipped) {
  const WideKeyCase& c = GetParam();
  EnterMode(640, 480, c.bits);
  // The bits that carry colour in this mode. The same value is the brightest colour painted and
  // the mask Expected compares keys under, so picture and model agree on what counts.
  const std::uint32_t colour_bits = c.bits == 16 ? 0xFFFFu : 0x00FFFFFFu;
  // An ASSERT inside the lambda leaves the lambda and not the test. If the pixels cannot be
  // reached the failure is recorded, but the test body goes on.
  auto paint = [&](IQuorvelSurface7* surface) {
    Pixels px(surface);
    ASSERT_TRUE(px.ok());
    for (int y = 0; y < static_cast<int>(px.desc().dwHeight); ++y)
      for (int x = 0; x < static_cast<int>(px.desc().dwWidth); ++x) {
        // Ordinary pixels stay far below the keys: on the larger surface the highest is 0x0100 +
        // 37 * 43 + 101 * 7 = 2554. In each group of four columns the first gets the top colour
        // and the second the top colour less y, which puts pixels on both sides of a key that
        // starts at the top colour.
        std::uint32_t v = static_cast<std::uint32_t>(0x0100 + 37 * x + 101 * y);
        if (x % 4 == 0) v = colour_bits;
        if (x % 4 == 1) v = colour_bits - static_cast<std::uint32_t>(y);
        // At x = 0 the pixel becomes 0xFFFFFFFF. As a plain number it lies inside the key
        // 0x01000000 to 0xFFFFFFFF, yet its colour is 0x00FFFFFF, below the key, so it has to be
        // drawn.
        if (c.bits == 32 && x % 3 == 0) v |= 0xFF000000u;  // the unused byte is not colour
        px.set(x, y, v);
      }
  };
  QVCOLORKEY key{c.low, c.high};
  const RECT r{0, 0, 40, 4};

  IQuorvelSurface7* src = Offscreen(40, 4);
  IQuorvelSurface7* dst = Offscreen(44, 6);
  paint(src);
  Pixels(dst).fill(0x7777);
  ASSERT_EQ(src->SetColorKey(QVCKEY_SRCBLT, &key), QV_OK);
  const Image source = Read(src);
  const Image before = Read(dst);
  // BltFast takes a pointer to a rectangle it could write to, so it gets a copy, and the constant
  // r stays as the reference for Expected.
  RECT whole = r;
  ASSERT_EQ(dst->BltFast(3, 1, src, &whole, QVBLTFAST_SRCCOLORKEY), QV_OK);
  EXPECT_EQ(Read(dst), Expected(before, source, r, 3, 1, true, c.low, c.high, colour_bits))
      << c.what;

  IQuorvelSurface7* both = Offscreen(44, 8);
  paint(both);
  ASSERT_EQ(both->SetColorKey(QVCKEY_SRCBLT, &key), QV_OK);
  // The picture has to be taken before the blit, since source and destination are one surface. It
  // serves Expected both as the old destination and as the source: rows 0 to 3 go to rows 2 to 5,
  // so rows 2 and 3 are read and written.
  const Image old = Read(both);
  ASSERT_EQ(both->BltFast(2, 2, both, &whole, QVBLTFAST_SRCCOLORKEY), QV_OK);
  EXPECT_EQ(Read(both), Expected(old, old, r, 2, 2, true, c.low, c.high, colour_bits))
      << c.what << ", one surface";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WideKeyCase. With it a failing case is reported by its text and not by its bytes.
void PrintTo(const WideKeyCase& c, std::ostream* os) { *os << c.what; }

INSTANTIATE_TEST_SUITE_P(Keys, BltFastWideKey, ::testing::ValuesIn(kWideKeys));

struct RectCase {
  const char* what;
  RECT src;
  // Unsigned, as BltFast takes them, so the table can try sums that wrap: 0xFFFFFFFF plus a width
  // of 2 is 1 in 32 bits, and 0xFFFFFFFE plus a height of 2 is 0. Both would pass a check that
  // just compared x + width or y + height with the destination's size.
  DWORD x, y;
};

// Source 4 x 3, destination 5 x 4.
const RectCase kBadRects[] = {
    {"empty width", {1, 1, 1, 2}, 0, 0},
    {"empty height", {1, 1, 2, 1}, 0, 0},
    {"reversed x", {3, 0, 1, 2}, 0, 0},
    {"reversed y", {0, 2, 1, 0}, 0, 0},
    {"negative left", {-1, 0, 2, 2}, 0, 0},
    {"negative top", {0, -1, 2, 2}, 0, 0},
    {"right past source", {2, 0, 5, 1}, 0, 0},
    {"bottom past source", {0, 1, 1, 4}, 0, 0},
    {"right far past source", {0, 0, 0x7FFFFFFF, 1}, 0, 0},
    {"destination x past the edge", {0, 0, 2, 1}, 4, 0},
    {"destination y past the edge", {0, 0, 1, 2}, 0, 3},
    {"destination x beyond", {0, 0, 1, 1}, 5, 0},
    {"destination y beyond", {0, 0, 1, 1}, 0, 4},
    {"destination x wraps", {0, 0, 2, 1}, 0xFFFFFFFFu, 0},
    {"destination y wraps", {0, 0, 1, 2}, 0, 0xFFFFFFFEu},
};

class BltFastRect : public DeviceTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(BltFastRect, RefusedAndNothingDrawn) {
  IQuorvelSurface7* src = Offscreen(4, 3);
  IQuorvelSurface7* dst = Offscreen(5, 4);
  FillPattern(src, 0x200);
  Pixels(dst).fill(0x5555);
  const Image before = Read(dst);
  RECT r = GetParam().src;
  // The rectangle is checked alike on the opaque and the keyed path. The source has no key, and
  // asking for one must not change the result.
  for (DWORD flags : {QVBLTFAST_NOCOLORKEY, QVBLTFAST_SRCCOLORKEY}) {
    EXPECT_EQ(dst->BltFast(GetParam().x, GetParam().y, src, &r, flags), QVERR_INVALIDRECT);
    EXPECT_EQ(Read(dst), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BltFastRect, ::testing::ValuesIn(kBadRects));

TEST_F(BltFast, FitsExactlyAtTheFarCorner) {
  IQuorvelSurface7* src = Offscreen(4, 3);
  IQuorvelSurface7* dst = Offscreen(5, 4);
  FillPattern(src, 0x300);
  const Image before = Read(dst);
  // The largest rectangle that fits at (1, 1): 1 + 4 is the destination's width and 1 + 3 its
  // height. It is the counterpart of the refused table, and a bounds check one too strict fails
  // here.
  RECT r{0, 0, 4, 3};
  ASSERT_EQ(dst->BltFast(1, 1, src, &r, 0), QV_OK);
  EXPECT_EQ(Read(dst), Expected(before, Read(src), r, 1, 1, false));
}

struct Shift {
  // The signs decide which copying order is right. Moving right or down, the far end has to be
  // copied first, or source pixels are overwritten before they are read; moving left or up it is
  // the other way round.
  int dx, dy;
};

class BltFastOverlap : public DeviceTest, public ::testing::WithParamInterface<Shift> {};

// A 36 x 5 block (long enough for the vector rounds) moved inside a 48 x 9
// surface by a small shift, opaque and keyed: both must read the source as
// it was before the blit.
TEST_P(BltFastOverlap, SameSurfaceReadsTheOldSource) {
  const Shift s = GetParam();
  for (bool keyed : {false, true}) {
    // A new surface for each pass, so the keyed blit does not start from the result of the opaque
    // one.
    IQuorvelSurface7* surface = Offscreen(48, 9);
    FillPattern(surface, 0);
    QVCOLORKEY key{0x3A, 0x3C};  // a few pixels of rows 2 and 3 of the block are key
    // The key is set in the opaque pass too, which must then copy the key pixels like the rest.
    ASSERT_EQ(surface->SetColorKey(QVCKEY_SRCBLT, &key), QV_OK);
    const Image before = Read(surface);
    // The margins of 8 on the left, 4 on the right and 2 above and below keep all the listed
    // shifts inside 48 x 9. The farthest end at 10 + 36 = 46 and 4 + 5 = 9. A larger shift in the
    // list would be refused instead of drawn.
    RECT r{8, 2, 44, 7};
    const int x = 8 + s.dx;
    const int y = 2 + s.dy;
    ASSERT_EQ(surface->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), surface, &r,
                               keyed ? QVBLTFAST_SRCCOLORKEY : 0),
              QV_OK);
    EXPECT_EQ(Read(surface), Expected(before, before, r, x, y, keyed, 0x3A, 0x3C))
        << "shift " << s.dx << "," << s.dy << (keyed ? " keyed" : " opaque");
  }
}

// With {1, 0} a plain left-to-right copy would smear: pixel 8 is written to 9 before 9 is read for
// 10. The mixed signs need rows and columns in different directions, {0, 0} copies the block onto
// itself, and {-8, 0} ends flush with the left edge.
INSTANTIATE_TEST_SUITE_P(Shifts, BltFastOverlap,
                         ::testing::Values(Shift{1, 0}, Shift{-1, 0}, Shift{2, 1}, Shift{-2, -1},
                                           Shift{0, 1}, Shift{0, -2}, Shift{1, -1}, Shift{-1, 2},
                                           Shift{0, 0}, Shift{-8, 0}));

// Whole-width blits between equally laid-out surfaces go as one block.
TEST_F(BltFast, FullWidthOverlapDownwards) {
  IQuorvelSurface7* surface = Offscreen(4, 6);
  FillPattern(surface, 0);
  const Image before = Read(surface);
  // Rows 0 to 3 go to rows 2 to 5. Copied forwards, row 0 would replace row 2 before row 2 had
  // been moved to row 4.
  RECT r{0, 0, 4, 4};
  ASSERT_EQ(surface->BltFast(0, 2, surface, &r, 0), QV_OK);
  EXPECT_EQ(Read(surface), Expected(before, before, r, 0, 2, false));
}

// Foreign interface: not ours, so the device must not look inside it.
struct ForeignSurface : IQuorvelSurface7 {
  virtual ~ForeignSurface() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // Nothing is counted: the object lives on the test's stack, and no Release may destroy it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // The stubs answer E_NOTIMPL, which differs from the QVERR_INVALIDOBJECT the test expects, so a
  // result passed on from in here would be noticed.
  HRESULT STDMETHODCALLTYPE BltFast(DWORD, DWORD, IQuorvelSurface7*, LPRECT, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Flip(IQuorvelSurface7*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPQVSCAPS2, IQuorvelSurface7**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetClipper(IQuorvelClipper**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetColorKey(DWORD, LPQVCOLORKEY) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDC(HDC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPQVSURFACEDESC2) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsLost() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Lock(LPRECT, LPQVSURFACEDESC2, DWORD, HANDLE) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ReleaseDC(HDC) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Restore() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetClipper(IQuorvelClipper*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetColorKey(DWORD, LPQVCOLORKEY) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Unlock(LPRECT) override { return E_NOTIMPL; }
};

TEST_F(BltFast, ChecksBeforeAnyPixelMoves) {
  IQuorvelSurface7* src = Offscreen(2, 2);
  IQuorvelSurface7* dst = Offscreen(2, 2);
  FillPattern(src, 0x10);
  const Image before = Read(dst);
  ForeignSurface foreign;
  // The destination key alone is a known request that is not supported, but together with the
  // source key it is a contradiction, and that result wins. The cases share one destination, which
  // has to stay as it was through all of them.
  struct Case {
    const char* what;
    IQuorvelSurface7* source;
    DWORD flags;
    HRESULT expected;
  } cases[] = {
      {"no source", nullptr, 0, QVERR_INVALIDPARAMS},
      {"foreign source", &foreign, 0, QVERR_INVALIDOBJECT},
      {"destination key", src, QVBLTFAST_DESTCOLORKEY, QVERR_UNSUPPORTED},
      {"both keys", src, QVBLTFAST_SRCCOLORKEY | QVBLTFAST_DESTCOLORKEY, QVERR_INVALIDPARAMS},
      {"unknown flag", src, 0x100, QVERR_INVALIDPARAMS},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dst->BltFast(0, 0, c.source, nullptr, c.flags), c.expected) << c.what;
    EXPECT_EQ(Read(dst), before) << c.what;
  }
}

TEST_F(BltFast, FormatsMustMatch) {
  IQuorvelSurface7* sixteen = Offscreen(2, 2);
  EnterMode(640, 480, 32);  // the mode change takes the 16-bit surface's memory for good
  IQuorvelSurface7* thirty_two = Offscreen(2, 2);
  // A lost surface is reported as lost before its format is compared, whether it is the source or,
  // as in the last call, the destination. Restore cannot help while the mode differs from the one
  // the surface was made in.
  EXPECT_EQ(thirty_two->BltFast(0, 0, sixteen, nullptr, 0), QVERR_SURFACELOST);
  EXPECT_EQ(sixteen->Restore(), QVERR_WRONGMODE);
  EXPECT_EQ(thirty_two->BltFast(0, 0, sixteen, nullptr, 0), QVERR_SURFACELOST);
  EXPECT_EQ(sixteen->BltFast(0, 0, thirty_two, nullptr, 0), QVERR_SURFACELOST);
}

TEST_F(BltFast, IntoTheBackBuffer) {
  MakeChain();
  IQuorvelSurface7* sprite = Offscreen(3, 2);
  FillPattern(sprite, 0x800);
  RECT r{0, 0, 3, 2};
  // 637 + 3 = 640 and 478 + 2 = 480, so the sprite ends exactly in the bottom right corner. Its
  // last pixel is 0x800 + 16 + 2 = 0x812, and column 636, just outside, is still black.
  ASSERT_EQ(m_pBack->BltFast(637, 478, sprite, &r, 0), QV_OK);
  Pixels px(m_pBack);
  EXPECT_EQ(px.at(637, 478), 0x800u);
  EXPECT_EQ(px.at(639, 479), 0x812u);
  EXPECT_EQ(px.at(636, 478), 0u);
}

}  // namespace
