// SPDX-License-Identifier: MIT
// The X server's screens: RandR's monitors, one output possibly split into
// several; SDL's displays on a server without RandR 1.5.
#include "x11/x11_monitors.h"

#include <SDL_syswm.h>
#include <X11/extensions/Xrandr.h>

namespace platform::host::sdl {
namespace {

Rect intersect(const Rect& a, const Rect& b) {
  const SDL_Rect sa{a.x, a.y, a.width, a.height};
  const SDL_Rect sb{b.x, b.y, b.width, b.height};
  SDL_Rect out{};
  if (SDL_IntersectRect(&sa, &sb, &out) != SDL_TRUE) return a;
  return Rect{out.x, out.y, out.w, out.h};
}

// The desktop's usable area over a monitor: what SDL says of the display
// the monitor lies in (the work area the window manager publishes).
Rect usable_part(const Rect& monitor, const std::vector<Screen>& displays) {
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
  if (!XRRQueryExtension(display, &event_base, &error_base) ||
      !XRRQueryVersion(display, &major, &minor) || (major == 1 && minor < 5) || major < 1)
    return screens;
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  if (monitors == nullptr) return screens;
  const std::vector<Screen> displays = sdl_displays();
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = monitors[i];
    if (m.width <= 0 || m.height <= 0) continue;
    std::string name;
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

std::vector<Screen> x11_screens(SDL_Window* window) {
  std::vector<Screen> screens;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11) {
    screens = x11_monitors(info.info.x11.display);
  } else if (Display* own = XOpenDisplay(nullptr)) {
    screens = x11_monitors(own);
    XCloseDisplay(own);
  }
  return screens.empty() ? sdl_displays() : screens;
}

}  // namespace platform::host::sdl
