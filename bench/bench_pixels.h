// SPDX-License-Identifier: MIT
// Pixels shared by the pairs of benchmarks, so that ours and SDL's copy the
// same pictures, and the plain rule that tells whether a blit drew them.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace bench {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr std::int64_t kFramePixels = std::int64_t{kFrameWidth} * kFrameHeight;

// An RGB565 picture, rows packed; black (0) is the key where it has one.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint16_t> pixels;
};

// Where a rectangle of a picture goes in the 640 x 480 frame.
struct Placement {
  const Picture* picture;
  int left, top, width, height;  // in the picture
  int x, y;                      // in the frame
};

// Random pixels, never black; with `keyed`, each pixel black with
// probability one half. Key runs of about two pixels: the worst case for
// any blit that works by runs, and nothing like a drawn sprite.
Picture random_picture(int width, int height, bool keyed);
// A filled disc of random colours on black, half of the square key: a
// drawn sprite's shape, with runs as long as the disc is wide.
Picture disc_picture(int side);
// The program's own sliding sprite and airplane strip, drawn by the
// picture tool and converted to RGB565 as the loader does.
const Picture& program_sprite();
const Picture& program_plane_strip();
// What the pairs of benchmarks draw. A random opaque background over the
// whole frame; 150 x 150 pictures at (245, 165): random with key
// (random_picture) or a disc (disc_picture); the program's sprite at its
// start and one airplane frame, each at its scene position.
std::vector<Placement> background_placement();
std::vector<Placement> random150_placement();
std::vector<Placement> disc150_placement();
std::vector<Placement> program_sprite_placements();

// A frame of distinct pixels, so that any pixel drawn or skipped wrongly shows.
std::vector<std::uint16_t> frame_pattern();
// The frame after the placements are drawn by the plain per-pixel rule.
std::vector<std::uint16_t> expected_frame(std::vector<std::uint16_t> frame,
                                          const std::vector<Placement>& placed, bool keyed);
// The pixels the placements cover: what a ratio counts.
std::int64_t placed_pixels(const std::vector<Placement>& placed);

// Pixels one iteration handles: the summary compares time per pixel with the
// frame copy's.
inline void set_pixels(benchmark::State& state, std::int64_t pixels) {
  state.counters["pixels"] = static_cast<double>(pixels);
  state.SetBytesProcessed(state.iterations() * pixels * 2);
}

}  // namespace bench
