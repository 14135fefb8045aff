// SPDX-License-Identifier: MIT
// Reading the screens: RandR's monitors on X11, SDL's displays elsewhere
// (and on an X server without RandR 1.5).
#include <SDL_syswm.h>
#include <X11/extensions/Xrandr.h>

#include "display_server.h"
#include "screens.h"

namespace platform::host::sdl {
namespace {

Rect from_sdl(const SDL_Rect& r) { return Rect{r.x, r.y, r.w, r.h}; }

// Where the two do not meet, `a` comes back whole, so a monitor is never left with an empty usable
// area.
Rect intersect(const Rect& a, const Rect& b) {
  const SDL_Rect sa{a.x, a.y, a.width, a.height};
  const SDL_Rect sb{b.x, b.y, b.width, b.height};
  SDL_Rect out{};
  if (SDL_IntersectRect(&sa, &sb, &out) != SDL_TRUE) return a;
  return from_sdl(out);
}

std::vector<Screen> sdl_displays() {
  std::vector<Screen> screens;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds{};
    // A display skipped here takes no number, so a screen's index is its place in this list and
    // can differ from SDL's display index.
    if (SDL_GetDisplayBounds(i, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) continue;
    SDL_Rect usable = bounds;
    if (SDL_GetDisplayUsableBounds(i, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
      usable = bounds;
    const char* name = SDL_GetDisplayName(i);
    screens.push_back(Screen{name ? name : "", from_sdl(bounds), from_sdl(usable)});
  }
  return screens;
}

// The desktop's usable area over a monitor: what SDL says of the display
// the monitor lies in (the work area the window manager publishes).
Rect usable_part(const Rect& monitor, const std::vector<Screen>& displays) {
  // A 960x1080 monitor at 960,0 on a 1920x1080 display whose usable area is 1920x1050 at 0,30 gets
  // 960x1050 at 960,30. With no displays to ask, the whole monitor counts as usable.
  if (const std::optional<std::size_t> display = screen_of(monitor, displays))
    return intersect(monitor, displays[*display].usable);
  return monitor;
}

std::vector<Screen> x11_monitors(Display* display) {
  std::vector<Screen> screens;
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  // XRRGetMonitors needs RandR 1.5: 1.4 is turned away, 2.0 would pass. The empty list returned
  // sends list_screens to SDL's displays.
  if (!XRRQueryExtension(display, &event_base, &error_base) ||
      !XRRQueryVersion(display, &major, &minor) || (major == 1 && minor < 5) || major < 1)
    return screens;
  int count = 0;
  // True asks for active monitors only.
  XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  if (monitors == nullptr) return screens;
  const std::vector<Screen> displays = sdl_displays();
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = monitors[i];
    if (m.width <= 0 || m.height <= 0) continue;
    std::string name;
    // A monitor without a name is still listed, with an empty one; skipping it would renumber
    // those after it.
    if (m.name != None) {
      if (char* text = XGetAtomName(display, m.name)) {
        name = text;
        XFree(text);
      }
    }
    const Rect bounds{m.x, m.y, m.width, m.height};
    screens.push_back(Screen{name, bounds, usable_part(bounds, displays)});
  }
  XRRFreeMonitors(monitors);
  return screens;
}

}  // namespace

std::vector<Screen> list_screens(const DisplayServer& server, SDL_Window* window) {
  if (server.screens_are_sdl_displays()) return sdl_displays();
  std::vector<Screen> screens;
  SDL_SysWMinfo info;
  // SDL checks this version before it fills `info`, so it has to be set first.
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11) {
    // This connection belongs to SDL and stays open; the one opened below, for a call without an
    // X11 window, is closed here.
    screens = x11_monitors(info.info.x11.display);
  } else if (Display* own = XOpenDisplay(nullptr)) {
    screens = x11_monitors(own);
    XCloseDisplay(own);
  }
  return screens.empty() ? sdl_displays() : screens;
}

}  // namespace platform::host::sdl
