// SPDX-License-Identifier: MIT
// Window records, the cursor, scripted events and the install seam.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/headless.h"

namespace {

using platform::host::Event;
using platform::host::HeadlessHost;
using platform::host::Listener;
using platform::host::Picture;
using platform::host::WindowSpec;
using Kind = platform::host::Event::Kind;

// Keeps a copy of each event in the order delivered, so a test can look at them after the pump has
// returned.
struct Recorder : Listener {
  std::vector<Event> seen;
  void on_host_event(const Event& event) override { seen.push_back(event); }
};

// Ids are non-zero and distinct, and the records are listed in the order of creation. A new window
// starts hidden even though its size and title are already recorded.
TEST(HeadlessWindows, LifecycleAndState) {
  HeadlessHost host;
  const auto a = host.create_window(WindowSpec{"a", 1, 2, 30, 40});
  const auto b = host.create_window(WindowSpec{"b", 0, 0, 10, 10});
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  ASSERT_EQ(host.windows().size(), 2u);
  EXPECT_EQ(host.windows()[0].request.title, "a");
  EXPECT_EQ(host.windows()[0].request.height, 40);
  EXPECT_FALSE(host.windows()[0].visible);

  host.show_window(a, true);
  host.set_window_icon(a, Picture{1, 1, {0xFF000000u}});
  // A 2 x 2 picture needs four pixels and this one brings a single one, so it is refused.
  host.set_window_icon(b, Picture{2, 2, {0u}});  // pixels missing: no icon
  EXPECT_TRUE(host.windows()[0].visible);
  EXPECT_TRUE(host.windows()[0].has_icon);
  EXPECT_FALSE(host.windows()[1].has_icon);

  host.destroy_window(a);
  ASSERT_EQ(host.windows().size(), 1u);
  EXPECT_EQ(host.windows()[0].id, b);
  host.show_window(a, true);  // a destroyed window is ignored
  // Destroying the same id twice is harmless: the other window's record must survive.
  host.destroy_window(a);
  EXPECT_EQ(host.windows().size(), 1u);
}

TEST(HeadlessWindows, MinimiseAndRestoreAreReportedBack) {
  HeadlessHost host;
  Recorder recorder;
  host.add_listener(&recorder);
  const auto w = host.create_window(WindowSpec{});
  host.show_window(w, true);
  host.minimize_window(w);
  host.minimize_window(w);  // already minimised: no second event
  EXPECT_TRUE(host.windows()[0].minimized);
  // Showing a minimised window also restores it, which is what queues the second event.
  host.show_window(w, true);
  EXPECT_FALSE(host.windows()[0].minimized);
  // The window's state changes at once, but the listener hears of it only here.
  host.pump_events();
  // Exactly two: neither the first show, of a window that was not minimised, nor the repeated
  // minimise adds one.
  ASSERT_EQ(recorder.seen.size(), 2u);
  EXPECT_EQ(recorder.seen[0].kind, Kind::Minimized);
  EXPECT_EQ(recorder.seen[0].window, w);
  EXPECT_EQ(recorder.seen[1].kind, Kind::Restored);
  // The host was given a plain pointer, and the recorder, declared later, is destroyed before the
  // host; removing it keeps the host from holding a dangling pointer.
  host.remove_listener(&recorder);
}

TEST(HeadlessWindows, CursorVisibility) {
  HeadlessHost host;
  EXPECT_TRUE(host.cursor_visible());
  host.set_cursor_visible(false);
  EXPECT_FALSE(host.cursor_visible());
}

TEST(HeadlessEvents, DeliveredInOrderOnlyOnPump) {
  HeadlessHost host;
  Recorder recorder;
  host.add_listener(&recorder);
  host.push_event(Event{.kind = Kind::KeyDown, .window = 1, .virtual_key = 0x1B});
  host.push_event(Event{.kind = Kind::MouseMove, .window = 1, .x = 5, .y = 6});
  EXPECT_TRUE(recorder.seen.empty());
  EXPECT_EQ(host.pending_events(), 2u);
  // Two events are already queued, so the one-second limit is not used up.
  host.wait_events(std::chrono::milliseconds(1000));  // returns at once
  host.pump_events();
  ASSERT_EQ(recorder.seen.size(), 2u);
  EXPECT_EQ(recorder.seen[0].virtual_key, 0x1B);
  EXPECT_EQ(recorder.seen[1].x, 5);
  EXPECT_EQ(recorder.seen[1].y, 6);
  EXPECT_EQ(host.pending_events(), 0u);
  host.remove_listener(&recorder);
}

// A listener that queues a reply while handling an event.
struct Replier : Listener {
  // Must be set before the first event arrives, as the handler uses it unchecked.
  HeadlessHost* host = nullptr;
  int handled = 0;
  void on_host_event(const Event&) override {
    ++handled;
    // Each event handled queues another, so a pump that ran until the queue was empty would never
    // return.
    host->push_event(Event{.kind = Kind::FocusGained});
  }
};

TEST(HeadlessEvents, EventsQueuedDuringAPumpWaitForTheNext) {
  HeadlessHost host;
  Replier replier;
  replier.host = &host;
  host.add_listener(&replier);
  host.push_event(Event{.kind = Kind::FocusLost});
  // Handles the FocusLost alone; the reply it causes stays behind as the one pending event. The
  // second pump takes that reply and leaves a new one in turn.
  host.pump_events();
  EXPECT_EQ(replier.handled, 1);
  EXPECT_EQ(host.pending_events(), 1u);
  host.pump_events();
  EXPECT_EQ(replier.handled, 2);
  host.remove_listener(&replier);
}

TEST(HeadlessInstall, BecomesTheCurrentHost) {
  HeadlessHost& first = platform::host::install_headless();
  EXPECT_EQ(&platform::host::current(), &first);
  first.set_time_ms(123);
  EXPECT_EQ(platform::host::current().now_ms(), 123u);
  // Installing again replaces the current host with a new one. The clock reading 0 rather than 123
  // shows that no state is carried over, and the first reference is not used from here on.
  HeadlessHost& second = platform::host::install_headless();
  EXPECT_EQ(&platform::host::current(), &second);
  EXPECT_EQ(platform::host::current().now_ms(), 0u);
  // The temporary owner lives to the end of this expression, so the raw pointer is good for the
  // cast, which gives null if the default host is of another type.
  EXPECT_NE(dynamic_cast<HeadlessHost*>(platform::host::make_default_host().get()), nullptr);
}

}  // namespace
