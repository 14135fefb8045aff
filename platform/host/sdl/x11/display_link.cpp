// SPDX-License-Identifier: MIT
#include "x11/display_link.h"

#include <SDL_syswm.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace platform::host::sdl {
namespace {

int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// Xlib's handler must not return. Ends at once: the exit handlers and
// destructors would talk to the dead connection again.
int end_for_lost_server(Display* display) {
  const std::string line = std::string(program_invocation_short_name) +
                           ": lost the display: " + lost_x_server_reason(DisplayString(display)) +
                           "\n";
  if (::write(STDERR_FILENO, line.data(), line.size()) < 0) {
    // Nowhere left to say it.
  }
  ::_exit(1);
}

// EWMH: a running window manager names a window of its own on the root, and
// names it again on that window (a stale root property names a dead one).
bool window_manager_running(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const auto named_window = [&](Window on, Window& named) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, on, check, 0, 1, False, XA_WINDOW, &type, &format,
                                         &count, &left, &data) == Success;
    const bool found = read && type == XA_WINDOW && format == 32 && count == 1 && data != nullptr;
    if (found) named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr) XFree(data);
    return found;
  };
  Window named = None;
  if (!named_window(DefaultRootWindow(display), named)) return false;
  // Asking a destroyed window is an X error, which SDL's handler would pass
  // on to Xlib's, which ends the process.
  XSync(display, False);
  const auto previous = XSetErrorHandler(ignore_x_error);
  Window again = None;
  const bool alive = named_window(named, again) && again == named;
  XSync(display, False);
  XSetErrorHandler(previous);
  return alive;
}

}  // namespace

std::optional<X11Window> x11_window_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11)
    return std::nullopt;
  return X11Window{info.info.x11.display, info.info.x11.window};
}

void x11_end_on_lost_server() { XSetIOErrorHandler(end_for_lost_server); }

std::string lost_x_server_reason(const char* display) {
  // errno says nothing here: Xlib reads through xcb, which keeps its own.
  const std::string server = display != nullptr && *display != '\0'
                                 ? std::string("the X server on ") + display
                                 : "the X server";
  return "the connection to " + server + " broke";
}

bool focus_left_to_nobody(const X11Window& x) {
  Display* display = x.display;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  // The root itself is where a focus set to revert to its parent lands
  // when a window manager's frame goes: whichever window is under the
  // pointer gets the keys, as with PointerRoot.
  if (focus != None && focus != PointerRoot && focus != DefaultRootWindow(display)) return false;
  return !window_manager_running(display);
}

bool x11_unhide_shown_window(const X11Window& x) {
  Display* display = x.display;
  const Window xwindow = x.window;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, xwindow, &attributes) == 0 ||
      attributes.map_state != IsViewable)
    return false;
  if (window_manager_running(display)) return false;
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  std::vector<Atom> kept;
  if (XGetWindowProperty(display, xwindow, state, 0, 64, False, XA_ATOM, &type, &format, &count,
                         &left, &data) == Success &&
      type == XA_ATOM && format == 32 && data != nullptr) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      if (atoms[i] != hidden) kept.push_back(atoms[i]);
    }
  }
  if (data != nullptr) XFree(data);
  // Written even when unchanged: the write is what makes SDL look again.
  XChangeProperty(display, xwindow, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(kept.data()),
                  static_cast<int>(kept.size()));
  XFlush(display);
  return true;
}

void x11_watch_screen_size(const X11Window& x) {
  Display* display = x.display;
  const Window root = DefaultRootWindow(display);
  // The mask is this connection's own: keep what SDL asked of the root.
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, root, &attributes) == 0) return;
  XSelectInput(display, root, attributes.your_event_mask | StructureNotifyMask);
  XFlush(display);
}

std::optional<SDL_Rect> x11_refit_after_resize(const SDL_SysWMmsg& message, const X11Window& x,
                                               SDL_Window* window) {
  if (message.subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XEvent& event = message.msg.x11.event;
  if (event.type != ConfigureNotify) return std::nullopt;
  Display* display = x.display;
  if (event.xconfigure.window != DefaultRootWindow(display) || window_manager_running(display))
    return std::nullopt;
  const SDL_Rect screen{0, 0, std::max(1, event.xconfigure.width),
                        std::max(1, event.xconfigure.height)};
  SDL_Rect shown{};
  const int index = SDL_GetWindowDisplayIndex(window);
  if (SDL_GetNumVideoDisplays() > 1 && index >= 0 && SDL_GetDisplayBounds(index, &shown) == 0 &&
      SDL_IntersectRect(&shown, &screen, &shown) == SDL_TRUE)
    return shown;
  return screen;
}

bool x11_map_window(const X11Window& x, std::chrono::milliseconds again,
                    std::chrono::milliseconds patience) {
  Display* display = x.display;
  const Window xwindow = x.window;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point asked = start;
  XMapRaised(display, xwindow);
  // Its attributes, not its events: those stay queued for SDL.
  for (;;) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, xwindow, &attributes) == 0) return false;
    if (attributes.map_state != IsUnmapped) return true;
    const Clock::time_point now = Clock::now();
    if (now - start >= patience) return false;
    if (now - asked >= again) {
      XMapRaised(display, xwindow);
      asked = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool x11_ask_fullscreen(const X11Window& x, bool fullscreen) {
  Display* display = x.display;
  const Window xwindow = x.window;
  Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, xwindow, &attributes) == 0) return false;
  if (attributes.map_state == IsUnmapped) {
    // EWMH: a window not yet mapped says its state itself.
    if (fullscreen) {
      XChangeProperty(display, xwindow, state, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&full), 1);
    } else {
      XDeleteProperty(display, xwindow, state);
    }
  } else {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = xwindow;
    request.xclient.message_type = state;
    request.xclient.format = 32;
    request.xclient.data.l[0] = fullscreen ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    request.xclient.data.l[1] = static_cast<long>(full);
    request.xclient.data.l[3] = 1;  // asked by an application
    XSendEvent(display, attributes.root, False, SubstructureNotifyMask | SubstructureRedirectMask,
               &request);
  }
  XFlush(display);
  return true;
}

bool x11_window_manager_running(const X11Window& x) { return window_manager_running(x.display); }

bool x11_ask_frame(const X11Window& x, bool framed) {
  Display* display = x.display;
  const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  // flags, functions, decorations, input mode, status: only the
  // decorations are said (flag 2).
  long values[5] = {2, 0, framed ? 1 : 0, 0, 0};
  XChangeProperty(display, x.window, hints, hints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(values), 5);
  XFlush(display);
  return true;
}

// For a window SDL shows: on X11 only.
bool focus_left_to_nobody(SDL_Window* window) {
  const std::optional<X11Window> x = x11_window_of(window);
  return x && focus_left_to_nobody(*x);
}

bool x11_unhide_shown_window(SDL_Window* window) {
  const std::optional<X11Window> x = x11_window_of(window);
  return x && x11_unhide_shown_window(*x);
}

bool x11_map_window(SDL_Window* window, std::chrono::milliseconds again,
                    std::chrono::milliseconds patience) {
  const std::optional<X11Window> x = x11_window_of(window);
  return x && x11_map_window(*x, again, patience);
}

bool x11_ask_fullscreen(SDL_Window* window, bool fullscreen) {
  const std::optional<X11Window> x = x11_window_of(window);
  return x && x11_ask_fullscreen(*x, fullscreen);
}

}  // namespace platform::host::sdl
