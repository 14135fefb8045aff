// SPDX-License-Identifier: MIT
// The host's video start and its refusals. Does not retry: a refused start
// stays refused for the host that asked.
#include "video_start.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/startup_failure.h"
#include "session/close_signals.h"
#include "wayland/wayland_display.h"
#include "wayland/wayland_keyboard_guard.h"
#include "wayland/wayland_probe.h"
#include "x11/x11_display.h"

namespace platform::host::sdl {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool empty(const char* text) { return text == nullptr || *text == '\0'; }

// SDL tries X11 before Wayland, so Wayland is what it starts when it is
// named, or when nothing is named and there is no X display to try first.
bool may_start_wayland(const char* requested) {
  if (!empty(requested)) return driver_named(requested, "wayland");
  return empty(std::getenv("DISPLAY"));
}

// A display that takes this long to answer its connection is not there.
constexpr std::chrono::seconds kAnswerLimit(5);

// Written by the deadline itself, which ends the process before the entry
// could say it; in the entry's own words.
std::string no_display_line(const std::string& why) {
  return std::string(program_invocation_short_name) + ": cannot start: no display found: " + why;
}

// Every other refusal of the start is said by the program's entry, once.
void refuse_start(const std::string& why) { startup::note_failure(why); }

void say(const std::string& why) { refuse_start("no display found: " + why); }

// The compositor libwayland connects to, as the user would name it; kept to
// one line.
std::string wayland_display_name() {
  const char* named = std::getenv("WAYLAND_DISPLAY");
  std::string name = empty(named) ? "wayland-0" : named;
  for (char& c : name) {
    if (std::iscntrl(static_cast<unsigned char>(c))) c = '?';
  }
  return name;
}

// What the start waits on, named by the variables that point at it.
std::string silent_display_reason() {
  std::string named;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (empty(value)) continue;
    if (!named.empty()) named += ", ";
    named += std::string(variable) + "=" + value;
  }
  if (named.empty()) named = "the default display";
  return "no answer within " + std::to_string(kAnswerLimit.count()) + " s from " + named;
}

// What a run takes at least, measured on X11 and on Wayland: the display's
// connection, what it opens beside (a pipe, a keymap), and one picture file
// at a time. With fewer, the start or the first picture fails. A sanitizer
// build's runtime opens a pipe of its own the first time it checks an
// object's type, and without two descriptors to spare it takes a sound
// object for a broken one.
#ifdef QV_SANITIZED
constexpr long kFewestToRun = 3 + 2;
#else
constexpr long kFewestToRun = 3;
#endif
// Limits above this are never short; they are not scanned either.
constexpr rlim_t kLargestScanned = 4096;

}  // namespace

std::optional<std::string> scarce_descriptors() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur > kLargestScanned)
    return std::nullopt;
  long open = 0;
  for (rlim_t fd = 0; fd < limit.rlim_cur; ++fd) {
    if (fcntl(static_cast<int>(fd), F_GETFD) != -1) ++open;
  }
  const long left = static_cast<long>(limit.rlim_cur) - open;
  if (left >= kFewestToRun) return std::nullopt;
  return "out of file descriptors: " + std::to_string(left) + " free of " +
         std::to_string(limit.rlim_cur) + " (ulimit -n), and the display and pictures need " +
         std::to_string(kFewestToRun);
}

bool driver_named(const char* requested, std::string_view driver) {
  if (empty(requested)) return false;
  std::string_view rest(requested);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    if (same_name(rest.substr(0, comma), driver)) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

int x11_screen_named(const char* display) {
  if (empty(display)) return 0;
  const std::string_view name(display);
  const std::size_t colon = name.rfind(':');
  if (colon == std::string_view::npos) return 0;
  const std::string_view number = name.substr(colon + 1);
  const std::size_t dot = number.find('.');
  if (dot == std::string_view::npos || dot == 0) return 0;
  const std::string_view screen = number.substr(dot + 1);
  if (screen.empty() || screen.size() > 4) return 0;
  int value = 0;
  for (const char c : screen) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool shows_nothing(std::string_view driver) {
  return same_name(driver, "offscreen") || same_name(driver, "dummy") || same_name(driver, "evdev");
}

std::string no_display_reason(const char* requested, const char* display,
                              const char* wayland_display) {
  const bool any = empty(requested);
  std::string why;
  if (any || driver_named(requested, "x11")) {
    why = empty(display) ? "DISPLAY is not set"
                         : std::string("no X server answered on DISPLAY=") + display;
  }
  if (any || driver_named(requested, "wayland")) {
    if (!why.empty()) why += ", and ";
    why += "no Wayland compositor answered on ";
    why += empty(wayland_display) ? "wayland-0 (WAYLAND_DISPLAY is not set)"
                                  : std::string("WAYLAND_DISPLAY=") + wayland_display;
  }
  if (why.empty())
    why = "neither an X server (DISPLAY) nor a Wayland compositor (WAYLAND_DISPLAY) answered";
  return why;
}

std::unique_ptr<DisplayServer> start_sdl_video() {
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  // Every server's name for the window (the X class, the Wayland app id)
  // names the desktop entry, so that a dock ties the window to its launcher.
  // SDL 2.26 reads these from the environment only; a name the user set
  // stays.
  ::setenv("SDL_VIDEO_X11_WMCLASS", QV_APP_ID, 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", QV_APP_ID, 0);
  // With XRandR, SDL lists the displays of every screen at the same place
  // and puts windows on the first: screen 0. Without it, SDL knows only the
  // screen the display name asks for.
  if (x11_screen_named(std::getenv("DISPLAY")) != 0) SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
  if (const std::optional<std::string> scarce = scarce_descriptors()) {
    refuse_start(*scarce);
    return nullptr;
  }
  {
    const StartDeadline deadline(kAnswerLimit, no_display_line(silent_display_reason()));
    const QuietWaylandLog quiet;
    if (may_start_wayland(requested) && probe_wayland_seat() == WaylandSeat::Missing) {
      refuse_start("the Wayland display " + wayland_display_name() + " has no input seat");
      return nullptr;
    }
    // In place before SDL binds a keyboard; it stands aside on X11.
    wayland_keyboard_guarded();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      say(no_display_reason(requested, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")) +
          " (" + SDL_GetError() + ")");
      return nullptr;
    }
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  if (shows_nothing(name) && !driver_named(requested, name)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    say(no_display_reason(requested, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")));
    return nullptr;
  }
  if (name == "x11") return make_x11_display();
  if (name == "wayland") return make_wayland_display();
  return std::make_unique<DisplayServer>();
}

}  // namespace platform::host::sdl
