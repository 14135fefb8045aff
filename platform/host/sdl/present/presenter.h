// SPDX-License-Identifier: MIT
// Puts frames of a display mode on a fullscreen window, scaled as the user's
// settings ask (fit by default: the aspect kept) with black bars around. Two ways: the window's own
// pixels (SDL's framebuffer, or Wayland shared memory) with the host's scaler, or an SDL renderer
// (a GPU's, or whatever GL there is when nothing else works). Does not pace frames.
#pragma once

#include <SDL.h>

#include <memory>

#include "frame_rule.h"
#include "platform/host/host.h"
#include "platform/settings/settings.h"
#include "present/vsync_check.h"
#include "sdl_ptr.h"

namespace platform::host::sdl {

class Presenter {
 public:
  enum class Path {
    // An SDL renderer: the frame goes up as an RGB565 texture of the mode's
    // size and the renderer scales it.
    RendererScaled,
    // No GPU, or a GL that rasterises on the CPU (as under a virtual X
    // server): the host scales straight into the window's own pixels.
    CpuScaled,
  };

  // A GPU renderer when `gl_on_gpu` (the window was made for GL) and it
  // really draws on a GPU; else the framebuffer; else any renderer. Null
  // when none works.
  static std::unique_ptr<Presenter> create(SDL_Window* window, Clock::duration refresh,
                                           bool gl_on_gpu);

  virtual ~Presenter() = default;
  virtual Path path() const = 0;
  // True when the present itself waits for the refresh.
  virtual bool vsync_trusted() const = 0;
  // How the mode is scaled onto the window (scale_box.h's rule); the next
  // frame is drawn whole.
  virtual void set_scale(settings::Scale scale) = 0;
  virtual settings::Scale scale() const = 0;
  // The mode's size; frames of another size switch to theirs.
  virtual bool set_mode(int width, int height) = 0;
  // Shows the frame (checked once, by the host); true when it reached the
  // screen, with `returned` set to when the present came back.
  virtual bool present(const CheckedFrame& frame, Clock::time_point& returned) = 0;
  // Shows the last frame again (after the window was uncovered).
  virtual void redraw() = 0;
  // Black everywhere, until a frame comes.
  virtual void show_black() = 0;
};

std::unique_ptr<Presenter> make_renderer_presenter(SdlPtr<SDL_Renderer> renderer,
                                                   Clock::duration refresh);
std::unique_ptr<Presenter> make_framebuffer_presenter(SDL_Window* window);
class WindowPixels;
std::unique_ptr<Presenter> make_framebuffer_presenter(std::unique_ptr<WindowPixels> pixels);

}  // namespace platform::host::sdl
