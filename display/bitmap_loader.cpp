// SPDX-License-Identifier: MIT
#include "display/bitmap_surface.h"

HBITMAP LoadBitmapByName(const char* pszName, int cx, int cy) {
  // A resource of the executable wins over a file of the same name.
  HANDLE hImage =
      LoadImageA(GetModuleHandleA(NULL), pszName, IMAGE_BITMAP, cx, cy, LR_CREATEDIBSECTION);
  if (hImage == NULL)
    hImage = LoadImageA(NULL, pszName, IMAGE_BITMAP, cx, cy, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  return static_cast<HBITMAP>(hImage);
}
