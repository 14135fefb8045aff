// SPDX-License-Identifier: MIT
// Windows: creation and destruction messages and their failure paths, stale
// handles, children, geometry, text and the window's own values.
#include <cstring>
#include <string>

#include "user_fixture.h"
#include "tests/support/rect_check.h"

namespace user_test {
namespace {

// Checks the window calls against three things: the messages the window procedure receives, the
// handles callers keep, and the headless host's list of windows. Each test starts with the
// recording class registered, makes its windows and then compares the record, the return values
// and the host's state. The record, the answers and the hooks are shared tables that the fixture
// empties before each test; a test clears the record again when only a later step matters. Hooks
// run inside the procedure, which lets a test look at state that exists only while a message is
// handled.
class WindowTest : public UserTest {
 protected:
  // The base set-up has to run first, because its reset would also forget a class registered
  // before it. The ASSERT is fatal, so the test body is skipped when registration fails.
  void SetUp() override {
    UserTest::SetUp();
    ASSERT_NE(register_class(), 0);
  }
};

TEST_F(WindowTest, CreationSendsNcCreateThenCreateWithTheCreateStruct) {
  CREATESTRUCTA at_nccreate{};
  platform::host::WindowId host_during_nccreate = 0;
  // The structure is copied here because lParam points to it only while the message is being
  // handled.
  hooks()[WM_NCCREATE] = [&](HWND hwnd, WPARAM, LPARAM lparam) {
    at_nccreate = *reinterpret_cast<const CREATESTRUCTA*>(lparam);
    host_during_nccreate = platform::win32::host_window_of(hwnd);
  };
  int param = 0;
  const HWND hwnd = CreateWindowExA(WS_EX_TOPMOST, kClassName, "Title", WS_POPUP, 5, 6, 70, 80,
                                    nullptr, nullptr, test_instance(), &param);
  ASSERT_NE(hwnd, nullptr);

  // Without WS_VISIBLE these two are the whole record: nothing is shown or activated.
  EXPECT_EQ(messages_to(hwnd), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
  EXPECT_EQ(at_nccreate.lpCreateParams, &param);
  EXPECT_EQ(at_nccreate.hInstance, test_instance());
  EXPECT_EQ(at_nccreate.x, 5);
  EXPECT_EQ(at_nccreate.y, 6);
  EXPECT_EQ(at_nccreate.cx, 70);
  EXPECT_EQ(at_nccreate.cy, 80);
  EXPECT_EQ(static_cast<DWORD>(at_nccreate.style), WS_POPUP);
  EXPECT_EQ(at_nccreate.dwExStyle, WS_EX_TOPMOST);
  EXPECT_STREQ(at_nccreate.lpszName, "Title");
  EXPECT_STREQ(at_nccreate.lpszClass, kClassName);
  // The host window is there before the first message.
  EXPECT_NE(host_during_nccreate, 0u);

  const auto* host = host_window(hwnd);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->request.title, "Title");
  EXPECT_EQ(host->request.x, 5);
  EXPECT_EQ(host->request.width, 70);
  EXPECT_EQ(host->request.height, 80);
  EXPECT_FALSE(host->visible);
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

// One way for the procedure to refuse a window: the message, the refusing answer, and all the
// messages that window should have received by the end.
struct CreationFailure {
  const char* what;
  UINT refused_message;
  LRESULT answer;
  std::vector<UINT> expected;
};

TEST_F(WindowTest, RefusedCreationCleansUpAfterItself) {
  // A refusal at WM_NCCREATE brings WM_NCDESTROY alone; one at WM_CREATE brings WM_DESTROY as
  // well. WM_DESTROY thus pairs with WM_CREATE, and WM_NCDESTROY with WM_NCCREATE.
  const CreationFailure cases[] = {
      {"WM_NCCREATE answers FALSE", WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
      {"WM_CREATE answers -1", WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
  };
  for (const CreationFailure& c : cases) {
    SCOPED_TRACE(c.what);
    seen().clear();
    answers().clear();
    answers()[c.refused_message] = c.answer;
    // WS_VISIBLE is asked for so that the exact message lists also prove that a refused window is
    // never activated.
    EXPECT_EQ(create(WS_POPUP | WS_VISIBLE), nullptr);
    ASSERT_FALSE(seen().empty());
    // The caller gets only null back, so the handle of the failed window is read from the first
    // message it received.
    const HWND attempted = seen().front().hwnd;
    EXPECT_EQ(messages_to(attempted), c.expected);
    EXPECT_FALSE(IsWindow(attempted));
    EXPECT_TRUE(host_->windows().empty());
    EXPECT_EQ(GetActiveWindow(), nullptr);
  }
  // No window of the class is left over.
  EXPECT_TRUE(UnregisterClassA(kClassName, test_instance()));
}

TEST_F(WindowTest, DestroySendsDestroyThenNcDestroyAndTheHandleGoesStale) {
  const HWND hwnd = create();
  ASSERT_NE(hwnd, nullptr);
  BOOL alive_at_ncdestroy = FALSE;
  // The handle must be tested inside the hook: it is still valid during WM_NCDESTROY, the last
  // message, and stale once DestroyWindow returns.
  hooks()[WM_NCDESTROY] = [&](HWND h, WPARAM, LPARAM) { alive_at_ncdestroy = IsWindow(h); };
  // This message is never dispatched, so it is still queued when the window is destroyed.
  PostMessageA(hwnd, WM_USER, 0, 0);
  seen().clear();

  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_EQ(messages_to(hwnd), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_TRUE(alive_at_ncdestroy);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(host_->windows().empty());
  EXPECT_EQ(platform::win32::host_window_of(hwnd), 0u);
  EXPECT_FALSE(DestroyWindow(hwnd));
  // What was posted to it went with it.
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, StaleAndForeignHandlesAreRefused) {
  const HWND old = create();
  ASSERT_TRUE(DestroyWindow(old));
  const HWND fresh = create();  // takes the freed slot
  ASSERT_NE(fresh, nullptr);
  // The new window must not get the old value back, or a caller still holding the old handle would
  // reach the wrong window.
  EXPECT_NE(fresh, old);
  EXPECT_TRUE(IsWindow(fresh));

  EXPECT_FALSE(IsWindow(nullptr));
  // None of these is null, so a null check alone would not refuse them: a destroyed window, an
  // icon, the address of an ordinary object and a small integer.
  const HWND foreign[] = {old, reinterpret_cast<HWND>(LoadIconA(nullptr, IDI_APPLICATION)),
                          reinterpret_cast<HWND>(&seen()),
                          reinterpret_cast<HWND>(static_cast<ULONG_PTR>(1))};
  seen().clear();
  for (HWND h : foreign) {
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
    EXPECT_EQ(SetWindowLongPtrA(h, GWLP_USERDATA, 5), 0);
    EXPECT_EQ(GetWindowLongPtrA(h, GWLP_USERDATA), 0);
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    RECT r{};
    EXPECT_FALSE(GetWindowRect(h, &r));
  }
  EXPECT_TRUE(seen().empty());
  // The 5 written through the stale handle must not land in the window that now has its slot.
  EXPECT_EQ(GetWindowLongPtrA(fresh, GWLP_USERDATA), 0);
}

TEST_F(WindowTest, ChildrenAreDestroyedInsideTheirParent) {
  const HWND parent = create(WS_POPUP, 100, 100, nullptr, 10, 20);
  const HWND child = create(WS_CHILD | WS_VISIBLE, 30, 30, parent, 5, 6);
  ASSERT_NE(child, nullptr);
  // A child has no host window of its own, so the host counts only the parent.
  EXPECT_EQ(platform::win32::host_window_of(child), 0u);
  EXPECT_EQ(host_->windows().size(), 1u);
  RECT r{};
  ASSERT_TRUE(GetWindowRect(child, &r));
  // The child's position is relative to its parent but the rectangle is in screen coordinates: 10
  // + 5 = 15, 20 + 6 = 26, and the right edge is 15 + 30 = 45.
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 26);
  EXPECT_EQ(r.right, 45);
  // A child needs a live parent.
  EXPECT_EQ(create(WS_CHILD, 10, 10, nullptr), nullptr);

  seen().clear();
  DestroyWindow(parent);
  // Handle and message are kept together because the order across both windows matters, and
  // messages_to shows one window at a time.
  std::vector<std::pair<HWND, UINT>> order;
  for (const Seen& s : seen()) order.emplace_back(s.hwnd, s.message);
  const std::vector<std::pair<HWND, UINT>> expected = {
      {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowTest, PopupClientAreaIsTheWholeWindow) {
  const HWND popup = create(WS_POPUP, 800, 600);
  RECT window{}, client{};
  ASSERT_TRUE(GetWindowRect(popup, &window));
  ASSERT_TRUE(GetClientRect(popup, &client));
  EXPECT_TRUE(qv_test::RectIs(window, 0, 0, 800, 600));
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);

  // A framed window's client area is smaller than the window.
  const HWND framed = create(WS_OVERLAPPEDWINDOW, 800, 600);
  ASSERT_TRUE(GetClientRect(framed, &client));
  EXPECT_LT(client.right, 800);
  EXPECT_LT(client.bottom, 600);
  EXPECT_GT(client.right, 0);
  EXPECT_FALSE(GetClientRect(framed, nullptr));
}

TEST_F(WindowTest, WindowTextIsCutToTheBuffer) {
  const HWND hwnd = CreateWindowExA(0, kClassName, "Quorvel", WS_POPUP, 0, 0, 1, 1, nullptr,
                                    nullptr, test_instance(), nullptr);
  struct Case {
    int size;
    const char* text;
  };
  // The size includes the terminator: 7 leaves room for six of the title's seven letters, and 8 is
  // the first size that holds it whole. The returned length leaves the terminator out.
  const Case cases[] = {{1, ""}, {2, "Q"}, {7, "Quorve"}, {8, "Quorvel"}, {64, "Quorvel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[64];
    // The filling makes a missing terminator show up, since no stray zero can end the string.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetWindowTextA(hwnd, buffer, c.size), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(buffer, c.text);
  }
  // With size 0 there is no room even for a terminator, so nothing may be written.
  char untouched = 'x';
  EXPECT_EQ(GetWindowTextA(hwnd, &untouched, 0), 0);
  EXPECT_EQ(untouched, 'x');
}

// Answers WM_USER itself and passes everything else to the procedure stored in GWLP_USERDATA.
// Until that value is set, the previous procedure is null and other messages get no real handling.
LRESULT CALLBACK ReplacementProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER) return 42;
  const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  return CallWindowProcA(previous, hwnd, message, wparam, lparam);
}

TEST_F(WindowTest, ReplacedProcedureCanPassMessagesOnToTheOldOne) {
  const HWND hwnd = create();
  const LONG_PTR old =
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReplacementProc));
  EXPECT_EQ(old, reinterpret_cast<LONG_PTR>(&RecordingProc));
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, old);
  seen().clear();

  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 42);
  EXPECT_TRUE(seen().empty());
  // The recording procedure gives this 7, so getting it back proves that the result travels
  // through the replacement.
  answers()[WM_USER + 1] = 7;
  EXPECT_EQ(SendMessageA(hwnd, WM_USER + 1, 0, 0), 7);
  EXPECT_EQ(messages_to(hwnd), (std::vector<UINT>{WM_USER + 1}));
  // A window always keeps a procedure.
  EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, 0), 0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ReplacementProc));
  EXPECT_EQ(CallWindowProcA(nullptr, hwnd, WM_USER, 0, 0), 0);
}

TEST_F(WindowTest, StyleWordFollowsTheShowState) {
  const HWND hwnd = create(WS_POPUP);
  // LONG_PTR may be wider than the 32-bit style, and WS_POPUP is the style's top bit; the cast
  // drops any sign extension before comparing.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)), WS_POPUP);
  ShowWindow(hwnd, SW_SHOW);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)), WS_POPUP | WS_VISIBLE);
  ShowWindow(hwnd, SW_MINIMIZE);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)),
            WS_POPUP | WS_VISIBLE | WS_MINIMIZE);
  // Writing the style cannot hide the window behind the host's back.
  SetWindowLongPtrA(hwnd, GWL_STYLE,
                    static_cast<LONG_PTR>(static_cast<LONG>(WS_POPUP | WS_BORDER)));
  // The written value left out WS_VISIBLE and WS_MINIMIZE, yet both stay, while WS_BORDER is taken
  // over.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)),
            WS_POPUP | WS_BORDER | WS_VISIBLE | WS_MINIMIZE);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_HINSTANCE), reinterpret_cast<LONG_PTR>(test_instance()));
  SetWindowLongPtrA(hwnd, GWL_EXSTYLE, WS_EX_TOPMOST);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWL_EXSTYLE), static_cast<LONG_PTR>(WS_EX_TOPMOST));
}

TEST_F(WindowTest, ExtraWindowBytesHoldValuesInsideTheirSize) {
  // The class from SetUp has no extra bytes, so it is replaced under the same name. No window uses
  // it yet, which lets it be unregistered.
  UnregisterClassA(kClassName, test_instance());
  WNDCLASSEXA wc = class_record();
  // With an 8-byte LONG_PTR this makes 10 bytes: a value at index 2 fills bytes 2 to 9 and just
  // fits, while one at index 3 would need an eleventh.
  wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR)) + 2;
  ASSERT_NE(RegisterClassExA(&wc), 0);
  const HWND hwnd = create();
  EXPECT_EQ(SetWindowLongPtrA(hwnd, 2, 0x1234), 0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 2), 0x1234);
  EXPECT_EQ(SetWindowLongPtrA(hwnd, 2, 0x99), 0x1234);
  EXPECT_EQ(SetWindowLongPtrA(hwnd, 3, 1), 0);  // would run past the end
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 3), 0);
  // Index 3 overlaps the value at index 2, so an unchanged 0x99 shows that the refused write
  // stored no part of itself.
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 2), 0x99);
}

TEST_F(WindowTest, VisibleStyleShowsAndActivatesAfterCreate) {
  const HWND hwnd = create(WS_POPUP | WS_VISIBLE);
  const std::vector<UINT> messages = messages_to(hwnd);
  // Only the first three messages are fixed and more may follow; the ASSERT also guards the
  // indexing below.
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages[0], WM_NCCREATE);
  EXPECT_EQ(messages[1], WM_CREATE);
  EXPECT_EQ(messages[2], WM_ACTIVATE);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(GetActiveWindow(), hwnd);
  const auto* host = host_window(hwnd);
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(host->visible);
}

TEST_F(WindowTest, ResetForgetsWindowsWithoutMessages) {
  const HWND hwnd = create(WS_POPUP | WS_VISIBLE);
  seen().clear();
  // Unlike DestroyWindow, the reset sends no WM_DESTROY or WM_NCDESTROY, so clean-up that a
  // procedure does there will not run.
  platform::win32::reset_user_state();
  EXPECT_TRUE(seen().empty());
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(host_->windows().empty());
  EXPECT_EQ(GetActiveWindow(), nullptr);
  WNDCLASSEXA info{};
  EXPECT_FALSE(GetClassInfoExA(test_instance(), kClassName, &info));
}

}  // namespace
}  // namespace user_test
