// SPDX-License-Identifier: MIT
// What the conformance suite needs of each host, through the host's own
// platform: make it on a display of a given refresh, say what the platform
// says (focus, close), and read back what the screen shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/host.h"

namespace platform::host::conformance {

// The suite's mode: small, so that every screen enlarges it.
inline constexpr int kModeWidth = 64;
inline constexpr int kModeHeight = 48;

// Every driver has these members; the suite is typed over them.
//   static const char* name();
//   std::string unavailable();          // why the host cannot run here; empty when it can
//   void start(int display_hz);         // the host, on a display refreshing display_hz times a
//   second Host& host(); void platform_focus(WindowId window, bool gained);   // as the platform
//   would say it bool platform_close();              // false: this platform has no close request
//   std::uint32_t shown(int x, int y);  // mode pixel (x, y) as the screen shows it, 0xRRGGBB
//   bool in_mode();                     // the screen is in the fullscreen mode
//   double pace_seconds();              // how long, in the host's time, to count frames
//   double fps_tolerance();
//   std::string why_not();              // the platform's last error, for a failure's message

class HeadlessDriver {
 public:
  HeadlessDriver();
  ~HeadlessDriver();
  static const char* name() { return "headless"; }
  std::string unavailable() { return {}; }
  void start(int display_hz);
  Host& host();
  void platform_focus(WindowId window, bool gained);
  bool platform_close();
  std::uint32_t shown(int x, int y);
  bool in_mode();
  double pace_seconds() { return 3; }
  double fps_tolerance() { return 0.5; }
  std::string why_not() { return {}; }

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class SdlDriver {
 public:
  SdlDriver();
  ~SdlDriver();
  static const char* name() { return "sdl"; }
  std::string unavailable();
  void start(int display_hz);
  Host& host();
  void platform_focus(WindowId window, bool gained);
  bool platform_close();
  std::uint32_t shown(int x, int y);
  bool in_mode();
  // Real time: half a second is 30 frames, and a wrong pace is more than
  // twice as many.
  double pace_seconds() { return 0.5; }
  double fps_tolerance() { return 4; }
  std::string why_not();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class WebDriver {
 public:
  WebDriver();
  ~WebDriver();
  static const char* name() { return "web"; }
  std::string unavailable() { return {}; }
  void start(int display_hz);
  Host& host();
  void platform_focus(WindowId window, bool gained);
  bool platform_close() { return false; }  // a page has no close request
  std::uint32_t shown(int x, int y);
  bool in_mode();
  double pace_seconds() { return 3; }
  double fps_tolerance() { return 0.5; }
  std::string why_not() { return {}; }

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::host::conformance
