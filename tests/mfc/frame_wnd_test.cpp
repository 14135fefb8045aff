// SPDX-License-Identifier: MIT
// Frame windows: creation, the routing of every message through the object to
// the class's procedure, self-disposal, and the quit message when the main
// window goes.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mfc_fixture.h"
#include "tests/support/rect_check.h"

namespace mfc_test {
namespace {

using FrameTest = LibraryTest;

// Takes windows through creation, messages and destruction, and judges the outcome by two traces:
// the log in seen(), to which both the object's WindowProc and the class procedure append, and
// s_nLive, the number of frames alive. WhoSaw reduces the log to the receivers of one message in
// order, so {"object", "class"} means that the object came first. Tests that read the log clear it
// just before the step they examine, since creating a window logs messages too. Frames delete
// themselves when their window goes, so the tests destroy the window rather than delete the
// pointer.
std::vector<std::string> WhoSaw(UINT message) {
  std::vector<std::string> who;
  for (const Seen& s : seen())
    if (s.message == message) who.emplace_back(s.who);
  return who;
}

TEST_F(FrameTest, CreateExMakesTheWindowItWasAskedFor) {
  CCountedFrame* pFrame = CreateFrame();
  ASSERT_NE(pFrame, nullptr);
  const HWND hWnd = pFrame->m_hWnd;
  ASSERT_TRUE(::IsWindow(hWnd));
  EXPECT_EQ(pFrame->GetSafeHwnd(), hWnd);
  EXPECT_EQ(AfxGetSafeHwnd(pFrame), hWnd);
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), pFrame);
  RECT rect = {};
  ASSERT_TRUE(::GetWindowRect(hWnd, &rect));
  // These are edges, not a size: CreateFrame passes left 10, top 20, right 110 and bottom 70,
  // which is a window 100 wide and 50 high.
  EXPECT_TRUE(qv_test::RectIs(rect, 10, 20, 110, 70));
  char szTitle[16] = {};
  ::GetWindowTextA(hWnd, szTitle, sizeof szTitle);
  EXPECT_STREQ(szTitle, "Probe");
  // The style is compared whole, so a bit added on the way to the window would fail here.
  EXPECT_EQ(static_cast<DWORD>(::GetWindowLongPtrA(hWnd, GWL_STYLE)), WS_POPUP);
  EXPECT_TRUE(pFrame->DestroyWindow());
}

TEST_F(FrameTest, SafeHandleOfNoWindowIsNull) {
  EXPECT_EQ(AfxGetSafeHwnd(nullptr), nullptr);
  CWnd wnd;
  EXPECT_EQ(AfxGetSafeHwnd(&wnd), nullptr);
}

// One message with the answer the class procedure is set to give. The same value must come back
// from SendMessageA, which shows that the object hands the result on unchanged.
struct RoutedCase {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT classAnswer;
};

TEST_F(FrameTest, EveryMessageReachesTheObjectFirstThenTheClassUnchanged) {
  CCountedFrame* pFrame = CreateFrame();
  ASSERT_NE(pFrame, nullptr);
  const RoutedCase cases[] = {
      {WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), 0x1234, 5},
      {WM_SETCURSOR, 0x42, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), 1},
      {WM_USER + 7, 0xDEADBEEF, -77, -2},
      {WM_CLOSE, 0, 0, 0},  // answered by the class, so the window stays
  };
  for (const RoutedCase& c : cases) {
    SCOPED_TRACE(c.message);
    // Drops what creation or the previous case logged, so that exactly two entries are left to
    // expect, one for each receiver.
    seen().clear();
    class_answers()[c.message] = c.classAnswer;
    EXPECT_EQ(::SendMessageA(pFrame->m_hWnd, c.message, c.wParam, c.lParam), c.classAnswer);
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_STREQ(seen()[0].who, "object");
    EXPECT_STREQ(seen()[1].who, "class");
    for (const Seen& s : seen()) {
      EXPECT_EQ(s.message, c.message);
      EXPECT_EQ(s.wParam, c.wParam);
      EXPECT_EQ(s.lParam, c.lParam);
    }
  }
  EXPECT_TRUE(::IsWindow(pFrame->m_hWnd));
  pFrame->DestroyWindow();
}

TEST_F(FrameTest, WhatTheObjectConsumesNeverReachesTheClass) {
  CCountedFrame* pFrame = CreateFrame();
  ASSERT_NE(pFrame, nullptr);
  // CCountedFrame::WindowProc returns a listed answer without calling the base class, and that
  // call is the way to the class procedure.
  pFrame->consumed[WM_USER + 9] = 77;
  seen().clear();
  EXPECT_EQ(::SendMessageA(pFrame->m_hWnd, WM_USER + 9, 0, 0), 77);
  EXPECT_EQ(WhoSaw(WM_USER + 9), (std::vector<std::string>{"object"}));
  pFrame->DestroyWindow();
}

TEST_F(FrameTest, DestroyingTheWindowDeletesTheFrameAfterTheClassSawTheEnd) {
  CCountedFrame* pFrame = CreateFrame();
  ASSERT_NE(pFrame, nullptr);
  // Saved first, because pFrame is deleted during DestroyWindow and must not be read afterwards.
  const HWND hWnd = pFrame->m_hWnd;
  ASSERT_EQ(CCountedFrame::s_nLive, 1);
  seen().clear();
  EXPECT_TRUE(::DestroyWindow(hWnd));
  EXPECT_EQ(CCountedFrame::s_nLive, 0);
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
  EXPECT_EQ(WhoSaw(WM_DESTROY), (std::vector<std::string>{"object", "class"}));
  // The object has to pass WM_NCDESTROY on before it deletes itself, or the "class" entry would be
  // absent.
  EXPECT_EQ(WhoSaw(WM_NCDESTROY), (std::vector<std::string>{"object", "class"}));
  // Not the main window: no quit.
  EXPECT_EQ(take_quit_code(), std::nullopt);
}

// No answer is set for WM_CLOSE here, so RecordingClassProc falls through to DefWindowProcA, which
// destroys the window.
TEST_F(FrameTest, ClosingThroughTheDefaultProcedureDeletesTheFrame) {
  CCountedFrame* pFrame = CreateFrame();
  ASSERT_NE(pFrame, nullptr);
  const HWND hWnd = pFrame->m_hWnd;
  ::SendMessageA(hWnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(hWnd));
  EXPECT_EQ(CCountedFrame::s_nLive, 0);
}

// The steps at which creation is made to fail. With kNcCreate and kCreate the object is already
// receiving messages, so both the window's end and the failed CreateEx could try to delete the
// frame.
enum class Refusal { kPreCreate, kUnknownClass, kNcCreate, kCreate, kHost };

// A host that cannot make windows.
class NoWindowHost : public platform::host::HeadlessHost {
 public:
  platform::host::WindowId create_window(const platform::host::WindowSpec&) override { return 0; }
};

TEST_F(FrameTest, FailedCreationDeletesTheFrameOnce) {
  const Refusal refusals[] = {Refusal::kPreCreate, Refusal::kUnknownClass, Refusal::kNcCreate,
                              Refusal::kCreate, Refusal::kHost};
  for (const Refusal refusal : refusals) {
    SCOPED_TRACE(static_cast<int>(refusal));
    // An answer left from an earlier refusal would make this case fail at the wrong step.
    class_answers().clear();
    if (refusal == Refusal::kHost) platform::host::install(std::make_unique<NoWindowHost>());
    if (refusal == Refusal::kNcCreate) class_answers()[WM_NCCREATE] = FALSE;
    // The two messages refuse differently: WM_NCCREATE with FALSE, WM_CREATE with -1. A 0 from
    // WM_CREATE would let creation go on.
    if (refusal == Refusal::kCreate) class_answers()[WM_CREATE] = -1;

    // Made directly and not through CreateFrame, because bRefuseCreate has to be set before
    // CreateEx runs.
    auto* pFrame = new CCountedFrame;
    pFrame->bRefuseCreate = refusal == Refusal::kPreCreate;
    const char* pszClass = refusal == Refusal::kUnknownClass ? "No Such Class" : kClassName;
    ASSERT_EQ(CCountedFrame::s_nLive, 1);
    // The object is gone when CreateEx fails: nothing may touch it after.
    EXPECT_FALSE(pFrame->CreateEx(0, pszClass, "Probe", WS_POPUP, 0, 0, 50, 50, NULL, NULL));
    // A frame never deleted would leave 1 here, and one deleted twice would give -1.
    EXPECT_EQ(CCountedFrame::s_nLive, 0);
    EXPECT_EQ(take_quit_code(), std::nullopt);
    if (refusal == Refusal::kHost) platform::host::install_headless();
  }
}

TEST_F(FrameTest, AWindowIsNotCreatedTwice) {
  CCountedFrame* pFrame = CreateFrame();
  ASSERT_NE(pFrame, nullptr);
  const HWND hWnd = pFrame->m_hWnd;
  // Unlike a failed first creation, this failure must not delete the frame, which still owns a
  // live window.
  EXPECT_FALSE(pFrame->CreateEx(0, kClassName, "Again", WS_POPUP, 0, 0, 5, 5, NULL, NULL));
  EXPECT_EQ(CCountedFrame::s_nLive, 1);
  EXPECT_EQ(pFrame->m_hWnd, hWnd);
  EXPECT_TRUE(::IsWindow(hWnd));
  pFrame->DestroyWindow();
}

struct QuitCase {
  bool bMain;
  bool bThroughClose;
};

TEST_F(FrameTest, OnlyTheMainWindowsEndPostsQuitWithZero) {
  const QuitCase cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const QuitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "main " << c.bMain << " close " << c.bThroughClose);
    CWinApp app;
    CCountedFrame* pFrame = CreateFrame();
    ASSERT_NE(pFrame, nullptr);
    if (c.bMain) app.m_pMainWnd = pFrame;
    // A message already waiting keeps its place before the quit.
    ASSERT_TRUE(::PostMessageA(NULL, WM_USER, 0, 0));
    if (c.bThroughClose)
      ::SendMessageA(pFrame->m_hWnd, WM_CLOSE, 0, 0);
    else
      pFrame->DestroyWindow();
    EXPECT_EQ(CCountedFrame::s_nLive, 0);
    // This holds for all four cases: the pointer is cleared when the frame was the main window,
    // and was not set to it otherwise.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    MSG msg;
    // The waiting message is taken out by hand, because take_quit_code discards whatever it meets
    // before a WM_QUIT and would hide a wrong order.
    ASSERT_TRUE(::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    const std::optional<WPARAM> expectedQuit =
        c.bMain ? std::optional<WPARAM>(0) : std::optional<WPARAM>();
    EXPECT_EQ(take_quit_code(), expectedQuit);
  }
}

TEST_F(FrameTest, AnObjectDestroyedFirstTakesItsWindowAlong) {
  HWND hWnd = NULL;
  {
    // A plain CWnd on the stack is not deleted by its window's end, so here it is the destructor
    // that has to destroy the window.
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, kClassName, "Local", WS_POPUP, 0, 0, 5, 5, NULL, NULL));
    hWnd = wnd.m_hWnd;
    seen().clear();
  }
  EXPECT_FALSE(::IsWindow(hWnd));
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
  // The class saw the window's end on its own.
  EXPECT_EQ(WhoSaw(WM_NCDESTROY), (std::vector<std::string>{"class"}));
}

}  // namespace
}  // namespace mfc_test
