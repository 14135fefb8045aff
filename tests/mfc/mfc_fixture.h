// SPDX-License-Identifier: MIT
// What the class library's tests share: a fresh headless host and USER state
// per case, a window class whose procedure records what reaches it, frame
// windows that count their live objects, and the resource table's title.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/headless.h"

namespace mfc_test {

// The string AFX_IDS_APP_TITLE of this binary's resource table; nullopt
// leaves the table without it.
void set_title_resource(std::optional<std::string> title);

struct Seen {
  const char* who;  // "object" (the CWnd's WindowProc) or "class" (the class procedure)
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen>& seen();
// The class procedure's answers; messages not listed go to DefWindowProcA.
std::map<UINT, LRESULT>& class_answers();

inline constexpr const char* kClassName = "Library Test Class";
LRESULT CALLBACK RecordingClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// A frame window that counts its live objects, records what its WindowProc
// sees, consumes the messages listed in consumed, and can refuse in
// PreCreateWindow.
class CCountedFrame : public CFrameWnd {
 public:
  CCountedFrame() { ++s_nLive; }
  ~CCountedFrame() override { --s_nLive; }

  static int s_nLive;
  std::map<UINT, LRESULT> consumed;
  bool bRefuseCreate = false;

 protected:
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// True once, for the first WM_QUIT in the queue, with its code.
std::optional<WPARAM> take_quit_code();

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A popup window of the recording class, owned by a new CCountedFrame.
  CCountedFrame* CreateFrame(DWORD dwStyle = WS_POPUP);

  platform::host::HeadlessHost& host() { return *m_pHost; }

 private:
  platform::host::HeadlessHost* m_pHost = nullptr;
};

}  // namespace mfc_test
