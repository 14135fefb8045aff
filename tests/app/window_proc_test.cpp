// SPDX-License-Identifier: MIT
// SceneWndProc: activation drives the scene's flag, the cursor is hidden, and
// every message ends in DefWindowProcA, whose answer is returned.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "shell_fixture.h"

namespace shell_test {
namespace {

class WindowProcTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The window alone; the scene need not start for its flag to be written.
    ASSERT_EQ(theApp.CreateSceneWindow(), 0);
  }
};

struct ActivateCase {
  WORD low;
  WORD high;
  INT initial;
  INT expected;
};

TEST_F(WindowProcTest, ActivationSetsTheFlagByTheLowWordOnly) {
  std::vector<ActivateCase> cases = {
      {WA_ACTIVE, 1, 0, 1},  // activated while minimised
      {WA_CLICKACTIVE, 0, 0, 1},
      {WA_INACTIVE, 1, 1, 0},  // deactivated and minimised
      {WA_INACTIVE, 0, 1, 0},
      {3, 0, 0, 0},  // not an activation state: unchanged
      {3, 0, 1, 1},
      {0xFFFF, 0xFFFF, 1, 1},
  };
  // Whatever the high word holds, only the low word counts.
  std::mt19937 random(20240607);
  for (WORD low :
       {WORD{WA_ACTIVE}, WORD{WA_CLICKACTIVE}, WORD{WA_INACTIVE}, WORD{3}, WORD{0x0100}}) {
    for (INT initial : {0, 1}) {
      const auto high = static_cast<WORD>(random());
      const INT expected = low == WA_INACTIVE ? 0 : (low <= WA_CLICKACTIVE ? 1 : initial);
      cases.push_back({low, high, initial, expected});
    }
  }
  for (const ActivateCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "low " << c.low << " high " << c.high << " from " << c.initial);
    theApp.m_scene.m_bActive = c.initial;
    ::SendMessageA(MainWindow(), WM_ACTIVATE, MAKEWPARAM(c.low, c.high),
                   static_cast<LPARAM>(random()));
    EXPECT_EQ(theApp.m_scene.m_bActive, c.expected);
  }
}

TEST_F(WindowProcTest, ReturnsWhatDefWindowProcReturnsForTheSameMessage) {
  // A memory device context for WM_ERASEBKGND, whose default answer is 1.
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = 8;
  bmi.bmiHeader.biHeight = 8;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  void* pBits = nullptr;
  const HBITMAP hBitmap = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
  const HDC hDC = ::CreateCompatibleDC(NULL);
  ASSERT_NE(hBitmap, nullptr);
  ASSERT_NE(hDC, nullptr);
  const HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);

  const HWND hWnd = MainWindow();
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  const Case cases[] = {
      {WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0},
      {WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0},
      {WM_SETCURSOR, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)},
      {WM_SETCURSOR, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(0, WM_MOUSEMOVE)},
      {WM_NCCREATE, 0, 0},
      {WM_ERASEBKGND, reinterpret_cast<WPARAM>(hDC), 0},
      {WM_USER + 5, 1, 2},
  };
  bool bSawNonzero = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const LRESULT lDefault = ::DefWindowProcA(hWnd, c.message, c.wParam, c.lParam);
    bSawNonzero = bSawNonzero || lDefault != 0;
    EXPECT_EQ(SceneWndProc(hWnd, c.message, c.wParam, c.lParam), lDefault);
    EXPECT_EQ(::SendMessageA(hWnd, c.message, c.wParam, c.lParam), lDefault);
  }
  // Otherwise a procedure that always answered 0 would pass.
  EXPECT_TRUE(bSawNonzero);

  ::SelectObject(hDC, hOld);
  ::DeleteDC(hDC);
  ::DeleteObject(hBitmap);
}

TEST_F(WindowProcTest, TheShellConsumesNoMessage) {
  // WM_CLOSE reaches the default handling, which destroys the window.
  const HWND hWnd = MainWindow();
  ::SendMessageA(hWnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(hWnd));
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}

TEST_F(WindowProcTest, SetCursorMessageHidesTheCursor) {
  // The default handling sets no cursor for these (the class has none), so
  // whatever hides it is the shell's own SetCursor(NULL).
  for (const WORD hitTest : {WORD{0}, WORD{HTCLIENT}}) {
    SCOPED_TRACE(hitTest);
    ::SetCursor(::LoadCursorA(NULL, IDC_ARROW));
    ASSERT_TRUE(host().cursor_visible());
    ::SendMessageA(MainWindow(), WM_SETCURSOR, reinterpret_cast<WPARAM>(MainWindow()),
                   MAKELPARAM(hitTest, WM_MOUSEMOVE));
    EXPECT_FALSE(host().cursor_visible());
  }
}

TEST_F(WindowProcTest, MouseOverTheWindowHidesTheCursor) {
  ::SetCursor(::LoadCursorA(NULL, IDC_ARROW));
  ASSERT_TRUE(host().cursor_visible());
  platform::host::Event move;
  move.kind = platform::host::Event::Kind::MouseMove;
  move.window = host().windows().at(0).id;
  move.x = 400;
  move.y = 300;
  host().push_event(move);
  MSG msg;
  while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
  EXPECT_FALSE(host().cursor_visible());
}

}  // namespace
}  // namespace shell_test
