// SPDX-License-Identifier: MIT
// The web host's screen: the fullscreen mode is the page's canvas, and each
// presented frame goes onto it as RGBA, on its own animation frame. The pixel
// memory is sized once per mode, so presenting allocates nothing.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "frame_rule.h"
#include "mode_limits.h"
#include "page_bridge.h"
#include "rgb565.h"
#include "web_host.h"

namespace platform::host::web {
namespace {

// One RGB565 row as the canvas's R, G, B, 255 bytes (little-endian words).
void row_to_rgba(const std::uint16_t* in, std::uint32_t* out, int width) {
  for (int x = 0; x < width; ++x) out[x] = rgba_bytes_from_rgb565(in[x]);
}

}  // namespace

bool WebHost::enter_fullscreen(WindowId window, int width, int height) {
  if (!mode_side_ok(width) || !mode_side_ok(height)) return false;
  window = windows_.resolve(window);
  if (window == 0) return false;
  fullscreen_window_ = window;
  mode_width_ = width;
  mode_height_ = height;
  rgba_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
  qv_web_set_mode(width, height);
  return true;
}

void WebHost::leave_fullscreen() {
  if (fullscreen_window_ == 0) return;
  fullscreen_window_ = 0;
  qv_web_set_mode(mode_width_, mode_height_);  // black: nothing is shown
}

void WebHost::present(const FrameView& view) {
  const std::optional<CheckedFrame> frame = CheckedFrame::check(view);
  if (fullscreen_window_ == 0 || !frame || frame->width != mode_width_ || frame->height != mode_height_)
    return;
  std::uint32_t* out = rgba_.data();
  for (int y = 0; y < frame->height; ++y, out += frame->width) row_to_rgba(frame->row(y), out, frame->width);
  qv_web_present(rgba_.data(), frame->width, frame->height);
}

}  // namespace platform::host::web
