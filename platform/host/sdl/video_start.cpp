// The host's video start and its refusals. Does not retry: a refused start
// stays refused for the host that asked.
#include "video_start.h"

#include <SDL.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "wayland_probe.h"

namespace platform::host::sdl {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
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

void say(const std::string& why) {
  std::fprintf(stderr, "%s: no display found: %s\n", program_invocation_short_name, why.c_str());
}

}  // namespace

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

bool shows_nothing(std::string_view driver) {
  return same_name(driver, "offscreen") || same_name(driver, "dummy") || same_name(driver, "evdev");
}

bool start_sdl_video() {
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  {
    const QuietWaylandLog quiet;
    if (may_start_wayland(requested) && probe_wayland_seat() == WaylandSeat::Missing) {
      say("the Wayland display offers no input seat");
      return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      say(SDL_GetError());
      return false;
    }
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  if (shows_nothing(name) && !driver_named(requested, name)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    say("neither an X server (DISPLAY) nor a Wayland compositor (WAYLAND_DISPLAY) answered");
    return false;
  }
  return true;
}

}  // namespace platform::host::sdl
