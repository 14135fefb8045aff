// SPDX-License-Identifier: MIT
// Frames into the window's own pixels (SDL's framebuffer, or Wayland shared
// memory), scaled by the host. The screen is told only what changed since the
// frame it shows; a piece of memory that sat out some frames gets what changed
// since it was last drawn. Does not wait for the refresh (the host's timeline
// paces). After the window changes size it shows black until the next frame.
#include <algorithm>
#include <array>

#include "present/frame_damage.h"
#include "present/frame_drawer.h"
#include "present/presenter.h"
#include "present/window_pixels.h"
#include "scale_box.h"

namespace platform::host::sdl {
namespace {

class FramebufferPresenter final : public Presenter {
 public:
  explicit FramebufferPresenter(std::unique_ptr<WindowPixels> pixels)
      : pixels_(std::move(pixels)) {}

  Path path() const override { return Path::CpuScaled; }
  bool vsync_trusted() const override { return false; }

  void set_scale(settings::Scale scale) override {
    if (scale == scale_) return;
    scale_ = scale;
    forget_all();
  }
  settings::Scale scale() const override { return scale_; }

  bool set_mode(int width, int height) override {
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    for (Slot& slot : slots_) slot.owed.reset(height);
    forget_all();
    return true;
  }

  bool present(const CheckedFrame& frame, Clock::time_point& returned) override {
    if (!follow_mode(frame)) return false;
    const WindowPixels::Memory memory = pixels_->acquire();
    if (memory.surface == nullptr) return false;
    SDL_Surface& surface = *memory.surface;
    const ScaleBox box = scale_box(scale_, surface.w, surface.h, width_, height_);
    if (box.shown.width <= 0 || box.shown.height <= 0) return false;

    const std::span<const Band> changed = note_changes(frame);
    Slot& slot = slots_[static_cast<std::size_t>(memory.slot)];
    Told told;
    const bool drawn = memory.fresh || slot.stale
                           ? draw_whole(surface, frame, box, told)
                           : catch_up(surface, frame, box, slot, changed, told);
    if (!drawn) return failed();
    slot.owed.clear();
    slot.stale = false;
    pixels_->show(told.rects.data(), told.count);
    returned = Clock::now();
    return true;
  }

  void redraw() override {
    if (!pixels_->show_again()) show_black();
  }

  void show_black() override {
    forget_all();
    SDL_Surface* surface = pixels_->acquire().surface;
    if (surface == nullptr) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    pixels_->show(&whole, 1);
  }

 private:
  struct Slot {
    DamageUnion owed;   // what changed since this piece was last drawn
    bool stale = true;  // holds nothing of use: bars and picture go whole
  };

  // What the screen is told changed, in surface pixels.
  struct Told {
    std::array<SDL_Rect, FrameDamage::kMaxBands> rects{};
    int count = 0;
    void add(const Rect& r) {
      if (r.width > 0 && r.height > 0)
        rects[static_cast<std::size_t>(count++)] = SDL_Rect{r.x, r.y, r.width, r.height};
    }
  };

  bool follow_mode(const CheckedFrame& frame) {
    return (frame.width == width_ && frame.height == height_) ||
           set_mode(frame.width, frame.height);
  }

  // What differs from the frame on screen; every piece of memory owes it.
  std::span<const Band> note_changes(const CheckedFrame& frame) {
    const std::span<const Band> changed = on_screen_.update(frame);
    for (Slot& each : slots_) each.owed.add(changed);
    return changed;
  }

  // Memory that holds nothing of use: bars and picture, the screen told all.
  bool draw_whole(SDL_Surface& surface, const CheckedFrame& frame, const ScaleBox& box,
                  Told& told) {
    const Drawn drawn = drawer_.draw_whole(surface, frame, box);
    if (drawn.ok) told.add(drawn.report);
    return drawn.ok;
  }

  // Memory that holds an older frame: it gets what it owes; the screen is
  // told only what differs from the frame it shows. Those are one and the
  // same when this memory showed the last frame, and the draws tell it; else
  // the memory owes more than the screen lacks.
  bool catch_up(SDL_Surface& surface, const CheckedFrame& frame, const ScaleBox& box, Slot& slot,
                std::span<const Band> changed, Told& told) {
    const std::span<const Band> owed = slot.owed.bands();
    const bool owes_only_the_change = std::ranges::equal(owed, changed);
    for (const Band& band : owed) {
      const Drawn drawn = drawer_.draw(surface, frame, box, band);
      if (!drawn.ok) return false;
      if (owes_only_the_change) told.add(drawn.report);
      if (drawn.written == box.shown)
        break;  // the whole picture went (or the screen takes only that)
    }
    if (owes_only_the_change) return true;
    for (const Band& band : changed) {
      const Rect r = drawer_.shows(surface, frame, box, band);
      told.add(r);
      if (r == box.shown) break;
    }
    return true;
  }

  // The screen and every piece of memory hold nothing known.
  void forget_all() {
    on_screen_.forget();
    for (Slot& slot : slots_) slot.stale = true;
  }

  bool failed() {
    forget_all();
    return false;
  }

  std::unique_ptr<WindowPixels> pixels_;
  settings::Scale scale_ = settings::Scale::Fit;
  int width_ = 0;
  int height_ = 0;
  FrameDamage on_screen_;  // against the frame last shown
  FrameDrawer drawer_;
  std::array<Slot, WindowPixels::kSlots> slots_;
};

}  // namespace

std::unique_ptr<Presenter> make_framebuffer_presenter(SDL_Window* window) {
  std::unique_ptr<WindowPixels> pixels = make_sdl_window_pixels(window);
  if (!pixels) pixels = make_wayland_window_pixels(window);
  return make_framebuffer_presenter(std::move(pixels));
}

std::unique_ptr<Presenter> make_framebuffer_presenter(std::unique_ptr<WindowPixels> pixels) {
  if (!pixels) return nullptr;
  return std::make_unique<FramebufferPresenter>(std::move(pixels));
}

}  // namespace platform::host::sdl
