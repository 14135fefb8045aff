// Frames into the window's own framebuffer, scaled by the host. Does not wait
// for the refresh (the host's timeline paces) and keeps no copy of the frame:
// after the window changes size it shows black until the next frame.
#include <cstring>

#include "letterbox.h"
#include "presenter.h"
#include "scaler.h"

namespace platform::host::sdl {
namespace {

bool scales_into(const SDL_Surface& surface) {
  const Uint32 format = surface.format->format;
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

class FramebufferPresenter final : public Presenter {
 public:
  explicit FramebufferPresenter(SDL_Window* window) : window_(window) {}

  Path path() const override { return Path::CpuScaled; }
  bool vsync_trusted() const override { return false; }

  bool set_mode(int width, int height) override {
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    has_frame_ = false;
    bars_drawn_ = false;
    staging_.reset();
    return true;
  }

  bool present(const FrameView& frame, Clock::time_point& returned) override {
    if (!readable(frame)) return false;
    if ((frame.width != width_ || frame.height != height_) && !set_mode(frame.width, frame.height))
      return false;
    // Asked for each frame: SDL remakes it when the window's size changes.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return false;
    const Rect shown = letterbox(surface->w, surface->h, width_, height_);
    if (shown.width <= 0 || shown.height <= 0) return false;
    // The framebuffer keeps its pixels: the bars need black only when the
    // framebuffer is new (the window changed size) or was cleared.
    const bool fresh = !bars_drawn_ || surface != bars_surface_;
    if (fresh) fill_bars(*surface, shown);
    if (!draw_picture(*surface, frame, shown)) return false;
    if (fresh) {
      SDL_UpdateWindowSurface(window_);
    } else {
      const SDL_Rect picture{shown.x, shown.y, shown.width, shown.height};
      SDL_UpdateWindowSurfaceRects(window_, &picture, 1);
    }
    bars_drawn_ = true;
    bars_surface_ = surface;
    returned = Clock::now();
    has_frame_ = true;
    drawn_width_ = surface->w;
    drawn_height_ = surface->h;
    return true;
  }

  void redraw() override {
    if (!has_frame_) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    if (surface->w != drawn_width_ || surface->h != drawn_height_) {
      show_black();
      return;
    }
    SDL_UpdateWindowSurface(window_);
  }

  void show_black() override {
    has_frame_ = false;
    bars_drawn_ = false;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
  }

  void window_changed() override { bars_drawn_ = false; }

 private:
  // Only the bars: the picture covers the rest.
  static void fill_bars(SDL_Surface& surface, const Rect& shown) {
    const Uint32 black = SDL_MapRGB(surface.format, 0, 0, 0);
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

  bool draw_picture(SDL_Surface& surface, const FrameView& frame, const Rect& shown) {
    if (scales_into(surface)) {
      if (scaler_.source_width() != frame.width || scaler_.source_height() != frame.height ||
          scaler_.target_width() != shown.width || scaler_.target_height() != shown.height)
        scaler_.configure(frame.width, frame.height, shown.width, shown.height);
      if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0) return false;
      auto* origin = static_cast<unsigned char*>(surface.pixels) +
                     static_cast<std::ptrdiff_t>(shown.y) * surface.pitch +
                     static_cast<std::ptrdiff_t>(shown.x) * 4;
      const bool scaled = scaler_.scale(frame, reinterpret_cast<std::uint32_t*>(origin), surface.pitch);
      if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
      return scaled;
    }
    // Any other screen format: SDL converts and scales from a copy of the
    // frame, made once per mode.
    if (!staging_) {
      staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 16, SDL_PIXELFORMAT_RGB565));
      if (!staging_) return false;
      SDL_SetSurfaceBlendMode(staging_.get(), SDL_BLENDMODE_NONE);
    }
    const auto* source = reinterpret_cast<const unsigned char*>(frame.pixels);
    auto* copy = static_cast<unsigned char*>(staging_->pixels);
    for (int y = 0; y < height_; ++y)
      std::memcpy(copy + static_cast<std::ptrdiff_t>(y) * staging_->pitch,
                  source + static_cast<std::ptrdiff_t>(y) * frame.pitch_bytes,
                  static_cast<std::size_t>(width_) * 2);
    SDL_Rect target{shown.x, shown.y, shown.width, shown.height};
    return SDL_BlitScaled(staging_.get(), nullptr, &surface, &target) == 0;
  }

  SDL_Window* window_;
  int width_ = 0;
  int height_ = 0;
  bool has_frame_ = false;
  int drawn_width_ = 0;
  int drawn_height_ = 0;
  bool bars_drawn_ = false;
  const SDL_Surface* bars_surface_ = nullptr;
  NearestScaler scaler_;
  SdlPtr<SDL_Surface> staging_;
};

}  // namespace

std::unique_ptr<Presenter> make_framebuffer_presenter(SDL_Window* window) {
  if (SDL_GetWindowSurface(window) == nullptr) return nullptr;
  return std::make_unique<FramebufferPresenter>(window);
}

}  // namespace platform::host::sdl
