// SPDX-License-Identifier: MIT
// The object table and the rules of selection and deletion.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "gdi_test_util.h"
#include "platform/win32/gdi_target.h"

namespace {

using gdi_test::Dib;
using gdi_test::Format;
using gdi_test::GdiTest;
using gdi_test::MemoryDc;

using HandleTable = GdiTest;

// Checks the life of GDI handles: creation, selection into DCs, description by GetObjectA, and
// deletion. A handle must stop working once its object is deleted, must be refused where another
// kind is expected, and must not be deletable while a bitmap is selected. The wrappers Dib,
// MemoryDc and TargetDc release their objects at the end of a scope, so the order of declaration
// and the inner blocks decide what is still alive at each check. Later tests cover the
// descriptions that CreateDIBSection and CreateTargetDC must turn down.
TEST_F(HandleTable, DeletedHandleIsRefusedEvenWhenItsSlotIsReused) {
  Dib kept(2, 2, Format{});
  HBITMAP stale = nullptr;
  {
    Dib gone(3, 3, Format{});
    stale = gone.get();
  }
  // The freed slot goes to the next object; the old handle must not reach it.
  Dib reused(5, 5, Format{});
  ASSERT_NE(reused.get(), nullptr);
  ASSERT_NE(reused.get(), stale);

  BITMAP bm{};
  EXPECT_EQ(GetObjectA(stale, sizeof bm, &bm), 0);
  EXPECT_EQ(DeleteObject(stale), FALSE);
  MemoryDc dc;
  EXPECT_EQ(SelectObject(dc.get(), stale), nullptr);
  // The new object still answers with its own width, so none of the calls on the old handle
  // reached it.
  ASSERT_EQ(GetObjectA(reused.get(), sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 5);
}

TEST_F(HandleTable, DeletedDeviceContextIsRefused) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(DeleteDC(dc), TRUE);
  EXPECT_EQ(DeleteDC(dc), FALSE);
  // Each call reports a dead DC with its own failure value: CLR_INVALID for a colour, 0 for a
  // mode, null for a selection.
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  EXPECT_EQ(GetStretchBltMode(dc), 0);
  Dib dib(1, 1, Format{});
  EXPECT_EQ(SelectObject(dc, dib.get()), nullptr);
}

TEST_F(HandleTable, ForeignAndWrongKindHandlesAreRefused) {
  int local = 0;
  // A valid address that the object table never gave out. The calls must refuse it by lookup and
  // not read what it points to.
  auto* pointer = reinterpret_cast<HDC>(&local);
  EXPECT_EQ(DeleteDC(pointer), FALSE);
  EXPECT_EQ(GetPixel(pointer, 0, 0), CLR_INVALID);
  EXPECT_EQ(DeleteObject(reinterpret_cast<HGDIOBJ>(&local)), FALSE);
  // Claims 24 bytes at a 4-byte int, so the handle has to be refused before anything is written.
  EXPECT_EQ(GetObjectA(&local, 24, &local), 0);
  EXPECT_EQ(CreateCompatibleDC(pointer), nullptr);
  EXPECT_EQ(DeleteObject(nullptr), FALSE);
  EXPECT_EQ(DeleteDC(nullptr), FALSE);

  Dib dib(1, 1, Format{});
  MemoryDc dc;
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  // Each handle used as another kind.
  EXPECT_EQ(DeleteDC(reinterpret_cast<HDC>(dib.get())), FALSE);
  // A DC goes only through DeleteDC and a bitmap or brush only through DeleteObject; the wrong
  // call fails and leaves the object alive.
  EXPECT_EQ(DeleteObject(dc.get()), FALSE);
  EXPECT_EQ(GetPixel(reinterpret_cast<HDC>(brush), 0, 0), CLR_INVALID);
  EXPECT_EQ(SelectObject(dc.get(), dc.get()), nullptr);
  EXPECT_EQ(GetObjectA(dc.get(), sizeof(BITMAP), &local), 0);
  EXPECT_EQ(DeleteObject(brush), TRUE);
  EXPECT_EQ(DeleteObject(brush), FALSE);
}

TEST(LiveObjects, CountEachKindAndReturnToZero) {
  // Compares with a starting count instead of zero, so objects that exist before the test do not
  // disturb it.
  const platform::gdi::LiveObjects start = platform::gdi::live_objects();
  {
    Dib a(1, 1, Format{});
    Dib b(1, 1, Format{});
    // Declared after the bitmaps and so destroyed before them, which frees bitmap a from its
    // selection in time to be deleted.
    MemoryDc dc(a.get());
    HBRUSH brush = CreateSolidBrush(0);
    const platform::gdi::LiveObjects now = platform::gdi::live_objects();
    EXPECT_EQ(now.bitmaps - start.bitmaps, 2);
    EXPECT_EQ(now.device_contexts - start.device_contexts, 1);
    EXPECT_EQ(now.brushes - start.brushes, 1);
    EXPECT_EQ(now.total() - start.total(), 4);
    // The brush is a bare handle with no wrapper, so it needs its own delete for the totals to
    // match again.
    DeleteObject(brush);
  }
  const platform::gdi::LiveObjects end = platform::gdi::live_objects();
  EXPECT_EQ(end.total(), start.total());
}

// ---------------------------------------------------------------------------
using GetObject = GdiTest;

TEST_F(GetObject, DocumentedSizeFillsEveryFieldButTheBitsPointer) {
  Dib dib(5, -3, Format{});
  BITMAP bm;
  // The fill pattern shows which bytes GetObjectA wrote. Without it, a bits pointer left alone
  // could not be told from one that was set.
  std::memset(&bm, 0xCD, sizeof bm);
  ASSERT_EQ(GetObjectA(dib.get(), 24, &bm), 24);
  EXPECT_EQ(bm.bmType, 0);
  EXPECT_EQ(bm.bmWidth, 5);
  // The section was made top-down with height -3, but BITMAP reports the height without its sign.
  EXPECT_EQ(bm.bmHeight, 3);
  // 5 pixels of 24 bits are 15 bytes, rounded up to 16.
  EXPECT_EQ(bm.bmWidthBytes, 16);
  EXPECT_EQ(bm.bmPlanes, 1);
  EXPECT_EQ(bm.bmBitsPixel, 24);
  std::uintptr_t untouched;
  std::memset(&untouched, 0xCD, sizeof untouched);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bm.bmBits), untouched);
}

TEST_F(GetObject, FullBitmapHasTheBitsAndTooSmallABufferNothing) {
  Dib dib(2, 2, Format{});
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(dib.get(), sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBits, dib.bits());

  // One byte less than the smallest size that is accepted, 24. Nothing may be written, not even
  // the fields that would fit.
  unsigned char small[23];
  std::memset(small, 0xAB, sizeof small);
  EXPECT_EQ(GetObjectA(dib.get(), sizeof small, small), 0);
  for (unsigned char c : small) ASSERT_EQ(c, 0xAB);
  // A null buffer asks for the size needed, which for a DIB section is that of the whole
  // DIBSECTION.
  EXPECT_EQ(GetObjectA(dib.get(), 0, nullptr), static_cast<int>(sizeof(DIBSECTION)));
}

TEST_F(GetObject, DibSectionKeepsHeaderSignMasksAndImageSize) {
  Format f;
  f.bits = 16;
  f.compression = BI_BITFIELDS;
  f.masks = {0xF800, 0x07E0, 0x001F};
  Dib dib(3, -2, f);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(dib.get(), sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmHeight, 2);
  // Here the sign survives: the info header keeps -2 to mark the rows as top-down, while bmHeight
  // above is 2.
  EXPECT_EQ(ds.dsBmih.biHeight, -2);
  EXPECT_EQ(ds.dsBmih.biWidth, 3);
  EXPECT_EQ(ds.dsBmih.biBitCount, 16);
  EXPECT_EQ(ds.dsBmih.biCompression, BI_BITFIELDS);
  // 3 pixels of 16 bits are 6 bytes, padded to 8, times 2 rows.
  EXPECT_EQ(ds.dsBmih.biSizeImage, 16u);
  EXPECT_EQ(ds.dsBitfields[0], 0xF800u);
  EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
  EXPECT_EQ(ds.dsBitfields[2], 0x001Fu);
  EXPECT_EQ(ds.dshSection, nullptr);
  EXPECT_EQ(ds.dsBm.bmBits, dib.bits());
}

struct RowBytesCase {
  std::int32_t width;
  std::uint16_t bits;
  LONG row_bytes;
};

TEST_F(GetObject, RowBytesAreWholeDwordsAtEveryDepth) {
  // Rows round up to whole 32-bit units. 32 pixels of 1 bit fill one unit and take 4 bytes, the
  // 33rd starts another and makes it 8; 9 pixels of 4 bits are 36 bits, also 8 bytes.
  const RowBytesCase cases[] = {
      {1, 1, 4}, {32, 1, 4},  {33, 1, 8},  {7, 4, 4},  {9, 4, 8},
      {5, 8, 8}, {5, 16, 12}, {3, 24, 12}, {1, 24, 4}, {3, 32, 12},
  };
  for (const RowBytesCase& c : cases) {
    Format f;
    f.bits = c.bits;
    // Depths up to 8 bits are indexed and get a colour table here; two entries are enough, since
    // no pixel is drawn.
    if (c.bits <= 8) f.palette = {gdi_test::quad(0, 0, 0), gdi_test::quad(255, 255, 255)};
    Dib dib(c.width, 1, f);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(dib.get(), 24, &bm), 24) << c.width << "x" << c.bits;
    EXPECT_EQ(bm.bmWidthBytes, c.row_bytes) << c.width << "x" << c.bits;
  }
}

// ---------------------------------------------------------------------------
using Selection = GdiTest;

TEST_F(Selection, NewMemoryDcHoldsAOnePixelMonochromeBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  Dib dib(4, 4, Format{});
  // SelectObject hands back what was selected before, which is the only way this test gets at the
  // stock bitmap.
  HGDIOBJ stock = SelectObject(dc, dib.get());
  ASSERT_NE(stock, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(stock, 24, &bm), 24);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // The bitmap selected now reports back as the previous one.
  EXPECT_EQ(SelectObject(dc, stock), dib.get());
  // The stock bitmap is shared and never deleted.
  HDC other = CreateCompatibleDC(dc);
  EXPECT_EQ(GetPixel(other, 0, 0), RGB(0, 0, 0));
  // Deleting the stock bitmap reports success but does nothing: the next line can still describe
  // it.
  EXPECT_EQ(DeleteObject(stock), TRUE);
  EXPECT_EQ(GetObjectA(stock, 24, &bm), 24);
  EXPECT_EQ(DeleteDC(other), TRUE);
  EXPECT_EQ(DeleteDC(dc), TRUE);
}

TEST_F(Selection, BitmapGoesIntoOneDcAtATime) {
  Dib dib(2, 2, Format{});
  MemoryDc first;
  MemoryDc second;
  HGDIOBJ stock = SelectObject(first.get(), dib.get());
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(SelectObject(second.get(), dib.get()), nullptr);
  // Selecting it again where it already is just answers it.
  EXPECT_EQ(SelectObject(first.get(), dib.get()), dib.get());
  // Putting the stock bitmap back releases the section, after which the second DC may take it.
  SelectObject(first.get(), stock);
  EXPECT_NE(SelectObject(second.get(), dib.get()), nullptr);
  SelectObject(second.get(), stock);
}

TEST_F(Selection, SelectedBitmapCannotBeDeletedAndOutlivesItsDc) {
  Format f;
  f.bits = 32;
  Dib dib(1, 1, f);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, dib.get());
  ASSERT_EQ(SetPixel(dc, 0, 0, RGB(10, 20, 30)), RGB(10, 20, 30));
  // Refused because the DC still holds the bitmap, and the refusal must leave it usable.
  EXPECT_EQ(DeleteObject(dib.get()), FALSE);
  // Deleting the DC lets go of the bitmap without it having been deselected first.
  ASSERT_EQ(DeleteDC(dc), TRUE);
  // Still there with its pixel, and now free to go into another DC.
  MemoryDc again(dib.get());
  EXPECT_EQ(GetPixel(again.get(), 0, 0), RGB(10, 20, 30));
}

TEST_F(Selection, BitmapCannotBeSelectedIntoATargetDc) {
  gdi_test::Surface surface(2, 2, 16, gdi_test::kRgb565);
  gdi_test::TargetDc target(surface.target);
  Dib dib(2, 2, Format{});
  EXPECT_EQ(SelectObject(target.get(), dib.get()), nullptr);
  // The failed selection holds nothing: the bitmap is free for a memory DC.
  MemoryDc dc;
  HGDIOBJ stock = SelectObject(dc.get(), dib.get());
  EXPECT_NE(stock, nullptr);
  SelectObject(dc.get(), stock);
}

// ---------------------------------------------------------------------------
using StretchMode = GdiTest;

TEST_F(StretchMode, DefaultsToBlackOnWhiteAndRejectsUnknownModes) {
  MemoryDc dc;
  EXPECT_EQ(GetStretchBltMode(dc.get()), BLACKONWHITE);
  // The setter answers the previous mode, or 0 when it refuses.
  EXPECT_EQ(SetStretchBltMode(dc.get(), COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(dc.get(), 0), 0);
  // The valid modes run from 1 to 4, so 0 and 5 are the nearest values outside. Neither may
  // disturb the mode set before, as the next line confirms.
  EXPECT_EQ(SetStretchBltMode(dc.get(), 5), 0);
  EXPECT_EQ(GetStretchBltMode(dc.get()), COLORONCOLOR);
  EXPECT_EQ(SetStretchBltMode(dc.get(), HALFTONE), COLORONCOLOR);
}

// ---------------------------------------------------------------------------
struct DibRefusal {
  const char* what;
  std::int32_t width;
  std::int32_t height;
  std::uint16_t bits;
  std::uint32_t compression;
  WORD planes;
  std::array<std::uint32_t, 3> masks;
};

using CreateDib = GdiTest;

TEST_F(CreateDib, RefusesWhatIsNoDibSection) {
  // Mostly one fault per row. INT_MIN has no positive counterpart, so its height cannot be
  // negated. 30000 x 30000 pixels of 4 bytes are 3.6 billion bytes, more than a signed 32-bit size
  // can hold. The gapped mask 0xF400 lacks bit 11 between its set bits, the overlapping pair
  // 0xF800 and 0x0FE0 shares 0x0800, and 0x1F0000 lies wholly above a 16-bit pixel.
  const DibRefusal cases[] = {
      {"2 bits", 4, 4, 2, BI_RGB, 1, {}},
      {"0 bits", 4, 4, 0, BI_RGB, 1, {}},
      {"RLE", 4, 4, 8, BI_RLE8, 1, {}},
      {"bitfields at 24", 4, 4, 24, BI_BITFIELDS, 1, {0xFF0000, 0xFF00, 0xFF}},
      {"two planes", 4, 4, 24, BI_RGB, 2, {}},
      {"no width", 0, 4, 24, BI_RGB, 1, {}},
      {"negative width", -4, 4, 24, BI_RGB, 1, {}},
      {"no height", 4, 0, 24, BI_RGB, 1, {}},
      {"most negative height", 4, INT_MIN, 24, BI_RGB, 1, {}},
      {"too big", 30000, 30000, 32, BI_RGB, 1, {}},
      {"width overflows the stride", INT_MAX, 1, 32, BI_RGB, 1, {}},
      {"gapped mask", 4, 4, 16, BI_BITFIELDS, 1, {0xF000 | 0x0400, 0x07E0, 0x001F}},
      {"overlapping masks", 4, 4, 16, BI_BITFIELDS, 1, {0xF800, 0x0FE0, 0x001F}},
      {"zero mask", 4, 4, 32, BI_BITFIELDS, 1, {0xFF0000, 0, 0xFF}},
      {"mask past 16 bits", 4, 4, 16, BI_BITFIELDS, 1, {0x1F0000, 0x07E0, 0x001F}},
  };
  for (const DibRefusal& c : cases) {
    Format f;
    f.bits = c.bits;
    f.compression = c.compression;
    f.masks = c.masks;
    gdi_test::Info info = gdi_test::info_for(c.width, c.height, f);
    info.header().biPlanes = c.planes;
    // Starts as a non-null pointer so that the check below proves a refused call resets it to
    // null.
    void* bits = &info;
    EXPECT_EQ(CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr)
        << c.what;
    EXPECT_EQ(bits, nullptr) << c.what;
  }
}

TEST_F(CreateDib, RefusesSectionsPaletteIndicesAndMissingInfo) {
  gdi_test::Info info = gdi_test::info_for(2, 2, Format{});
  void* bits = nullptr;
  // Its address serves as a non-null section argument; a section handle is refused, not ignored.
  int section = 0;
  EXPECT_EQ(CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, &section, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, info.get(), 1 /* palette indices */, &bits, nullptr, 0),
            nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // The size of the older, shorter header, which is not accepted. This comes last because it
  // spoils info for further calls.
  info.header().biSize = sizeof(BITMAPCOREHEADER);
  EXPECT_EQ(CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST_F(CreateDib, BitsStartZeroedAndBottomUpPutsTheTopRowLast) {
  Format f;
  f.bits = 8;
  f.palette = {gdi_test::quad(0, 0, 0), gdi_test::quad(9, 9, 9)};
  Dib bottom_up(4, 3, f);
  Dib top_down(4, -3, f);
  // 4 pixels of 8 bits make a 4-byte row with no padding, so 3 rows are exactly 12 bytes.
  for (std::size_t i = 0; i < 12; ++i) {
    ASSERT_EQ(bottom_up.bits()[i], 0);
    ASSERT_EQ(top_down.bits()[i], 0);
  }
  MemoryDc a(bottom_up.get());
  MemoryDc b(top_down.get());
  SetPixel(a.get(), 1, 0, RGB(9, 9, 9));
  SetPixel(b.get(), 1, 0, RGB(9, 9, 9));
  // The pixel is (1, 0) in both pictures. Bottom-up memory holds the top row last, as row 2, so it
  // lands at byte 2 * 4 + 1 = 9; top-down it is byte 1. The value 1 is the palette index of the
  // colour drawn.
  EXPECT_EQ(bottom_up.bits()[2 * 4 + 1], 1);
  EXPECT_EQ(top_down.bits()[1], 1);
}

TEST_F(CreateDib, ColourTableIsCopiedNotReferenced) {
  Format f;
  f.bits = 1;
  f.palette = {gdi_test::quad(10, 20, 30), gdi_test::quad(40, 50, 60)};
  gdi_test::Info info = gdi_test::info_for(8, 1, f);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  // Wipes the caller's header and colour table after creation. If the section still pointed at
  // them, the colours read below would not come back.
  std::memset(info.bytes.data(), 0, info.bytes.size());
  static_cast<std::uint8_t*>(bits)[0] = 0x80;  // pixel 0 takes entry 1
  {
    // The block ends the DC's life, and with it the selection, before the delete below, which
    // would otherwise fail.
    MemoryDc dc(dib);
    EXPECT_EQ(GetPixel(dc.get(), 0, 0), RGB(40, 50, 60));
    EXPECT_EQ(GetPixel(dc.get(), 1, 0), RGB(10, 20, 30));
  }
  EXPECT_EQ(DeleteObject(dib), TRUE);
}

// ---------------------------------------------------------------------------
struct TargetRefusal {
  const char* what;
  int width;
  int height;
  // Bytes from one row to the next; negative when the next row down lies lower in memory.
  std::ptrdiff_t stride;
  std::uint16_t bits;
  std::array<std::uint32_t, 3> masks;
  bool palette;
  // False leaves top_row null; true points it into the test's memory block.
  bool memory;
};

using TargetDcs = GdiTest;

TEST_F(TargetDcs, RefuseTargetsThatCannotBeDrawn) {
  // The rows vary one property at a time. Three 16-bit pixels need 6 bytes and do not fit a stride
  // of 4, whichever its sign; two 8-bit pixels would fit, so there the missing palette is the
  // reason.
  const TargetRefusal cases[] = {
      {"no memory", 2, 2, 4, 16, gdi_test::kRgb565, false, false},
      {"no width", 0, 2, 4, 16, gdi_test::kRgb565, false, true},
      {"no height", 2, 0, 4, 16, gdi_test::kRgb565, false, true},
      {"rows wider than the stride", 3, 2, 4, 16, gdi_test::kRgb565, false, true},
      {"rows wider than a negative stride", 3, 2, -4, 16, gdi_test::kRgb565, false, true},
      {"3 bits", 2, 2, 4, 3, {}, false, true},
      {"indexed without palette", 2, 2, 4, 8, {}, false, true},
      {"gapped mask", 2, 2, 8, 32, {0xFF0000, 0x00F0F0, 0xFF}, false, true},
      {"overlapping masks", 2, 2, 4, 16, {0xF800, 0x0FE0, 0x001F}, false, true},
      {"one mask missing", 2, 2, 4, 16, {0xF800, 0x07E0, 0}, false, true},
  };
  std::vector<std::uint8_t> memory(64);
  const RGBQUAD colours[2] = {gdi_test::quad(0, 0, 0), gdi_test::quad(255, 255, 255)};
  for (const TargetRefusal& c : cases) {
    platform::gdi::Target t;
    // Starting in the middle of the 64 bytes leaves room both ways: with a stride of -4 the second
    // row begins at byte 28, still inside the block.
    t.top_row = c.memory ? memory.data() + 32 : nullptr;
    t.width = c.width;
    t.height = c.height;
    t.stride = c.stride;
    t.bit_count = c.bits;
    t.red_mask = c.masks[0];
    t.green_mask = c.masks[1];
    t.blue_mask = c.masks[2];
    t.palette = c.palette ? colours : nullptr;
    t.palette_size = c.palette ? 2 : 0;
    EXPECT_EQ(platform::gdi::CreateTargetDC(t), nullptr) << c.what;
  }
}

TEST_F(TargetDcs, DrawIntoForeignMemoryAndDeleteWithDeleteDc) {
  gdi_test::Surface surface(3, 2, 16, gdi_test::kRgb565);
  HDC dc = platform::gdi::CreateTargetDC(surface.target);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(SetPixel(dc, 2, 1, RGB(255, 0, 0)), RGB(255, 0, 0));
  // Full red in 5-6-5 sets the top five bits, 0xF800, written straight into the caller's memory.
  EXPECT_EQ(surface.word(2, 1), 0xF800);
  // A target DC follows the same rule as a memory DC: DeleteObject refuses it and DeleteDC ends
  // it.
  EXPECT_EQ(DeleteObject(dc), FALSE);
  EXPECT_EQ(DeleteDC(dc), TRUE);
  EXPECT_EQ(surface.word(2, 1), 0xF800) << "GDI does not own the memory";
}

}  // namespace
