// SPDX-License-Identifier: MIT
// The one seam between the stand-in platform and the real machine. USER32,
// KERNEL32's clock and the Quorvel device talk to a Host; nothing above them
// sees it. Three hosts exist: SDL2 (a real screen), the browser page (the web
// build) and headless (tests); the build names the program's (QV_HOST).
//
// What a host implements and honours (tests/host_conformance holds every
// host to it):
//  - Every virtual below, and make_default_host() in a file of its own
//    (the program links the host QV_HOST names, whole).
//  - The frame rule: present() takes a frame only through
//    CheckedFrame::check (platform/host/src/frame_rule.h), once, and shows
//    what it passed the same way up, a bottom-up one (negative pitch)
//    included; a frame that fails it leaves the last one shown, and is
//    still paced, so no caller spins.
//  - The pace: the mode's 60 Hz on any display, kept by the shared
//    RefreshTimeline (frame_pace.h) and nothing else; wait_for_refresh()
//    says when the last frame is on the screen, and waits at most max_wait.
//  - Activation and loss: the platform's focus gained and lost reach the
//    listeners as FocusGained and FocusLost for the program's window, in the
//    order they came.
//  - Close: the platform's close request is one CloseRequested for the main
//    window; destroying the fullscreen window gives the screen back, and
//    nothing presented after it is shown.
//  - The yield: pump_events() never blocks (but for the page's turn, below)
//    and wait_events() blocks at most its timeout; once the mode is set,
//    present() allocates nothing.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::host {

// The host's name for a top-level window; 0 names none.
using WindowId = std::uint32_t;

struct WindowSpec {
  std::string title;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A picture in 32-bit 0xAARRGGBB pixels, top row first (window icons).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// One presented frame: RGB565 pixels, `pixels` its top row, each next row
// pitch_bytes further on: a negative pitch is a bottom-up buffer. Held to the
// frame rule (frame_rule.h) by every host.
struct FrameView {
  const std::uint16_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t pitch_bytes = 0;
};

struct Event {
  enum class Kind {
    FocusGained,
    FocusLost,
    Minimized,
    Restored,
    CloseRequested,
    KeyDown,
    KeyUp,
    MouseMove,
  };
  Kind kind = Kind::FocusGained;
  WindowId window = 0;
  int virtual_key = 0;  // KeyDown/KeyUp: the Win32 virtual-key code
  bool alt = false;     // KeyDown/KeyUp: Alt held
  int x = 0;            // MouseMove: client coordinates
  int y = 0;
};

// Receives every event the host delivers. USER turns them into messages; the
// display device watches focus to lose its surfaces as a driver would.
class Listener {
 public:
  virtual ~Listener() = default;
  virtual void on_host_event(const Event& event) = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // Milliseconds since an arbitrary start, wrapping at 2^32; GetTickCount.
  virtual std::uint32_t now_ms() = 0;

  virtual WindowId create_window(const WindowSpec& request) = 0;
  virtual void destroy_window(WindowId window) = 0;
  virtual void show_window(WindowId window, bool visible) = 0;
  virtual void minimize_window(WindowId window) = 0;
  virtual void set_window_icon(WindowId window, const Picture& icon) = 0;
  virtual void set_cursor_visible(bool visible) = 0;

  // Delivers every pending event to the listeners; never blocks, but for the
  // embedder's yield. Web only: a page's script must hand the browser its
  // turn, so once the program has neither flipped nor been handed an event
  // for a while (an idle scene polling its queue), each pump may yield to
  // the page for a short time (at most 100 ms, less if an event comes).
  virtual void pump_events() = 0;
  // Blocks until an event is pending or the timeout passes.
  virtual void wait_events(std::chrono::milliseconds timeout) = 0;
  void add_listener(Listener* listener);
  void remove_listener(Listener* listener);

  // Exclusive fullscreen at a mode of width x height shown on the window.
  virtual bool enter_fullscreen(WindowId window, int width, int height) = 0;
  virtual void leave_fullscreen() = 0;
  // Hands a new front buffer to the screen; the host copies what it needs.
  virtual void present(const FrameView& frame) = 0;
  // True once the last presented frame has reached the screen (its refresh
  // has passed). Waits at most max_wait for that to happen. In a browser, a
  // hidden page's frame has no refresh to go out on, so it is never counted
  // as shown: the flip waits, the page keeps its turn.
  virtual bool wait_for_refresh(std::chrono::microseconds max_wait) = 0;

 protected:
  void deliver(const Event& event);

 private:
  std::vector<Listener*> listeners_;
};

// The process's host, made on first use by make_default_host() unless a test
// installed one. Never touched during static initialisation.
Host& current();
// Replaces the process's host (tests); the previous one is destroyed.
void install(std::unique_ptr<Host> host);
// Provided by whichever host library the executable links.
std::unique_ptr<Host> make_default_host();

}  // namespace platform::host
