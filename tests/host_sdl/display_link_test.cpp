// SPDX-License-Identifier: MIT
// What the X11 side of the display link says and does without an X server:
// the reason of the line a lost server ends the program with, and nothing
// asked of a window another driver shows.
// Before the display link: Xlib's macros (None, Bool) would break gtest.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "wayland/wayland_display.h"
#include "x11/display_link.h"

namespace platform::host::sdl {
namespace {

TEST(DisplayLink, TheLostServerReasonNamesTheDisplay) {
  const struct {
    const char* display;
    const char* reason;
  } cases[] = {
      {":143", "the connection to the X server on :143 broke"},
      {"host:0.1", "the connection to the X server on host:0.1 broke"},
      {"", "the connection to the X server broke"},
      {nullptr, "the connection to the X server broke"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lost_x_server_reason(c.display), c.reason) << (c.display ? c.display : "(null)");
  }
}

// On SDL's offscreen driver no X11 step may act, nor take the window for one
// a dead window manager left shown.
TEST(DisplayLink, NoX11StepActsOnAnotherDriversWindow) {
  const char* before = std::getenv("SDL_VIDEODRIVER");
  const std::optional<std::string> saved =
      before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("link", 0, 0, 64, 48, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  EXPECT_FALSE(x11_unhide_shown_window(window));
  EXPECT_FALSE(focus_left_to_nobody(window));
  EXPECT_FALSE(x11_map_window(window, std::chrono::milliseconds(1), std::chrono::milliseconds(1)));
  EXPECT_FALSE(x11_ask_fullscreen(window, true));
  EXPECT_EQ(display_connection_broken(window), "");
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (saved)
    ::setenv("SDL_VIDEODRIVER", saved->c_str(), 1);
  else
    ::unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace platform::host::sdl
