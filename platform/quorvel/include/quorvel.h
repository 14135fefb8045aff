// SPDX-License-Identifier: MIT
// Quorvel 7: the COM-style 2D display interface. Interfaces are abstract
// classes; QuorvelCreateEx asks the driver registry for an implementation
// (the software device unless a test installed another).
#pragma once

#include <windows.h>

// ---------------------------------------------------------------------------
// COM basics.
typedef struct _GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
} GUID;
typedef GUID IID;
typedef const IID& REFIID;
typedef const GUID& REFGUID;

// Compares the cheap scalar fields first and walks Data4 only when they agree. All 16 bytes have
// to match, so IDs that differ in the last byte alone are still different interfaces.
inline bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}

// The order of the virtual methods is the binary contract: derived interfaces add their slots
// after these three, so moving or inserting a method breaks callers built against the old order.
// In the software device a successful QueryInterface adds a reference that the caller must
// release, and Release answers the count left, 0 once the object is gone.
struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  // Objects end through Release, never through delete on the interface.
  ~IUnknown() = default;
};

extern const IID IID_IUnknown;
extern const IID IID_IQuorvel7;
extern const IID IID_IQuorvelSurface7;
extern const IID IID_IQuorvelClipper;
// The software device, chosen by QuorvelCreateEx whatever driver is installed.
extern const GUID QVGUID_SOFTWAREDEVICE;

// ---------------------------------------------------------------------------
// Structures. QVSURFACEDESC2 is 124 bytes on 32-bit Windows; that value is the
// one callers put in dwSize, and the device accepts it (and sizeof here).
typedef struct _QVCOLORKEY {
  // The row kernels take both ends as part of the key, so equal low and high values key out
  // exactly one colour.
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
} QVCOLORKEY, *LPQVCOLORKEY;

// The masks say which bits of a pixel belong to each colour. A 565 format, for example, has a bit
// count of 16 and the masks F800, 07E0 and 001F.
typedef struct _QVPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
} QVPIXELFORMAT, *LPQVPIXELFORMAT;

typedef struct _QVSCAPS2 {
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCaps3;
  DWORD dwCaps4;
} QVSCAPS2, *LPQVSCAPS2;

typedef struct _QVSURFACEDESC2 {
  // The caller fills this in before the call, even for a structure that is only written to:
  // GetDisplayMode refuses a size it does not accept and hands the same value back.
  DWORD dwSize;
  // QVSD_ bits naming the fields that carry a value; a field whose bit is clear is not to be
  // relied on.
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  // Bytes from the start of one row to the start of the next. Step through rows with this and not
  // with width times pixel size, as rows may be padded.
  LONG lPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  // The one member whose size depends on the build. With 8-byte pointers it moves from offset 36
  // to 40 and the whole structure grows from 124 to 136 bytes, which is why two sizes are in play.
  LPVOID lpSurface;
  QVCOLORKEY qvckCKDestOverlay;
  QVCOLORKEY qvckCKDestBlt;
  QVCOLORKEY qvckCKSrcOverlay;
  QVCOLORKEY qvckCKSrcBlt;
  QVPIXELFORMAT qvpfPixelFormat;
  QVSCAPS2 qvsCaps;
  DWORD dwTextureStage;
} QVSURFACEDESC2, *LPQVSURFACEDESC2;

// The size of QVSURFACEDESC2 with 32-bit pointers.
#define QVSURFACEDESC2_DOCUMENTED_SIZE 124u
// None of these parts holds a pointer, so their sizes hold for every build. They make up the
// documented size: 36 bytes before lpSurface, 4 for the pointer, 32 for four colour keys, 32 for
// the pixel format, 16 for the caps and 4 for the last field give 124.
static_assert(sizeof(QVCOLORKEY) == 8 && sizeof(QVPIXELFORMAT) == 32 && sizeof(QVSCAPS2) == 16);

// ---------------------------------------------------------------------------
// Flags.
#define QVSCL_FULLSCREEN 0x00000001u
#define QVSCL_ALLOWREBOOT 0x00000002u
#define QVSCL_NOWINDOWCHANGES 0x00000004u
#define QVSCL_NORMAL 0x00000008u
// The software device notes a refused cooperative level only when this bit was in the request.
#define QVSCL_EXCLUSIVE 0x00000010u

// Single bits, joined with OR in dwFlags. GetDisplayMode, for example, answers 0x4100E: height 2,
// width 4, pitch 8, pixel format 0x1000 and refresh rate 0x40000.
#define QVSD_CAPS 0x00000001u
#define QVSD_HEIGHT 0x00000002u
#define QVSD_WIDTH 0x00000004u
#define QVSD_PITCH 0x00000008u
#define QVSD_BACKBUFFERCOUNT 0x00000020u
#define QVSD_LPSURFACE 0x00000800u
#define QVSD_PIXELFORMAT 0x00001000u
#define QVSD_CKSRCBLT 0x00010000u
#define QVSD_REFRESHRATE 0x00040000u

#define QVSCAPS_BACKBUFFER 0x00000004u
#define QVSCAPS_COMPLEX 0x00000008u
#define QVSCAPS_FLIP 0x00000010u
#define QVSCAPS_FRONTBUFFER 0x00000020u
#define QVSCAPS_OFFSCREENPLAIN 0x00000040u
#define QVSCAPS_PRIMARYSURFACE 0x00000200u
#define QVSCAPS_SYSTEMMEMORY 0x00000800u
#define QVSCAPS_3DDEVICE 0x00002000u
#define QVSCAPS_VIDEOMEMORY 0x00004000u

#define QVPF_ALPHAPIXELS 0x00000001u
#define QVPF_FOURCC 0x00000004u
#define QVPF_PALETTEINDEXED8 0x00000020u
#define QVPF_RGB 0x00000040u

#define QVCKEY_DESTBLT 0x00000002u
#define QVCKEY_SRCBLT 0x00000008u

// Zero, so it cannot be tested with a bit mask: it means that neither colour key bit is set.
#define QVBLTFAST_NOCOLORKEY 0x00000000u
#define QVBLTFAST_SRCCOLORKEY 0x00000001u
#define QVBLTFAST_DESTCOLORKEY 0x00000002u
#define QVBLTFAST_WAIT 0x00000010u

#define QVFLIP_WAIT 0x00000001u

#define QVLOCK_WAIT 0x00000001u

// ---------------------------------------------------------------------------
// Results. The first two are fixed by callers that compare against them; the
// rest are this device's own, one code each.
#define QV_OK S_OK
// The literal does not fit a signed 32-bit value, so the cast turns it into a negative HRESULT,
// which is what FAILED looks for. Every cast code below works the same way.
#define QVERR_SURFACELOST static_cast<HRESULT>(0x887601C2u)
#define QVERR_WASSTILLDRAWING static_cast<HRESULT>(0x8876021Cu)
// An alias of a system code, like the generic, unsupported and out-of-memory results: a switch
// that lists both names for one value does not compile.
#define QVERR_INVALIDPARAMS E_INVALIDARG
#define QVERR_GENERIC E_FAIL
#define QVERR_UNSUPPORTED E_NOTIMPL
#define QVERR_INVALIDOBJECT static_cast<HRESULT>(0x88760082u)
#define QVERR_INVALIDCAPS static_cast<HRESULT>(0x88760064u)
#define QVERR_INVALIDPIXELFORMAT static_cast<HRESULT>(0x88760091u)
#define QVERR_INVALIDRECT static_cast<HRESULT>(0x88760096u)
#define QVERR_INVALIDMODE static_cast<HRESULT>(0x88760078u)
#define QVERR_WRONGMODE static_cast<HRESULT>(0x88760250u)
#define QVERR_NOEXCLUSIVEMODE static_cast<HRESULT>(0x887601E1u)
#define QVERR_EXCLUSIVEMODEALREADYSET static_cast<HRESULT>(0x88760245u)
#define QVERR_HWNDALREADYSET static_cast<HRESULT>(0x88760246u)
#define QVERR_NOHWND static_cast<HRESULT>(0x887601F5u)
#define QVERR_NOCOLORKEY static_cast<HRESULT>(0x887600D7u)
#define QVERR_NOTFLIPPABLE static_cast<HRESULT>(0x887601D6u)
#define QVERR_NOTFOUND static_cast<HRESULT>(0x887600FFu)
#define QVERR_NOTLOCKED static_cast<HRESULT>(0x887601E8u)
#define QVERR_SURFACEBUSY static_cast<HRESULT>(0x887601B8u)
#define QVERR_CANTCREATEDC static_cast<HRESULT>(0x88760241u)
#define QVERR_DCALREADYCREATED static_cast<HRESULT>(0x8876026Cu)
#define QVERR_NODC static_cast<HRESULT>(0x887601EBu)
#define QVERR_OUTOFMEMORY E_OUTOFMEMORY
#define QVERR_NOTINITIALIZED static_cast<HRESULT>(0x887601F6u)
#define QVERR_NOCLIPPERATTACHED static_cast<HRESULT>(0x887600CDu)
#define QVERR_PRIMARYSURFACEALREADYEXISTS static_cast<HRESULT>(0x88760234u)
#define QVERR_INVALIDDRIVERGUID static_cast<HRESULT>(0x88760232u)
// An outer object was given: no Quorvel object can be aggregated.
#define QVERR_NOAGGREGATION static_cast<HRESULT>(0x80040110u)

// ---------------------------------------------------------------------------
// Interfaces.
struct IQuorvelClipper;
struct IQuorvelSurface7;

struct IQuorvelClipper : IUnknown {
  // The software device accepts no flags and refuses a handle that is not a valid window; a null
  // handle takes the recorded window away.
  virtual HRESULT STDMETHODCALLTYPE SetHWnd(DWORD dwFlags, HWND hWnd) = 0;
  // With no window set, the software device writes null and answers QVERR_NOHWND, so the result
  // tells the two cases apart.
  virtual HRESULT STDMETHODCALLTYPE GetHWnd(HWND* lphWnd) = 0;

 protected:
  // Repeated in each interface because a destructor left implicit here would be public again, and
  // delete through this type would compile.
  ~IQuorvelClipper() = default;
};

struct IQuorvelSurface7 : IUnknown {
  // There is no destination size to pass: dwX and dwY place the top left corner and the source
  // rectangle alone gives the extent, so nothing is stretched.
  virtual HRESULT STDMETHODCALLTYPE BltFast(DWORD dwX, DWORD dwY, IQuorvelSurface7* lpSrcSurface,
                                            LPRECT lpSrcRect, DWORD dwTrans) = 0;
  virtual HRESULT STDMETHODCALLTYPE Flip(IQuorvelSurface7* lpTargetOverride, DWORD dwFlags) = 0;
  // Answers the chain's own pointer without adding a reference: it stays
  // valid while the primary surface lives. AddRef it to hold it.
  virtual HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPQVSCAPS2 lpCaps,
                                                       IQuorvelSurface7** lplpAttached) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetClipper(IQuorvelClipper** lplpClipper) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetColorKey(DWORD dwFlags, LPQVCOLORKEY lpColorKey) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDC(HDC* lphDC) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPQVSURFACEDESC2 lpDesc) = 0;
  // Answers an HRESULT, not a truth value: QV_OK is 0, so a plain if on the result is taken when
  // the surface is not usable.
  virtual HRESULT STDMETHODCALLTYPE IsLost() = 0;
  virtual HRESULT STDMETHODCALLTYPE Lock(LPRECT lpDestRect, LPQVSURFACEDESC2 lpDesc, DWORD dwFlags,
                                         HANDLE hEvent) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReleaseDC(HDC hDC) = 0;
  virtual HRESULT STDMETHODCALLTYPE Restore() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetClipper(IQuorvelClipper* lpClipper) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetColorKey(DWORD dwFlags, LPQVCOLORKEY lpColorKey) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unlock(LPRECT lpRect) = 0;

 protected:
  ~IQuorvelSurface7() = default;
};

struct IQuorvel7 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateClipper(DWORD dwFlags, IQuorvelClipper** lplpClipper,
                                                  IUnknown* pUnkOuter) = 0;
  // The software device sets the output to null before its other checks, so a refused description
  // does not leave an old pointer behind.
  virtual HRESULT STDMETHODCALLTYPE CreateSurface(LPQVSURFACEDESC2 lpDesc,
                                                  IQuorvelSurface7** lplpSurface,
                                                  IUnknown* pUnkOuter) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDisplayMode(LPQVSURFACEDESC2 lpDesc) = 0;
  virtual HRESULT STDMETHODCALLTYPE RestoreAllSurfaces() = 0;
  virtual HRESULT STDMETHODCALLTYPE RestoreDisplayMode() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hWnd, DWORD dwFlags) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP,
                                                   DWORD dwRefreshRate, DWORD dwFlags) = 0;
  virtual HRESULT STDMETHODCALLTYPE TestCooperativeLevel() = 0;

 protected:
  ~IQuorvel7() = default;
};

// lpGUID null selects the default driver; iid must be IID_IQuorvel7.
HRESULT WINAPI QuorvelCreateEx(GUID* lpGUID, LPVOID* lplpQV, REFIID iid, IUnknown* pUnkOuter);
