// SPDX-License-Identifier: MIT
#include "display/bitmap_surface.h"

#include "display/record_sizes.h"

CBitmapSurface::CBitmapSurface() : m_pSurface(NULL), m_bKeyed(0) {}

void CBitmapSurface::Free() {
  if (m_pSurface != NULL) {
    m_pSurface->Release();
    m_pSurface = NULL;
  }
}

HRESULT CBitmapSurface::CreateFromDesc(IQuorvel7* pQuorvel, const QVSURFACEDESC2* pDesc) {
  // CreateSurface may write to the description it is given; the caller's stays as it was.
  QVSURFACEDESC2 desc = *pDesc;
  HRESULT hr = pQuorvel->CreateSurface(&desc, &m_pSurface, NULL);
  if (FAILED(hr)) {
    // Whatever a failing driver left in the out-pointer is not a reference we own.
    m_pSurface = NULL;
    return hr;
  }
  return S_OK;
}

HRESULT CBitmapSurface::CopyBitmap(HBITMAP hBitmap, int x, int y, int cx, int cy) {
  if (hBitmap == NULL || m_pSurface == NULL) return E_INVALIDARG;

  // The memory may have been lost since the last copy; restoring a live surface is harmless.
  HRESULT hr = m_pSurface->Restore();
  if (FAILED(hr)) return hr;

  // Cleared first, so that a failed call leaves zeros rather than stack contents.
  QVSURFACEDESC2 desc = {};
  desc.dwSize = SURFACEDESC_SIZE;
  m_pSurface->GetSurfaceDesc(&desc);
  if (desc.qvpfPixelFormat.dwFlags == QVPF_FOURCC) return E_NOTIMPL;

  HDC hdcImage = CreateCompatibleDC(NULL);
  if (hdcImage == NULL) return E_FAIL;
  SelectObject(hdcImage, hBitmap);

  BITMAP bm = {};
  GetObjectA(hBitmap, BITMAP_RECORD_SIZE, &bm);
  if (cx == 0) cx = bm.bmWidth;
  if (cy == 0) cy = bm.bmHeight;

  HDC hdcSurface = NULL;
  hr = m_pSurface->GetDC(&hdcSurface);
  if (FAILED(hr)) {
    DeleteDC(hdcImage);
    return hr;
  }
  StretchBlt(hdcSurface, 0, 0, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight),
             hdcImage, x, y, cx, cy, SRCCOPY);
  hr = m_pSurface->ReleaseDC(hdcSurface);
  // The bitmap is still selected; deleting the context lets go of it.
  DeleteDC(hdcImage);
  if (FAILED(hr)) return hr;
  return S_OK;
}

HRESULT CBitmapSurface::CopyBitmapFile(const char* pszName, int cx, int cy) {
  if (m_pSurface == NULL || pszName == NULL) return E_INVALIDARG;

  HBITMAP hBitmap = LoadBitmapByName(pszName, cx, cy);
  if (hBitmap == NULL) return E_FAIL;

  HRESULT hr = CopyBitmap(hBitmap, 0, 0, 0, 0);
  DeleteObject(hBitmap);
  if (FAILED(hr)) return hr;
  return S_OK;
}
