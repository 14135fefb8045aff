// SPDX-License-Identifier: MIT
// Draws a frame into an SDL surface (a window's framebuffer): black bars
// around, the picture scaled into its box (nearest neighbour, or sharp's
// whole multiple and linear step). Does not show anything: updating the
// window is the caller's.
#pragma once

#include <SDL.h>

#include "platform/host/host.h"
#include "scale_box.h"
#include "present/presenter.h"
#include "scaler.h"

namespace platform::host::sdl {

// What one draw did: the surface pixels it wrote (bars included) and the
// part the screen must be told changed. `ok` false: nothing to be trusted
// was drawn.
struct Drawn {
  bool ok = false;
  Rect written;
  Rect report;
};

class FrameDrawer {
 public:
  // Fills the bars around the box with black and draws the whole frame
  // scaled into it; the screen is told the whole surface. Not ok (bars
  // perhaps drawn, picture not) when the box is empty or leaves the surface.
  Drawn draw_whole(SDL_Surface& target, const CheckedFrame& frame, const ScaleBox& box);
  // The frame's `region` only, the bars and the rest of the picture left as
  // they were; the screen is told what was written. Screens the scaler does
  // not write get the whole picture.
  Drawn draw(SDL_Surface& target, const CheckedFrame& frame, const ScaleBox& box,
             const Band& region);
  // The part of the surface that shows the frame's `region`, without
  // drawing: what a screen is told of a region some other draw covered.
  Rect shows(const SDL_Surface& target, const CheckedFrame& frame, const ScaleBox& box,
             const Band& region);

  // Nearest neighbour into `shown`.
  Drawn draw_whole(SDL_Surface& target, const CheckedFrame& frame, const Rect& shown) {
    return draw_whole(target, frame, nearest_box(shown));
  }
  Drawn draw(SDL_Surface& target, const CheckedFrame& frame, const Rect& shown,
             const Band& region) {
    return draw(target, frame, nearest_box(shown), region);
  }

 private:
  bool draw_picture(SDL_Surface& target, const CheckedFrame& frame, const ScaleBox& box,
                    const Band& region, Rect& written);
  bool draw_scaled(SDL_Surface& target, const CheckedFrame& frame, const ScaleBox& box,
                   const Band& region, Rect& written);
  bool draw_through_sdl(SDL_Surface& target, const CheckedFrame& frame, const Rect& shown);

  BoxScaler scaler_;
  // For screens the scaler does not write: a copy of the frame SDL converts.
  SdlPtr<SDL_Surface> staging_;
};

}  // namespace platform::host::sdl
