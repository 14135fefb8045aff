// SPDX-License-Identifier: MIT
// The user's quiet background: with background = rest, a PeekMessageA that
// finds the queue empty while none of our windows is active waits on the
// host for up to 10 ms, then answers what the queue holds by then; active,
// or with the default (spin), it never waits.
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/settings/settings.h"
#include "user_fixture.h"

namespace user_test {
namespace {

using platform::host::Event;
using platform::settings::Background;

// The headless host, keeping every wait it is asked for; a wait may bring
// the one event it was given.
class WaitRecordingHost : public platform::host::HeadlessHost {
 public:
  void wait_events(std::chrono::milliseconds timeout) override {
    waits.push_back(timeout);
    if (arriving) {
      push_event(*arriving);
      arriving.reset();
    }
  }
  std::vector<std::chrono::milliseconds> waits;
  std::optional<Event> arriving;
};

class BackgroundRestTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    auto host = std::make_unique<WaitRecordingHost>();
    waiting_ = host.get();
    platform::host::install(std::move(host));
    host_ = waiting_;
    ASSERT_NE(register_class(), 0);
    hwnd_ = create(WS_POPUP);
    ASSERT_NE(hwnd_, nullptr);
  }
  void TearDown() override {
    platform::settings::set_current({});
    UserTest::TearDown();
  }
  static void use(Background background) {
    platform::settings::Settings settings;
    settings.background = background;
    platform::settings::set_current(settings);
  }

  WaitRecordingHost* waiting_ = nullptr;
  HWND hwnd_ = nullptr;
};

struct RestCase {
  const char* what;
  Background background;
  bool active;
  int waits;  // of 10 ms each
};

TEST_F(BackgroundRestTest, AnEmptyLookWaitsOnlyWhenRestingAndNothingOfOursIsActive) {
  const RestCase cases[] = {
      {"rest, none active", Background::Rest, false, 1},
      {"rest, ours active", Background::Rest, true, 0},
      {"spin, none active", Background::Spin, false, 0},
      {"spin, ours active", Background::Spin, true, 0},
  };
  for (const RestCase& c : cases) {
    SCOPED_TRACE(c.what);
    use(c.background);
    if (c.active) {
      ShowWindow(hwnd_, SW_SHOW);
      ASSERT_EQ(GetActiveWindow(), hwnd_);
    } else {
      ShowWindow(hwnd_, SW_HIDE);
      ASSERT_EQ(GetActiveWindow(), nullptr);
    }
    drain();
    waiting_->waits.clear();
    for (const UINT remove : {PM_NOREMOVE, PM_REMOVE}) {
      MSG msg{};
      EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, remove));
    }
    const std::vector<std::chrono::milliseconds> expected(static_cast<std::size_t>(2 * c.waits),
                                                          std::chrono::milliseconds(10));
    EXPECT_EQ(waiting_->waits, expected);
  }
}

TEST_F(BackgroundRestTest, AMessageThatArrivesDuringTheWaitIsAnswered) {
  use(Background::Rest);
  ASSERT_EQ(GetActiveWindow(), nullptr);
  Event close;
  close.kind = Event::Kind::CloseRequested;
  close.window = platform::win32::host_window_of(hwnd_);
  waiting_->arriving = close;
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_SYSCOMMAND));
  EXPECT_EQ(msg.hwnd, hwnd_);
  EXPECT_EQ(waiting_->waits.size(), 1u);
}

TEST_F(BackgroundRestTest, AWaitingMessageIsAnsweredAtOnce) {
  use(Background::Rest);
  ASSERT_EQ(GetActiveWindow(), nullptr);
  ASSERT_TRUE(PostMessageA(hwnd_, WM_USER, 0, 0));
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  PostQuitMessage(0);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_TRUE(waiting_->waits.empty());
}

}  // namespace
}  // namespace user_test
