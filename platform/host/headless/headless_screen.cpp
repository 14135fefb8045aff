// SPDX-License-Identifier: MIT
// The headless host's screen: fullscreen state and the captured frames.
// Once the capture has reached its limit, a new frame reuses the pixel
// memory of the oldest one, so steady presentation allocates nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "frame_rule.h"
#include "mode_limits.h"
#include "platform/host/headless.h"

namespace platform::host {

const std::deque<CapturedFrame>& HeadlessHost::frames() const { return frames_; }

void HeadlessHost::clear_frames() { frames_.clear(); }

void HeadlessHost::set_frame_limit(std::size_t limit) {
  frame_limit_ = limit;
  while (frames_.size() > frame_limit_) frames_.pop_front();
}

bool HeadlessHost::fullscreen() const { return fullscreen_; }
int HeadlessHost::fullscreen_width() const { return fullscreen_width_; }
int HeadlessHost::fullscreen_height() const { return fullscreen_height_; }

bool HeadlessHost::enter_fullscreen(WindowId window, int width, int height) {
  if (!mode_side_ok(width) || !mode_side_ok(height)) return false;
  // Window 0 is what a device sees before USER maps its windows to ours; a
  // test may take the screen before it made any window.
  if (window != 0 && !windows_.contains(window)) return false;
  fullscreen_ = true;
  fullscreen_width_ = width;
  fullscreen_height_ = height;
  return true;
}

void HeadlessHost::leave_fullscreen() {
  fullscreen_ = false;
  fullscreen_width_ = 0;
  fullscreen_height_ = 0;
}

void HeadlessHost::present(const FrameView& view) {
  frame_pending_ = true;
  if (refreshing_) timeline_.frame_presented(now_);
  const std::optional<CheckedFrame> frame = CheckedFrame::check(view);
  if (frame_limit_ == 0 || !frame) return;

  if (frames_.size() >= frame_limit_) {
    // Oldest to the back, then overwrite it: a deque pop/push pair would
    // allocate a block now and then, a rotation never does.
    std::rotate(frames_.begin(), frames_.begin() + 1, frames_.end());
  } else {
    frames_.emplace_back();
  }
  CapturedFrame& slot = frames_.back();
  slot.width = frame->width;
  slot.height = frame->height;
  slot.presented_at_ms = now_ms();
  const auto width = static_cast<std::size_t>(frame->width);
  slot.pixels.resize(width * static_cast<std::size_t>(frame->height));
  for (int y = 0; y < frame->height; ++y)
    std::memcpy(slot.pixels.data() + static_cast<std::size_t>(y) * width, frame->row(y), frame->row_bytes());
}

}  // namespace platform::host
