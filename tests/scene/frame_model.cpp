// SPDX-License-Identifier: MIT
#include "frame_model.h"

#include <memory>

#include "pictures.h"

namespace scene_test {

namespace {

using pictures::Canvas;
using platform::host::CapturedFrame;

// GDI narrows each channel by truncation when it fills a 5:6:5 surface.
std::uint16_t to565(pictures::Rgb c) {
  // The shifts drop the low bits, so 255 in every channel becomes 31, 63 and 31, while a colour as
  // dark as (7, 3, 7) becomes 0 and is then skipped by draw_keyed like true black.
  return pictures::pack565(c.red >> 3, c.green >> 2, c.blue >> 3);
}

// Rows lie one after another without padding. Nothing checks the coordinates, so an x past the
// width would read from the next row.
struct Pictures565 {
  int width;
  int height;
  std::vector<std::uint16_t> pixels;
  std::uint16_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

Pictures565 convert(const Canvas& c) {
  Pictures565 p{c.width(), c.height(), {}};
  p.pixels.reserve(static_cast<std::size_t>(c.width()) * static_cast<std::size_t>(c.height()));
  // The row loop must stay outside: pixels are appended in exactly the order that at() computes as
  // y * width + x.
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) p.pixels.push_back(to565(c.at(x, y)));
  return p;
}

struct Converted {
  Pictures565 background = convert(pictures::draw_background());
  Pictures565 sprite = convert(pictures::draw_sprite());
  Pictures565 plane = convert(pictures::draw_plane_strip());
};

const Converted& converted() {
  // Built on the first call and shared by every later compose, so the pictures are drawn and
  // converted once.
  static const Converted kPictures;
  return kPictures;
}

// Keyed on black: the key is the surface's value for black, 0.
void draw_keyed(Screen& screen, const Pictures565& picture, int src_x, int width, Point at) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < width; ++x) {
      // src_x picks the frame within a strip: frame 3 begins at column 3 * kPlaneFrameWidth. The
      // height has no such offset, as frames stand side by side.
      const std::uint16_t v = picture.at(src_x + x, y);
      const int sx = at.x + x;
      const int sy = at.y + y;
      // Each edge is tested on its own, because an sx equal to the screen width would still give a
      // valid index, that of the first pixel one row down.
      if (v == 0 || sx < 0 || sy < 0 || sx >= pictures::kBackgroundWidth ||
          sy >= pictures::kBackgroundHeight)
        continue;
      screen[static_cast<std::size_t>(sy) * pictures::kBackgroundWidth +
             static_cast<std::size_t>(sx)] = v;
    }
  }
}

}  // namespace

Screen compose(std::optional<Point> sprite, std::optional<int> plane_frame) {
  const Converted& p = converted();
  // A copy, so that drawing over it leaves the shared background as it was.
  Screen screen = p.background.pixels;
  // The sprite goes first, so the airplane covers it wherever the two overlap.
  if (sprite) draw_keyed(screen, p.sprite, 0, p.sprite.width, *sprite);
  if (plane_frame)
    draw_keyed(screen, p.plane, *plane_frame * pictures::kPlaneFrameWidth,
               pictures::kPlaneFrameWidth, Point{100, 300});
  return screen;
}

namespace {

testing::AssertionResult compare(const CapturedFrame& frame, const std::uint16_t* expected,
                                 int width, int height) {
  // The loops below index both pictures with this one width and height, so a different size has to
  // end the comparison here.
  if (frame.width != width || frame.height != height)
    return testing::AssertionFailure() << "screen is " << frame.width << " x " << frame.height
                                       << ", expected " << width << " x " << height;
  int differing = 0;
  int first_x = 0;
  int first_y = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (frame.at(x, y) != expected[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(x)]) {
        // The count is tested before it is raised, so only the first difference in row order sets
        // the coordinates.
        if (differing++ == 0) {
          first_x = x;
          first_y = y;
        }
      }
    }
  }
  if (differing == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << differing << " pixels differ, the first at (" << first_x << ", " << first_y << "): 0x"
         << std::hex << frame.at(first_x, first_y) << " instead of 0x"
         << expected[static_cast<std::size_t>(first_y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(first_x)];
}

}  // namespace

testing::AssertionResult SameScreen(const CapturedFrame& frame, const Screen& expected) {
  return compare(frame, expected.data(), pictures::kBackgroundWidth, pictures::kBackgroundHeight);
}

testing::AssertionResult SameScreen(const CapturedFrame& a, const CapturedFrame& b) {
  // b serves as the expected picture and is read through a bare pointer, so its buffer must hold
  // width * height pixels before compare may walk it.
  if (b.pixels.size() != static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height))
    return testing::AssertionFailure() << "the second screen is incomplete";
  return compare(a, b.pixels.data(), b.width, b.height);
}

MarkerScan::MarkerScan(const CapturedFrame& frame) {
  // A table from colour to marker, so one pass finds them all.
  static const auto kIndex = [] {
    // One entry for every 16-bit value, so any pixel can index it without a range check; -1 means
    // the colour is no marker.
    auto table = std::make_unique<std::array<std::int8_t, 65536>>();
    table->fill(-1);
    (*table)[pictures::kBackgroundMarker565] = 0;
    (*table)[pictures::kSpriteMarker565] = 1;
    // Slots are 0 for the background, 1 for the sprite and 2 + f for airplane frame f. The
    // accessors below and kCount rely on the same numbering.
    for (int f = 0; f < pictures::kPlaneFrames; ++f)
      (*table)[pictures::plane_marker565(f)] = static_cast<std::int8_t>(2 + f);
    return table;
  }();
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const int i = (*kIndex)[frame.at(x, y)];
      if (i < 0) continue;
      Found& f = found_[static_cast<std::size_t>(i)];
      // The first hit sets all four edges; starting from the zero defaults would pin left and top
      // to 0.
      if (f.count++ == 0) {
        f.left = f.right = x;
        f.top = f.bottom = y;
      } else {
        f.left = std::min(f.left, x);
        f.right = std::max(f.right, x);
        f.top = std::min(f.top, y);
        f.bottom = std::max(f.bottom, y);
      }
    }
  }
}

std::optional<Point> MarkerScan::place(int index, const pictures::Block& block) const {
  const Found& f = found_[static_cast<std::size_t>(index)];
  // A full count inside a box of exactly the block's size means the block is whole. For a 4 x 4
  // block, one covered pixel leaves 15 and one stray pixel makes 17, and both give nullopt.
  if (f.count != block.width * block.height || f.right - f.left + 1 != block.width ||
      f.bottom - f.top + 1 != block.height)
    return std::nullopt;
  // The block sits at an offset inside its picture, so this yields the picture's corner: a block
  // at x 8 found at 160 puts the picture at 152.
  return Point{f.left - block.x, f.top - block.y};
}

std::optional<Point> MarkerScan::background() const {
  return place(0, pictures::kBackgroundMarker);
}
std::optional<Point> MarkerScan::sprite() const { return place(1, pictures::kSpriteMarker); }
// frame must lie in 0 to kPlaneFrames - 1, since it is turned into a slot unchecked.
std::optional<Point> MarkerScan::plane(int frame) const {
  return place(2 + frame, pictures::kPlaneMarker);
}

int MarkerScan::plane_frame() const {
  int frame = -1;
  for (int f = 0; f < pictures::kPlaneFrames; ++f) {
    // A single pixel is enough to count a frame as present, even where plane() would reject its
    // block as incomplete.
    if (found_[static_cast<std::size_t>(2 + f)].count == 0) continue;
    if (frame != -1) return -1;
    frame = f;
  }
  return frame;
}

}  // namespace scene_test
