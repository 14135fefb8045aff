// The SDL2 host. Does not change the real display mode: "exclusive" fullscreen
// is a desktop-fullscreen window showing the mode scaled with its aspect kept.
// Windows are always borderless, since the only top-level windows made here
// are popups. Does not handle more than one fullscreen window at a time.
#include "sdl_host.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "event_translate.h"
#include "gl_probe.h"
#include "letterbox.h"
#include "video_start.h"
#include "platform/host/sdl_host.h"

namespace platform::host {

std::unique_ptr<Host> make_sdl_host() { return std::make_unique<sdl::SdlHost>(); }

}  // namespace platform::host

namespace platform::host::sdl {
namespace {

constexpr int kLargestMode = 16384;
constexpr int kLargestIcon = 1024;
// pump_events() must return even if handling an event makes new ones.
constexpr int kEventsPerPump = 1024;

int display_refresh_hz(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

// Makes the window cover its display before asking for fullscreen. A window
// manager would do that on the request; without one nothing does, and SDL
// would lay frames out for a screen-sized window it does not have.
void cover_display(SDL_Window* window) {
  SDL_Rect bounds{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
  SDL_SetWindowSize(window, std::max(1, bounds.w), std::max(1, bounds.h));
  SDL_SetWindowPosition(window, bounds.x, bounds.y);
}

}  // namespace

SdlHost::SdlHost() : epoch_(Clock::now()), timeline_(refresh_period(0), epoch_) {}

SdlHost::~SdlHost() {
  fullscreen_.reset();
  windows_.clear();
  if (video_started_) SDL_Quit();
}

bool SdlHost::start_video() {
  if (video_started_) return true;
  if (video_refused_) return false;
  // The host minimises on focus loss itself, and a closed window is the
  // program's business, not a reason for SDL to ask to quit.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The software renderer draws into the window's own framebuffer (shared
  // memory on X11) rather than into a texture of a GL that may itself run on
  // the CPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!start_sdl_video()) {
    video_refused_ = true;
    return false;
  }
  video_started_ = true;
  // Windows are made for GL only where it draws on a GPU.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool wayland = driver != nullptr && std::string_view(driver) == "wayland";
  // Without a GPU, Wayland's GL would be a software rasteriser: frames go to
  // the compositor in shared memory instead. Should that fail and GL be the
  // only way left, its worker threads cost more than they save on a frame
  // this small, so it draws on the calling thread unless told otherwise.
  if (wayland) {
    const bool gpu = gpu_device_present();
    if (!gpu) ::setenv("LP_NUM_THREADS", "0", 0);
    gl_windows_ = gpu;
  } else {
    gl_windows_ = gl_draws_on_gpu();
  }
  SDL_ShowCursor(cursor_visible_ ? SDL_ENABLE : SDL_DISABLE);
  return true;
}

std::uint32_t SdlHost::now_ms() {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - epoch_);
  return static_cast<std::uint32_t>(elapsed.count());
}

SdlHost::Window* SdlHost::find(WindowId window) {
  for (Window& w : windows_) {
    if (w.id == window) return &w;
  }
  return nullptr;
}

const SdlHost::Window* SdlHost::find(WindowId window) const {
  for (const Window& w : windows_) {
    if (w.id == window) return &w;
  }
  return nullptr;
}

WindowId SdlHost::find_by_sdl_id(std::uint32_t sdl_id) const {
  if (sdl_id == 0) return 0;
  for (const Window& w : windows_) {
    if (SDL_GetWindowID(w.sdl.get()) == sdl_id) return w.id;
  }
  return 0;
}

WindowId SdlHost::main_window() const { return windows_.empty() ? 0 : windows_.front().id; }

SDL_Window* SdlHost::sdl_window(WindowId window) const {
  const Window* w = find(window);
  return w ? w->sdl.get() : nullptr;
}

WindowId SdlHost::create_window(const WindowSpec& request) {
  if (!start_video()) return 0;
  // Made for GL where frames go through it, so that a GL renderer need not
  // remake the window (a new native window, new focus events) when
  // fullscreen starts.
  const auto make = [&request](Uint32 flags) {
    return SdlPtr<SDL_Window>(SDL_CreateWindow(request.title.c_str(), request.x, request.y,
                                               std::max(1, request.width), std::max(1, request.height),
                                               SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | flags));
  };
  SdlPtr<SDL_Window> window = gl_windows_ ? make(SDL_WINDOW_OPENGL) : nullptr;
  if (!window) window = make(0);
  if (!window) return 0;
  const WindowId id = next_id_++;
  if (next_id_ == 0) next_id_ = 1;
  windows_.push_back(Window{id, std::move(window), request});
  return id;
}

void SdlHost::destroy_window(WindowId window) {
  if (fullscreen_ && fullscreen_->window == window) fullscreen_.reset();
  std::erase_if(windows_, [window](const Window& w) { return w.id == window; });
}

void SdlHost::show_window(WindowId window, bool visible) {
  Window* w = find(window);
  if (!w) return;
  if (visible) {
    SDL_ShowWindow(w->sdl.get());
    SDL_RaiseWindow(w->sdl.get());
  } else {
    SDL_HideWindow(w->sdl.get());
  }
}

void SdlHost::minimize_window(WindowId window) {
  if (Window* w = find(window)) SDL_MinimizeWindow(w->sdl.get());
}

void SdlHost::set_window_icon(WindowId window, const Picture& icon) {
  Window* w = find(window);
  if (!w) return;
  if (icon.width <= 0 || icon.height <= 0 || icon.width > kLargestIcon ||
      icon.height > kLargestIcon ||
      icon.argb.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height))
    return;
  // SDL copies the pixels into the window's icon; it never writes to them.
  SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(icon.argb.data()), icon.width, icon.height, 32,
      icon.width * 4, SDL_PIXELFORMAT_ARGB8888));
  if (surface) SDL_SetWindowIcon(w->sdl.get(), surface.get());
}

void SdlHost::set_cursor_visible(bool visible) {
  cursor_visible_ = visible;
  if (video_started_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlHost::pump_events() {
  if (!video_started_) return;
  if (held_event_) {
    const SDL_Event event = *held_event_;
    held_event_.reset();
    handle(event);
  }
  SDL_Event event;
  for (int n = 0; n < kEventsPerPump && SDL_PollEvent(&event); ++n) handle(event);
}

void SdlHost::wait_events(std::chrono::milliseconds timeout) {
  if (held_event_) return;
  if (!video_started_) {
    // Nothing can arrive before there is a window; still honour the wait.
    std::this_thread::sleep_for(std::max(timeout, std::chrono::milliseconds::zero()));
    return;
  }
  const auto ms = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX);
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(ms)) == 1) held_event_ = event;
}

void SdlHost::handle(const SDL_Event& event) {
  const WindowId window = find_by_sdl_id(sdl_window_of(event));
  const bool on_fullscreen = window != 0 && fullscreen_ && fullscreen_->window == window;

  if (on_fullscreen && event.type == SDL_WINDOWEVENT &&
      event.window.event == SDL_WINDOWEVENT_EXPOSED) {
    // Uncovered (restored, say): show the last frame again; a paused program
    // would otherwise leave the screen empty until its next flip.
    fullscreen_->presenter->redraw();
  }
  if (on_fullscreen && event.type == SDL_WINDOWEVENT &&
      event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
    fullscreen_->presenter->window_changed();

  std::optional<Event> out = translate_event(event, window, main_window());
  if (!out) return;
  const Window* source = find(window);
  if (out->kind == Event::Kind::MouseMove && on_fullscreen && source) {
    // Client coordinates of an exclusive-mode window are mode pixels.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(source->sdl.get(), &width, &height);
    const Rect shown = letterbox(width, height, fullscreen_->width, fullscreen_->height);
    const Point p = window_to_mode(shown, fullscreen_->width, fullscreen_->height, out->x, out->y);
    out->x = p.x;
    out->y = p.y;
  }
  deliver(*out);

  // A program in exclusive mode is minimised when it loses the focus, so the
  // desktop (or the other program) can be seen; it comes back when activated.
  // Listeners may have left fullscreen or destroyed the window meanwhile.
  if (out->kind == Event::Kind::FocusLost && fullscreen_ && fullscreen_->window == window) {
    if (Window* w = find(window)) SDL_MinimizeWindow(w->sdl.get());
  }
}

bool SdlHost::enter_fullscreen(WindowId window, int width, int height) {
  if (width <= 0 || height <= 0 || width > kLargestMode || height > kLargestMode) return false;
  // Window 0 is what a device names before USER maps its windows to ours:
  // the program's window, the first one made.
  if (window == 0) window = main_window();
  if (!find(window)) return false;
  if (fullscreen_ && fullscreen_->window != window) leave_fullscreen();
  Window* found = find(window);
  if (!found) return false;
  SDL_Window* target = found->sdl.get();
  if (!fullscreen_) {
    cover_display(target);
    if (SDL_SetWindowFullscreen(target, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    const Clock::duration period = refresh_period(display_refresh_hz(target));
    std::unique_ptr<Presenter> presenter = Presenter::create(target, period, gl_windows_);
    if (!presenter) {
      SDL_SetWindowFullscreen(target, 0);
      return false;
    }
    fullscreen_ = Fullscreen{window, 0, 0, std::move(presenter)};
    timeline_ = RefreshTimeline(period, Clock::now());
  }
  if (!fullscreen_->presenter->set_mode(width, height)) {
    leave_fullscreen();
    return false;
  }
  fullscreen_->width = width;
  fullscreen_->height = height;
  fullscreen_->presenter->show_black();
  return true;
}

void SdlHost::leave_fullscreen() {
  if (!fullscreen_) return;
  const WindowId window = fullscreen_->window;
  fullscreen_.reset();
  if (Window* w = find(window)) {
    SDL_SetWindowFullscreen(w->sdl.get(), 0);
    SDL_SetWindowSize(w->sdl.get(), std::max(1, w->request.width), std::max(1, w->request.height));
    SDL_SetWindowPosition(w->sdl.get(), w->request.x, w->request.y);
  }
}

void SdlHost::present(const FrameView& frame) {
  const Clock::time_point handed_over = Clock::now();
  Clock::time_point returned;
  if (fullscreen_ && fullscreen_->presenter->present(frame, returned) &&
      fullscreen_->presenter->vsync_trusted()) {
    timeline_.frame_shown(returned);
    return;
  }
  // Without a present that waits, the frame is shown at the next refresh;
  // frames that could not be drawn are paced the same, so no caller spins.
  timeline_.frame_presented(handed_over);
}

bool SdlHost::wait_for_refresh(std::chrono::microseconds max_wait) {
  const Clock::time_point now = Clock::now();
  if (timeline_.shown_by(now)) return true;
  std::this_thread::sleep_until(timeline_.wake_time(now, max_wait));
  return timeline_.shown_by(Clock::now());
}

}  // namespace platform::host::sdl
