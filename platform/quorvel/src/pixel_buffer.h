// SPDX-License-Identifier: MIT
// A surface's pixel memory: sized with checked arithmetic, counted against
// the device's memory limit, pitch a multiple of 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/quorvel/row_kernels.h"
#include "platform/result.h"

namespace platform::quorvel::detail {

inline constexpr std::uint32_t kMaxSurfaceSide = 16384;

struct Layout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t pitch = 0;
  std::size_t bytes = 0;
};
// Null when the size is out of range or does not fit the address space.
Result<Layout> layout_for(std::uint32_t width, std::uint32_t height, PixelFormat format);

class PixelBuffer {
 public:
  PixelBuffer() = default;
  ~PixelBuffer();
  PixelBuffer(PixelBuffer&& other) noexcept;
  PixelBuffer& operator=(PixelBuffer&& other) noexcept;
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;

  // Zero-filled memory for the layout; empty (and false) when none is left.
  static bool allocate(const Layout& layout, PixelBuffer& out);

  bool empty() const { return data_ == nullptr; }
  std::uint8_t* data() const { return data_.get(); }
  std::uint8_t* row(std::size_t y) const { return data_.get() + y * layout_.pitch; }
  const Layout& layout() const { return layout_; }

  // Memory given back after a loss: its contents are undefined, and filled
  // with a pattern so that a picture which was not redrawn shows.
  void fill_garbage();
  void reset();

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  Layout layout_;
};

}  // namespace platform::quorvel::detail
