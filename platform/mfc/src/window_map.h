// Which object owns which window: filled by CWnd::CreateEx, emptied when the
// window or the object goes.
#pragma once

#include <afxwin.h>

namespace platform::mfc {

CWnd* find_window_object(HWND hWnd);
void add_window_object(HWND hWnd, CWnd* pWnd);
void remove_window_object(HWND hWnd);

// The creation filter of hooks.h: true when CreateEx may go on.
bool creation_allowed(const CREATESTRUCTA& cs);

}  // namespace platform::mfc
