// SPDX-License-Identifier: MIT
// The colour a brush paints, read back from a one-pixel 32-bit target:
// exact RGB, or CLR_INVALID when GDI refuses the brush.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/win32/gdi_target.h"
#include "tests/support/gdi_targets.h"

namespace qv_test {

inline COLORREF PaintedColour(HBRUSH hBrush) {
  std::uint32_t pixel = 0x00FFFFFF;
  const HDC hDC = platform::gdi::CreateTargetDC(Xrgb8888Target(&pixel, 1, 1, 4));
  if (hDC == NULL) return CLR_INVALID;
  const RECT rect = {0, 0, 1, 1};
  const bool bFilled = ::FillRect(hDC, &rect, hBrush) != 0;
  const COLORREF colour = ::GetPixel(hDC, 0, 0);
  ::DeleteDC(hDC);
  return bFilled ? colour : CLR_INVALID;
}

}  // namespace qv_test
