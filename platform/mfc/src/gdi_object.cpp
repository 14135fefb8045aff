// SPDX-License-Identifier: MIT
#include <afxwin.h>

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (hObject == NULL || m_hObject != NULL) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ hObject = m_hObject;
  m_hObject = NULL;
  return hObject;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == NULL) return FALSE;
  return ::DeleteObject(Detach());
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
  // Refused before creating, so that a held brush never makes a new one leak.
  if (m_hObject != NULL) return FALSE;
  return Attach(::CreateSolidBrush(crColor));
}
