// SPDX-License-Identifier: MIT
// The three pictures' sizes and their markers: small blocks of colours that
// appear nowhere else on the screen, at fixed offsets inside each frame, so
// that a captured screen tells which frame of which picture stands where.
//
// Marker colours are given as 16-bit 5:6:5 values and drawn as their
// bit-replicated 24-bit colours, which every usual conversion (truncating or
// rounding) turns back into exactly the same 5:6:5 value.
#pragma once

#include <cstdint>

namespace pictures {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  constexpr bool operator==(const Rgb&) const = default;
};

// A block inside one frame of a picture, in that frame's pixels.
struct Block {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

constexpr std::uint16_t pack565(int red5, int green6, int blue5) {
  return static_cast<std::uint16_t>((red5 << 11) | (green6 << 5) | blue5);
}

constexpr Rgb expand565(std::uint16_t value) {
  const int r = (value >> 11) & 0x1F;
  const int g = (value >> 5) & 0x3F;
  const int b = value & 0x1F;
  return Rgb{static_cast<std::uint8_t>((r << 3) | (r >> 2)),
             static_cast<std::uint8_t>((g << 2) | (g >> 4)),
             static_cast<std::uint8_t>((b << 3) | (b >> 2))};
}

inline constexpr const char* kBackgroundFile = "background.bmp";
inline constexpr const char* kSpriteFile = "sprite.bmp";
inline constexpr const char* kPlaneFile = "plane1.bmp";

// background.bmp: the whole screen; its marker is the face of a signpost.
inline constexpr int kBackgroundWidth = 640;
inline constexpr int kBackgroundHeight = 480;
inline constexpr Block kBackgroundMarker{612, 439, 16, 8};
inline constexpr std::uint16_t kBackgroundMarker565 = pack565(31, 0, 16);

// sprite.bmp: one frame, a small creature on black; its marker is the nose.
inline constexpr int kSpriteWidth = 64;
inline constexpr int kSpriteHeight = 64;
inline constexpr Block kSpriteMarker{29, 37, 6, 4};
inline constexpr std::uint16_t kSpriteMarker565 = pack565(31, 8, 31);

// plane1.bmp: twelve frames side by side; the marker is the plate on the
// tail fin, a different colour in every frame.
inline constexpr int kPlaneFrames = 12;
inline constexpr int kPlaneFrameWidth = 96;
inline constexpr int kPlaneFrameHeight = 64;
inline constexpr Block kPlaneMarker{11, 19, 8, 4};
constexpr std::uint16_t plane_marker565(int frame) { return pack565(20, 2 * frame + 1, 31); }

}  // namespace pictures
