// SPDX-License-Identifier: MIT
// What a CreateSurface description asks for, checked field by field before
// anything is made. Each kind of mistake has its own result.
#pragma once

#include <quorvel.h>

#include <cstdint>

#include "platform/quorvel/row_kernels.h"

namespace platform::quorvel::detail {

struct SurfaceRequest {
  enum class Kind { Primary, Offscreen };
  Kind kind = Kind::Offscreen;
  std::uint32_t width = 0;  // offscreen only; a primary takes the mode's size
  std::uint32_t height = 0;
  bool three_d = false;
  bool has_key = false;
  QVCOLORKEY key{};
};

inline bool valid_desc_size(DWORD size) {
  return size == QVSURFACEDESC2_DOCUMENTED_SIZE || size == sizeof(QVSURFACEDESC2);
}

// QV_OK and `out` filled, or the reason the description cannot be served.
// `format` is the one offscreen surfaces get (the display mode's).
HRESULT parse_surface_request(const QVSURFACEDESC2& desc, PixelFormat format, SurfaceRequest& out);

}  // namespace platform::quorvel::detail
