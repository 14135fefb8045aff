// SPDX-License-Identifier: MIT
// The message queue: order, removal, the quit message, filters, WM_PAINT,
// host input turned into messages, and TranslateMessage.
#include <algorithm>
#include <chrono>
#include <memory>

#include "user_fixture.h"
#include "tests/support/alloc_counter.h"

namespace user_test {
namespace {

using Event = platform::host::Event;

// These tests feed the message queue from two sides, PostMessageA and PostQuitMessage on the
// program's side and events pushed into the test host on the other, then read it back with
// PeekMessageA and GetMessageA. SetUp registers a class and makes one window, hwnd_, that the
// tests share as a target. What reaches a window procedure is recorded in seen(), while hooks()
// and answers() decide what that procedure does and returns. Host events become messages only when
// a peek or get pumps them, so a test pushes first and reads afterwards. Tests that compare the
// whole record clear it once their own setup is done.
class QueueTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    ASSERT_NE(register_class(), 0);
    hwnd_ = create();
    ASSERT_NE(hwnd_, nullptr);
    // Messages sent while the window was created are dropped, so a test can compare the record
    // from an empty start.
    seen().clear();
  }

  void push_key(Event::Kind kind, int vk, bool alt = false) {
    Event event;
    event.kind = kind;
    // Host events name the host's window, not the HWND, so the handle has to be converted or the
    // event would not find its way back to hwnd_.
    event.window = platform::win32::host_window_of(hwnd_);
    event.virtual_key = vk;
    event.alt = alt;
    host_->push_event(event);
  }

  HWND hwnd_ = nullptr;
};

TEST_F(QueueTest, PostedMessagesComeOutInOrderAndNoRemoveLeavesThem) {
  // The index goes into both the message number and wParam, so a swapped pair would show in
  // either.
  for (UINT i = 0; i < 3; ++i) ASSERT_TRUE(PostMessageA(hwnd_, WM_USER + i, i, 0));
  MSG msg{};
  // Two looks are needed: had the first one taken the message, the second would find WM_USER + 1.
  for (int look = 0; look < 2; ++look) {
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.hwnd, hwnd_);
  }
  for (UINT i = 0; i < 3; ++i) {
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + i);
    EXPECT_EQ(msg.wParam, i);
  }
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
  // Peeking delivers nothing to the window.
  EXPECT_TRUE(seen().empty());
}

// The quit request is kept apart from the posted messages and handed out only when none of them is
// left. GetMessageA must therefore return 1 three times, even for the message numbered 0, before
// it returns 0.
TEST_F(QueueTest, GetMessageAnswersZeroOnlyForTheQuitMessage) {
  PostMessageA(hwnd_, WM_NULL, 0, 0);  // message 0 is not the quit message
  PostMessageA(hwnd_, WM_USER, 0, 0);
  PostQuitMessage(7);
  PostMessageA(nullptr, WM_USER + 1, 0, 0);  // posted later, still taken first

  MSG msg{};
  const UINT expected[] = {WM_NULL, WM_USER, WM_USER + 1};
  for (UINT message : expected) {
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, message);
  }
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(msg.hwnd, nullptr);
  // Taking the quit message clears the request, so it is reported once and not on each later call.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// PM_NOREMOVE leaves the quit request standing, and the exit code 3 survives both looks until
// GetMessageA takes it.
TEST_F(QueueTest, QuitMessageStaysUntilRemoved) {
  PostQuitMessage(3);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));

  // A quit message posted like any other also ends GetMessageA.
  PostMessageA(nullptr, WM_QUIT, 9, 0);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.wParam, 9u);
}

// The hook sends a second message while the first is still being handled. The record shows the
// outer message first and the inner one second, and both are complete when the outer call returns
// 11. Nothing may be left in the queue, since sending bypasses it.
TEST_F(QueueTest, SentMessagesAreDeliveredBeforeSendReturns) {
  const HWND other = create();
  hooks()[WM_USER] = [&](HWND, WPARAM, LPARAM) { SendMessageA(other, WM_USER + 1, 0, 0); };
  answers()[WM_USER] = 11;
  // Creating the second window may have added to the record, and the indexes below count from
  // zero.
  seen().clear();
  EXPECT_EQ(SendMessageA(hwnd_, WM_USER, 1, 2), 11);
  ASSERT_EQ(seen().size(), 2u);
  EXPECT_EQ(seen()[0].hwnd, hwnd_);
  EXPECT_EQ(seen()[0].wparam, 1u);
  EXPECT_EQ(seen()[0].lparam, 2);
  EXPECT_EQ(seen()[1].hwnd, other);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(QueueTest, ThousandsOfMessagesDrainInOrder) {
  // Every third message, starting with 0, goes to the thread instead of the window. That is (5000
  // + 2) / 3 = 1667 messages, which leaves 3333 for the window procedure.
  constexpr WPARAM kCount = 5000;
  for (WPARAM i = 0; i < kCount; ++i)
    ASSERT_TRUE(PostMessageA(i % 3 == 0 ? nullptr : hwnd_, WM_USER, i, 0));
  MSG msg{};
  WPARAM next = 0;
  // The peek guards the get: GetMessageA on an empty queue would wait for input and the loop would
  // never end. It also checks that a look does not disturb the order across thread and window
  // messages.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    ASSERT_EQ(msg.wParam, next);
    ASSERT_EQ(msg.hwnd, next % 3 == 0 ? nullptr : hwnd_);
    DispatchMessageA(&msg);
    ++next;
  }
  EXPECT_EQ(next, kCount);
  // Only the window's messages reach its procedure.
  EXPECT_EQ(seen().size(), kCount - (kCount + 2) / 3);
}

TEST_F(QueueTest, AFullQueueRefusesMorePosts) {
  // The queue holds 10000 posted messages. The 20000 bound only stops the loop if no limit is
  // enforced.
  int accepted = 0;
  while (PostMessageA(hwnd_, WM_USER, 0, 0) && accepted < 20000) ++accepted;
  EXPECT_EQ(accepted, 10000);
  // Thread messages and window messages count against the same limit.
  EXPECT_FALSE(PostMessageA(nullptr, WM_USER, 0, 0));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  // One removal frees exactly one place, which this post fills again.
  EXPECT_TRUE(PostMessageA(hwnd_, WM_USER, 0, 0));
  // The quit message is a flag, never refused.
  PostQuitMessage(0);
  // One message was taken and one added since the queue was full, so 10000 come out before the
  // quit message ends the loop with 0.
  int taken = 0;
  while (GetMessageA(&msg, nullptr, 0, 0) != 0) ++taken;
  EXPECT_EQ(taken, 10000);
}

TEST_F(QueueTest, DispatchCallsTheTargetProcedureOnly) {
  answers()[WM_USER] = 5;
  // The message is built by hand and never queued, so dispatching depends only on the fields of
  // the structure.
  MSG msg = {hwnd_, WM_USER, 1, 2, 0, {}};
  EXPECT_EQ(DispatchMessageA(&msg), 5);
  EXPECT_EQ(messages_to(hwnd_), (std::vector<UINT>{WM_USER}));
  seen().clear();
  msg.hwnd = nullptr;  // a thread message has no procedure
  EXPECT_EQ(DispatchMessageA(&msg), 0);
  EXPECT_EQ(DispatchMessageA(nullptr), 0);
  EXPECT_TRUE(seen().empty());
}

// A destroyed window leaves a handle that names nothing. GetMessageA reports this with -1 instead
// of waiting for a message that cannot come. A loop that only tests for nonzero would take -1 for
// a message.
TEST_F(QueueTest, AWindowFilterNamingNoWindowIsAnError) {
  const HWND gone = create();
  DestroyWindow(gone);
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, gone, 0, 0), -1);
  EXPECT_FALSE(PeekMessageA(&msg, gone, 0, 0, PM_REMOVE));
  EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

TEST_F(QueueTest, FiltersPickByWindowAndRangeButQuitAlwaysPasses) {
  const HWND other = create();
  PostMessageA(hwnd_, WM_USER, 1, 0);
  PostMessageA(other, WM_USER, 2, 0);
  PostMessageA(hwnd_, WM_TIMER, 3, 0);
  MSG msg{};
  // The match stands behind a message for hwnd_, so the filter has to search past the front of the
  // queue.
  ASSERT_TRUE(PeekMessageA(&msg, other, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  // The message with wParam 1 is still queued but lies outside the range, so the answer is no
  // message.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  PostQuitMessage(4);
  // Quit passes a range it is not in, and the unmatched WM_USER still waiting does not hold it
  // back.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  // Messages passed over by the filters keep their place and can be read later.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 1u);
}

// WM_PAINT is made on demand from the window's invalid area and ranks below both posted messages
// and quit. It comes back on each read until painting validates the window.
TEST_F(QueueTest, PaintComesWhenNothingElseWaitsAndUntilTheWindowIsValid) {
  ShowWindow(hwnd_, SW_SHOWNA);
  PostMessageA(hwnd_, WM_USER, 0, 0);
  PostQuitMessage(0);
  MSG msg{};
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_USER);
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  for (int i = 0; i < 2; ++i) {  // removing does not validate
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    EXPECT_EQ(msg.hwnd, hwnd_);
  }
  DispatchMessageA(&msg);  // DefWindowProcA paints and validates
  // WM_ERASEBKGND follows WM_PAINT because the default handling begins painting, which asks for
  // the background to be erased.
  EXPECT_EQ(messages_to(hwnd_), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

  // Hidden or minimised windows are not asked to paint.
  InvalidateRect(hwnd_, nullptr, TRUE);
  // The filter on WM_PAINT keeps other messages caused by the show calls from deciding the result.
  ShowWindow(hwnd_, SW_HIDE);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
  ShowWindow(hwnd_, SW_SHOWMINNOACTIVE);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
}

// UpdateWindow calls the procedure directly, so WM_PAINT appears in the record without any peek.
// It answers TRUE even when there is nothing to paint and fails only for a bad handle.
TEST_F(QueueTest, UpdateWindowPaintsAtOnceOnlyWhenNeeded) {
  EXPECT_TRUE(UpdateWindow(hwnd_));
  EXPECT_TRUE(seen().empty());  // never shown: nothing to paint
  ShowWindow(hwnd_, SW_SHOWNA);
  EXPECT_TRUE(UpdateWindow(hwnd_));
  EXPECT_EQ(messages_to(hwnd_), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  seen().clear();
  // The first call validated the window, so the second has nothing to deliver.
  EXPECT_TRUE(UpdateWindow(hwnd_));
  EXPECT_TRUE(seen().empty());
  EXPECT_FALSE(UpdateWindow(nullptr));
}

TEST_F(QueueTest, HostKeysBecomeKeyMessagesWithTheirFlags) {
  push_key(Event::Kind::KeyDown, 'A');
  // No key-up lies between the two presses, which is what marks the second as a repeat.
  push_key(Event::Kind::KeyDown, 'A');  // held: a repeat
  push_key(Event::Kind::KeyUp, 'A');
  push_key(Event::Kind::KeyDown, VK_F4, true);
  push_key(Event::Kind::KeyUp, VK_F4, true);
  // The low word of lParam is the repeat count, here 1. Bit 30 says the key was already down and
  // bit 31 that it is being released, so a plain key-up is 0xC0000001 and a repeated press
  // 0x40000001.
  struct Expected {
    UINT message;
    DWORD flags;
  };
  const Expected expected[] = {
      {WM_KEYDOWN, 1u},
      {WM_KEYDOWN, 1u | 1u << 30},
      {WM_KEYUP, 1u | 1u << 30 | 1u << 31},
      {WM_SYSKEYDOWN, 1u | KF_ALTDOWN_LPARAM},
      {WM_SYSKEYUP, 1u | KF_ALTDOWN_LPARAM | 1u << 30 | 1u << 31},
  };
  MSG msg{};
  for (const Expected& e : expected) {
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, hwnd_);
    EXPECT_EQ(msg.message, e.message);
    EXPECT_EQ(static_cast<DWORD>(msg.lParam), e.flags);
  }
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// One peek pumps all three host events. Each sends WM_SETCURSOR at once, but the queued move is
// overwritten, so three questions lead to a single WM_MOUSEMOVE.
TEST_F(QueueTest, HostMouseMovesAskForTheCursorFirstAndCoalesce) {
  Event move;
  move.kind = Event::Kind::MouseMove;
  move.window = platform::win32::host_window_of(hwnd_);
  for (int x : {1, 2, 3}) {
    move.x = x;
    // A y different from x shows up swapped coordinates: the last move is (3, 13), packed with x
    // in the low word.
    move.y = 10 + x;
    host_->push_event(move);
  }
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  // Each move asked about the cursor while the host's events were pumped...
  ASSERT_EQ(messages_to(hwnd_), (std::vector<UINT>{WM_SETCURSOR, WM_SETCURSOR, WM_SETCURSOR}));
  EXPECT_EQ(seen()[0].wparam, reinterpret_cast<WPARAM>(hwnd_));
  EXPECT_EQ(seen()[0].lparam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  // ...and only the latest position waits in the queue.
  EXPECT_EQ(msg.message, WM_MOUSEMOVE);
  EXPECT_EQ(msg.lParam, MAKELPARAM(3, 13));
  EXPECT_EQ(msg.pt.x, 3);
  EXPECT_EQ(msg.pt.y, 13);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The host's request only starts the chain. With no hook set, default handling turns SC_CLOSE into
// WM_CLOSE and then destroys the window, so a program can still step in before that.
TEST_F(QueueTest, HostCloseRequestEndsInDestruction) {
  Event close;
  close.kind = Event::Kind::CloseRequested;
  close.window = platform::win32::host_window_of(hwnd_);
  host_->push_event(close);
  drain();
  EXPECT_EQ(messages_to(hwnd_),
            (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(seen()[0].wparam, SC_CLOSE);
  EXPECT_FALSE(IsWindow(hwnd_));
}

TEST_F(QueueTest, HostEventsAreNotPumpedAgainFromInsideTheirOwnMessages) {
  ShowWindow(hwnd_, SW_SHOW);
  // The activation caused by showing the window is used up before the hook is installed.
  drain();
  int depth = 0;
  bool nested = false;
  // The hook peeks while an activation is being delivered. If that peek pumped the host again, the
  // waiting FocusGained would arrive inside the handling of FocusLost, with depth at 1, and set
  // nested.
  hooks()[WM_ACTIVATE] = [&](HWND, WPARAM, LPARAM) {
    if (depth > 0) nested = true;
    ++depth;
    MSG inner;
    PeekMessageA(&inner, nullptr, 0, 0, PM_NOREMOVE);
    --depth;
  };
  Event event;
  event.window = platform::win32::host_window_of(hwnd_);
  event.kind = Event::Kind::FocusLost;
  host_->push_event(event);
  event.kind = Event::Kind::FocusGained;
  host_->push_event(event);
  seen().clear();
  // Both events are already waiting here, so the second is available to a nested pump if one
  // happens.
  drain();
  EXPECT_FALSE(nested);
  EXPECT_EQ(activations_of(hwnd_), (std::vector<WPARAM>{WA_INACTIVE, WA_ACTIVE}));
}

struct Translation {
  int vk;
  bool shift;
  bool alt;
  UINT message;  // 0: nothing is made
  WPARAM character;
};

// The table covers plain, shifted and Alt keys, then keys that make no character. Shift and 7
// giving '&' follows the US keyboard layout.
const Translation kTranslations[] = {
    {'A', false, false, WM_CHAR, 'a'},
    {'A', true, false, WM_CHAR, 'A'},
    {'7', false, false, WM_CHAR, '7'},
    {'7', true, false, WM_CHAR, '&'},
    {VK_SPACE, false, false, WM_CHAR, ' '},
    {VK_RETURN, false, false, WM_CHAR, '\r'},
    {VK_ESCAPE, false, false, WM_CHAR, 0x1B},
    {'X', false, true, WM_SYSCHAR, 'x'},
    {VK_LEFT, false, false, 0, 0},
    {VK_F4, false, true, 0, 0},
    {VK_SHIFT, true, false, 0, 0},
};

TEST_F(QueueTest, TranslateMakesCharactersOfCharacterKeysOnly) {
  for (const Translation& t : kTranslations) {
    SCOPED_TRACE(t.vk);
    // Shift is a key press of its own and must be pumped before the key, since translation reads
    // the key state and not the event.
    if (t.shift) push_key(Event::Kind::KeyDown, VK_SHIFT);
    push_key(Event::Kind::KeyDown, t.vk, t.alt);
    push_key(Event::Kind::KeyDown, 'Q');  // the next key waits behind the character
    MSG msg{};
    if (t.shift) {
      ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
      ASSERT_EQ(msg.wParam, static_cast<WPARAM>(VK_SHIFT));
    }
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(msg.wParam, static_cast<WPARAM>(t.vk));
    EXPECT_EQ(TranslateMessage(&msg) != FALSE, t.message != 0);
    MSG next{};
    // The character must overtake the waiting Q. If none was made, this read already returns Q.
    ASSERT_TRUE(PeekMessageA(&next, nullptr, 0, 0, PM_REMOVE));
    if (t.message != 0) {
      EXPECT_EQ(next.message, t.message);
      EXPECT_EQ(next.wParam, t.character);
      EXPECT_EQ(next.lParam, msg.lParam);
      ASSERT_TRUE(PeekMessageA(&next, nullptr, 0, 0, PM_REMOVE));
    }
    EXPECT_EQ(next.wParam, static_cast<WPARAM>('Q'));
    // Keys are released and the queue emptied after each case. Otherwise Shift would stay down for
    // the next row and the second Q would count as a repeat.
    if (t.shift) push_key(Event::Kind::KeyUp, VK_SHIFT);
    for (int key : {t.vk, int{'Q'}}) push_key(Event::Kind::KeyUp, key);
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  // The wParam looks like a key, but the message number decides whether there is anything to
  // translate.
  MSG not_a_key = {hwnd_, WM_USER, 'A', 0, 0, {}};
  EXPECT_FALSE(TranslateMessage(&not_a_key));
  EXPECT_FALSE(TranslateMessage(nullptr));
}

// A host where input arrives only while the program waits for it.
class WaitingHost : public platform::host::HeadlessHost {
 public:
  // The timeout is ignored, so the test does not sleep. The first two waits return with nothing
  // and the third delivers the pending event.
  void wait_events(std::chrono::milliseconds) override {
    ++waits;
    if (waits == 3) push_event(pending);
  }
  Event pending;
  int waits = 0;
};

TEST_F(QueueTest, GetMessageWaitsOnTheHostUntilSomethingArrives) {
  // The class and window from SetUp are dropped first, so the class can be registered again under
  // the new host.
  platform::win32::reset_user_state();
  auto owned = std::make_unique<WaitingHost>();
  // Ownership moves to the platform on install, so the reference is taken beforehand to keep
  // reading the wait count.
  WaitingHost& host = *owned;
  platform::host::install(std::move(owned));
  ASSERT_NE(register_class(), 0);
  const HWND hwnd = create();
  host.pending.kind = Event::Kind::KeyDown;
  host.pending.window = platform::win32::host_window_of(hwnd);
  host.pending.virtual_key = VK_SPACE;

  MSG msg{};
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  // GetMessageA must go back to waiting when a wait brings nothing: two empty waits, then the one
  // with the key.
  EXPECT_EQ(host.waits, 3);
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_SPACE));
  // Peeking never waits.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(host.waits, 3);
}

TEST_F(QueueTest, PeekingAnEmptyQueueAllocatesNothing) {
  ShowWindow(hwnd_, SW_SHOW);
  // Messages and painting caused by the show call are cleared away, so the peeks below find an
  // empty queue.
  drain();
  MSG msg;
  // Work done once on a first peek must not be charged to the measured loop.
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the host is joined once
  const std::size_t before = qv_test::allocation_count();
  for (int i = 0; i < 100; ++i) ASSERT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(qv_test::allocation_count(), before);
}

}  // namespace
}  // namespace user_test
