// SPDX-License-Identifier: MIT
// The SDL2 host. Does not change the real display mode: "exclusive" fullscreen
// is a desktop-fullscreen window showing the mode scaled with its aspect kept,
// or, as the settings ask, a framed window of a whole multiple of the mode;
// Alt+Enter and F11 move it between the two. Windows are otherwise
// borderless, since the only top-level windows made here are popups. Does not
// handle more than one fullscreen window at a time.
#include "sdl_host.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "gl_probe.h"
#include "input/event_translate.h"
#include "mode_limits.h"
#include "platform/host/sdl_host.h"
#include "platform/settings/settings.h"
#include "platform/startup_failure.h"
#include "scale_box.h"
#include "screens.h"
#include "session/close_signals.h"
#include "video_start.h"
#include "window_fit.h"

namespace platform::host {

std::unique_ptr<Host> make_sdl_host(const SdlHostOptions& options) {
  return std::make_unique<sdl::SdlHost>(options);
}

}  // namespace platform::host

namespace platform::host::sdl {
namespace {

constexpr int kLargestIcon = 1024;
// How often an unfocused fullscreen window looks whether the focus was left
// to nobody (one round trip to the display server).
constexpr std::chrono::milliseconds kFocusLook{500};
// pump_events() must return even if handling an event makes new ones.
constexpr int kEventsPerPump = 1024;

// A display that broke under a running program is a failure, as Xlib makes
// it on X11: one line, exit code 1.
[[noreturn]] void end_for_lost_display(const std::string& why) {
  std::fprintf(stderr, "%s: lost the display: %s\n", program_invocation_short_name, why.c_str());
  std::exit(1);
}

// A window the window manager would not show. Before the program was ever
// on the screen that is a failed start, said as the other refusals are;
// afterwards the display it ran on is gone for it.
[[noreturn]] void end_unseen(bool shown_before) {
  if (shown_before) end_for_lost_display("the window manager no longer shows the window");
  startup::clear_failure();  // an earlier note (an optional picture) did not stop the start
  startup::note_failure("the window manager never showed the window");
  std::fputs(startup::failure_line(program_invocation_short_name).c_str(), stderr);
  std::exit(1);
}

// Moves and sizes the window to an area of the screen: the display it
// covers, a refit after a resize, or its own place again.
void place_window(SDL_Window* window, const SDL_Rect& area) {
  SDL_SetWindowSize(window, std::max(1, area.w), std::max(1, area.h));
  SDL_SetWindowPosition(window, area.x, area.y);
}

SDL_Rect to_sdl(const Rect& r) { return SDL_Rect{r.x, r.y, r.width, r.height}; }

Rect window_area(SDL_Window* window) {
  Rect area;
  SDL_GetWindowPosition(window, &area.x, &area.y);
  SDL_GetWindowSize(window, &area.width, &area.height);
  return area;
}

// The screen the settings name (when `as_set` and they name one), or else
// the one the window is on: where the window manager put it, the first
// screen where nobody places windows.
std::optional<Screen> screen_for(DisplayServer& server, SDL_Window* window, bool as_set) {
  const std::vector<Screen> screens = server.screens(window);
  const int named = settings::current().display;
  std::optional<std::size_t> index;
  if (as_set && named >= 0) {
    index = choose_screen(named, screens);
  } else {
    index = server.screen_placed_on(window, screens);
  }
  if (!index && !(as_set && named >= 0)) index = screen_of(window_area(window), screens);
  if (!index) return std::nullopt;
  return screens[*index];
}

// Makes the window cover its display before asking for fullscreen. A window
// manager would do that on the request; without one nothing does, and SDL
// would lay frames out for a screen-sized window it does not have. The
// display is the one the settings name, or else the one the window is on:
// on one output split into several monitors, one of them, not the output.
void cover_display(DisplayServer& server, SDL_Window* window) {
  if (const std::optional<Screen> screen = screen_for(server, window, true)) {
    place_window(window, to_sdl(screen->bounds));
    return;
  }
  SDL_Rect bounds{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
  place_window(window, bounds);
}

// A window manager's frame before the window has one: a title bar and thin
// borders, so that a window fitted to the screen keeps its title bar on it.
constexpr Frame kFrameGuess{4, 28, 4, 4};

Frame window_frame(SDL_Window* window) {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
      top + left + bottom + right > 0)
    return Frame{left, top, right, bottom};
  return kFrameGuess;
}

// SDL asks the session's message bus about the screensaver and input
// methods. With no bus to be found, libdbus would try to start one (a
// dbus-launch of some 80 ms, and a daemon left running for nobody): an address
// that refuses at once stops it. A bus that exists is left to be found.
void skip_starting_a_session_bus() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime != nullptr && *runtime != '\0') {
    const std::string socket = std::string(runtime) + "/bus";
    if (::access(socket.c_str(), F_OK) == 0) return;
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 0);
}

}  // namespace

SdlHost::SdlHost(const SdlHostOptions& options)
    : options_(options), epoch_(Clock::now()), timeline_(refresh_period(0), epoch_) {}

SdlHost::~SdlHost() {
  // The watcher looks at the display's connection: done before it closes.
  background_.stop();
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
  // SDL's handlers would wait for a pump that a silent display never lets
  // happen; ours end the program regardless.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  install_close_signals();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The software renderer draws into the window's own framebuffer (shared
  // memory on X11) rather than into a texture of a GL that may itself run on
  // the CPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  skip_starting_a_session_bus();
  display_ = start_sdl_video();
  if (!display_) {
    video_refused_ = true;
    return false;
  }
  video_started_ = true;
  display_->started();
  gl_windows_ = display_->gl_windows();
  check_display_setting();
  apply_cursor();
  return true;
}

void SdlHost::check_display_setting() {
  const int wanted = settings::current().display;
  if (wanted < 0) return;
  const std::vector<Screen> screens = display_->screens(nullptr);
  if (choose_screen(wanted, screens)) return;
  // As a bad command line ends the start: one line and the usage exit code.
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
               no_such_screen(wanted, screens).c_str());
  std::exit(2);
}

void SdlHost::apply_cursor() {
  if (video_started_) SDL_ShowCursor(cursor_visible_ || in_window() ? SDL_ENABLE : SDL_DISABLE);
}

std::uint32_t SdlHost::now_ms() {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - epoch_);
  return static_cast<std::uint32_t>(elapsed.count());
}

WindowId SdlHost::find_by_sdl_id(std::uint32_t sdl_id) const {
  if (sdl_id == 0) return 0;
  for (const Window& w : windows_.entries()) {
    if (SDL_GetWindowID(w.sdl.get()) == sdl_id) return w.id;
  }
  return 0;
}

SDL_Window* SdlHost::sdl_window(WindowId window) const {
  const Window* w = windows_.find(window);
  return w ? w->sdl.get() : nullptr;
}

WindowId SdlHost::create_window(const WindowSpec& request) {
  if (!start_video()) return 0;
  // Made for GL where frames go through it, so that a GL renderer need not
  // remake the window (a new native window, new focus events) when
  // fullscreen starts.
  const auto make = [&request](Uint32 flags) {
    return SdlPtr<SDL_Window>(SDL_CreateWindow(
        request.title.c_str(), request.x, request.y, std::max(1, request.width),
        std::max(1, request.height), SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | flags));
  };
  SdlPtr<SDL_Window> window = gl_windows_ ? make(SDL_WINDOW_OPENGL) : nullptr;
  if (!window) window = make(0);
  if (!window) return 0;
  return windows_.add(Window{0, std::move(window), request});
}

void SdlHost::destroy_window(WindowId window) {
  if (fullscreen_ && fullscreen_->window == window) {
    fullscreen_.reset();
    minimise_.cancel();
  }
  if (const Window* w = windows_.find(window); w && display_) display_->forget(w->sdl.get());
  windows_.remove(window);
}

void SdlHost::show_window(WindowId window, bool visible) {
  Window* w = windows_.find(window);
  if (!w) return;
  if (visible) {
    // A window manager that never maps the window leaves the program
    // nothing to show on, and it ends, rather than hang or run on unseen.
    // Once mapped, SDL's own show returns at once.
    if (!display_->map(w->sdl.get())) end_unseen(shown_once_);
    SDL_ShowWindow(w->sdl.get());
    SDL_RaiseWindow(w->sdl.get());
    shown_once_ = true;
  } else {
    SDL_HideWindow(w->sdl.get());
  }
}

void SdlHost::minimize_window(WindowId window) {
  if (Window* w = windows_.find(window)) SDL_MinimizeWindow(w->sdl.get());
}

void SdlHost::set_window_icon(WindowId window, const Picture& icon) {
  Window* w = windows_.find(window);
  if (!w) return;
  if (icon.width <= 0 || icon.height <= 0 || icon.width > kLargestIcon ||
      icon.height > kLargestIcon ||
      icon.argb.size() !=
          static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height))
    return;
  // SDL copies the pixels into the window's icon; it never writes to them.
  SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(icon.argb.data()), icon.width, icon.height, 32, icon.width * 4,
      SDL_PIXELFORMAT_ARGB8888));
  if (surface) SDL_SetWindowIcon(w->sdl.get(), surface.get());
}

void SdlHost::set_cursor_visible(bool visible) {
  cursor_visible_ = visible;
  apply_cursor();
}

void SdlHost::pump_events() {
  if (!video_started_) return;
  deliver_close_signal();
  focus_lost_in_pump_ = false;
  int taken = 0;
  const auto take = [this, &taken](const SDL_Event& event) {
    ++taken;
    handle(event);
  };
  if (held_event_) {
    const SDL_Event event = *held_event_;
    held_event_.reset();
    take(event);
  }
  SDL_Event event;
  for (int n = 0; n < kEventsPerPump && SDL_PollEvent(&event); ++n) take(event);
  if (switch_focus_.take_late_loss(Clock::now()) && fullscreen_) {
    // Lost around a switch and not given back: a real loss after all.
    if (!fullscreen_->windowed) minimise_.on_change(FocusMinimise::Change::FocusLost, Clock::now());
    Event lost;
    lost.kind = Event::Kind::FocusLost;
    lost.window = fullscreen_->window;
    deliver(lost);
  }
  settle_focus_loss();
  follow_refresh();
  // No window of the process is active: the program's loop spins until one
  // is, so let it have only what nobody else wants.
  if (focus_lost_in_pump_ && SDL_GetKeyboardFocus() == nullptr)
    background_.set_idle(true, display_->connection_fd(sdl_window(windows_.main())));
  // A message woke it and left it in the background: back to the idle class
  // once things are quiet.
  background_.lower_again(taken > 0);
}

void SdlHost::deliver_close_signal() {
  if (close_delivered_ || close_signal() == 0 || windows_.main() == 0) return;
  close_delivered_ = true;
  background_.stay_awake();  // a close is not background work
  Event close;
  close.kind = Event::Kind::CloseRequested;
  close.window = windows_.main();
  deliver(close);
}

void SdlHost::settle_focus_loss() {
  if (!fullscreen_) return;
  const Clock::time_point now = Clock::now();
  const bool minimise_due = minimise_.take_due(now);
  const bool look_due = display_->looks_for_lost_focus() && now >= next_focus_look_;
  if (!minimise_due && !look_due) return;
  if (look_due) next_focus_look_ = now + kFocusLook;
  const Window* w = windows_.find(fullscreen_->window);
  if (!w) return;
  SDL_Window* window = w->sdl.get();
  // What the window manager did since is already in the flags.
  const Uint32 flags = SDL_GetWindowFlags(window);
  if ((flags & SDL_WINDOW_INPUT_FOCUS) != 0) return;
  if ((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
    // Unless the window manager died and left the window on the screen with
    // SDL none the wiser: once SDL learns it is shown, the next look takes
    // the focus back.
    if (look_due && display_->unhide_shown_window(window)) next_focus_look_ = now;
    return;
  }
  if (display_->focus_left_to_nobody(window)) {
    // Nobody would carry out a minimise, and nobody else will give the
    // focus back: take it, as on a bare X server from the start.
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
    return;
  }
  // A window steps aside by itself when another one is chosen.
  if (minimise_due && !fullscreen_->windowed) SDL_MinimizeWindow(window);
}

void SdlHost::follow_refresh() {
  if (!fullscreen_ || !fullscreen_->refresh) return;
  const int hz = fullscreen_->refresh->hz();
  if (hz <= 0 || hz == fullscreen_->refresh_hz) return;
  fullscreen_->refresh_hz = hz;
  timeline_.change_period(refresh_period(hz));
}

void SdlHost::wait_events(std::chrono::milliseconds timeout) {
  if (held_event_ || (close_signal() != 0 && !close_delivered_)) return;
  if (!video_started_) {
    // Nothing can arrive before there is a window; still honour the wait.
    std::this_thread::sleep_for(std::max(timeout, std::chrono::milliseconds::zero()));
    return;
  }
  const auto ms = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX);
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(ms)) == 1) held_event_ = event;
}

bool SdlHost::handle_window_event(const SDL_WindowEvent& event, bool on_fullscreen) {
  // The window's changes that decide whether a focus loss still calls for a
  // minimise.
  std::optional<FocusMinimise::Change> change;
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
      const bool gained = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      if (gained) {
        background_.set_idle(false);  // before the activation can draw anything
      } else {
        focus_lost_in_pump_ = true;
      }
      if (on_fullscreen) {
        if (!gained) host_keys_.forget();
        if (switch_focus_.on_focus(gained, Clock::now()) != SwitchFocus::Verdict::Deliver)
          return false;
      }
      change = gained ? FocusMinimise::Change::FocusGained : FocusMinimise::Change::FocusLost;
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
      change = FocusMinimise::Change::Minimized;
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      change = FocusMinimise::Change::Hidden;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      change = FocusMinimise::Change::Restored;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // Uncovered (restored, say): show the last frame again; a paused
      // program would otherwise leave the screen empty until its next flip.
      if (on_fullscreen) fullscreen_->presenter->redraw();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      background_.stay_awake();  // a close is not background work
      break;
    default:
      break;
  }
  if (change && on_fullscreen && !fullscreen_->windowed) minimise_.on_change(*change, Clock::now());
  return true;
}

// SDL may ask to quit because the display server went away; any other quit
// request (a signal, the session ending) closes the main window, which ends
// the program the ordinary way. Nothing without one.
void SdlHost::handle_quit() {
  for (const Window& w : windows_.entries()) {
    const std::string broken = display_->connection_broken(w.sdl.get());
    if (!broken.empty()) end_for_lost_display(broken);
  }
  const WindowId main = windows_.main();
  if (main == 0) return;
  Event close;
  close.kind = Event::Kind::CloseRequested;
  close.window = main;
  deliver(close);
}

void SdlHost::handle(const SDL_Event& event) {
  const WindowId window = find_by_sdl_id(sdl_window_of(event));
  const bool on_fullscreen = window != 0 && fullscreen_ && fullscreen_->window == window;
  switch (event.type) {
    case SDL_QUIT:
      handle_quit();
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const HostKeys::Action action =
          host_keys_.on_key(event.type == SDL_KEYDOWN, event.key.keysym.sym, event.key.keysym.mod,
                            event.key.repeat != 0);
      if (action == HostKeys::Action::Switch && on_fullscreen) switch_view();
      if (action != HostKeys::Action::Pass) return;
      break;
    }
    case SDL_WINDOWEVENT:
      if (!handle_window_event(event.window, on_fullscreen)) return;
      break;
    case SDL_SYSWMEVENT:
      if (fullscreen_ && !fullscreen_->windowed) {
        if (const Window* shown = windows_.find(fullscreen_->window)) {
          if (const std::optional<SDL_Rect> area =
                  display_->refit_after_resize(*event.syswm.msg, shown->sdl.get()))
            place_window(shown->sdl.get(), *area);
        }
      }
      break;
    default:
      break;
  }

  std::optional<Event> out = translate_event(event, window);
  if (!out) return;
  const Window* source = windows_.find(window);
  if (out->kind == Event::Kind::MouseMove && on_fullscreen && source) {
    // Client coordinates of an exclusive-mode window are mode pixels.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(source->sdl.get(), &width, &height);
    const Rect shown = scale_box(fullscreen_->presenter->scale(), width, height, fullscreen_->width,
                                 fullscreen_->height)
                           .shown;
    const Point p = output_to_mode(shown, fullscreen_->width, fullscreen_->height, out->x, out->y);
    out->x = p.x;
    out->y = p.y;
  }
  deliver(*out);
}

bool SdlHost::enter_fullscreen(WindowId window, int width, int height) {
  if (!mode_side_ok(width) || !mode_side_ok(height)) return false;
  window = windows_.resolve(window);
  if (window == 0) return false;
  if (fullscreen_ && fullscreen_->window != window) leave_fullscreen();
  Window* found = windows_.find(window);
  if (!found) return false;
  SDL_Window* target = found->sdl.get();
  if (!fullscreen_) {
    const bool windowed = settings::current().window;
    // Unless the display server places the window itself, a screen resize
    // may be the program's to follow (nothing else would carry it out).
    if (!display_->places_fullscreen()) {
      display_->watch_screen_size(target);
      SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    if (windowed) {
      show_framed(target, std::nullopt, width, height, true);
    } else {
      if (!display_->places_fullscreen()) {
        cover_display(*display_, target);
      } else if (settings::current().display >= 0) {
        // It shows the window on the output the window's place is on.
        if (const std::optional<Screen> screen = screen_for(*display_, target, true))
          SDL_SetWindowPosition(target, screen->bounds.x, screen->bounds.y);
      }
      // The window manager has placed it by now.
      if (display_->resizable_in_fullscreen()) SDL_SetWindowResizable(target, SDL_TRUE);
      if (!display_->ask_fullscreen(target, true) &&
          SDL_SetWindowFullscreen(target, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        return false;
    }
    std::unique_ptr<DisplayRefresh> refresh =
        options_.display_refresh_hz > 0 ? nullptr : display_->refresh(target);
    const int refresh_hz = refresh ? refresh->hz() : options_.display_refresh_hz;
    const Clock::duration period = refresh_period(refresh_hz);
    std::unique_ptr<Presenter> presenter = Presenter::create(target, period, gl_windows_);
    if (!presenter) {
      if (!display_->ask_fullscreen(target, false)) SDL_SetWindowFullscreen(target, 0);
      return false;
    }
    fullscreen_ =
        Fullscreen{window,     0,        0,        std::move(presenter), std::move(refresh),
                   refresh_hz, windowed, windowed, std::nullopt};
    timeline_ = RefreshTimeline(period, Clock::now());
    apply_cursor();
  }
  fullscreen_->presenter->set_scale(settings::current().scale);
  if (!fullscreen_->presenter->set_mode(width, height)) {
    leave_fullscreen();
    return false;
  }
  fullscreen_->width = width;
  fullscreen_->height = height;
  fullscreen_->presenter->show_black();
  return true;
}

void SdlHost::show_framed(SDL_Window* window, const std::optional<SDL_Rect>& place, int mode_width,
                          int mode_height, bool at_start) {
  if (!display_->ask_frame(window, true)) SDL_SetWindowBordered(window, SDL_TRUE);
  SDL_SetWindowResizable(window, SDL_TRUE);
  if (place) {
    place_window(window, *place);
    return;
  }
  const std::optional<Screen> screen = screen_for(*display_, window, at_start);
  Rect usable{0, 0, mode_width * settings::current().window_scale,
              mode_height * settings::current().window_scale};
  if (screen) usable = screen->usable;
  const bool frame_comes = screen && display_->frames_windows(window);
  const Rect area = fit_window(settings::current().window_scale, mode_width, mode_height, usable,
                               frame_comes ? window_frame(window) : Frame{});
  place_window(window, to_sdl(area));
}

bool SdlHost::cover_screen(SDL_Window* window) {
  // A window manager covers the screen the window is on; without one,
  // nothing does but the program.
  if (!display_->frames_windows(window)) {
    if (const std::optional<Screen> screen = screen_for(*display_, window, false))
      place_window(window, to_sdl(screen->bounds));
  }
  return display_->ask_fullscreen(window, true) ||
         SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

void SdlHost::switch_view() {
  if (!fullscreen_) return;
  const Window* w = windows_.find(fullscreen_->window);
  if (!w) return;
  SDL_Window* target = w->sdl.get();
  const Clock::time_point now = Clock::now();
  if (fullscreen_->windowed) {
    const Rect area = window_area(target);
    const SDL_Rect place = to_sdl(area);
    if (!cover_screen(target)) return;
    switch_focus_.switched(now);
    fullscreen_->window_place = place;
    fullscreen_->windowed = false;
  } else {
    switch_focus_.switched(now);
    minimise_.cancel();
    if (!display_->ask_fullscreen(target, false)) SDL_SetWindowFullscreen(target, 0);
    // A window manager or compositor puts a window back where it was before
    // its fullscreen. Without one the program must.
    const bool restored_for_us = display_->restores_place(target);
    const std::optional<SDL_Rect>& place = fullscreen_->window_place;
    if (!place || !restored_for_us)
      show_framed(target, place, fullscreen_->width, fullscreen_->height, false);
    fullscreen_->framed = true;
    fullscreen_->windowed = true;
  }
  apply_cursor();
}

void SdlHost::leave_fullscreen() {
  if (!fullscreen_) return;
  minimise_.cancel();
  const WindowId window = fullscreen_->window;
  const bool framed = fullscreen_->framed;
  fullscreen_.reset();
  if (Window* w = windows_.find(window)) {
    if (!display_->ask_fullscreen(w->sdl.get(), false)) SDL_SetWindowFullscreen(w->sdl.get(), 0);
    if (framed) {
      // A popup again, as the program made it.
      if (!display_->ask_frame(w->sdl.get(), false)) SDL_SetWindowBordered(w->sdl.get(), SDL_FALSE);
      SDL_SetWindowResizable(w->sdl.get(), SDL_FALSE);
    } else if (display_->resizable_in_fullscreen()) {
      SDL_SetWindowResizable(w->sdl.get(), SDL_FALSE);
    }
    place_window(w->sdl.get(),
                 SDL_Rect{w->request.x, w->request.y, w->request.width, w->request.height});
  }
  apply_cursor();  // the program's own again
}

void SdlHost::present(const FrameView& frame) {
  background_.set_idle(false);  // a frame on screen is not background work
  // The refresh this frame is due on, at the mode's pace. Frames that could
  // not be drawn are paced the same, so no caller spins.
  const Clock::time_point target = timeline_.frame_presented(Clock::now());
  if (!fullscreen_) return;
  Presenter& presenter = *fullscreen_->presenter;
  if (presenter.vsync_trusted()) {
    // Such a present shows the frame on the first refresh after the call:
    // call it within the refresh before the one the frame is due on.
    std::this_thread::sleep_until(target - timeline_.period() / 2);
  }
  // The one check of the frame on its way to the screen; a frame that fails
  // it leaves the last one shown.
  const std::optional<CheckedFrame> checked = CheckedFrame::check(frame);
  if (!checked) return;
  Clock::time_point returned;
  // Without a present that waits, the frame counts as shown on its refresh.
  if (presenter.present(*checked, returned) && presenter.vsync_trusted())
    timeline_.frame_shown(returned);
}

bool SdlHost::wait_for_refresh(std::chrono::microseconds max_wait) {
  const Clock::time_point now = Clock::now();
  if (timeline_.shown_by(now)) return true;
  std::this_thread::sleep_until(timeline_.wake_time(now, max_wait));
  return timeline_.shown_by(Clock::now());
}

}  // namespace platform::host::sdl
