// SPDX-License-Identifier: MIT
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

#include "geometry.h"
#include "frame_rule.h"
#include "platform/host/host.h"

namespace platform::host::sdl {

// Rows added top to bottom become a few bands: the next row of the last band
// widens it; other rows start a new band while there is room, and are folded
// into the last one after that (over the unchanged rows in between).
class Bands {
 public:
  static constexpr std::size_t kMax = 8;

  void clear() { count_ = 0; }
  void add(int row, int left, int right);
  std::span<const Band> view() const { return {bands_.data(), count_}; }

 private:
  std::array<Band, kMax> bands_{};
  std::size_t count_ = 0;
};

class FrameDamage {
 public:
  static constexpr std::size_t kMaxBands = Bands::kMax;

  // Compares the frame with the one kept, keeps the new one and answers the
  // changed bands: runs of changed rows, each as wide as its widest change.
  // The whole frame when nothing was kept or its size differs (allocates
  // then, and only then); nothing when no pixel changed.
  std::span<const Band> update(const CheckedFrame& frame);

  // The next update answers the whole frame.
  void forget() { kept_valid_ = false; }

 private:
  void keep_whole(const CheckedFrame& frame);

  int width_ = 0;
  int height_ = 0;
  bool kept_valid_ = false;
  std::vector<std::uint16_t> kept_;
  Bands bands_;
};

// The union of several frames' changes, row by row: what a piece of memory
// that sat out those frames lacks of the latest one.
class DamageUnion {
 public:
  // Empty, for frames `height` rows high; allocates only when that changes.
  void reset(int height);
  void add(std::span<const Band> bands);
  void clear();
  // The union as bands (each row's span exact, bands as Bands makes them).
  std::span<const Band> bands();

 private:
  struct Span {
    int left = 0;
    int right = 0;  // left == right: nothing
  };
  std::vector<Span> rows_;
  Bands bands_;
};

}  // namespace platform::host::sdl
