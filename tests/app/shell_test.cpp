// SPDX-License-Identifier: MIT
// InitInstance and CreateSceneWindow: the class, the window, the brush's
// ownership, and each way the start can fail.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "platform/win32/gdi_target.h"
#include "platform/win32/user_hooks.h"
#include "shell_fixture.h"
#include "tests/support/rect_check.h"

namespace shell_test {
namespace {

int LiveBrushes() { return platform::gdi::live_objects().brushes; }

TEST_F(ShellTest, StartRegistersTheClassAsAsked) {
  ASSERT_TRUE(theApp.InitInstance());
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  ASSERT_TRUE(::GetClassInfoExA(theApp.m_hInstance, "Quorvel Class", &wc));
  EXPECT_EQ(wc.style, CS_VREDRAW | CS_HREDRAW);
  EXPECT_EQ(wc.lpfnWndProc, &SceneWndProc);
  EXPECT_EQ(wc.cbClsExtra, 0);
  EXPECT_EQ(wc.cbWndExtra, 0);
  EXPECT_EQ(wc.hInstance, ::GetModuleHandleA(NULL));
  EXPECT_EQ(wc.hCursor, nullptr);
  EXPECT_EQ(wc.lpszMenuName, nullptr);
  // Two loads of icon 128: two handles, both the program's own 32 x 32 image.
  ASSERT_NE(wc.hIcon, nullptr);
  ASSERT_NE(wc.hIconSm, nullptr);
  EXPECT_NE(wc.hIcon, wc.hIconSm);
  for (HICON hIcon : {wc.hIcon, wc.hIconSm}) {
    const platform::host::Picture* picture = platform::win32::icon_picture(hIcon);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 32);
    EXPECT_EQ(picture->height, 32);
  }
}

TEST_F(ShellTest, MainWindowIsAn800By600PopupAtTheTopLeft) {
  ASSERT_TRUE(theApp.InitInstance());
  const HWND hWnd = MainWindow();
  ASSERT_TRUE(::IsWindow(hWnd));
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), theApp.m_pMainWnd);
  RECT rect = {};
  ASSERT_TRUE(::GetWindowRect(hWnd, &rect));
  EXPECT_TRUE(qv_test::RectIs(rect, 0, 0, 800, 600));
  EXPECT_EQ(static_cast<DWORD>(::GetWindowLongPtrA(hWnd, GWL_STYLE)), WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(::GetWindowLongPtrA(hWnd, GWL_EXSTYLE), 0);
  char szTitle[32] = {};
  ::GetWindowTextA(hWnd, szTitle, sizeof szTitle);
  EXPECT_STREQ(szTitle, "Quorvel");
  EXPECT_EQ(::GetActiveWindow(), hWnd);
  ASSERT_EQ(host().windows().size(), 1u);
  EXPECT_TRUE(host().windows()[0].visible);
  // The scene took the screen over in its own mode.
  EXPECT_TRUE(host().fullscreen());
  EXPECT_EQ(host().fullscreen_width(), 640);
  EXPECT_EQ(host().fullscreen_height(), 480);
}

class ShellStartShowState : public ShellTest, public testing::WithParamInterface<int> {};

// The window is shown plainly whatever show state the program was started
// with: a minimised or hidden start would leave the scene without frames.
TEST_P(ShellStartShowState, TheWindowIsShownActiveAndNotMinimised) {
  theApp.m_nCmdShow = GetParam();
  ASSERT_TRUE(theApp.InitInstance());
  const HWND hWnd = MainWindow();
  EXPECT_TRUE(::IsWindowVisible(hWnd));
  EXPECT_FALSE(::IsIconic(hWnd));
  EXPECT_EQ(::GetActiveWindow(), hWnd);
  EXPECT_EQ(theApp.m_scene.m_bActive, 1);
}

INSTANTIATE_TEST_SUITE_P(Minimised, ShellStartShowState,
                         testing::Values(SW_SHOWMINIMIZED, SW_MINIMIZE, SW_SHOWMINNOACTIVE,
                                         SW_HIDE));

TEST_F(ShellTest, TheClassKeepsItsSolidBlackBrush) {
  const int nBase = LiveBrushes();
  ASSERT_TRUE(theApp.InitInstance());
  const auto hBrush =
      reinterpret_cast<HBRUSH>(::GetClassLongPtrA(MainWindow(), GCLP_HBRBACKGROUND));
  ASSERT_NE(hBrush, nullptr);
  EXPECT_EQ(PaintedColour(hBrush), RGB(0, 0, 0));
  EXPECT_EQ(LiveBrushes(), nBase + 1);
  // Unregistering is what deletes it.
  ::DestroyWindow(MainWindow());
  EXPECT_TRUE(::UnregisterClassA("Quorvel Class", theApp.m_hInstance));
  EXPECT_EQ(LiveBrushes(), nBase);
}

TEST_F(ShellTest, NoFrameIsDrawnBeforeRun) {
  ASSERT_TRUE(theApp.InitInstance());
  // Showing the window activated the scene before Start; still nothing drawn.
  EXPECT_EQ(theApp.m_scene.m_bActive, 1);
  EXPECT_EQ(host().nPresented, 0);
  EXPECT_TRUE(host().frames().empty());
}

TEST_F(ShellTest, FailedRegistrationDeletesTheBrushAndStartsNothing) {
  const int nBase = LiveBrushes();
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = theApp.m_hInstance;
  wc.lpszClassName = "Quorvel Class";
  ASSERT_NE(::RegisterClassExA(&wc), 0);

  EXPECT_EQ(theApp.CreateSceneWindow(), 1);
  EXPECT_FALSE(theApp.InitInstance());
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
  EXPECT_EQ(LiveBrushes(), nBase);
  EXPECT_TRUE(host().windows().empty());
  EXPECT_FALSE(host().fullscreen());
  EXPECT_EQ(theApp.m_scene.m_bActive, 0);
}

TEST_F(ShellTest, FailedWindowCreationLeavesNoMainWindowAndStartsNothing) {
  const int nBase = LiveBrushes();
  host().bRefuseWindows = true;
  EXPECT_FALSE(theApp.InitInstance());
  // The frame window object disposed of itself (the leak check sees it).
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
  EXPECT_FALSE(host().fullscreen());
  EXPECT_EQ(theApp.m_scene.m_bActive, 0);
  // The class stays registered with its brush.
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  ASSERT_TRUE(::GetClassInfoExA(theApp.m_hInstance, "Quorvel Class", &wc));
  EXPECT_EQ(PaintedColour(wc.hbrBackground), RGB(0, 0, 0));
  EXPECT_EQ(LiveBrushes(), nBase + 1);
}

TEST_F(ShellTest, FailedSceneStartRefusesTheStartAfterTheModeChanged) {
  RemoveBackground();
  EXPECT_FALSE(theApp.InitInstance());
  // The window is the library's to clear away; the mode is the scene's to
  // give back when it is destroyed.
  EXPECT_TRUE(::IsWindow(MainWindow()));
  EXPECT_TRUE(host().fullscreen());
  EXPECT_TRUE(host().frames().empty());
  ::DestroyWindow(MainWindow());
  DestroyApp();
  EXPECT_FALSE(host().fullscreen());
  BuildApp();
}

TEST_F(ShellTest, FailedSceneStartEndsTheProgramNonzeroWithoutRun) {
  RemoveBackground();
  static char szEmpty[] = "";
  EXPECT_EQ(AfxWinMain(::GetModuleHandleA(NULL), NULL, szEmpty, SW_SHOWDEFAULT), 1);
  EXPECT_EQ(host().nPresented, 0);
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
  EXPECT_TRUE(host().windows().empty());
}

TEST_F(ShellTest, ApplicationNameIsTheTitleString) {
  ASSERT_NE(theApp.m_pszAppName, nullptr);
  EXPECT_STREQ(theApp.m_pszAppName, "Quorvel");
}

}  // namespace
}  // namespace shell_test
