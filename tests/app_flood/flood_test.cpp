// SPDX-License-Identifier: MIT
// Thousands of posted messages, for the main window and for a window of
// another class interleaved: Run hands them out in the order they were
// posted, draws nothing until the queue is empty, then draws again.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "shell_fixture.h"

namespace shell_test {
namespace {

constexpr UINT kFloodMessage = WM_USER + 40;
constexpr int kFloodSize = 3000;  // twice over, well inside the queue's limit

// One entry per flood message received and per frame presented, in the
// order they happened.
struct Entry {
  enum Kind { Main, Other, Frame } kind;
  WPARAM n;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry>& Log() {
  static std::vector<Entry> log;
  return log;
}

WNDPROC g_pfnMainNext = nullptr;

LRESULT CALLBACK WatchMainProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kFloodMessage) Log().push_back({Entry::Main, wParam});
  return ::CallWindowProcA(g_pfnMainNext, hWnd, message, wParam, lParam);
}

LRESULT CALLBACK OtherProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kFloodMessage) Log().push_back({Entry::Other, wParam});
  return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

class FloodTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Log().clear();
    ASSERT_TRUE(theApp.InitInstance());
    g_pfnMainNext = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
        MainWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchMainProc)));
    ASSERT_NE(g_pfnMainNext, nullptr);

    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(WNDCLASSEXA);
    wc.lpfnWndProc = OtherProc;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.lpszClassName = "Flood Other";
    ASSERT_NE(::RegisterClassExA(&wc), 0);
    m_hOther = ::CreateWindowExA(0, "Flood Other", "other", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                 wc.hInstance, NULL);
    ASSERT_NE(m_hOther, nullptr);

    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
  }

  void TearDown() override {
    if (m_hOther != NULL && ::IsWindow(m_hOther)) ::DestroyWindow(m_hOther);
    ShellTest::TearDown();
  }

  // Posts a flood, each message to one window or the other at random, and
  // appends what each should record to `expected`. The count of posts that
  // the queue accepted.
  int PostFlood(std::mt19937& random, WPARAM first, std::vector<Entry>& expected) {
    int nPosted = 0;
    for (int i = 0; i < kFloodSize; ++i) {
      const bool bMain = (random() & 1) != 0;
      const WPARAM n = first + static_cast<WPARAM>(i);
      if (::PostMessageA(bMain ? MainWindow() : m_hOther, kFloodMessage, n, 0)) ++nPosted;
      expected.push_back({bMain ? Entry::Main : Entry::Other, n});
    }
    return nPosted;
  }

  HWND m_hOther = NULL;
};

TEST_F(FloodTest, RunDrainsEveryFloodInOrderBeforeDrawingAndThenDrawsAgain) {
  const HWND hMain = MainWindow();
  std::mt19937 random(7031);
  std::vector<Entry> expected;
  ASSERT_EQ(PostFlood(random, 0, expected), kFloodSize);
  // The second flood arrives while frames are being drawn.
  constexpr int kFramesBeforeSecond = 3;
  constexpr int kFramesAfterSecond = 3;
  for (int f = 1; f <= kFramesBeforeSecond; ++f) expected.push_back({Entry::Frame, WPARAM(f)});
  const std::size_t nSecondStart = expected.size();
  int nSecondPosted = 0;
  host().onPresent = [&](int nFrame) {
    Log().push_back({Entry::Frame, static_cast<WPARAM>(nFrame)});
    if (nFrame == kFramesBeforeSecond) nSecondPosted = PostFlood(random, kFloodSize, expected);
    if (nFrame == kFramesBeforeSecond + kFramesAfterSecond) ::PostMessageA(hMain, WM_CLOSE, 0, 0);
  };

  EXPECT_EQ(theApp.Run(), 0);

  EXPECT_EQ(nSecondPosted, kFloodSize);
  ASSERT_EQ(expected.size(), nSecondStart + kFloodSize);
  for (int f = kFramesBeforeSecond + 1; f <= kFramesBeforeSecond + kFramesAfterSecond; ++f)
    expected.push_back({Entry::Frame, WPARAM(f)});
  ASSERT_EQ(Log().size(), expected.size());
  // The first place where the two differ says more than the whole vectors.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(Log()[i], expected[i])
        << "entry " << i << ": kind " << Log()[i].kind << " n " << Log()[i].n << ", expected kind "
        << expected[i].kind << " n " << expected[i].n;
  }
  EXPECT_EQ(host().frames().size(), std::size_t{kFramesBeforeSecond + kFramesAfterSecond});
  EXPECT_FALSE(::IsWindow(hMain));
  // Nothing was left behind the close.
  MSG msg;
  EXPECT_FALSE(::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
}

}  // namespace
}  // namespace shell_test
