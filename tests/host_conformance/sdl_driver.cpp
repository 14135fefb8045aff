// SPDX-License-Identifier: MIT
// The SDL host on the X display the test is given: what it shows is read
// back from the window's own pixels, and the platform speaks through SDL's
// event queue. The display's refresh is the host's option for a monitor of
// another rate.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "drivers.h"
#include "platform/host/sdl_host.h"
#include "platform/settings/settings.h"
#include "scale_box.h"
#include "sdl_host.h"

namespace platform::host::conformance {

struct SdlDriver::State {
  std::unique_ptr<sdl::SdlHost> host;
};

SdlDriver::SdlDriver() : state_(std::make_unique<State>()) {}
SdlDriver::~SdlDriver() = default;

std::string SdlDriver::unavailable() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0')
    return "no X display given (the host_conformance ctest gives one)";
  return {};
}

void SdlDriver::start(int display_hz) {
  state_->host = std::make_unique<sdl::SdlHost>(SdlHostOptions{.display_refresh_hz = display_hz});
}

Host& SdlDriver::host() { return *state_->host; }

void SdlDriver::platform_focus(WindowId window, bool gained) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  event.window.windowID = SDL_GetWindowID(state_->host->sdl_window(window));
  SDL_PushEvent(&event);
}

bool SdlDriver::platform_close() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
  return true;
}

std::uint32_t SdlDriver::shown(int x, int y) {
  const WindowId window = state_->host->fullscreen_window();
  SDL_Surface* screen =
      window != 0 ? SDL_GetWindowSurface(state_->host->sdl_window(window)) : nullptr;
  if (screen == nullptr) return 0xDEAD;
  // The mode is the suite's; the box is the shared rule's for the screen.
  const int mode_w = kModeWidth;
  const int mode_h = kModeHeight;
  const ScaleBox box = scale_box(settings::current().scale, screen->w, screen->h, mode_w, mode_h);
  // The first screen pixel whose centre the nearest scaling takes from
  // mode pixel (x, y).
  const auto first_showing = [](int source, int offset, int size, int count) {
    int i = source * size / count;
    while ((2 * i + 1) * count / (2 * size) < source) ++i;
    return offset + i;
  };
  const int sx = first_showing(x, box.shown.x, box.shown.width, mode_w);
  const int sy = first_showing(y, box.shown.y, box.shown.height, mode_h);
  const auto* row = static_cast<const unsigned char*>(screen->pixels) +
                    static_cast<std::ptrdiff_t>(sy) * screen->pitch;
  std::uint32_t raw = 0;
  std::memcpy(&raw, row + static_cast<std::ptrdiff_t>(sx) * screen->format->BytesPerPixel,
              screen->format->BytesPerPixel);
  Uint8 r = 0;
  Uint8 g = 0;
  Uint8 b = 0;
  SDL_GetRGB(raw, screen->format, &r, &g, &b);
  return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
}

std::string SdlDriver::why_not() { return SDL_GetError(); }

bool SdlDriver::in_mode() { return state_->host->fullscreen_window() != 0; }

}  // namespace platform::host::conformance
