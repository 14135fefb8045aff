// SPDX-License-Identifier: MIT
// Which object owns which window: filled by CWnd::CreateEx, emptied when the
// window or the object goes.
#pragma once

#include <afxwin.h>

namespace platform::mfc {

CWnd* find_window_object(HWND hWnd);
void add_window_object(HWND hWnd, CWnd* pWnd);
void remove_window_object(HWND hWnd);

}  // namespace platform::mfc
