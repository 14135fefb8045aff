// SPDX-License-Identifier: MIT
// Draws a frame into an SDL surface (a window's framebuffer): black bars
// around, the picture scaled into its box (nearest neighbour, or sharp's
// whole multiple and linear step). Does not show anything: updating the
// window is the caller's.
#pragma once

#include <SDL.h>

#include "platform/host/host.h"
#include "present/letterbox.h"
#include "present/presenter.h"
#include "scaler.h"

namespace platform::host::sdl {

class FrameDrawer {
 public:
  // Fills the bars around `shown` with black when `bars`, then draws the
  // frame scaled into `shown`. False (bars perhaps drawn, picture not) when
  // `shown` is empty or leaves the surface.
  bool draw(SDL_Surface& target, const CheckedFrame& frame, const ScaleBox& box, bool bars);
  // The same for the frame's `region` only (the rest of the picture is
  // left as it was); `written` is the part of the surface drawn. Screens
  // the scaler does not write get the whole picture.
  bool draw(SDL_Surface& target, const CheckedFrame& frame, const ScaleBox& box, bool bars,
            const Band& region, Rect& written);
  // The part of the surface that shows the frame's `region` when drawn as
  // above: what the screen must be told changed when that region did.
  Rect covered(const SDL_Surface& target, const CheckedFrame& frame, const ScaleBox& box,
               const Band& region);

  // Nearest neighbour into `shown`.
  bool draw(SDL_Surface& target, const CheckedFrame& frame, const Rect& shown, bool bars) {
    return draw(target, frame, nearest_box(shown), bars);
  }
  bool draw(SDL_Surface& target, const CheckedFrame& frame, const Rect& shown, bool bars,
            const Band& region, Rect& written) {
    return draw(target, frame, nearest_box(shown), bars, region, written);
  }
  Rect covered(const SDL_Surface& target, const CheckedFrame& frame, const Rect& shown,
               const Band& region) {
    return covered(target, frame, nearest_box(shown), region);
  }

 private:
  bool draw_scaled(SDL_Surface& target, const CheckedFrame& frame, const ScaleBox& box,
                   const Band& region, Rect& written);
  bool draw_through_sdl(SDL_Surface& target, const CheckedFrame& frame, const Rect& shown);

  BoxScaler scaler_;
  // For screens the scaler does not write: a copy of the frame SDL converts.
  SdlPtr<SDL_Surface> staging_;
};

}  // namespace platform::host::sdl
