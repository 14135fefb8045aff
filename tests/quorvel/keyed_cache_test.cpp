// SPDX-License-Identifier: MIT
// A keyed source keeps a description of its visible runs between blits.
// Everything that can change its pixels or its key must make the next blit
// draw what the source holds now, not what it held at the blit before:
// Lock, GetDC, SetColorKey, Restore, being a blit's destination, a flip.
// And a picture of scattered key (drawn by the select kernel) moved within
// one surface reads its source as it was.
#include <windows.h>

#include <gtest/gtest.h>
#include <quorvel.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "device_fixture.h"
#include "platform/quorvel/driver.h"

namespace {

using qvtest::DeviceTest;
using qvtest::Expected;
using qvtest::Image;
using qvtest::Pixels;
using qvtest::Read;

constexpr DWORD kWidth = 48;
constexpr DWORD kHeight = 6;

// Long visible runs between blocks of key (0): the runs are copied.
void DrawSprite(IQuorvelSurface7* surface) {
  Pixels px(surface);
  ASSERT_TRUE(px.ok());
  for (int y = 0; y < static_cast<int>(px.desc().dwHeight); ++y)
    for (int x = 0; x < static_cast<int>(px.desc().dwWidth); ++x)
      px.set(x, y, (x / 12 + y) % 2 == 0 ? 0u : static_cast<std::uint32_t>(0x100 + 16 * y + x));
}

class KeyedCache : public DeviceTest {
 protected:
  // Blits the source keyed into a fresh destination and checks the drawing
  // against `pixels`, the source as the test knows it, or else as it is
  // after the blit. (Reading it takes a lock, which is a change: the first
  // blit is checked against pixels known before it.)
  void ExpectBlitShowsTheSource(IQuorvelSurface7* source, std::uint32_t low, std::uint32_t high,
                                const char* after, const Image* pixels = nullptr) {
    IQuorvelSurface7* dst = Offscreen(kWidth + 4, kHeight + 2);
    Pixels(dst).fill(0x7777);
    const Image before = Read(dst);
    RECT r{3, 1, 41, 6};
    ASSERT_EQ(dst->BltFast(2, 1, source, &r, QVBLTFAST_SRCCOLORKEY), QV_OK) << after;
    EXPECT_EQ(Read(dst), Expected(before, pixels != nullptr ? *pixels : Read(source), r, 2, 1, true,
                                  low, high))
        << "after " << after;
  }
};

TEST_F(KeyedCache, EveryChangeOfPixelsOrKeyIsSeen) {
  struct Change {
    const char* what;
    std::function<void(IQuorvelSurface7* source, IQuorvelSurface7* other)> apply;
    std::uint32_t low = 0, high = 0;  // the key afterwards
  };
  const Change changes[] = {
      {"Lock",
       [](IQuorvelSurface7* s, IQuorvelSurface7*) {
         Pixels px(s);
         px.set(5, 2, 0x4242);  // a key pixel turns visible
         px.set(20, 2, 0);      // a visible one turns key
       }},
      {"GetDC",
       [](IQuorvelSurface7* s, IQuorvelSurface7*) {
         HDC dc = nullptr;
         ASSERT_EQ(s->GetDC(&dc), QV_OK);
         for (int x = 0; x < 30; ++x) SetPixel(dc, x, 3, RGB(255, 255, 255));
         ASSERT_EQ(s->ReleaseDC(dc), QV_OK);
       }},
      {"SetColorKey",
       [](IQuorvelSurface7* s, IQuorvelSurface7*) {
         QVCOLORKEY key{0x110, 0x130};
         ASSERT_EQ(s->SetColorKey(QVCKEY_SRCBLT, &key), QV_OK);
       },
       0x110, 0x130},
      {"Restore",
       [](IQuorvelSurface7* s, IQuorvelSurface7*) {
         platform::quorvel::lose_all_surfaces();
         ASSERT_EQ(s->Restore(), QV_OK);
       }},
      {"being a destination",
       [](IQuorvelSurface7* s, IQuorvelSurface7* other) {
         ASSERT_EQ(s->BltFast(4, 1, other, nullptr, QVBLTFAST_NOCOLORKEY), QV_OK);
       }},
      {"being its own destination",
       [](IQuorvelSurface7* s, IQuorvelSurface7*) {
         RECT part{0, 0, 30, 3};
         ASSERT_EQ(s->BltFast(7, 2, s, &part, QVBLTFAST_SRCCOLORKEY), QV_OK);
       }},
  };
  for (const Change& change : changes) {
    IQuorvelSurface7* source = Offscreen(kWidth, kHeight);
    DrawSprite(source);
    QVCOLORKEY black{0, 0};
    ASSERT_EQ(source->SetColorKey(QVCKEY_SRCBLT, &black), QV_OK);
    const Image drawn = Read(source);
    ExpectBlitShowsTheSource(source, 0, 0, "the first blit", &drawn);
    IQuorvelSurface7* other = Offscreen(8, 2);
    Pixels(other).fill(0x5151);
    change.apply(source, other);
    ExpectBlitShowsTheSource(source, change.low, change.high, change.what);
  }
}

// A keyed back buffer drawn from, flipped (its memory is now the old front
// buffer's) and drawn from again.
TEST_F(KeyedCache, AFlipIsSeen) {
  MakeChain();
  DrawSprite(m_pPrimary);
  Pixels(m_pBack).fill(0);
  {
    Pixels px(m_pBack);
    for (int x = 10; x < 40; ++x) px.set(x, 2, 0x3333);
  }
  QVCOLORKEY black{0, 0};
  ASSERT_EQ(m_pBack->SetColorKey(QVCKEY_SRCBLT, &black), QV_OK);
  const Image drawn = Read(m_pBack);
  ExpectBlitShowsTheSource(m_pBack, 0, 0, "the first blit", &drawn);
  ASSERT_EQ(m_pPrimary->Flip(nullptr, QVFLIP_WAIT), QV_OK);
  ExpectBlitShowsTheSource(m_pBack, 0, 0, "a flip");
}

// Scattered key, moved by a few pixels within one surface in every
// direction: the select kernel's way, which must read the old source too.
TEST_F(KeyedCache, ScatteredKeyWithinOneSurfaceReadsTheOldSource) {
  std::mt19937 rng(5);
  for (const POINT shift : {POINT{1, 0}, POINT{-3, 0}, POINT{2, 1}, POINT{-1, -1}, POINT{0, 2}}) {
    IQuorvelSurface7* surface = Offscreen(kWidth, 9);
    {
      Pixels px(surface);
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < static_cast<int>(kWidth); ++x)
          px.set(x, y, (rng() & 1u) ? 0u : (rng() | 1u) & 0xFFFF);
    }
    QVCOLORKEY black{0, 0};
    ASSERT_EQ(surface->SetColorKey(QVCKEY_SRCBLT, &black), QV_OK);
    const Image before = Read(surface);
    RECT r{4, 3, 44, 6};
    const int x = 4 + shift.x;
    const int y = 3 + shift.y;
    ASSERT_EQ(surface->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), surface, &r,
                               QVBLTFAST_SRCCOLORKEY),
              QV_OK);
    EXPECT_EQ(Read(surface), Expected(before, before, r, x, y, true))
        << "shift " << shift.x << "," << shift.y;
  }
}

}  // namespace
