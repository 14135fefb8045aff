// SPDX-License-Identifier: MIT
#include "mfc_fixture.h"

#include <span>

#include "platform/win32/kernel_hooks.h"
#include "platform/win32/resources.h"
#include "platform/win32/user_hooks.h"

namespace mfc_test {
namespace {

// Holds the state the tests share in function-local statics: the resource table handed out by
// module_resources, the message log and the class procedure's preset answers.
// CCountedFrame::WindowProc logs a message, then consumes it or passes it to CFrameWnd; when it
// comes to RecordingClassProc it is logged again and answered from the map or by DefWindowProcA.
// The statics outlive each fixture object, so SetUp empties them before it registers the window
// class that CreateFrame needs.
std::vector<std::uint8_t>& title_block() {
  static std::vector<std::uint8_t> bytes;
  return bytes;
}

std::vector<platform::win32::Resource>& table() {
  static std::vector<platform::win32::Resource> entries;
  return entries;
}

}  // namespace

void set_title_resource(std::optional<std::string> title) {
  table().clear();
  title_block().clear();
  if (!title) return;
  // The block of ids 0xE000..0xE00F: the title first, fifteen empty strings.
  auto& bytes = title_block();
  // Low byte first, as string resources are stored: 0x1234 goes in as 34 12.
  auto put16 = [&bytes](std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  // A string in the block is its length in 16-bit units followed by the characters, with no
  // terminator.
  put16(static_cast<std::uint16_t>(title->size()));
  // The cast to an unsigned byte keeps a character above 127 from being sign-extended: 0xE9
  // becomes 0x00E9, not 0xFFE9.
  for (char c : *title) put16(static_cast<std::uint8_t>(c));
  for (int i = 1; i < 16; ++i) put16(0);
  // Blocks hold 16 strings and are numbered from 1, so id 0xE000 is slot 0 of block 0xE000 / 16 +
  // 1 = 0xE01.
  table().push_back({RT_STRING, MAKEINTRESOURCE(AFX_IDS_APP_TITLE / 16 + 1), bytes});
}

std::vector<Seen>& seen() {
  static std::vector<Seen> log;
  return log;
}

std::map<UINT, LRESULT>& class_answers() {
  static std::map<UINT, LRESULT> answers;
  return answers;
}

LRESULT CALLBACK RecordingClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  seen().push_back({"class", message, wParam, lParam});
  if (auto it = class_answers().find(message); it != class_answers().end()) return it->second;
  return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

int CCountedFrame::s_nLive = 0;

BOOL CCountedFrame::PreCreateWindow(CREATESTRUCTA& cs) {
  if (bRefuseCreate) return FALSE;
  return CFrameWnd::PreCreateWindow(cs);
}

LRESULT CCountedFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  seen().push_back({"object", message, wParam, lParam});
  if (auto it = consumed.find(message); it != consumed.end()) return it->second;
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

std::optional<WPARAM> take_quit_code() {
  MSG msg;
  while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return msg.wParam;
  }
  return std::nullopt;
}

void LibraryTest::SetUp() {
  platform::win32::reset_user_state();
  m_pHost = &platform::host::install_headless();
  set_title_resource(std::nullopt);
  platform::win32::set_module_file_name_override(std::nullopt);
  seen().clear();
  class_answers().clear();
  // A frame leaked by a failed test must not count against the next one.
  CCountedFrame::s_nLive = 0;

  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = RecordingClassProc;
  wc.hInstance = ::GetModuleHandleA(NULL);
  wc.lpszClassName = kClassName;
  ASSERT_NE(::RegisterClassExA(&wc), 0);
}

void LibraryTest::TearDown() {
  // Every frame a case made must be gone by now, through the library.
  EXPECT_EQ(CCountedFrame::s_nLive, 0);
  platform::win32::set_module_file_name_override(std::nullopt);
  platform::win32::reset_user_state();
}

CCountedFrame* LibraryTest::CreateFrame(DWORD dwStyle) {
  auto* pFrame = new CCountedFrame;
  const RECT rect = {10, 20, 110, 70};
  // When CreateEx fails it has already deleted the frame, so there is nothing to free and pFrame
  // must not be used.
  if (!pFrame->CreateEx(0, kClassName, "Probe", dwStyle, rect, NULL, 0)) return nullptr;
  return pFrame;
}

}  // namespace mfc_test

namespace platform::win32 {

std::span<const Resource> module_resources() { return mfc_test::table(); }

}  // namespace platform::win32
