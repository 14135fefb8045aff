// SPDX-License-Identifier: MIT
// Which SDL video drivers the host accepts: one that shows nothing only when
// asked for by name, so that a start without a screen fails instead of
// running invisibly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/startup_failure.h"
#include "sdl_host.h"
#include "video_start.h"

namespace platform::host::sdl {
namespace {

TEST(VideoStart, NamesAreMatchedWholeInACommaSeparatedList) {
  const struct {
    const char* requested;
    const char* driver;
    bool named;
  } cases[] = {
      {nullptr, "offscreen", false},
      {"", "offscreen", false},
      {"offscreen", "offscreen", true},
      {"OffScreen", "offscreen", true},
      {"x11,offscreen", "offscreen", true},
      {"x11,wayland", "offscreen", false},
      {"offscreenx", "offscreen", false},
      {"off", "offscreen", false},
      {"dummy,", "dummy", true},
      {",wayland", "wayland", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(driver_named(c.requested, c.driver), c.named)
        << (c.requested ? c.requested : "(unset)") << " / " << c.driver;
  }
  EXPECT_TRUE(shows_nothing("offscreen"));
  EXPECT_TRUE(shows_nothing("dummy"));
  EXPECT_FALSE(shows_nothing("x11"));
  EXPECT_FALSE(shows_nothing("wayland"));
}

TEST(VideoStart, TheScreenOfAnXDisplayNameIsAfterTheDotOfItsNumber) {
  const struct {
    const char* display;
    int screen;
  } cases[] = {
      {nullptr, 0},     {"", 0},         {":0", 0},      {":1.1", 1}, {":12.3", 3},
      {"host:0.2", 2},  {"unix:5.1", 1}, {":1.", 0},     {":1.x", 0}, {":.1", 0},
      {"wayland-0", 0}, {":1.99999", 0}, {"a.b:2.1", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(x11_screen_named(c.display), c.screen) << (c.display ? c.display : "(unset)");
  }
}

// The refusal names every display SDL tried, and only those.
TEST(VideoStart, TheNoDisplayReasonNamesTheDisplaysTried) {
  const struct {
    const char* requested;
    const char* display;
    const char* wayland;
    const char* reason;
  } cases[] = {
      {nullptr, ":99", nullptr,
       "no X server answered on DISPLAY=:99, and no Wayland compositor answered on wayland-0 "
       "(WAYLAND_DISPLAY is not set)"},
      {"", nullptr, "wayland-9",
       "DISPLAY is not set, and no Wayland compositor answered on WAYLAND_DISPLAY=wayland-9"},
      {nullptr, "", "",
       "DISPLAY is not set, and no Wayland compositor answered on wayland-0 "
       "(WAYLAND_DISPLAY is not set)"},
      {"x11", "host:3.1", "wayland-9", "no X server answered on DISPLAY=host:3.1"},
      {"WAYLAND", ":99", "wayland-9",
       "no Wayland compositor answered on WAYLAND_DISPLAY=wayland-9"},
      {"kmsdrm", ":99", nullptr,
       "neither an X server (DISPLAY) nor a Wayland compositor (WAYLAND_DISPLAY) answered"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(no_display_reason(c.requested, c.display, c.wayland), c.reason)
        << (c.requested ? c.requested : "(unset)") << " / " << (c.display ? c.display : "(unset)");
  }
}

// The environment of a start with no screen at all; restored afterwards.
class NoScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i])
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      else
        ::unsetenv(kNames[i]);
    }
  }

  // Makes a window on a new host; the id, and what went to stderr.
  static std::pair<WindowId, std::string> try_window() {
    ::testing::internal::CaptureStderr();
    WindowId id = 0;
    {
      SdlHost host;
      id = host.create_window({"Quorvel", 0, 0, 800, 600});
      // A second window asks again: still refused, nothing more said.
      if (id == 0) {
        EXPECT_EQ(host.create_window({"Quorvel", 0, 0, 800, 600}), 0u);
      }
    }
    return {id, ::testing::internal::GetCapturedStderr()};
  }

  static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                           "XDG_RUNTIME_DIR"};
  std::vector<std::optional<std::string>> saved_;
};

// The host says nothing itself: the program's entry writes the one line of
// a failed start, with this note as its reason.
TEST_F(NoScreen, NoWindowAndTheNoteSaysNoDisplayWasFound) {
  platform::startup::clear_failure();
  const auto [id, said] = try_window();
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(said, "");
  EXPECT_EQ(platform::startup::noted_failure().rfind("no display found: ", 0), 0u)
      << platform::startup::noted_failure();
  platform::startup::clear_failure();
}

TEST_F(NoScreen, ADriverThatShowsNothingWorksWhenNamed) {
  for (const char* requested : {"offscreen", "dummy", "x11,offscreen"}) {
    ::setenv("SDL_VIDEODRIVER", requested, 1);
    platform::startup::clear_failure();
    const auto [id, said] = try_window();
    EXPECT_NE(id, 0u) << requested << ": " << platform::startup::noted_failure();
    EXPECT_EQ(said, "") << requested;
    EXPECT_EQ(platform::startup::noted_failure(), "") << requested;
  }
}

}  // namespace
}  // namespace platform::host::sdl
