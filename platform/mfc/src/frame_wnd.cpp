// SPDX-License-Identifier: MIT
#include <afxwin.h>

// Chains an empty message map to CWnd's; the object deletes itself in PostNcDestroy, so it must
// come from new.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
END_MESSAGE_MAP()

void CFrameWnd::PostNcDestroy() { delete this; }
