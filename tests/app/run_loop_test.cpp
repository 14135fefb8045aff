// SPDX-License-Identifier: MIT
// Run: one message per pass while any waits, one frame per pass while none
// does, and the quit message's wParam as the result.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_fixture.h"

namespace shell_test {
namespace {

std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

WNDPROC g_pfnNext = nullptr;

// Subclasses the main window the way any program may, to watch what Run
// dispatches.
LRESULT CALLBACK WatchingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) Events().push_back("message " + std::to_string(message - WM_USER));
  return ::CallWindowProcA(g_pfnNext, hWnd, message, wParam, lParam);
}

class RunTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Events().clear();
    ASSERT_TRUE(theApp.InitInstance());
    g_pfnNext = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(MainWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchingProc)));
    ASSERT_NE(g_pfnNext, nullptr);
    // Whatever showing the window left in the queue goes first.
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
  }
};

TEST_F(RunTest, MessagesComeFirstFramesFillTheGapsAndQuitEndsWithItsCode) {
  const HWND hWnd = MainWindow();
  ASSERT_TRUE(::PostMessageA(hWnd, WM_USER + 1, 0, 0));
  ASSERT_TRUE(::PostMessageA(hWnd, WM_USER + 2, 0, 0));
  host().onPresent = [hWnd](int nFrame) {
    Events().push_back("frame " + std::to_string(nFrame));
    if (nFrame == 1) ::PostMessageA(hWnd, WM_USER + 3, 0, 0);
    if (nFrame == 2) {
      ::PostMessageA(hWnd, WM_USER + 4, 0, 0);
      ::PostQuitMessage(7);
    }
  };

  EXPECT_EQ(theApp.Run(), 7);

  // The message posted with the quit is still handled before it.
  const std::vector<std::string> expected = {"message 1", "message 2", "frame 1",
                                             "message 3", "frame 2",   "message 4"};
  EXPECT_EQ(Events(), expected);
  EXPECT_EQ(host().frames().size(), 2u);
}

TEST_F(RunTest, ClosingTheWindowEndsRunWithZero) {
  const HWND hWnd = MainWindow();
  host().onPresent = [hWnd](int nFrame) {
    if (nFrame == 3) ::PostMessageA(hWnd, WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(theApp.Run(), 0);
  EXPECT_EQ(host().nPresented, 3);
  EXPECT_FALSE(::IsWindow(hWnd));
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}

TEST_F(RunTest, WhileInactiveTheLoopKeepsPollingAndDrawsNothing) {
  const HWND hWnd = MainWindow();
  constexpr int kInactivePasses = 50;
  int nInactivePeeks = 0;
  host().onPump = [&]() {
    if (theApp.m_scene.m_bActive != 0) return;
    // The loop polls on and on while nothing waits; then the window is
    // activated again.
    if (++nInactivePeeks == kInactivePasses)
      ::PostMessageA(hWnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
  };
  int nPeeksAtSecondFrame = 0;
  host().onPresent = [&](int nFrame) {
    Events().push_back("frame " + std::to_string(nFrame));
    if (nFrame == 1) ::PostMessageA(hWnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    if (nFrame == 2) {
      nPeeksAtSecondFrame = nInactivePeeks;
      ::PostQuitMessage(3);
    }
  };
  EXPECT_EQ(theApp.Run(), 3);
  EXPECT_EQ(Events(), (std::vector<std::string>{"frame 1", "frame 2"}));
  // Every one of those passes found the queue empty and drew nothing.
  EXPECT_GE(nPeeksAtSecondFrame, kInactivePasses);
}

}  // namespace
}  // namespace shell_test
