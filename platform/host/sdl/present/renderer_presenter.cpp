// SPDX-License-Identifier: MIT
// Frames through an SDL renderer. Does not scale itself: the RGB565 texture
// is the mode's size and the renderer stretches it into the scale's box,
// nearest-neighbour; for sharp first into a texture of the whole multiple,
// which is then drawn into the box linearly.
#include <cstring>

#include "present/presenter.h"
#include "scale_box.h"

namespace platform::host::sdl {
namespace {

class RendererPresenter final : public Presenter {
 public:
  RendererPresenter(SdlPtr<SDL_Renderer> renderer, bool vsync_claimed, Clock::duration refresh)
      : renderer_(std::move(renderer)), vsync_(vsync_claimed, refresh) {}

  Path path() const override { return Path::RendererScaled; }
  bool vsync_trusted() const override { return vsync_.trusted(); }

  void set_scale(settings::Scale scale) override {
    scale_ = scale;
    whole_.reset();
  }
  settings::Scale scale() const override { return scale_; }

  bool set_mode(int width, int height) override {
    if (width <= 0 || height <= 0) return false;
    has_frame_ = false;
    if (texture_ && width_ == width && height_ == height) return true;
    whole_.reset();
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB565,
                                     SDL_TEXTUREACCESS_STREAMING, width, height));
    if (!texture_) {
      width_ = height_ = 0;
      return false;
    }
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    width_ = width;
    height_ = height;
    return true;
  }

  bool present(const CheckedFrame& frame, Clock::time_point& returned) override {
    if ((frame.width != width_ || frame.height != height_) && !set_mode(frame.width, frame.height))
      return false;
    if (!upload(frame)) return false;
    has_frame_ = true;
    draw();
    returned = Clock::now();
    vsync_.present_returned(returned);
    return true;
  }

  void redraw() override {
    if (has_frame_) draw();
  }

  void show_black() override {
    has_frame_ = false;
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderPresent(renderer_.get());
  }

 private:
  // A top-down frame goes up as it is; a bottom-up one a row at a time,
  // since a texture's rows are top-down.
  bool upload(const CheckedFrame& frame) {
    if (frame.top_down())
      return SDL_UpdateTexture(texture_.get(), nullptr, frame.pixels,
                               static_cast<int>(frame.pitch_bytes)) == 0;
    void* memory = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_.get(), nullptr, &memory, &pitch) != 0) return false;
    auto* out = static_cast<unsigned char*>(memory);
    for (int y = 0; y < frame.height; ++y, out += pitch)
      std::memcpy(out, frame.row(y), frame.row_bytes());
    SDL_UnlockTexture(texture_.get());
    return true;
  }

  void draw() {
    int out_w = 0;
    int out_h = 0;
    const bool sized = SDL_GetRendererOutputSize(renderer_.get(), &out_w, &out_h) == 0;
    const ScaleBox box = sized ? scale_box(scale_, out_w, out_h, width_, height_) : ScaleBox{};
    // Sharp: the whole multiple first (before the screen is cleared, as
    // changing the target resets what it is drawn with).
    SDL_Texture* whole = box.linear ? enlarged(box) : nullptr;
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    if (box.shown.width > 0 && box.shown.height > 0) {
      const SDL_Rect target{box.shown.x, box.shown.y, box.shown.width, box.shown.height};
      SDL_RenderCopy(renderer_.get(), whole != nullptr ? whole : texture_.get(), nullptr, &target);
    }
    SDL_RenderPresent(renderer_.get());
  }

  // The frame enlarged to the box's whole multiple in a texture drawn from
  // linearly; made when the box changes. Null where the renderer cannot
  // draw into a texture: the frame then goes nearest into the box, as fit.
  SDL_Texture* enlarged(const ScaleBox& box) {
    if (!SDL_RenderTargetSupported(renderer_.get())) return nullptr;
    if (!whole_ || whole_width_ != box.whole_width || whole_height_ != box.whole_height) {
      whole_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_TARGET, box.whole_width, box.whole_height));
      if (!whole_) return nullptr;
      SDL_SetTextureBlendMode(whole_.get(), SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(whole_.get(), SDL_ScaleModeLinear);
      whole_width_ = box.whole_width;
      whole_height_ = box.whole_height;
    }
    if (SDL_SetRenderTarget(renderer_.get(), whole_.get()) != 0) return nullptr;
    const bool copied = SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr) == 0;
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    return copied ? whole_.get() : nullptr;
  }

  SdlPtr<SDL_Renderer> renderer_;
  SdlPtr<SDL_Texture> texture_;
  SdlPtr<SDL_Texture> whole_;  // sharp's whole multiple of the mode
  int whole_width_ = 0;
  int whole_height_ = 0;
  settings::Scale scale_ = settings::Scale::Fit;
  VsyncCheck vsync_;
  int width_ = 0;
  int height_ = 0;
  bool has_frame_ = false;
};

}  // namespace

std::unique_ptr<Presenter> make_renderer_presenter(SdlPtr<SDL_Renderer> renderer,
                                                   Clock::duration refresh) {
  if (!renderer) return nullptr;
  SDL_RendererInfo info{};
  const bool vsync = SDL_GetRendererInfo(renderer.get(), &info) == 0 &&
                     (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  return std::make_unique<RendererPresenter>(std::move(renderer), vsync, refresh);
}

}  // namespace platform::host::sdl
