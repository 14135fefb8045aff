// SPDX-License-Identifier: MIT
// The web host's screen: the fullscreen mode is the page's canvas, and each
// presented frame goes onto it as RGBA, on the animation frame the shared
// pace makes it due on (web_pace.cpp). The pixel
// memory is sized once per mode, so presenting allocates nothing. The page
// scales the canvas itself, into the box the hosts' shared rule gives.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "frame_rule.h"
#include "mode_limits.h"
#include "page_bridge.h"
#include "rgb565.h"
#include "scale_box.h"
#include "web_export.h"
#include "web_host.h"

extern "C" QV_WEB_EXPORT const int* qv_web_scale_box(int scale, int output_width, int output_height,
                                                     int mode_width, int mode_height) {
  using platform::settings::Scale;
  static int answer[7];
  // From the page's script: anything but the four scales is fit.
  const Scale chosen = scale == 1   ? Scale::Integer
                       : scale == 2 ? Scale::Sharp
                       : scale == 3 ? Scale::Stretch
                                    : Scale::Fit;
  const platform::host::ScaleBox box =
      platform::host::scale_box(chosen, output_width, output_height, mode_width, mode_height);
  const int values[7] = {box.shown.x,     box.shown.y,      box.shown.width,   box.shown.height,
                         box.whole_width, box.whole_height, box.linear ? 1 : 0};
  for (int i = 0; i < 7; ++i) answer[i] = values[i];
  return answer;
}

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
  frame_pending_ = false;
  qv_web_set_mode(width, height);
  return true;
}

void WebHost::leave_fullscreen() {
  if (fullscreen_window_ == 0) return;
  fullscreen_window_ = 0;
  frame_pending_ = false;
  qv_web_set_mode(mode_width_, mode_height_);  // black: nothing is shown
}

void WebHost::present(const FrameView& view) {
  const std::optional<CheckedFrame> frame = CheckedFrame::check(view);
  if (fullscreen_window_ == 0 || !frame || frame->width != mode_width_ ||
      frame->height != mode_height_)
    return;
  // Put on the canvas by the animation frame it is due on; a newer frame
  // presented before then takes its place.
  std::uint32_t* out = rgba_.data();
  for (int y = 0; y < frame->height; ++y, out += frame->width)
    row_to_rgba(frame->row(y), out, frame->width);
  frame_pending_ = true;
  qv_web_flipped();
}

}  // namespace platform::host::web
