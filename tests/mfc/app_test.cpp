// SPDX-License-Identifier: MIT
// The application object: its name, its registration as the one application,
// the entry's paths and the library's own message loop.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mfc_fixture.h"
#include "platform/win32/kernel_hooks.h"

namespace mfc_test {
namespace {

// Drives a scripted application object through construction, library start, the program entry and
// the message loop, and checks what each stage leaves behind. Constructing the object registers
// it, so it has to exist before AfxWinInit or AfxWinMain is called. The entry then goes through
// InitInstance, Run and ExitInstance, whose overrides count their calls and follow the script each
// test sets beforehand.
char g_szEmpty[] = "";

// An application whose virtual operations are scripted and counted.
class CProbeApp : public CWinApp {
 public:
  explicit CProbeApp(LPCSTR lpszName = NULL) : CWinApp(lpszName) {}

  BOOL InitInstance() override {
    ++nInitCalls;
    hInstanceAtInit = m_hInstance;
    // Runs before the result is returned, so a start scripted to fail can still leave a main
    // window behind for the entry to dispose of.
    if (makeMainWindow) makeMainWindow(*this);
    return bInitResult;
  }
  int Run() override {
    ++nRunCalls;
    // A set value replaces the library's loop, so the entry can be tested without a message to end
    // it.
    return runOverride ? *runOverride : CWinApp::Run();
  }
  BOOL PreTranslateMessage(MSG* pMsg) override {
    // Only the presence of the key counts; the mapped value is not read.
    return consumeInPreTranslate.count(pMsg->message) != 0;
  }
  BOOL OnIdle(LONG lCount) override {
    idleCounts.push_back(lCount);
    // The script gets the number of this idle call since construction, from 0, which keeps rising
    // when the loop starts lCount over. Without a script, FALSE says there is no more idle work.
    return onIdle ? onIdle(static_cast<int>(idleCounts.size()) - 1) : FALSE;
  }
  int ExitInstance() override {
    ++nExitCalls;
    return CWinApp::ExitInstance();
  }

  BOOL bInitResult = TRUE;
  std::optional<int> runOverride;
  std::function<void(CProbeApp&)> makeMainWindow;
  std::map<UINT, bool> consumeInPreTranslate;
  std::function<BOOL(int nCall)> onIdle;

  int nInitCalls = 0;
  int nRunCalls = 0;
  int nExitCalls = 0;
  HINSTANCE hInstanceAtInit = NULL;
  std::vector<LONG> idleCounts;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeApp, CWinApp)
END_MESSAGE_MAP()

using AppTest = LibraryTest;

struct NameCase {
  const char* ctorName;
  std::optional<std::string> titleResource;
  std::optional<std::string> modulePath;
  const char* expected;
};

TEST_F(AppTest, NameComesFromTheGivenTextOrTheTitleStringOrTheModule) {
  // A given name wins over the title string, and the title over the module's file name, which
  // loses its directory and extension. In the last row the only dot belongs to a directory, so it
  // must not be taken for the start of an extension.
  const NameCase cases[] = {
      {nullptr, "Probe Title", std::nullopt, "Probe Title"},
      {"Given Name", "Probe Title", std::nullopt, "Given Name"},
      {nullptr, std::nullopt, "\\opt\\tools\\Probe.EXE", "Probe"},
      {nullptr, std::nullopt, "\\opt\\tools.d\\NoExtension", "NoExtension"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.expected);
    // Set on every pass, also when empty, so that the title of an earlier row does not decide a
    // later one.
    set_title_resource(c.titleResource);
    platform::win32::set_module_file_name_override(c.modulePath);
    CProbeApp app(c.ctorName);
    // Not before the library starts: the resources may not be readable yet.
    if (c.ctorName == nullptr) {
      EXPECT_EQ(app.m_pszAppName, nullptr);
    }
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(NULL), NULL, g_szEmpty, SW_SHOW));
    ASSERT_NE(app.m_pszAppName, nullptr);
    EXPECT_STREQ(app.m_pszAppName, c.expected);
  }
}

TEST_F(AppTest, GivenNameIsCopied) {
  char szName[] = "Mine";
  CProbeApp app(szName);
  // The caller's buffer changes after construction; a name kept as a bare pointer would now read
  // "Xine".
  szName[0] = 'X';
  EXPECT_STREQ(app.m_pszAppName, "Mine");
}

TEST_F(AppTest, TheNewestLiveObjectIsTheApplication) {
  EXPECT_EQ(AfxGetApp(), nullptr);
  {
    auto first = std::make_unique<CProbeApp>();
    EXPECT_EQ(AfxGetApp(), first.get());
    CProbeApp second;
    EXPECT_EQ(AfxGetApp(), &second);
    // An object that no longer holds the place must not clear it.
    first.reset();
    EXPECT_EQ(AfxGetApp(), &second);
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST_F(AppTest, InitSetsHandlesCommandLineAndShowState) {
  CProbeApp app;
  char szCmd[] = "ignored";
  const HINSTANCE hInstance = ::GetModuleHandleA(NULL);
  ASSERT_TRUE(AfxWinInit(hInstance, NULL, szCmd, SW_SHOWMINIMIZED));
  EXPECT_EQ(app.m_hInstance, hInstance);
  EXPECT_EQ(AfxGetInstanceHandle(), hInstance);
  EXPECT_EQ(AfxGetResourceHandle(), hInstance);
  // Compares addresses, not text: the application keeps the caller's pointer, so the buffer has to
  // outlive its use.
  EXPECT_EQ(app.m_lpCmdLine, szCmd);
  EXPECT_EQ(app.m_nCmdShow, SW_SHOWMINIMIZED);
}

struct EntryCase {
  BOOL bInit;
  int nRun;
  int nExpectedExit;
  int nExpectedRuns;
};

TEST_F(AppTest, EntryRunsOnlyAfterASuccessfulStartAndReturnsItsResult) {
  // The first row scripts 42 for Run but expects 1, so the exit code of a failed start cannot have
  // come from Run.
  const EntryCase cases[] = {
      {FALSE, 42, 1, 0},
      {TRUE, 42, 42, 1},
      {TRUE, 0, 0, 1},
      {TRUE, -3, -3, 1},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "init " << c.bInit << " run " << c.nRun);
    CProbeApp app;
    app.bInitResult = c.bInit;
    app.runOverride = c.nRun;
    const HINSTANCE hInstance = ::GetModuleHandleA(NULL);
    EXPECT_EQ(AfxWinMain(hInstance, NULL, g_szEmpty, SW_SHOWDEFAULT), c.nExpectedExit);
    EXPECT_EQ(app.nInitCalls, 1);
    // The handle is recorded inside InitInstance, which proves it was set before that call and not
    // merely by the end.
    EXPECT_EQ(app.hInstanceAtInit, hInstance);
    EXPECT_EQ(app.nRunCalls, c.nExpectedRuns);
  }
}

TEST_F(AppTest, EntryWithoutApplicationFails) {
  EXPECT_EQ(AfxWinMain(::GetModuleHandleA(NULL), NULL, g_szEmpty, SW_SHOWDEFAULT), 1);
}

TEST_F(AppTest, FailedStartDisposesOfTheMainWindowAndExitsNonzero) {
  // Even a start that leaves a quit code of 0 behind must not look clean.
  CProbeApp app;
  app.bInitResult = FALSE;
  HWND hWnd = NULL;
  // The handle is saved while the frame is alive, because m_pMainWnd is expected to be NULL once
  // the entry returns.
  app.makeMainWindow = [this, &hWnd](CProbeApp& self) {
    self.m_pMainWnd = CreateFrame();
    hWnd = AfxGetSafeHwnd(self.m_pMainWnd);
  };
  EXPECT_EQ(AfxWinMain(::GetModuleHandleA(NULL), NULL, g_szEmpty, SW_SHOWDEFAULT), 1);
  ASSERT_NE(hWnd, nullptr);
  EXPECT_FALSE(::IsWindow(hWnd));
  EXPECT_EQ(CCountedFrame::s_nLive, 0);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  // ExitInstance runs after a failed start too, although Run is skipped.
  EXPECT_EQ(app.nExitCalls, 1);
  EXPECT_EQ(app.nRunCalls, 0);
  EXPECT_TRUE(host().windows().empty());
}

TEST_F(AppTest, LibraryLoopPreTranslatesIdlesAndEndsWithTheQuitCode) {
  CProbeApp app;
  CCountedFrame* pFrame = CreateFrame();
  ASSERT_NE(pFrame, nullptr);
  const HWND hWnd = pFrame->m_hWnd;
  app.consumeInPreTranslate[WM_USER + 1] = true;
  ASSERT_TRUE(::PostMessageA(hWnd, WM_USER + 1, 1, 0));
  ASSERT_TRUE(::PostMessageA(hWnd, WM_USER + 2, 2, 0));
  // Calls 0 and 1 arrive with counts 0 and 1. The message posted in call 1 is dispatched and
  // starts the count over, so calls 2 and 3 get 0 and 1 again, and the last one posts the quit
  // code 9.
  app.onIdle = [hWnd](int nCall) -> BOOL {
    switch (nCall) {
      case 0:
        return TRUE;  // more idle work: asked again at once
      case 1:
        ::PostMessageA(hWnd, WM_USER + 3, 3, 0);  // a message restarts the count
        return TRUE;
      case 2:
        return TRUE;
      default:
        ::PostQuitMessage(9);
        return FALSE;
    }
  };
  // Drops what the frame's creation recorded. The two posted messages are still queued, so they
  // are not lost.
  seen().clear();

  // The qualified call goes straight to the library's loop, past the probe's own Run.
  EXPECT_EQ(app.CWinApp::Run(), 9);

  std::vector<UINT> dispatched;
  for (const Seen& s : seen())
    if (std::string(s.who) == "class" && s.message >= WM_USER) dispatched.push_back(s.message);
  // WM_USER + 1 is absent because PreTranslateMessage consumed it before dispatch.
  EXPECT_EQ(dispatched, (std::vector<UINT>{WM_USER + 2, WM_USER + 3}));
  EXPECT_EQ(app.idleCounts, (std::vector<LONG>{0, 1, 0, 1}));
  EXPECT_EQ(app.nExitCalls, 1);
  pFrame->DestroyWindow();
}

TEST_F(AppTest, MessageMapsChainToTheirBases) {
  CProbeApp probe;
  CWinApp plain;
  // Called through the base type, the virtual function still returns the probe's own map.
  const AFX_MSGMAP* pProbeMap = static_cast<const CCmdTarget&>(probe).GetMessageMap();
  const AFX_MSGMAP* pAppMap = plain.GetMessageMap();
  ASSERT_NE(pProbeMap, nullptr);
  ASSERT_NE(pAppMap, nullptr);
  EXPECT_NE(pProbeMap, pAppMap);
  EXPECT_EQ(pProbeMap->pBaseMap, pAppMap);
  ASSERT_NE(pAppMap->pBaseMap, nullptr);
  // The chain is three maps long: the probe's, the application's and one base that ends it.
  EXPECT_EQ(pAppMap->pBaseMap->pBaseMap, nullptr);
  for (const AFX_MSGMAP* pMap = pProbeMap; pMap != nullptr; pMap = pMap->pBaseMap) {
    // None of these maps has handlers, so the first entry is already the terminator, with message
    // 0 and no function.
    EXPECT_EQ(pMap->lpEntries[0].nMessage, 0u);
    EXPECT_EQ(pMap->lpEntries[0].pfn, nullptr);
  }
}

}  // namespace
}  // namespace mfc_test
