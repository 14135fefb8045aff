// SPDX-License-Identifier: MIT
// Device contexts, selection and deletion, brushes, the stretching mode.
#include <windows.h>

#include "objects.h"
#include "pixel_format.h"
#include "platform/win32/gdi_target.h"

using namespace platform::gdi::detail;

namespace {
bool& compatible_dc_refused() {
  static bool refused = false;
  return refused;
}
}  // namespace

HDC WINAPI CreateCompatibleDC(HDC hdc) {
  if (compatible_dc_refused()) return nullptr;
  // Any reference DC is the screen's kind here; it only has to be real.
  if (hdc != nullptr && find_device_context(hdc) == nullptr) return nullptr;
  DeviceContext dc;
  dc.memory = true;
  dc.bitmap = stock_bitmap();
  return add_device_context(dc);
}

namespace platform::gdi {

HDC CreateTargetDC(const Target& target) {
  if (!is_valid(target)) return nullptr;
  DeviceContext dc;
  dc.memory = false;
  dc.target = target;
  return add_device_context(dc);
}

LiveObjects live_objects() { return count_live(); }

void set_compatible_dc_refused(bool refused) { compatible_dc_refused() = refused; }

}  // namespace platform::gdi

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  DeviceContext* dc = find_device_context(hdc);
  Bitmap* bitmap = find_bitmap(h);
  // Only bitmaps are selected, and only into memory DCs: a target DC's
  // memory is fixed by whoever made it.
  if (dc == nullptr || bitmap == nullptr || !dc->memory) return nullptr;
  const HBITMAP wanted = static_cast<HBITMAP>(h);
  if (dc->bitmap == wanted) return h;
  // A bitmap draws through one DC at a time; the stock bitmap is shared.
  if (bitmap->dib_section && bitmap->selected_into != nullptr) return nullptr;
  const HBITMAP previous = dc->bitmap;
  if (Bitmap* old = find_bitmap(previous)) old->selected_into = nullptr;
  dc->bitmap = wanted;
  if (bitmap->dib_section) bitmap->selected_into = hdc;
  return previous;
}

BOOL WINAPI DeleteDC(HDC hdc) {
  DeviceContext* dc = find_device_context(hdc);
  if (dc == nullptr) return FALSE;
  // The selected bitmap stays alive and is free to be selected again.
  if (Bitmap* bitmap = find_bitmap(dc->bitmap)) {
    if (bitmap->selected_into == hdc) bitmap->selected_into = nullptr;
  }
  return remove(hdc) ? TRUE : FALSE;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  // Deleting a stock object does nothing and is no error.
  if (ho != nullptr && ho == stock_bitmap()) return TRUE;
  if (const Bitmap* bitmap = find_bitmap(ho)) {
    if (bitmap->selected_into != nullptr) return FALSE;
    return remove(ho) ? TRUE : FALSE;
  }
  if (find_brush(ho) != nullptr) return remove(ho) ? TRUE : FALSE;
  return FALSE;  // device contexts go with DeleteDC; unknown handles are refused
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  Brush brush;
  brush.color = color & 0x00FFFFFF;
  return add_brush(brush);
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  DeviceContext* dc = find_device_context(hdc);
  if (dc == nullptr || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int previous = dc->stretch_mode;
  dc->stretch_mode = mode;
  return previous;
}

int WINAPI GetStretchBltMode(HDC hdc) {
  const DeviceContext* dc = find_device_context(hdc);
  return dc == nullptr ? 0 : dc->stretch_mode;
}
