// SPDX-License-Identifier: MIT
// Activation and focus: what showing, hiding, minimising and restoring send,
// and what the host's focus and window events become.
#include <algorithm>

#include "user_fixture.h"

namespace user_test {
namespace {

using Event = platform::host::Event;

// Checks which messages a window gets, and which window is active or focused, when the program
// calls ShowWindow, SetActiveWindow, SetFocus or DestroyWindow, and when the host reports focus
// and window events. The tests create windows, clear the shared record in seen(), act, and then
// compare what the record holds. Host events go through push() and are judged after drain(),
// whereas the effects of direct calls are judged as soon as the call returns. Clearing at the
// right moment matters, because creation and set-up messages would otherwise be counted with those
// of the step under test.
class ActivationTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    // A fatal failure here keeps the test body from running, so the tests may rely on the class
    // being registered.
    ASSERT_NE(register_class(), 0);
  }

  // Queues an event for the host window behind hwnd. Only kind and window are set; the other
  // fields keep their defaults. The tests call drain() before looking for the effect.
  void push(Event::Kind kind, HWND hwnd) {
    Event event;
    event.kind = kind;
    event.window = platform::win32::host_window_of(hwnd);
    host_->push_event(event);
  }

  // The WM_SIZE kinds one window received.
  std::vector<WPARAM> sizes_of(HWND hwnd) const {
    // The order of arrival is kept, so comparing with a one-element vector also proves that no
    // second WM_SIZE came.
    std::vector<WPARAM> out;
    for (const Seen& s : seen())
      if (s.hwnd == hwnd && s.message == WM_SIZE) out.push_back(s.wparam);
    return out;
  }
};

// The state a window is brought to before the command under test. Minimized is reached by showing
// the window and then minimising it, which also leaves it inactive.
enum class Start { Hidden, Active, Minimized };

// One row: a starting state, a command and the state expected afterwards. The result is
// ShowWindow's answer, which tells whether the window was visible before, so Hidden rows expect
// FALSE and the others TRUE. A minimised window still counts as visible. The activations are the
// exact wParams of the WM_ACTIVATE messages the command sends, and an empty list means none.
struct ShowCase {
  const char* what;
  Start start;
  int command;
  BOOL result;
  bool visible;
  bool iconic;
  bool active;
  std::vector<WPARAM> activations;
};

// The low word of WM_ACTIVATE's wParam is the new state and the high word is non-zero for a
// minimised window. So kActiveMinimized is 0x00010001 and kInactiveMinimized is 0x00010000.
const WPARAM kActive = MAKEWPARAM(WA_ACTIVE, 0);
const WPARAM kActiveMinimized = MAKEWPARAM(WA_ACTIVE, 1);
const WPARAM kInactive = MAKEWPARAM(WA_INACTIVE, 0);
const WPARAM kInactiveMinimized = MAKEWPARAM(WA_INACTIVE, 1);

// Visible, iconic and active vary independently. SW_SHOW on a minimised window, for instance,
// activates it but leaves it minimised, hence {kActiveMinimized}, while SW_RESTORE brings it back
// first and gives {kActive}. A hidden window that is minimised becomes visible and iconic without
// any activation.
const ShowCase kShowCases[] = {
    {"show hidden", Start::Hidden, SW_SHOW, FALSE, true, false, true, {kActive}},
    {"show normal hidden", Start::Hidden, SW_SHOWNORMAL, FALSE, true, false, true, {kActive}},
    {"show default hidden", Start::Hidden, SW_SHOWDEFAULT, FALSE, true, false, true, {kActive}},
    {"show without activating", Start::Hidden, SW_SHOWNA, FALSE, true, false, false, {}},
    {"show no-activate", Start::Hidden, SW_SHOWNOACTIVATE, FALSE, true, false, false, {}},
    {"show minimised",
     Start::Hidden,
     SW_SHOWMINIMIZED,
     FALSE,
     true,
     true,
     true,
     {kActiveMinimized}},
    {"show minimised, inactive", Start::Hidden, SW_SHOWMINNOACTIVE, FALSE, true, true, false, {}},
    {"minimise hidden", Start::Hidden, SW_MINIMIZE, FALSE, true, true, false, {}},
    {"hide hidden", Start::Hidden, SW_HIDE, FALSE, false, false, false, {}},
    {"unknown command", Start::Hidden, 99, FALSE, false, false, false, {}},
    {"hide active", Start::Active, SW_HIDE, TRUE, false, false, false, {kInactive}},
    {"minimise active", Start::Active, SW_MINIMIZE, TRUE, true, true, false, {kInactiveMinimized}},
    {"show active again", Start::Active, SW_SHOW, TRUE, true, false, true, {}},
    {"restore minimised", Start::Minimized, SW_RESTORE, TRUE, true, false, true, {kActive}},
    {"show normal minimised", Start::Minimized, SW_SHOWNORMAL, TRUE, true, false, true, {kActive}},
    {"show minimised as it is",
     Start::Minimized,
     SW_SHOW,
     TRUE,
     true,
     true,
     true,
     {kActiveMinimized}},
    {"restore without activating",
     Start::Minimized,
     SW_SHOWNOACTIVATE,
     TRUE,
     true,
     false,
     false,
     {}},
};

TEST_F(ActivationTest, ShowCommandsSetVisibilityMinimisingAndActivation) {
  for (const ShowCase& c : kShowCases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own window, so no state carries over from the row before.
    const HWND hwnd = create(WS_POPUP, 64, 48);
    ASSERT_NE(hwnd, nullptr);
    // Hidden needs no call, as it is the state after creation. Minimized needs both calls, the
    // first of which makes the window active.
    if (c.start != Start::Hidden) ShowWindow(hwnd, SW_SHOW);
    if (c.start == Start::Minimized) ShowWindow(hwnd, SW_MINIMIZE);
    seen().clear();

    EXPECT_EQ(ShowWindow(hwnd, c.command), c.result);
    EXPECT_EQ(IsWindowVisible(hwnd) != FALSE, c.visible);
    EXPECT_EQ(IsIconic(hwnd) != FALSE, c.iconic);
    EXPECT_EQ(GetActiveWindow() == hwnd, c.active);
    EXPECT_EQ(activations_of(hwnd), c.activations);
    // The host's own window must agree with what USER answers, so both sides are compared with the
    // same expectations.
    const auto* host = host_window(hwnd);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->visible, c.visible);
    EXPECT_EQ(host->minimized, c.iconic);
    DestroyWindow(hwnd);
  }
}

TEST_F(ActivationTest, ShowingAnotherWindowDeactivatesTheFirstAndMovesFocus) {
  const HWND first = create();
  const HWND second = create();
  ShowWindow(first, SW_SHOW);
  EXPECT_EQ(GetFocus(), first);  // DefWindowProcA's answer to WM_ACTIVATE
  seen().clear();

  ShowWindow(second, SW_SHOW);
  // The indexing below needs exactly four entries. The first window loses activation and focus
  // before the second gains either, and each WM_ACTIVATE names the other window in lParam.
  ASSERT_EQ(seen().size(), 4u);
  EXPECT_EQ(seen()[0].hwnd, first);
  EXPECT_EQ(seen()[0].message, WM_ACTIVATE);
  EXPECT_EQ(seen()[0].wparam, kInactive);
  EXPECT_EQ(seen()[0].lparam, reinterpret_cast<LPARAM>(second));
  EXPECT_EQ(seen()[1].message, WM_KILLFOCUS);
  EXPECT_EQ(seen()[2].hwnd, second);
  EXPECT_EQ(seen()[2].message, WM_ACTIVATE);
  EXPECT_EQ(seen()[2].wparam, kActive);
  EXPECT_EQ(seen()[2].lparam, reinterpret_cast<LPARAM>(first));
  EXPECT_EQ(seen()[3].hwnd, second);
  EXPECT_EQ(seen()[3].message, WM_SETFOCUS);
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_EQ(GetFocus(), second);
}

TEST_F(ActivationTest, MinimiseAndRestoreSendTheNewSize) {
  const HWND hwnd = create(WS_POPUP, 64, 48);
  ShowWindow(hwnd, SW_SHOW);
  seen().clear();
  ShowWindow(hwnd, SW_MINIMIZE);
  // Deactivation and loss of focus come before the size message.
  EXPECT_EQ(messages_to(hwnd), (std::vector<UINT>{WM_ACTIVATE, WM_KILLFOCUS, WM_SIZE}));
  EXPECT_EQ(sizes_of(hwnd), (std::vector<WPARAM>{SIZE_MINIMIZED}));
  // The host reports back what it was told to do; that changes nothing more.
  seen().clear();
  drain();
  EXPECT_TRUE(seen().empty());
  EXPECT_TRUE(IsIconic(hwnd));

  ShowWindow(hwnd, SW_RESTORE);
  // This assertion also protects the search below, whose result is dereferenced without a check
  // against end().
  ASSERT_EQ(sizes_of(hwnd), (std::vector<WPARAM>{SIZE_RESTORED}));
  const auto size = std::find_if(seen().begin(), seen().end(),
                                 [](const Seen& s) { return s.message == WM_SIZE; });
  // Width is in the low word and height in the high word: 64 and 48 give 0x00300040, the size the
  // window had before it was minimised.
  EXPECT_EQ(size->lparam, MAKELPARAM(64, 48));
  seen().clear();
  drain();
  EXPECT_TRUE(activations_of(hwnd).empty());
  EXPECT_TRUE(sizes_of(hwnd).empty());
  EXPECT_FALSE(IsIconic(hwnd));
}

TEST_F(ActivationTest, HostFocusEventsActivateAndDeactivate) {
  const HWND hwnd = create();
  ShowWindow(hwnd, SW_SHOW);
  // Handles what showing the window left queued, so that the record below holds only the effects
  // of pushed events.
  drain();
  seen().clear();

  push(Event::Kind::FocusLost, hwnd);
  drain();
  EXPECT_EQ(activations_of(hwnd), (std::vector<WPARAM>{kInactive}));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);

  seen().clear();
  // Three events yield a single WM_ACTIVATE, since an event that repeats the current state sends
  // no activation message.
  push(Event::Kind::FocusLost, hwnd);  // already inactive
  push(Event::Kind::FocusGained, hwnd);
  push(Event::Kind::FocusGained, hwnd);  // already active
  drain();
  EXPECT_EQ(activations_of(hwnd), (std::vector<WPARAM>{kActive}));
  EXPECT_EQ(GetActiveWindow(), hwnd);
  EXPECT_EQ(GetFocus(), hwnd);

  // An event for a window USER does not know changes nothing.
  seen().clear();
  Event stray;
  // FocusLost is the telling choice: if it were applied to the active window by mistake, the
  // active window checked below would change.
  stray.kind = Event::Kind::FocusLost;
  stray.window = 999;
  host_->push_event(stray);
  drain();
  EXPECT_TRUE(seen().empty());
  EXPECT_EQ(GetActiveWindow(), hwnd);
}

TEST_F(ActivationTest, HostFocusMovingBetweenWindowsTellsBoth) {
  const HWND first = create();
  const HWND second = create();
  ShowWindow(first, SW_SHOW);
  // SW_SHOWNA leaves the first window active. Only a FocusGained for the second follows, so the
  // first window's deactivation has to be derived from that one event.
  ShowWindow(second, SW_SHOWNA);
  seen().clear();
  push(Event::Kind::FocusGained, second);
  drain();
  ASSERT_EQ(activations_of(first), (std::vector<WPARAM>{kInactive}));
  ASSERT_EQ(activations_of(second), (std::vector<WPARAM>{kActive}));
  const auto to_first = std::find_if(seen().begin(), seen().end(), [&](const Seen& s) {
    return s.hwnd == first && s.message == WM_ACTIVATE;
  });
  EXPECT_EQ(to_first->lparam, reinterpret_cast<LPARAM>(second));
}

TEST_F(ActivationTest, HostMinimiseAndRestoreEvents) {
  const HWND hwnd = create(WS_POPUP, 30, 20);
  ShowWindow(hwnd, SW_SHOW);
  drain();
  seen().clear();

  // No focus event is pushed, so the deactivation comes from the minimise itself. Its wParam
  // already carries the minimised flag, whereas the restore below activates with the flag clear.
  push(Event::Kind::Minimized, hwnd);
  drain();
  EXPECT_EQ(activations_of(hwnd), (std::vector<WPARAM>{kInactiveMinimized}));
  EXPECT_EQ(sizes_of(hwnd), (std::vector<WPARAM>{SIZE_MINIMIZED}));
  EXPECT_TRUE(IsIconic(hwnd));
  EXPECT_EQ(GetActiveWindow(), nullptr);

  seen().clear();
  push(Event::Kind::Restored, hwnd);
  drain();
  EXPECT_EQ(activations_of(hwnd), (std::vector<WPARAM>{kActive}));
  EXPECT_EQ(sizes_of(hwnd), (std::vector<WPARAM>{SIZE_RESTORED}));
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_EQ(GetActiveWindow(), hwnd);
  // WM_ACTIVATE comes before WM_SIZE, as for the host's minimise.
  const std::vector<UINT> messages = messages_to(hwnd);
  const auto activate = std::find(messages.begin(), messages.end(), WM_ACTIVATE);
  const auto size = std::find(messages.begin(), messages.end(), WM_SIZE);
  EXPECT_LT(activate, size);
}

TEST_F(ActivationTest, DestroyingTheActiveWindowDeactivatesItFirst) {
  const HWND hwnd = create();
  ShowWindow(hwnd, SW_SHOW);
  seen().clear();
  DestroyWindow(hwnd);
  // The window's procedure still receives its deactivation and loss of focus before WM_DESTROY,
  // and afterwards neither the active window nor the focus refers to the dead handle.
  EXPECT_EQ(messages_to(hwnd),
            (std::vector<UINT>{WM_ACTIVATE, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(activations_of(hwnd), (std::vector<WPARAM>{kInactive}));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(ActivationTest, SetActiveAndSetFocusAnswerThePreviousWindow) {
  const HWND first = create();
  const HWND second = create();
  // Neither window has been shown; activation does not depend on visibility here.
  EXPECT_EQ(SetActiveWindow(first), nullptr);
  EXPECT_EQ(SetActiveWindow(second), first);
  EXPECT_EQ(GetActiveWindow(), second);
  // The address of the record is no window handle, so the call answers null and changes nothing. A
  // null handle is different: at the end of this test it clears the active window and answers the
  // previous one.
  EXPECT_EQ(SetActiveWindow(reinterpret_cast<HWND>(&seen())), nullptr);
  EXPECT_EQ(GetActiveWindow(), second);

  seen().clear();
  EXPECT_EQ(SetFocus(first), second);
  // Moving the focus sends just these two messages and no WM_ACTIVATE, so the second window stays
  // active, as the last SetActiveWindow call confirms. Each message names the other window in
  // wParam.
  ASSERT_EQ(seen().size(), 2u);
  EXPECT_EQ(seen()[0].hwnd, second);
  EXPECT_EQ(seen()[0].message, WM_KILLFOCUS);
  EXPECT_EQ(seen()[0].wparam, reinterpret_cast<WPARAM>(first));
  EXPECT_EQ(seen()[1].hwnd, first);
  EXPECT_EQ(seen()[1].message, WM_SETFOCUS);
  EXPECT_EQ(seen()[1].wparam, reinterpret_cast<WPARAM>(second));
  EXPECT_EQ(SetFocus(nullptr), first);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(SetActiveWindow(nullptr), second);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

}  // namespace
}  // namespace user_test
