// SPDX-License-Identifier: MIT
// The headless host's screen: fullscreen state, the captured frames, and the
// output they are scaled onto when a test gives one.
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
#include "platform/settings/settings.h"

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

void HeadlessHost::set_output_size(int width, int height) {
  if (width <= 0 || height <= 0 || !mode_side_ok(width) || !mode_side_ok(height)) {
    output_ = ShownOutput{};
    return;
  }
  output_.width = width;
  output_.height = height;
  output_.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                        0xFF000000u);
  output_.box = ScaleBox{};
}

const ShownOutput& HeadlessHost::output() const { return output_; }

void HeadlessHost::show_on_output(const CheckedFrame& frame) {
  const ScaleBox box = scale_box(settings::current().scale, output_.width, output_.height,
                                 frame.width, frame.height);
  if (box.shown.width <= 0 || box.shown.height <= 0) return;
  if (box != output_.box) {
    // Another picture size: the old picture's pixels become bars.
    std::fill(output_.pixels.begin(), output_.pixels.end(), 0xFF000000u);
    output_.box = box;
  }
  output_scaler_.fit(frame.width, frame.height, box);
  std::uint32_t* corner =
      output_.pixels.data() +
      static_cast<std::size_t>(box.shown.y) * static_cast<std::size_t>(output_.width) +
      static_cast<std::size_t>(box.shown.x);
  Rect written;
  output_scaler_.scale(frame, corner, static_cast<std::ptrdiff_t>(output_.width) * 4,
                       Band{0, frame.height, 0, frame.width}, written);
}

bool HeadlessHost::enter_fullscreen(WindowId window, int width, int height) {
  if (!mode_side_ok(width) || !mode_side_ok(height)) return false;
  // Window 0 is what a device sees before USER maps its windows to ours; a
  // test may take the screen before it made any window.
  if (window != 0 && !windows_.contains(window)) return false;
  fullscreen_ = true;
  fullscreen_window_ = window;
  fullscreen_width_ = width;
  fullscreen_height_ = height;
  return true;
}

void HeadlessHost::leave_fullscreen() {
  fullscreen_ = false;
  fullscreen_window_ = 0;
  fullscreen_width_ = 0;
  fullscreen_height_ = 0;
}

void HeadlessHost::present(const FrameView& view) {
  frame_pending_ = true;
  if (refreshing_) timeline_.frame_presented(now_);
  const std::optional<CheckedFrame> frame = CheckedFrame::check(view);
  if (!frame) return;
  if (output_.width > 0) show_on_output(*frame);
  if (frame_limit_ == 0) return;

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
    std::memcpy(slot.pixels.data() + static_cast<std::size_t>(y) * width, frame->row(y),
                frame->row_bytes());
}

}  // namespace platform::host
