// SPDX-License-Identifier: MIT
// The headless host's screen: fullscreen state, the captured frames, and the
// output they are scaled onto when a test gives one.
// Once the capture has reached its limit, a new frame reuses the pixel
// memory of the oldest one, so steady presentation allocates nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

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
  output_.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
  output_.box = ScaleBox{};
}

const ShownOutput& HeadlessHost::output() const { return output_; }

void HeadlessHost::show_on_output(const FrameView& frame) {
  const ScaleBox box =
      scale_box(settings::current().scale, output_.width, output_.height, frame.width, frame.height);
  if (box.shown.width <= 0 || box.shown.height <= 0) return;
  if (box != output_.box) {
    // Another picture size: the old picture's pixels become bars.
    std::fill(output_.pixels.begin(), output_.pixels.end(), 0xFF000000u);
    output_.box = box;
  }
  output_scaler_.fit(frame.width, frame.height, box);
  std::uint32_t* corner = output_.pixels.data() +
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
  fullscreen_width_ = width;
  fullscreen_height_ = height;
  return true;
}

void HeadlessHost::leave_fullscreen() {
  fullscreen_ = false;
  fullscreen_width_ = 0;
  fullscreen_height_ = 0;
}

void HeadlessHost::present(const FrameView& frame) {
  frame_pending_ = true;
  if (refreshing_) timeline_.frame_presented(now_);
  // The scaler reads rows top-down: a bottom-up frame is not shown.
  if (output_.width > 0 && frame.pixels != nullptr && frame.width > 0 && frame.height > 0 &&
      frame.pitch_bytes >= static_cast<std::ptrdiff_t>(frame.width) * 2)
    show_on_output(frame);
  if (frame_limit_ == 0 || frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0)
    return;
  const auto row_bytes = static_cast<std::size_t>(frame.width) * sizeof(std::uint16_t);
  const std::size_t pitch =
      static_cast<std::size_t>(frame.pitch_bytes < 0 ? -frame.pitch_bytes : frame.pitch_bytes);
  if (pitch < row_bytes) return;  // rows would overlap: not a frame

  if (frames_.size() >= frame_limit_) {
    // Oldest to the back, then overwrite it: a deque pop/push pair would
    // allocate a block now and then, a rotation never does.
    std::rotate(frames_.begin(), frames_.begin() + 1, frames_.end());
  } else {
    frames_.emplace_back();
  }
  CapturedFrame& slot = frames_.back();
  slot.width = frame.width;
  slot.height = frame.height;
  slot.presented_at_ms = now_ms();
  slot.pixels.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
  const auto* row = reinterpret_cast<const std::uint8_t*>(frame.pixels);
  for (int y = 0; y < frame.height; ++y, row += frame.pitch_bytes)
    std::memcpy(slot.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width),
                row, row_bytes);
}

}  // namespace platform::host
