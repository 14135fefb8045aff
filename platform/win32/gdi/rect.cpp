// SPDX-License-Identifier: MIT
#include <windows.h>

// Stores the four edges as given, without ordering them; a null rectangle gives FALSE.
BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (lprc == nullptr) return FALSE;
  lprc->left = xLeft;
  lprc->top = yTop;
  lprc->right = xRight;
  lprc->bottom = yBottom;
  return TRUE;
}
