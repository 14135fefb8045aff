// The colour a brush paints, read back from a one-pixel 32-bit target:
// exact RGB, or CLR_INVALID when GDI refuses the brush.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/win32/gdi_target.h"

namespace qv_test {

inline COLORREF PaintedColour(HBRUSH hBrush) {
  std::uint32_t pixel = 0x00FFFFFF;
  platform::gdi::Target target;
  target.top_row = reinterpret_cast<std::uint8_t*>(&pixel);
  target.stride = 4;
  target.width = 1;
  target.height = 1;
  target.bit_count = 32;
  target.red_mask = 0x00FF0000;
  target.green_mask = 0x0000FF00;
  target.blue_mask = 0x000000FF;
  const HDC hDC = platform::gdi::CreateTargetDC(target);
  if (hDC == NULL) return CLR_INVALID;
  const RECT rect = {0, 0, 1, 1};
  const bool bFilled = ::FillRect(hDC, &rect, hBrush) != 0;
  const COLORREF colour = ::GetPixel(hDC, 0, 0);
  ::DeleteDC(hDC);
  return bFilled ? colour : CLR_INVALID;
}

}  // namespace qv_test
