// SPDX-License-Identifier: MIT
// CGdiObject and CBrush: who owns the handle, and when it is deleted.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "platform/win32/gdi_target.h"
#include "tests/support/painted_colour.h"

namespace {

// Checks who owns a brush handle from outside the wrapper: by the count of live brushes and by the
// colour a handle still paints. Each test takes the count first as nBase and compares against
// that, so brushes alive before the test do not matter. A handle whose colour reads back as
// CLR_INVALID counts as deleted.
int LiveBrushes() { return platform::gdi::live_objects().brushes; }

using qv_test::PaintedColour;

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
    // The refused handle stays the caller's, so hSecond has to be deleted by hand below before the
    // count can return to nBase.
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
  // Detach left the destructor nothing to delete, so one brush more than nBase is still alive
  // here.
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
  // Copied now because DeleteObject empties m_hObject, and the raw handle is needed below to show
  // that the brush itself is gone.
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
  // The refused call must not leave a brush behind either: that would make nBase + 2.
  EXPECT_EQ(LiveBrushes(), nBase + 1);
}

}  // namespace
