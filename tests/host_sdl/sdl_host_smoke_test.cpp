// SPDX-License-Identifier: MIT
// The SDL host on SDL's dummy video driver: real SDL windows, renderer and
// event queue, no display needed.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/sdl_host.h"
#include "platform/settings/settings.h"
#include "scale_box.h"
#include "scale_box.h"
#include "scaler.h"
#include "sdl_host.h"

namespace platform::host::sdl {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Drives a real SdlHost and compares what it reports with what SDL says about the same windows.
// The fixture makes the host and attaches a Recorder, and a test then creates windows and may
// enter fullscreen. From there it presents 16-bit frames and reads the window's surface back, or
// pushes SDL events and looks at what pump_events() hands the Recorder, or times
// wait_for_refresh(). A window has to exist before an event can carry its id, and events that SDL
// queued by itself are drained first where a test counts events.
struct Recorder : Listener {
  std::vector<Event> events;
  void on_host_event(const Event& event) override { events.push_back(event); }
};

class SdlHostSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // SDL reads the variable set above when its video starts, so it has to be in place before the
    // host can make a window.
    host_ = std::make_unique<SdlHost>();
    host_->add_listener(&recorder_);
  }
  // recorder_ is declared after host_ and would be destroyed first, so the host goes here, while
  // its listener still exists.
  void TearDown() override { host_.reset(); }

  WindowId make_main_window() {
    const WindowId id = host_->create_window({"Quorvel", 0, 0, 800, 600});
    // ASSERT_NE returns without a value and cannot be used in a function that returns an id, so
    // after a failure the test goes on with id 0.
    EXPECT_NE(id, 0u);
    host_->show_window(id, true);
    return id;
  }

  // Handles whatever SDL itself queued (shown, resized, ...) and forgets it.
  void drain() {
    // Pump first, clear second: the other way round, the events just delivered would stay in the
    // list.
    host_->pump_events();
    recorder_.events.clear();
  }

  // SDL_PushEvent returns 1 when the event is queued, 0 when a filter dropped it and a negative
  // number on an error. A failed ASSERT leaves this helper only, not the test that called it.
  void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  // The host's window ids and SDL's are separate numbers, and an event made by hand must carry
  // SDL's.
  std::uint32_t sdl_id(WindowId id) const { return SDL_GetWindowID(host_->sdl_window(id)); }

  std::unique_ptr<SdlHost> host_;
  Recorder recorder_;
};

SDL_Event window_event(std::uint32_t window, SDL_WindowEventID what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<Uint8>(what);
  event.window.windowID = window;
  return event;
}

// No window of ours active: the program's thread goes to the idle class at
// the loss, and back at the gain, in the pump that handles it (before the
// activation can draw anything).
TEST_F(SdlHostSmoke, AFocusLossLowersTheThreadAndAGainRaisesItInThatPump) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NICE, &limit) != 0 || (geteuid() != 0 && limit.rlim_cur < 20))
    GTEST_SKIP() << "this user may not leave the idle class";
  const WindowId id = make_main_window();
  drain();
  if (SDL_GetKeyboardFocus() != nullptr) GTEST_SKIP() << "the dummy driver gave a window the focus";
  ASSERT_EQ(sched_getscheduler(0), SCHED_OTHER);
  push(window_event(sdl_id(id), SDL_WINDOWEVENT_FOCUS_LOST));
  host_->pump_events();
  // Quiet pumps for a while after the loss: then the idle class.
  const auto quiet_until = std::chrono::steady_clock::now() + 3 * IdlePriority::kQuiet;
  while (std::chrono::steady_clock::now() < quiet_until) host_->pump_events();
  EXPECT_EQ(sched_getscheduler(0), SCHED_IDLE)
      << "the background loop would take a core from others";
  push(window_event(sdl_id(id), SDL_WINDOWEVENT_FOCUS_GAINED));
  host_->pump_events();
  EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER) << "the scene would play at the idle class";
}

// A close asked for in the background is carried out at the normal class,
// even where a focus loss comes in the same pump.
TEST_F(SdlHostSmoke, AWindowCloseIsNeverCarriedOutAtTheIdleClass) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NICE, &limit) != 0 || (geteuid() != 0 && limit.rlim_cur < 20))
    GTEST_SKIP() << "this user may not leave the idle class";
  const WindowId id = make_main_window();
  drain();
  if (SDL_GetKeyboardFocus() != nullptr) GTEST_SKIP() << "the dummy driver gave a window the focus";
  push(window_event(sdl_id(id), SDL_WINDOWEVENT_CLOSE));
  push(window_event(sdl_id(id), SDL_WINDOWEVENT_FOCUS_LOST));
  host_->pump_events();
  const auto quiet_until = std::chrono::steady_clock::now() + 3 * IdlePriority::kQuiet;
  while (std::chrono::steady_clock::now() < quiet_until) host_->pump_events();
  EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER) << "the close would be starved on a busy core";
}

TEST_F(SdlHostSmoke, MakesAHiddenBorderlessWindowAndShowsItOnRequest) {
  const WindowId id = host_->create_window({"Quorvel", 0, 0, 800, 600});
  ASSERT_NE(id, 0u);
  SDL_Window* window = host_->sdl_window(id);
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Quorvel");
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN, 0u);
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS, 0u);
  host_->show_window(id, true);
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);
  host_->show_window(id, false);
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN, 0u);

  const WindowId second = host_->create_window({"Other", 10, 10, 50, 50});
  EXPECT_NE(second, id);
  // Destroying one window must forget its id and leave the other window alone.
  host_->destroy_window(id);
  EXPECT_EQ(host_->sdl_window(id), nullptr);
  EXPECT_NE(host_->sdl_window(second), nullptr);
}

// Colours whose channels are all zero or full, so that their 32-bit form does
// not depend on how SDL widens 5- and 6-bit channels.
constexpr std::uint16_t kPure565[8] = {0x0000, 0xF800, 0x07E0, 0x001F,
                                       0xFFE0, 0xF81F, 0x07FF, 0xFFFF};
// Entry by entry the same colours as kPure565: a zero channel becomes 0x00 and a full one 0xFF, so
// 0xF81F is 0xFFFF00FF.
constexpr std::uint32_t kPure8888[8] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                        0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

// A pixel of the window's framebuffer as 0xFFRRGGBB.
std::uint32_t screen_pixel(SDL_Surface* screen, int x, int y) {
  // Rows are pitch bytes apart, which can be more than the width times the pixel size.
  const auto* row = static_cast<const unsigned char*>(screen->pixels) +
                    static_cast<std::ptrdiff_t>(y) * screen->pitch;
  // Starts at zero so that a pixel of fewer than four bytes leaves no stray bits for SDL_GetRGB.
  std::uint32_t raw = 0;
  std::memcpy(&raw, row + static_cast<std::ptrdiff_t>(x) * screen->format->BytesPerPixel,
              screen->format->BytesPerPixel);
  Uint8 r = 0;
  Uint8 g = 0;
  Uint8 b = 0;
  SDL_GetRGB(raw, screen->format, &r, &g, &b);
  return 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

TEST_F(SdlHostSmoke, FullscreenShowsTheModeScaledAndLeavingGivesTheWindowBack) {
  const WindowId id = make_main_window();
  SDL_Window* window = host_->sdl_window(id);
  // Eight stripes across; the lower half has them shifted by three: 16 blocks,
  // each unlike its neighbours.
  const auto colour_of = [](int block) { return (block % 8 + 3 * (block / 8)) % 8; };
  const struct {
    int width;
    int height;
  } modes[] = {{640, 480}, {800, 400}, {320, 480}};
  int bars_seen = 0;
  for (const auto& mode : modes) {
    SCOPED_TRACE(std::to_string(mode.width) + "x" + std::to_string(mode.height));
    ASSERT_TRUE(host_->enter_fullscreen(id, mode.width, mode.height));
    ASSERT_NE(host_->presenter(), nullptr);
    // The dummy driver has no GPU: this is the host's own scaling.
    EXPECT_EQ(host_->presenter()->path(), Presenter::Path::CpuScaled);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              std::uint32_t{SDL_WINDOW_FULLSCREEN_DESKTOP});
    EXPECT_EQ(host_->fullscreen_window(), id);

    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(mode.width) * mode.height);
    for (int y = 0; y < mode.height; ++y)
      for (int x = 0; x < mode.width; ++x)
        pixels[static_cast<std::size_t>(y) * mode.width + x] =
            kPure565[colour_of((y * 2 / mode.height) * 8 + x * 8 / mode.width)];
    host_->present({pixels.data(), mode.width, mode.height, mode.width * 2});

    SDL_Surface* screen = SDL_GetWindowSurface(window);
    ASSERT_NE(screen, nullptr);
    const int out_w = screen->w;
    const int out_h = screen->h;
    const auto at = [screen](int x, int y) { return screen_pixel(screen, x, y); };
    const Rect shown = fit_box(out_w, out_h, mode.width, mode.height);
    ASSERT_GT(shown.width, 0);
    for (int block = 0; block < 16; ++block) {
      const int x = shown.x + shown.width * (2 * (block % 8) + 1) / 16;
      const int y = shown.y + shown.height * (2 * (block / 8) + 1) / 4;
      EXPECT_EQ(at(x, y), kPure8888[colour_of(block)]) << block;
    }
    if (shown.y > 0) {
      ++bars_seen;
      EXPECT_EQ(at(out_w / 2, 0), 0xFF000000u);
      EXPECT_EQ(at(out_w / 2, shown.y - 1), 0xFF000000u);
      EXPECT_EQ(at(out_w / 2, shown.y + shown.height), 0xFF000000u);
    }
    if (shown.x > 0) {
      ++bars_seen;
      EXPECT_EQ(at(0, out_h / 2), 0xFF000000u);
      EXPECT_EQ(at(shown.x - 1, out_h / 2), 0xFF000000u);
      EXPECT_EQ(at(shown.x + shown.width, out_h / 2), 0xFF000000u);
    }
  }
  EXPECT_GE(bars_seen, 2);  // the wide and the narrow mode cannot both fill the screen

  host_->leave_fullscreen();
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  EXPECT_EQ(host_->fullscreen_window(), 0u);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
}

TEST_F(SdlHostSmoke, FramesThatChangeInPlacesLeaveTheScreenExactlyTheLatestFrame) {
  const WindowId id = make_main_window();
  ASSERT_TRUE(host_->enter_fullscreen(id, 640, 480));
  SDL_Surface* screen = SDL_GetWindowSurface(host_->sdl_window(id));
  ASSERT_NE(screen, nullptr);
  const Rect shown = fit_box(screen->w, screen->h, 640, 480);
  NearestScaler scaler;
  scaler.configure(640, 480, shown.width, shown.height);
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(shown.width) * shown.height);

  std::vector<std::uint16_t> pixels(640 * 480);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint16_t>(i * 2654435761u >> 7);
  const FrameView frame{pixels.data(), 640, 480, 640 * 2};
  const auto paint = [&pixels](int x0, int y0, int w, int h, std::uint16_t colour) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) pixels[static_cast<std::size_t>(y) * 640 + x] = colour;
  };
  // A whole frame, then a block moving, a pixel at each corner, a frame
  // that changes nothing, and one after the window was remade.
  const std::function<void()> steps[] = {
      [] {},
      [&] { paint(100, 60, 150, 150, 0xF800); },
      [&] {
        paint(102, 60, 150, 150, 0x07E0);
        paint(0, 0, 1, 1, 0);
        paint(639, 479, 1, 1, 0xFFFF);
      },
      [] {},
      [&] {
        paint(300, 300, 40, 40, 0x001F);
        SDL_Event resized{};
        resized.type = SDL_WINDOWEVENT;
        resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        resized.window.windowID = sdl_id(id);
        push(resized);
        host_->pump_events();
      },
  };
  for (std::size_t step = 0; step < std::size(steps); ++step) {
    steps[step]();
    host_->present(frame);
    ASSERT_TRUE(scaler.scale(CheckedFrame::check(frame).value(), expected.data(), shown.width * 4));
    int wrong = 0;
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        if (screen_pixel(screen, shown.x + x, shown.y + y) !=
            expected[static_cast<std::size_t>(y) * shown.width + x])
          ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "after step " << step;
  }
}

TEST_F(SdlHostSmoke, RefusesFullscreenRequestsItCannotMeet) {
  const WindowId id = make_main_window();
  const struct {
    WindowId window;
    int width;
    int height;
  } cases[] = {{id + 100, 640, 480}, {id, 0, 480},      {id, 640, 0},
               {id, -640, 480},      {id, 100000, 480}, {id, 640, 100000}};
  for (const auto& c : cases) {
    EXPECT_FALSE(host_->enter_fullscreen(c.window, c.width, c.height))
        << c.window << " " << c.width << "x" << c.height;
    EXPECT_EQ(host_->fullscreen_window(), 0u);
  }
  EXPECT_EQ(SDL_GetWindowFlags(host_->sdl_window(id)) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

TEST_F(SdlHostSmoke, WindowZeroNamesTheFirstWindowAndNothingWithoutOne) {
  // No window exists yet, so 0 has nothing to stand for and the request is refused.
  EXPECT_FALSE(host_->enter_fullscreen(0, 640, 480));
  const WindowId first = make_main_window();
  // With a second, newer window present, a host that took the latest one would be caught.
  const WindowId second = host_->create_window({"Other", 0, 0, 10, 10});
  ASSERT_TRUE(host_->enter_fullscreen(0, 640, 480));
  EXPECT_EQ(host_->fullscreen_window(), first);
  EXPECT_EQ(SDL_GetWindowFlags(host_->sdl_window(second)) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

TEST_F(SdlHostSmoke, PumpDeliversQueuedEventsInOrderForOurWindowsOnly) {
  const WindowId id = make_main_window();
  const WindowId other = host_->create_window({"Other", 0, 0, 10, 10});
  // Making and showing windows queues events of SDL's own, which would upset the count below.
  drain();

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = sdl_id(id);
  key.key.keysym.sym = SDLK_F4;
  key.key.keysym.mod = KMOD_LALT;
  push(key);
  // A copy of the key event that differs in the window id alone, so the id must be the reason it
  // is not delivered.
  SDL_Event stranger = key;
  stranger.key.windowID = 9999;
  push(stranger);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = sdl_id(other);
  push(close);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);

  host_->pump_events();
  // Four events were pushed and the stranger's is left out.
  ASSERT_EQ(recorder_.events.size(), 3u);
  EXPECT_EQ(recorder_.events[0].kind, Event::Kind::KeyDown);
  EXPECT_EQ(recorder_.events[0].window, id);
  EXPECT_EQ(recorder_.events[0].virtual_key, 0x73);
  EXPECT_TRUE(recorder_.events[0].alt);
  EXPECT_EQ(recorder_.events[1].kind, Event::Kind::CloseRequested);
  EXPECT_EQ(recorder_.events[1].window, other);
  EXPECT_EQ(recorder_.events[2].kind, Event::Kind::CloseRequested);
  EXPECT_EQ(recorder_.events[2].window, id);  // quit closes the first window
  // A second pump must not deliver the same events again.
  host_->pump_events();
  EXPECT_EQ(recorder_.events.size(), 3u);
}

// A quit request closes the main window (ending the program the ordinary
// way), and is dropped once there is none.
TEST_F(SdlHostSmoke, AQuitClosesTheMainWindowOrNothing) {
  const WindowId main = make_main_window();
  const WindowId other = host_->create_window({"Other", 0, 0, 10, 10});
  drain();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  host_->pump_events();
  ASSERT_EQ(recorder_.events.size(), 1u);
  EXPECT_EQ(recorder_.events[0].kind, Event::Kind::CloseRequested);
  EXPECT_EQ(recorder_.events[0].window, main);

  host_->destroy_window(other);
  host_->destroy_window(main);
  drain();
  push(quit);
  host_->pump_events();
  EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(SdlHostSmoke, WaitKeepsTheEventItTookForTheNextPump) {
  const WindowId id = make_main_window();
  drain();
  SDL_Event key{};
  key.type = SDL_KEYUP;
  key.key.windowID = sdl_id(id);
  key.key.keysym.sym = SDLK_ESCAPE;
  push(key);

  // Waiting may take the event from SDL's queue but must not call the listener, so the host has to
  // hold it until the next pump. If the second wait overlooked the held event, it would block for
  // its five seconds.
  host_->wait_events(seconds(5));
  host_->wait_events(seconds(5));  // already pending: must neither block nor drop it
  EXPECT_TRUE(recorder_.events.empty());
  host_->pump_events();
  ASSERT_EQ(recorder_.events.size(), 1u);
  EXPECT_EQ(recorder_.events[0].kind, Event::Kind::KeyUp);
  EXPECT_EQ(recorder_.events[0].virtual_key, 0x1B);
}

TEST_F(SdlHostSmoke, MouseOverTheFullscreenWindowArrivesInModePixels) {
  const WindowId id = make_main_window();
  ASSERT_TRUE(host_->enter_fullscreen(id, 640, 480));
  drain();
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(host_->sdl_window(id), &width, &height);
  const Rect shown = fit_box(width, height, 640, 480);
  const struct {
    int x;
    int y;
    Point expected;
  } cases[] = {{shown.x, shown.y, {0, 0}},
               {shown.x + shown.width / 2, shown.y + shown.height / 2, {320, 240}},
               {shown.x + shown.width - 1, shown.y + shown.height - 1, {639, 479}}};
  for (const auto& c : cases) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = sdl_id(id);
    motion.motion.x = c.x;
    motion.motion.y = c.y;
    push(motion);
  }
  host_->pump_events();
  ASSERT_EQ(recorder_.events.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(recorder_.events[i].kind, Event::Kind::MouseMove);
    EXPECT_EQ((Point{recorder_.events[i].x, recorder_.events[i].y}), cases[i].expected) << i;
  }
}

// Each scale's box holds the picture, black around it, and the mouse
// follows that box: the corners of the picture are the mode's corners.
TEST_F(SdlHostSmoke, EachScaleShowsTheModeInItsBoxAndTheMouseFollowsIt) {
  using settings::Scale;
  const WindowId id = make_main_window();
  constexpr int kW = 800;  // 2:1, so that fit, integer and stretch all differ on a 4:3 screen
  constexpr int kH = 400;
  std::vector<std::uint16_t> pixels(static_cast<std::size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      pixels[static_cast<std::size_t>(y) * kW + x] = kPure565[(x / 50 + y / 50 + 1) % 8];
  std::vector<Rect> boxes;
  for (Scale scale : {Scale::Fit, Scale::Integer, Scale::Sharp, Scale::Stretch}) {
    SCOPED_TRACE(static_cast<int>(scale));
    settings::Settings chosen;
    chosen.scale = scale;
    settings::set_current(chosen);
    ASSERT_TRUE(host_->enter_fullscreen(id, kW, kH));
    host_->present({pixels.data(), kW, kH, kW * 2});
    SDL_Surface* screen = SDL_GetWindowSurface(host_->sdl_window(id));
    ASSERT_NE(screen, nullptr);
    const Rect shown = scale_box(scale, screen->w, screen->h, kW, kH).shown;
    boxes.push_back(shown);
    // The corners inside the box: the frame's corner colours (blocks of
    // 50, wide enough that sharp's blend leaves their middle alone).
    const Point corners[] = {{shown.x + 2, shown.y + 2},
                             {shown.x + shown.width - 3, shown.y + shown.height - 3}};
    EXPECT_EQ(screen_pixel(screen, corners[0].x, corners[0].y), kPure8888[1]);
    EXPECT_EQ(screen_pixel(screen, corners[1].x, corners[1].y),
              kPure8888[(kW / 50 - 1 + kH / 50 - 1 + 1) % 8]);
    if (shown.x > 0) {
      EXPECT_EQ(screen_pixel(screen, shown.x - 1, shown.y + 2), 0xFF000000u);
    }
    if (shown.y > 0) {
      EXPECT_EQ(screen_pixel(screen, shown.x + 2, shown.y - 1), 0xFF000000u);
    }

    int width = 0;
    int height = 0;
    SDL_GetWindowSize(host_->sdl_window(id), &width, &height);
    ASSERT_EQ(width, screen->w);  // the dummy screen has no density scaling
    const Rect on_window = scale_box(scale, width, height, kW, kH).shown;
    drain();
    const struct {
      int x;
      int y;
      Point expected;
    } cases[] = {
        {on_window.x, on_window.y, {0, 0}},
        {on_window.x + on_window.width - 1, on_window.y + on_window.height - 1, {kW - 1, kH - 1}},
        {on_window.x + on_window.width / 2, on_window.y + on_window.height / 2, {kW / 2, kH / 2}}};
    for (const auto& c : cases) {
      SDL_Event motion{};
      motion.type = SDL_MOUSEMOTION;
      motion.motion.windowID = sdl_id(id);
      motion.motion.x = c.x;
      motion.motion.y = c.y;
      push(motion);
    }
    host_->pump_events();
    ASSERT_EQ(recorder_.events.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ((Point{recorder_.events[i].x, recorder_.events[i].y}), cases[i].expected) << i;
    recorder_.events.clear();
  }
  settings::set_current(settings::Settings{});
  // Otherwise the test would not tell the scales apart.
  EXPECT_NE(boxes[0], boxes[1]);
  EXPECT_NE(boxes[0], boxes[3]);
  EXPECT_NE(boxes[1], boxes[3]);
}

// A window setting: the mode in a window (fitted down to
// 1x on the dummy driver's 1024 x 768 screen); Alt+Enter and F11 switch it
// with the whole screen and never reach the program, Enter does; the
// pointer shows over the window whatever the program says; the focus lost
// and given back around a switch is never seen.
TEST_F(SdlHostSmoke, AWindowSettingShowsTheModeInAWindowThatTheHostsKeysSwitch) {
  settings::Settings chosen;
  chosen.window = true;
  chosen.window_scale = 2;
  settings::set_current(chosen);
  const WindowId id = make_main_window();
  SDL_Window* window = host_->sdl_window(id);
  ASSERT_TRUE(host_->enter_fullscreen(id, 640, 480));
  settings::set_current(settings::Settings{});
  EXPECT_TRUE(host_->in_window());
  // (The dummy driver keeps no frame: the desktop tests see that.)
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  host_->set_cursor_visible(false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  drain();

  const auto key = [this, id](Uint32 type, SDL_Keycode symbol, Uint16 modifiers) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = sdl_id(id);
    event.key.keysym.sym = symbol;
    event.key.keysym.mod = modifiers;
    push(event);
  };
  key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
  key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT);
  host_->pump_events();
  EXPECT_TRUE(recorder_.events.empty()) << recorder_.events.size() << " events reached the program";
  EXPECT_FALSE(host_->in_window());
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP,
            std::uint32_t{SDL_WINDOW_FULLSCREEN_DESKTOP});
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

  // The switch's own focus loss, given back at once.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = sdl_id(id);
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(focus);
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  push(focus);
  key(SDL_KEYDOWN, SDLK_F11, KMOD_NONE);
  key(SDL_KEYUP, SDLK_F11, KMOD_NONE);
  key(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE);
  host_->pump_events();
  ASSERT_EQ(recorder_.events.size(), 1u);
  EXPECT_EQ(recorder_.events[0].kind, Event::Kind::KeyDown);
  EXPECT_EQ(recorder_.events[0].virtual_key, 0x0D);
  EXPECT_TRUE(host_->in_window());
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  SDL_GetWindowSize(window, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  host_->leave_fullscreen();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(SdlHostSmoke, CursorStateSetBeforeVideoStartsIsApplied) {
  // No window has been made yet, so the host must remember the wish and apply it once video runs.
  host_->set_cursor_visible(false);
  make_main_window();
  // SDL_QUERY reads the cursor's state without changing it.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  host_->set_cursor_visible(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// Frames follow the refresh: drawn on the screen (the dummy driver's software
// renderer, whose own vsync the host turns off) or not drawn at all.
TEST_F(SdlHostSmoke, PresentedFramesFollowTheRefresh) {
  for (const bool fullscreen : {false, true}) {
    SCOPED_TRACE(fullscreen ? "fullscreen" : "windowed");
    // A new host for each round, so that no window or frame timing carries over. It is built
    // before the old one is destroyed, so two exist for a moment. It has no listener, as no events
    // are checked here.
    host_ = std::make_unique<SdlHost>();
    const WindowId id = make_main_window();
    if (fullscreen) {
      ASSERT_TRUE(host_->enter_fullscreen(id, 640, 480));
      ASSERT_NE(host_->presenter(), nullptr);
      EXPECT_FALSE(host_->presenter()->vsync_trusted());
    }
    std::vector<std::uint16_t> pixels(640 * 480, 0x1234);
    constexpr int kFrames = 10;
    int shown_at_once = 0;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
      host_->present({pixels.data(), 640, 480, 640 * 2});
      // A wait of zero only asks whether the frame is already shown. The longer wait then lets it
      // reach its refresh, so the next present does not start before that.
      if (host_->wait_for_refresh(microseconds(0))) ++shown_at_once;
      EXPECT_TRUE(host_->wait_for_refresh(seconds(1)));
    }
    const Clock::duration elapsed = Clock::now() - start;
    // Ten frames span at least nine refreshes of the display (60 Hz here).
    EXPECT_GE(elapsed, (kFrames - 1) * refresh_period(0)) << elapsed.count() << " ns";
    if (!fullscreen) {
      // An undrawn present takes microseconds, so it lands inside a period and
      // its frame is not yet shown; drawing may take longer than a period.
      EXPECT_LT(shown_at_once, kFrames);
    }
    EXPECT_TRUE(host_->wait_for_refresh(microseconds(0)));  // nothing new presented
  }
}

TEST_F(SdlHostSmoke, FramesThatCannotBeDrawnAreIgnoredButStillPaced) {
  const WindowId id = make_main_window();
  ASSERT_TRUE(host_->enter_fullscreen(id, 640, 480));
  std::vector<std::uint16_t> pixels(640 * 480, 0xFFFF);
  host_->present({pixels.data(), 640, 480, 640 * 2});
  const FrameView bad[] = {{nullptr, 640, 480, 1280},
                           {pixels.data(), 640, 480, 1278},  // pitch shorter than a row
                           {pixels.data(), 0, 480, 1280},
                           {pixels.data(), 640, -1, 1280}};
  for (const FrameView& frame : bad) {
    host_->present(frame);
    // The wait must still succeed within its second, or a program that paces itself by it would
    // stall on a frame that could not be drawn.
    EXPECT_TRUE(host_->wait_for_refresh(seconds(1)));
  }
  // The last good frame is still on the screen.
  SDL_Surface* screen = SDL_GetWindowSurface(host_->sdl_window(id));
  ASSERT_NE(screen, nullptr);
  // The centre lies inside the picture whatever bars there are, so white here means that no bad
  // frame cleared or overwrote it.
  const std::uint32_t centre = screen_pixel(screen, screen->w / 2, screen->h / 2);
  EXPECT_EQ(centre, 0xFFFFFFFFu);
}

TEST_F(SdlHostSmoke, DestroyingTheFullscreenWindowEndsFullscreen) {
  const WindowId id = make_main_window();
  ASSERT_TRUE(host_->enter_fullscreen(id, 640, 480));
  // Destroyed without leave_fullscreen() first, so the host itself has to end the mode.
  host_->destroy_window(id);
  EXPECT_EQ(host_->fullscreen_window(), 0u);
  EXPECT_EQ(host_->sdl_window(id), nullptr);
  std::vector<std::uint16_t> pixels(640 * 480, 0);
  // With no window left, presenting, waiting and leaving must still work, and the wait must still
  // report success.
  host_->present({pixels.data(), 640, 480, 640 * 2});
  EXPECT_TRUE(host_->wait_for_refresh(seconds(1)));
  host_->leave_fullscreen();
  // The old id must not name a window again.
  EXPECT_FALSE(host_->enter_fullscreen(id, 640, 480));
}

TEST(SdlDefaultHost, TheProgramsHostIsTheSdlHost) {
  const std::unique_ptr<Host> host = make_default_host();
  // On a pointer, dynamic_cast gives null when the object is another kind of Host, so this proves
  // which class make_default_host() built.
  EXPECT_NE(dynamic_cast<SdlHost*>(host.get()), nullptr);
}

}  // namespace
}  // namespace platform::host::sdl
