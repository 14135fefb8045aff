// CGdiObject and CBrush: who owns the handle, and when it is deleted.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "platform/win32/gdi_target.h"

namespace {

int LiveBrushes() { return platform::gdi::live_objects().brushes; }

// The colour a brush paints, read back from a one-pixel target.
COLORREF PaintedColour(HBRUSH hBrush) {
  std::uint32_t pixel = 0x00FFFFFF;
  platform::gdi::Target target;
  target.top_row = reinterpret_cast<std::uint8_t*>(&pixel);
  target.stride = 4;
  target.width = 1;
  target.height = 1;
  target.bit_count = 32;
  target.red_mask = 0x00FF0000;
  target.green_mask = 0x0000FF00;
  target.blue_mask = 0x000000FF;
  const HDC hDC = platform::gdi::CreateTargetDC(target);
  if (hDC == NULL) return CLR_INVALID;
  const RECT rect = {0, 0, 1, 1};
  const bool bFilled = ::FillRect(hDC, &rect, hBrush) != 0;
  const COLORREF colour = ::GetPixel(hDC, 0, 0);
  ::DeleteDC(hDC);
  return bFilled ? colour : CLR_INVALID;
}

TEST(BrushTest, AttachTakesOneHandleAndRefusesASecond) {
  const int nBase = LiveBrushes();
  const HBRUSH hFirst = ::CreateSolidBrush(RGB(1, 2, 3));
  const HBRUSH hSecond = ::CreateSolidBrush(RGB(4, 5, 6));
  {
    CBrush brush;
    EXPECT_FALSE(brush.Attach(NULL));
    EXPECT_EQ(brush.m_hObject, nullptr);
    EXPECT_TRUE(brush.Attach(hFirst));
    EXPECT_EQ(brush.m_hObject, hFirst);
    EXPECT_EQ(static_cast<HBRUSH>(brush), hFirst);
    EXPECT_FALSE(brush.Attach(hSecond));
    EXPECT_EQ(brush.m_hObject, hFirst);
  }
  // The destructor deleted the one it held, and only that one.
  EXPECT_EQ(PaintedColour(hFirst), CLR_INVALID);
  EXPECT_EQ(PaintedColour(hSecond), RGB(4, 5, 6));
  EXPECT_TRUE(::DeleteObject(hSecond));
  EXPECT_EQ(LiveBrushes(), nBase);
}

TEST(BrushTest, DetachHandsTheBrushBackAlive) {
  const int nBase = LiveBrushes();
  HGDIOBJ hKept = NULL;
  {
    CBrush brush;
    ASSERT_TRUE(brush.CreateSolidBrush(RGB(0, 0, 0)));
    hKept = brush.Detach();
    EXPECT_EQ(brush.m_hObject, nullptr);
    EXPECT_FALSE(brush.DeleteObject());
  }
  ASSERT_NE(hKept, nullptr);
  EXPECT_EQ(LiveBrushes(), nBase + 1);
  EXPECT_EQ(PaintedColour(static_cast<HBRUSH>(hKept)), RGB(0, 0, 0));
  EXPECT_TRUE(::DeleteObject(hKept));
  EXPECT_EQ(LiveBrushes(), nBase);
}

TEST(BrushTest, DeleteObjectDeletesOnceAndEmptiesTheWrapper) {
  const int nBase = LiveBrushes();
  CBrush brush;
  ASSERT_TRUE(brush.CreateSolidBrush(RGB(10, 20, 30)));
  const HGDIOBJ hBrush = brush.m_hObject;
  EXPECT_EQ(PaintedColour(brush), RGB(10, 20, 30));
  EXPECT_EQ(LiveBrushes(), nBase + 1);
  EXPECT_TRUE(brush.DeleteObject());
  EXPECT_EQ(brush.m_hObject, nullptr);
  EXPECT_EQ(LiveBrushes(), nBase);
  EXPECT_FALSE(::DeleteObject(hBrush));  // already gone
  EXPECT_FALSE(brush.DeleteObject());
}

TEST(BrushTest, CreateSolidBrushRefusesWhileHoldingOne) {
  const int nBase = LiveBrushes();
  CBrush brush;
  ASSERT_TRUE(brush.CreateSolidBrush(RGB(1, 1, 1)));
  const HGDIOBJ hFirst = brush.m_hObject;
  EXPECT_FALSE(brush.CreateSolidBrush(RGB(2, 2, 2)));
  EXPECT_EQ(brush.m_hObject, hFirst);
  EXPECT_EQ(LiveBrushes(), nBase + 1);
}

}  // namespace
