// SPDX-License-Identifier: MIT
#include "pixel_buffer.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

#include "accounting.h"
#include "pixel_format.h"

namespace platform::quorvel::detail {

// Sizes a surface with overflow checks, then allocates and frees its zeroed pixels while keeping a
// shared memory account in step. A Layout from layout_for goes to allocate, which reserves its
// byte count before allocating. The buffer keeps that layout, because reset gives back exactly
// layout_.bytes; moves, the destructor and reallocation all rely on this.
Result<Layout> layout_for(std::uint32_t width, std::uint32_t height, PixelFormat format) {
  if (width == 0 || height == 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
    return fail("surface side outside 1..16384");
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  const std::size_t bpp = bytes_per_pixel(format);
  if (width > (kMax - 3) / bpp) return fail("row too long");
  // Rounds the row up to a multiple of 4: 3 pixels of 2 bytes give 6 + 3 = 9, masked to 8. The
  // check above keeps the sum from wrapping.
  const std::size_t pitch = (static_cast<std::size_t>(width) * bpp + 3) & ~std::size_t{3};
  if (pitch > kMax / height) return fail("surface too large");
  return Layout{width, height, pitch, pitch * height};
}

PixelBuffer::~PixelBuffer() { reset(); }

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : data_(std::move(other.data_)), layout_(std::exchange(other.layout_, Layout{})) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
  if (this != &other) {
    reset();
    data_ = std::move(other.data_);
    // The source is left with zero bytes, matching its null data.
    layout_ = std::exchange(other.layout_, Layout{});
  }
  return *this;
}

bool PixelBuffer::allocate(const Layout& layout, PixelBuffer& out) {
  out.reset();
  if (!reserve_memory(layout.bytes)) return false;
  std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[layout.bytes]());
  if (!data) {
    release_memory(layout.bytes);
    return false;
  }
  out.data_ = std::move(data);
  out.layout_ = layout;
  return true;
}

void PixelBuffer::fill_garbage() {
  // 0xDEAD in every 16-bit word (little-endian), whatever the format.
  std::uint8_t* p = data_.get();
  for (std::size_t i = 0; i + 1 < layout_.bytes; i += 2) {
    p[i] = 0xAD;
    p[i + 1] = 0xDE;
  }
}

void PixelBuffer::reset() {
  // The layout must outlive the release, which reads its byte count; an empty buffer has nothing
  // to give back.
  if (data_) {
    data_.reset();
    release_memory(layout_.bytes);
  }
  layout_ = Layout{};
}

}  // namespace platform::quorvel::detail
