// SPDX-License-Identifier: MIT
#include "screens.h"

#include <algorithm>

namespace platform::host::sdl {
namespace {

// The shared area in pixels. Rectangles that are apart give a negative side and ones that only
// touch a zero side; both count as 0, so two negative sides cannot multiply into a false overlap.
long overlap(const Rect& a, const Rect& b) {
  const long w = std::min<long>(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const long h = std::min<long>(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// The right and bottom edges are outside: with screens at 0 and 1920, each 1920 wide, x = 1920 is
// on the second only.
bool holds(const Rect& r, long x, long y) {
  return x >= r.x && y >= r.y && x < static_cast<long>(r.x) + r.width &&
         y < static_cast<long>(r.y) + r.height;
}

}  // namespace

std::optional<std::size_t> choose_screen(int wanted, const std::vector<Screen>& screens) {
  if (screens.empty()) return std::nullopt;
  if (wanted < 0) return 0;
  // The cast is sound only because negative numbers have already returned.
  if (static_cast<std::size_t>(wanted) >= screens.size()) return std::nullopt;
  return static_cast<std::size_t>(wanted);
}

std::string no_such_screen(int wanted, const std::vector<Screen>& screens) {
  std::string line = "--display=" + std::to_string(wanted) + ": ";
  if (screens.empty()) return line + "no screen can be found";
  line += screens.size() == 1 ? "there is 1 screen: "
                              : "there are " + std::to_string(screens.size()) + " screens: ";
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const Screen& s = screens[i];
    if (i > 0) line += ", ";
    line += std::to_string(i) + " " + (s.name.empty() ? std::string("unnamed") : s.name) + " " +
            std::to_string(s.bounds.width) + "x" + std::to_string(s.bounds.height);
  }
  return line;
}

std::optional<std::size_t> screen_of(const Rect& area, const std::vector<Screen>& screens) {
  if (screens.empty()) return std::nullopt;
  // An area at x = 1800, 400 wide, has its centre at 2000, so it belongs to a screen starting at
  // 1920 although its left edge is on the one before.
  const long cx = area.x + static_cast<long>(area.width) / 2;
  const long cy = area.y + static_cast<long>(area.height) / 2;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    if (holds(screens[i].bounds, cx, cy)) return i;
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < screens.size(); ++i) {
    // Strictly more is needed to replace the best, so a tie keeps the lower index, and an area
    // that overlaps nothing gets screen 0.
    if (overlap(area, screens[i].bounds) > overlap(area, screens[best].bounds)) best = i;
  }
  return best;
}

}  // namespace platform::host::sdl
