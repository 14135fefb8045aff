// SPDX-License-Identifier: MIT
// Frame drawing into a surface. Does not lock anything but the target, and
// allocates only when the frame's or the picture's size changes.
#include "present/frame_drawer.h"

#include <cstring>

namespace platform::host::sdl {
namespace {

// Paints a frame into a surface by one of two routes, chosen by the surface's pixel format.
// draw_whole and draw check the box and go through draw_picture: the two 32-bit formats named here
// are written directly by scaler_, while other formats get a copy in staging_ that SDL converts
// and stretches. shows makes the same choice without drawing.
bool scaler_writes(const SDL_Surface& surface) {
  const Uint32 format = surface.format->format;
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

void fill_bars(SDL_Surface& surface, const Rect& shown) {
  const Uint32 black = SDL_MapRGB(surface.format, 0, 0, 0);
  // The top and bottom bars span the full width and the side bars only the picture's height, so
  // none overlap. A 1440x1080 picture at x 240 in 1920x1080 leaves two side bars 240 wide; the
  // others have no height and are skipped.
  const SDL_Rect bars[4] = {
      {0, 0, surface.w, shown.y},
      {0, shown.y + shown.height, surface.w, surface.h - shown.y - shown.height},
      {0, shown.y, shown.x, shown.height},
      {shown.x + shown.width, shown.y, surface.w - shown.x - shown.width, shown.height},
  };
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(&surface, &bar, black);
  }
}

bool fits(const SDL_Surface& surface, const Rect& shown) {
  // The position is known to be non-negative here, so subtracting it cannot overflow as x + width
  // could.
  return shown.width > 0 && shown.height > 0 && shown.x >= 0 && shown.y >= 0 &&
         shown.width <= surface.w - shown.x && shown.height <= surface.h - shown.y;
}

}  // namespace

Drawn FrameDrawer::draw_whole(SDL_Surface& target, const CheckedFrame& frame, const ScaleBox& box) {
  if (!fits(target, box.shown)) return {};
  fill_bars(target, box.shown);
  Rect picture;
  const Rect whole{0, 0, target.w, target.h};
  if (!draw_picture(target, frame, box, Band{0, frame.height, 0, frame.width}, picture)) return {};
  return {true, whole, whole};
}

// Paints no bars, so the surface must already hold them from an earlier draw_whole with the same
// box.
Drawn FrameDrawer::draw(SDL_Surface& target, const CheckedFrame& frame, const ScaleBox& box,
                        const Band& region) {
  if (!fits(target, box.shown)) return {};
  Rect written;
  if (!draw_picture(target, frame, box, region, written)) return {};
  return {true, written, written};
}

Rect FrameDrawer::shows(const SDL_Surface& target, const CheckedFrame& frame, const ScaleBox& box,
                        const Band& region) {
  // On this route draw repaints the whole picture whatever the region, so the whole box is the
  // answer.
  if (!scaler_writes(target)) return box.shown;
  // The scaler has to be fitted to this frame and box before covered() can place the region; its
  // answer is relative to the box.
  scaler_.fit(frame.width, frame.height, box);
  Rect rect = scaler_.covered(region);
  rect.x += box.shown.x;
  rect.y += box.shown.y;
  return rect;
}

bool FrameDrawer::draw_picture(SDL_Surface& target, const CheckedFrame& frame, const ScaleBox& box,
                               const Band& region, Rect& written) {
  if (scaler_writes(target)) return draw_scaled(target, frame, box, region, written);
  // SDL's own scaling is nearest only: sharp is drawn as fit there.
  written = box.shown;
  return draw_through_sdl(target, frame, box.shown);
}

bool FrameDrawer::draw_scaled(SDL_Surface& target, const CheckedFrame& frame, const ScaleBox& box,
                              const Band& region, Rect& written) {
  const Rect& shown = box.shown;
  scaler_.fit(frame.width, frame.height, box);
  if (SDL_MUSTLOCK(&target) && SDL_LockSurface(&target) != 0) return false;
  // Taken after locking, since a surface that needs a lock has valid pixels only while locked.
  // Pitch counts bytes: a box at 240,10 with pitch 7680 starts at byte 10 * 7680 + 240 * 4 =
  // 77760.
  auto* origin = static_cast<unsigned char*>(target.pixels) +
                 static_cast<std::ptrdiff_t>(shown.y) * target.pitch +
                 static_cast<std::ptrdiff_t>(shown.x) * 4;
  const bool scaled =
      scaler_.scale(frame, reinterpret_cast<std::uint32_t*>(origin), target.pitch, region, written);
  if (SDL_MUSTLOCK(&target)) SDL_UnlockSurface(&target);
  written.x += shown.x;
  written.y += shown.y;
  return scaled;
}

bool FrameDrawer::draw_through_sdl(SDL_Surface& target, const CheckedFrame& frame,
                                   const Rect& shown) {
  // A failed creation leaves staging_ null, so the next draw tries again.
  if (!staging_ || staging_->w != frame.width || staging_->h != frame.height) {
    staging_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, frame.width, frame.height, 16, SDL_PIXELFORMAT_RGB565));
    if (!staging_) return false;
    SDL_SetSurfaceBlendMode(staging_.get(), SDL_BLENDMODE_NONE);
  }
  auto* copy = static_cast<unsigned char*>(staging_->pixels);
  // Goes row by row because SDL may pad the surface's rows beyond the frame's.
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(copy + static_cast<std::ptrdiff_t>(y) * staging_->pitch, frame.row(y),
                frame.row_bytes());
  // SDL writes the clipped rectangle back through this pointer, so it gets a copy of `shown`.
  SDL_Rect rect{shown.x, shown.y, shown.width, shown.height};
  return SDL_BlitScaled(staging_.get(), nullptr, &target, &rect) == 0;
}

}  // namespace platform::host::sdl
