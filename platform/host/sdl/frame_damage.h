// Which parts of a frame changed since the last one: the scene redraws the
// whole mode every frame, but only the moving sprites differ, so only they
// need scaling and sending to the screen. Keeps a copy of the last frame.
// Does not look at the screen: a caller whose screen lost its pixels calls
// forget() and gets the whole frame back.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/host/host.h"

namespace platform::host::sdl {

// Frame pixels [left, right) x [top, bottom).
struct Band {
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
  friend bool operator==(const Band&, const Band&) = default;
};

class FrameDamage {
 public:
  // More bands than this are folded into the last one.
  static constexpr std::size_t kMaxBands = 8;

  // Compares the frame with the one kept, keeps the new one and answers the
  // changed bands: runs of changed rows, each as wide as its widest change.
  // The whole frame when nothing was kept or its size differs (allocates
  // then, and only then); nothing when no pixel changed. The frame must be
  // readable.
  std::span<const Band> update(const FrameView& frame);

  // The next update answers the whole frame.
  void forget() { kept_valid_ = false; }

 private:
  void keep_whole(const FrameView& frame);
  void add(int row, int left, int right);

  int width_ = 0;
  int height_ = 0;
  bool kept_valid_ = false;
  std::vector<std::uint16_t> kept_;
  std::array<Band, kMaxBands> bands_{};
  std::size_t count_ = 0;
};

}  // namespace platform::host::sdl
