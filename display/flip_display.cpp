// SPDX-License-Identifier: MIT
#include "display/flip_display.h"

#include <new>

#include "display/record_sizes.h"

CFlipDisplay::CFlipDisplay()
    : m_pQuorvel(NULL), m_pPrimary(NULL), m_pBackBuffer(NULL), m_hWnd(NULL) {}

// The class's own release, whatever a derived class did with the virtual one.
CFlipDisplay::~CFlipDisplay() { CFlipDisplay::ReleaseAll(); }

HRESULT CFlipDisplay::ReleaseAll() {
  // Surfaces go before the object that made them, and the window leaves
  // exclusive mode while that object still exists.
  if (m_pBackBuffer != NULL) {
    m_pBackBuffer->Release();
    m_pBackBuffer = NULL;
  }
  if (m_pPrimary != NULL) {
    m_pPrimary->Release();
    m_pPrimary = NULL;
  }
  if (m_pQuorvel != NULL) {
    m_pQuorvel->SetCooperativeLevel(m_hWnd, QVSCL_NORMAL);
    m_pQuorvel->Release();
    m_pQuorvel = NULL;
  }
  return S_OK;
}

// A failed step keeps what the earlier ones made; ReleaseAll (the next
// opening, or the destructor) takes it away. Quorvel's own codes are not
// passed on: any failure here is E_FAIL.
HRESULT CFlipDisplay::OpenFullScreen(HWND hWnd, DWORD dwWidth, DWORD dwHeight, DWORD dwBpp) {
  ReleaseAll();

  void* pQuorvel = NULL;
  HRESULT hr = QuorvelCreateEx(NULL, &pQuorvel, IID_IQuorvel7, NULL);
  m_pQuorvel = static_cast<IQuorvel7*>(pQuorvel);
  if (FAILED(hr)) return E_FAIL;

  if (FAILED(m_pQuorvel->SetCooperativeLevel(hWnd, QVSCL_EXCLUSIVE | QVSCL_FULLSCREEN)))
    return E_FAIL;
  if (FAILED(m_pQuorvel->SetDisplayMode(dwWidth, dwHeight, dwBpp, 0, 0))) return E_FAIL;

  QVSURFACEDESC2 desc = {};
  desc.dwSize = SURFACEDESC_SIZE;
  desc.dwFlags = QVSD_CAPS | QVSD_BACKBUFFERCOUNT;
  desc.dwBackBufferCount = 1;
  desc.qvsCaps.dwCaps = QVSCAPS_PRIMARYSURFACE | QVSCAPS_FLIP | QVSCAPS_COMPLEX | QVSCAPS_3DDEVICE;
  if (FAILED(m_pQuorvel->CreateSurface(&desc, &m_pPrimary, NULL))) {
    // Whatever a failing driver left in the out-pointer is not a reference we own.
    m_pPrimary = NULL;
    return E_FAIL;
  }

  QVSCAPS2 caps = {};
  caps.dwCaps = QVSCAPS_BACKBUFFER;
  if (FAILED(m_pPrimary->GetAttachedSurface(&caps, &m_pBackBuffer))) {
    m_pBackBuffer = NULL;
    return E_FAIL;
  }
  m_pBackBuffer->AddRef();

  m_hWnd = hWnd;
  // Without a clipper the display still works in exclusive mode.
  AttachClipper();
  return S_OK;
}

HRESULT CFlipDisplay::AttachClipper() {
  IQuorvelClipper* pClipper = NULL;
  HRESULT hr = m_pQuorvel->CreateClipper(0, &pClipper, NULL);
  if (FAILED(hr)) return hr;

  pClipper->SetHWnd(0, m_hWnd);
  hr = m_pPrimary->SetClipper(pClipper);
  // The primary surface holds its own reference when it took the clipper.
  pClipper->Release();
  if (FAILED(hr)) return hr;
  return S_OK;
}

HRESULT CFlipDisplay::LoadBitmapSurface(CBitmapSurface** ppSurface, const char* pszName, int cx,
                                        int cy) {
  if (m_pQuorvel == NULL || pszName == NULL || ppSurface == NULL) return E_INVALIDARG;
  *ppSurface = NULL;

  HBITMAP hBitmap = LoadBitmapByName(pszName, cx, cy);
  if (hBitmap == NULL) return E_FAIL;

  BITMAP bm = {};
  GetObjectA(hBitmap, BITMAP_RECORD_SIZE, &bm);

  // The surface takes the loaded picture's size, so the copy below is pixel for pixel.
  QVSURFACEDESC2 desc = {};
  desc.dwSize = SURFACEDESC_SIZE;
  desc.dwFlags = QVSD_CAPS | QVSD_HEIGHT | QVSD_WIDTH;
  desc.qvsCaps.dwCaps = QVSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = static_cast<DWORD>(bm.bmWidth);
  desc.dwHeight = static_cast<DWORD>(bm.bmHeight);

  CBitmapSurface* pSurface = new (std::nothrow) CBitmapSurface;
  if (pSurface == NULL) {
    DeleteObject(hBitmap);
    return E_OUTOFMEMORY;
  }
  *ppSurface = pSurface;

  HRESULT hr = pSurface->CreateFromDesc(m_pQuorvel, &desc);
  if (FAILED(hr)) {
    pSurface->Free();
    delete pSurface;
    *ppSurface = NULL;
    DeleteObject(hBitmap);
    return hr;
  }

  // A failed copy leaves the caller an object with an empty surface, which it owns.
  hr = pSurface->CopyBitmap(hBitmap, 0, 0, 0, 0);
  DeleteObject(hBitmap);
  if (FAILED(hr)) return hr;
  return S_OK;
}
