// SPDX-License-Identifier: MIT
// The X11 side of the display link against a real X server (the ctest's
// private one). The program is a plain X window on a connection of the
// test's own; where a window manager matters, a second connection plays it:
// it names its check window on the root, takes the root's substructure
// redirect, and drops or carries out the requests it gets.
// Before the display link: Xlib's macros (None, Bool) would break gtest.
#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "x11/display_link.h"

namespace platform::host::sdl {
namespace {

using std::chrono::milliseconds;

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

// A 32-bit property as it stands; empty when the window has none of `type`.
std::optional<std::vector<long>> property(Display* display, Window window, Atom name, Atom type) {
  Atom got = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  std::optional<std::vector<long>> values;
  if (XGetWindowProperty(display, window, name, 0, 64, False, type, &got, &format, &count, &left,
                         &data) == Success &&
      got == type && format == 32) {
    const auto* longs = reinterpret_cast<const long*>(data);
    values.emplace(longs, longs + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

void set_atoms(Display* display, Window window, Atom name, const std::vector<Atom>& atoms) {
  XChangeProperty(display, window, name, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()),
                  static_cast<int>(atoms.size()));
}

void name_window(Display* display, Window on, Window named) {
  XChangeProperty(display, on, atom(display, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&named), 1);
}

// The window manager's part, on a connection of its own. It runs as far as
// its check window says so; it takes the redirect only when asked to, and
// then maps a window at its `map_at`-th MapRequest (0: never).
class FakeWindowManager {
 public:
  explicit FakeWindowManager(const char* name) : display_(XOpenDisplay(name)) {
    root_ = DefaultRootWindow(display_);
    check_ = XCreateSimpleWindow(display_, root_, -10, -10, 1, 1, 0, 0, 0);
  }
  ~FakeWindowManager() {
    stop();
    XDeleteProperty(display_, root_, atom(display_, "_NET_SUPPORTING_WM_CHECK"));
    XCloseDisplay(display_);
  }
  FakeWindowManager(const FakeWindowManager&) = delete;
  FakeWindowManager& operator=(const FakeWindowManager&) = delete;

  Display* display() const { return display_; }
  Window check() const { return check_; }

  void announce() {
    name_window(display_, check_, check_);
    name_window(display_, root_, check_);
    XSync(display_, False);
  }

  // Takes the root's redirect; requests come as events from now on.
  void redirect() {
    XSelectInput(display_, root_, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display_, False);
  }

  // Answers MapRequests on a thread of its own until stop().
  void serve(int map_at) {
    map_at_ = map_at;
    thread_ = std::thread([this] {
      while (!stopping_) {
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        ::poll(&fd, 1, 10);
        handle_pending();
      }
      // Whatever the server sent before the program's last sync.
      XSync(display_, False);
      handle_pending();
    });
  }

  void stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    thread_.join();
  }

  int map_requests() const { return map_requests_; }

  // The ClientMessages the server delivered up to now.
  std::vector<XClientMessageEvent> client_messages() {
    XSync(display_, False);
    std::vector<XClientMessageEvent> messages;
    XEvent event;
    while (XCheckTypedEvent(display_, ClientMessage, &event)) messages.push_back(event.xclient);
    return messages;
  }

 private:
  void handle_pending() {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != MapRequest) continue;
      if (++map_requests_ == map_at_) XMapWindow(display_, event.xmaprequest.window);
    }
    XFlush(display_);
  }

  Display* display_;
  Window root_ = 0;
  Window check_ = 0;
  int map_at_ = 0;
  std::atomic<int> map_requests_{0};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

class X11DisplayLink : public ::testing::Test {
 protected:
  // The fake window manager answers on a thread of its own.
  static void SetUpTestSuite() { XInitThreads(); }

  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) GTEST_SKIP() << "no X display to open (DISPLAY unset or refused)";
    root_ = DefaultRootWindow(display_);
    // A window manager of an earlier case may have left its name behind.
    XDeleteProperty(display_, root_, atom("_NET_SUPPORTING_WM_CHECK"));
    window_ = XCreateSimpleWindow(display_, root_, 0, 0, 64, 48, 0, 0, 0);
    XSync(display_, False);
  }
  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  Atom atom(const char* name) const { return XInternAtom(display_, name, False); }
  X11Window program() const { return X11Window{display_, window_}; }

  // Mapped by the server itself: no window manager is asked.
  void map_directly() {
    XMapWindow(display_, window_);
    XSync(display_, False);
  }

  std::optional<std::vector<long>> state() const {
    return property(display_, window_, atom("_NET_WM_STATE"), XA_ATOM);
  }

  Display* display_ = nullptr;
  Window root_ = 0;
  Window window_ = 0;
};

// EWMH's check: the root names a window that names itself. A name left by a
// window manager that died, or one that does not answer, is none; asking a
// destroyed window must not end the process with Xlib's error.
TEST_F(X11DisplayLink, AWindowManagerRunsWhenItsCheckWindowNamesItself) {
  enum class Check { none, running, destroyed, names_another, says_nothing };
  const struct {
    Check check;
    bool running;
  } cases[] = {
      {Check::none, false},          {Check::running, true},       {Check::destroyed, false},
      {Check::names_another, false}, {Check::says_nothing, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.check));
    {
      FakeWindowManager wm(DisplayString(display_));
      Display* d = wm.display();
      switch (c.check) {
        case Check::none:
          break;
        case Check::running:
          wm.announce();
          break;
        case Check::destroyed: {
          const Window gone = XCreateSimpleWindow(d, root_, 0, 0, 1, 1, 0, 0, 0);
          name_window(d, gone, gone);
          name_window(d, root_, gone);
          XDestroyWindow(d, gone);
          break;
        }
        case Check::names_another:
          name_window(d, wm.check(), window_);
          name_window(d, root_, wm.check());
          break;
        case Check::says_nothing:
          name_window(d, root_, wm.check());
          break;
      }
      XSync(d, False);
      EXPECT_EQ(x11_window_manager_running(program()), c.running);
      // Still here, and the connection still answers.
      XSync(display_, False);
    }
  }
}

// Only with no window manager may the program take the focus back, and only
// when nobody holds it.
TEST_F(X11DisplayLink, TheFocusIsLeftToNobodyOnlyWithoutAWindowManager) {
  map_directly();
  const struct {
    Window focus;
    bool window_manager;
    bool left;
  } cases[] = {
      {None, false, true},     {PointerRoot, false, true}, {root_, false, true},
      {window_, false, false}, {None, true, false},        {root_, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "focus " << c.focus << ", wm " << c.window_manager);
    FakeWindowManager wm(DisplayString(display_));
    if (c.window_manager) wm.announce();
    XSetInputFocus(display_, c.focus, RevertToNone, CurrentTime);
    XSync(display_, False);
    EXPECT_EQ(focus_left_to_nobody(program()), c.left);
  }
}

// The state is written again without the hidden one, the rest kept, but
// only for a window the server shows and no window manager keeps.
TEST_F(X11DisplayLink, UnhideRewritesTheStateWithoutHiddenOnly) {
  const Atom hidden = atom("_NET_WM_STATE_HIDDEN");
  const Atom above = atom("_NET_WM_STATE_ABOVE");
  const Atom full = atom("_NET_WM_STATE_FULLSCREEN");
  const std::vector<long> before{static_cast<long>(above), static_cast<long>(hidden),
                                 static_cast<long>(full)};
  const std::vector<long> kept{static_cast<long>(above), static_cast<long>(full)};
  const struct {
    const char* name;
    bool mapped;
    bool window_manager;
    bool written;
    std::vector<long> after;
  } cases[] = {
      {"shown, no window manager", true, false, true, kept},
      {"shown, a window manager", true, true, false, before},
      {"unmapped, no window manager", false, false, false, before},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Window window = XCreateSimpleWindow(display_, root_, 0, 0, 64, 48, 0, 0, 0);
    set_atoms(display_, window, atom("_NET_WM_STATE"), {above, hidden, full});
    if (c.mapped) XMapWindow(display_, window);
    XSync(display_, False);
    FakeWindowManager wm(DisplayString(display_));
    if (c.window_manager) wm.announce();
    EXPECT_EQ(x11_unhide_shown_window(X11Window{display_, window}), c.written);
    EXPECT_EQ(property(display_, window, atom("_NET_WM_STATE"), XA_ATOM), c.after);
    XDestroyWindow(display_, window);
  }
}

// A shown window with no state gets an empty one: the write is the point.
TEST_F(X11DisplayLink, UnhideWritesAnEmptyStateWhereThereWasNone) {
  map_directly();
  EXPECT_TRUE(x11_unhide_shown_window(program()));
  EXPECT_EQ(state(), std::vector<long>{});
}

// Unmapped, the window says its state itself and no window manager hears of
// it; mapped, the window manager gets EWMH's request, and the state is its
// to write.
TEST_F(X11DisplayLink, FullscreenIsAskedAsEwmhSays) {
  const long full = static_cast<long>(atom("_NET_WM_STATE_FULLSCREEN"));
  const long above = static_cast<long>(atom("_NET_WM_STATE_ABOVE"));
  const struct {
    bool mapped;
    bool fullscreen;
    std::optional<std::vector<long>> state;
    bool asked;
  } cases[] = {
      {false, true, std::vector<long>{full}, false},
      {false, false, std::nullopt, false},
      {true, true, std::vector<long>{above}, true},
      {true, false, std::vector<long>{above}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mapped " << c.mapped << ", fullscreen " << c.fullscreen);
    const Window window = XCreateSimpleWindow(display_, root_, 0, 0, 64, 48, 0, 0, 0);
    set_atoms(display_, window, atom("_NET_WM_STATE"), {static_cast<Atom>(above)});
    if (c.mapped) XMapWindow(display_, window);
    XSync(display_, False);
    FakeWindowManager wm(DisplayString(display_));
    wm.announce();
    wm.redirect();
    EXPECT_TRUE(x11_ask_fullscreen(X11Window{display_, window}, c.fullscreen));
    XSync(display_, False);
    EXPECT_EQ(property(display_, window, atom("_NET_WM_STATE"), XA_ATOM), c.state);
    const std::vector<XClientMessageEvent> messages = wm.client_messages();
    ASSERT_EQ(messages.size(), c.asked ? 1U : 0U);
    if (c.asked) {
      const XClientMessageEvent& m = messages[0];
      EXPECT_EQ(m.window, window);
      EXPECT_EQ(m.message_type, atom("_NET_WM_STATE"));
      EXPECT_EQ(m.format, 32);
      EXPECT_TRUE(m.send_event);
      const std::vector<long> data(m.data.l, m.data.l + 5);
      EXPECT_EQ(data, (std::vector<long>{c.fullscreen ? 1 : 0, full, 0, 1, 0}));
    }
    XDestroyWindow(display_, window);
  }
}

TEST_F(X11DisplayLink, TheFrameIsAskedThroughTheMotifHints) {
  const Atom hints = atom("_MOTIF_WM_HINTS");
  for (const bool framed : {true, false}) {
    SCOPED_TRACE(framed);
    EXPECT_TRUE(x11_ask_frame(program(), framed));
    EXPECT_EQ(property(display_, window_, hints, hints),
              (std::vector<long>{2, 0, framed ? 1 : 0, 0, 0}));
  }
}

// A window manager only starting drops the first request; the map is asked
// again until one is carried out, and given up after the patience.
TEST_F(X11DisplayLink, TheMapIsAskedAgainUntilTheWindowManagerCarriesItOut) {
  const milliseconds again(250);  // the host's own; a slow window manager has a margin
  const milliseconds patience(1000);
  const struct {
    int map_at;
    bool mapped;
    int least_asked;
    int most_asked;
  } cases[] = {
      {2, true, 2, 2},
      // Once at the start, then every `again` within the patience.
      {0, false, 3, 1 + static_cast<int>(patience / again)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map_at);
    const Window window = XCreateSimpleWindow(display_, root_, 0, 0, 64, 48, 0, 0, 0);
    XSync(display_, False);
    FakeWindowManager wm(DisplayString(display_));
    wm.announce();
    wm.redirect();
    wm.serve(c.map_at);
    EXPECT_EQ(x11_map_window(X11Window{display_, window}, again, patience), c.mapped);
    XSync(display_, False);
    wm.stop();
    EXPECT_GE(wm.map_requests(), c.least_asked);
    EXPECT_LE(wm.map_requests(), c.most_asked);
    XDestroyWindow(display_, window);
  }
}

// The screen's size change comes on the root; the mask SDL asked of it stays.
TEST_F(X11DisplayLink, WatchingTheScreenSizeKeepsTheRootsMask) {
  XSelectInput(display_, root_, PropertyChangeMask);
  x11_watch_screen_size(program());
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(display_, root_, &attributes), 0);
  EXPECT_EQ(attributes.your_event_mask, PropertyChangeMask | StructureNotifyMask);
}

// Only the root's change, and only with no window manager to refit the
// window, gives an area: the new screen, where SDL knows one display.
TEST_F(X11DisplayLink, TheWindowIsRefitOnlyForTheRootWithoutAWindowManager) {
  const struct {
    const char* name;
    bool root;
    bool window_manager;
    int width;
    int height;
    std::optional<SDL_Rect> area;
  } cases[] = {
      {"root, no window manager", true, false, 1024, 768, SDL_Rect{0, 0, 1024, 768}},
      {"empty root, no window manager", true, false, 0, 0, SDL_Rect{0, 0, 1, 1}},
      {"root, a window manager", true, true, 1024, 768, std::nullopt},
      {"another window", false, false, 1024, 768, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindowManager wm(DisplayString(display_));
    if (c.window_manager) wm.announce();
    SDL_SysWMmsg message{};
    message.subsystem = SDL_SYSWM_X11;
    XConfigureEvent& event = message.msg.x11.event.xconfigure;
    event.type = ConfigureNotify;
    event.display = display_;
    event.event = event.window = c.root ? root_ : window_;
    event.width = c.width;
    event.height = c.height;
    // SDL's video is not started: no display list to fit within.
    const std::optional<SDL_Rect> area = x11_refit_after_resize(message, program(), nullptr);
    ASSERT_EQ(area.has_value(), c.area.has_value());
    if (area) {
      EXPECT_EQ(area->x, c.area->x);
      EXPECT_EQ(area->y, c.area->y);
      EXPECT_EQ(area->w, c.area->w);
      EXPECT_EQ(area->h, c.area->h);
    }
  }
}

}  // namespace
}  // namespace platform::host::sdl
