// SPDX-License-Identifier: MIT
// The Win32 surface the program is written against: types with their 32-bit
// Windows widths, the macros and constants in use, and the KERNEL32, GDI32 and
// USER32 functions that the stand-in provides.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Calling conventions have no meaning on this target.
#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE

#ifndef NULL
// <cstddef>, included above, already defines NULL, so the guard keeps the library's definition and
// this one takes effect only where none exists.
#define NULL 0
#endif
#define TRUE 1
#define FALSE 0

// ---------------------------------------------------------------------------
// Scalar types.
typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
// Fixed at 32 bits rather than spelled unsigned long, which is 64 bits on 64-bit Linux. The header
// sizes asserted further down depend on this width.
typedef std::uint32_t DWORD;
typedef std::uint32_t UINT;
typedef std::int32_t INT;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef std::int16_t SHORT;
typedef std::uint16_t USHORT;
// An integer rather than bool, so a true result may be a nonzero value other than TRUE. Test it
// against zero, not with == TRUE.
typedef std::int32_t BOOL;
typedef char CHAR;
// Signed on purpose: SUCCEEDED and FAILED look at nothing but the sign.
typedef std::int32_t HRESULT;
typedef DWORD COLORREF;
typedef WORD ATOM;

// The _PTR types follow the host's pointer width, so with 64-bit pointers they are twice as wide
// as DWORD and LONG. A pointer or handle stored in an integer has to go through one of these,
// because a DWORD would drop its upper half.
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::intptr_t LONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;

// Handles are distinct opaque pointer types, so that one kind cannot be passed
// where another is expected.
typedef void* HANDLE;
// DECLARE_HANDLE(HWND) expands to a struct HWND__ and a typedef HWND that points to it. The last
// line has no semicolon because the use supplies it.
#define DECLARE_HANDLE(name) \
  struct name##__ {          \
    int unused;              \
  };                         \
  typedef struct name##__* name
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HRSRC);
DECLARE_HANDLE(HACCEL);
typedef HINSTANCE HMODULE;
// Cursors and icons share one handle type, so the compiler cannot tell them apart. Code that
// accepts just one of the two has to check at run time.
typedef HICON HCURSOR;
// As a void pointer it accepts the typed GDI handles without a cast, but not the reverse: what
// SelectObject returns must be cast back to HBITMAP or HBRUSH before it is used as one.
typedef HANDLE HGDIOBJ;
typedef HANDLE HGLOBAL;

// ---------------------------------------------------------------------------
// Results.
#define S_OK static_cast<HRESULT>(0)
#define S_FALSE static_cast<HRESULT>(1)
// The error codes are unsigned literals with the top bit set, and the cast turns them negative.
// E_FAIL, 0x80004005, becomes -2147467259, which FAILED reports as true, whereas S_FALSE is 1 and
// still counts as success.
#define E_NOTIMPL static_cast<HRESULT>(0x80004001u)
#define E_NOINTERFACE static_cast<HRESULT>(0x80004002u)
#define E_POINTER static_cast<HRESULT>(0x80004003u)
#define E_FAIL static_cast<HRESULT>(0x80004005u)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000Eu)
#define E_INVALIDARG static_cast<HRESULT>(0x80070057u)
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

// ---------------------------------------------------------------------------
// Word and colour macros.
#define LOWORD(l) static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff)
#define HIWORD(l) static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff)
#define LOBYTE(w) static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff)
// The high half is widened to DWORD before the shift, since a WORD would promote to int and a set
// top bit would land in the sign. MAKELONG(0x1234, 0x8000) gives the bits 0x80001234, a negative
// LONG.
#define MAKELONG(a, b) \
  static_cast<LONG>(static_cast<WORD>(a) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16))
// The step through DWORD stops sign extension when the parameter is 64 bits wide. Without it
// MAKELONG(0, 0x8000) would widen to 0xFFFFFFFF80000000 instead of 0x80000000.
#define MAKEWPARAM(l, h) static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h)))
#define MAKELPARAM(l, h) static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h)))

// Red sits in the lowest byte, so RGB(255, 128, 0) is 0x000080FF. Arguments are cut to a byte
// rather than clamped, so 256 becomes 0.
#define RGB(r, g, b)                                                                             \
  static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<DWORD>(static_cast<BYTE>(g)) << 8) | \
                        (static_cast<DWORD>(static_cast<BYTE>(b)) << 16))
#define GetRValue(c) static_cast<BYTE>((c)&0xff)
#define GetGValue(c) static_cast<BYTE>(((c) >> 8) & 0xff)
#define GetBValue(c) static_cast<BYTE>(((c) >> 16) & 0xff)
// RGB leaves the top byte zero, so a colour built with it can never equal this value, not even
// white, 0x00FFFFFF.
#define CLR_INVALID static_cast<COLORREF>(0xFFFFFFFFu)

// The id itself becomes the pointer value, so the result must not be read as a string. The WORD
// cast keeps 16 bits, which makes 65537 the same id as 1. Because of the reinterpret_cast, the
// constants built on this macro cannot be case labels or constexpr values.
#define MAKEINTRESOURCEA(i) reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i)))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
// A null pointer also passes this test, as its upper bits are zero. Code for which null means
// something else has to check for it first.
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

#define MAX_PATH 260

// ---------------------------------------------------------------------------
// Geometry and messages.
typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *LPSIZE;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *LPMSG;

// ---------------------------------------------------------------------------
// Bitmaps. Layouts follow the file format where one exists, so the structures
// below are byte-exact (no padding) except BITMAP and DIBSECTION, which carry
// a pointer; BITMAP keeps its pointer last so that the documented 24-byte
// size fills every other field.
typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  // With 8-byte pointers this field starts at offset 24, after 20 bytes of fields and 4 of
  // padding, and the structure takes 32 bytes.
  LPVOID bmBits;
} BITMAP, *LPBITMAP;

#pragma pack(push, 2)
// Two-byte packing puts bfSize at offset 2, right behind bfType, for a total of 14 bytes. Natural
// alignment would move it to offset 4, make the structure 16 bytes and misread the file's header.
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
} BITMAPFILEHEADER;
#pragma pack(pop)

typedef struct tagBITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
} BITMAPCOREHEADER;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // The sign carries the row order: positive means the bottom row is stored first, negative means
  // the top row is. Take the absolute value before using it as a row count.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

// Blue comes first here, while a COLORREF has red in its lowest byte. Convert between the two by
// channel; copying the four bytes swaps red and blue.
typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagRGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
} RGBTRIPLE;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Declared with one entry but used as the start of a longer table. Room for 256 colours is 40 +
  // 256 * 4 = 1064 bytes, not sizeof(BITMAPINFO), which is 44.
  RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

typedef struct tagDIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
} DIBSECTION;

// These stop the build if a field width or the packing changes, instead of letting later fields of
// a file header shift unnoticed.
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(BITMAPCOREHEADER) == 12);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(RGBQUAD) == 4);
// bmBitsPixel starts at 18 and ends at 20, so a copy limited to 24 bytes still includes the
// dimensions and depth whatever the host's pointer size.
static_assert(offsetof(BITMAP, bmBitsPixel) + sizeof(WORD) <= 24);

#define BI_RGB 0u
#define BI_RLE8 1u
#define BI_RLE4 2u
#define BI_BITFIELDS 3u
#define BI_JPEG 4u
#define BI_PNG 5u
#define DIB_RGB_COLORS 0u

#define SRCCOPY static_cast<DWORD>(0x00CC0020u)
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

#define IMAGE_BITMAP 0u
#define IMAGE_ICON 1u
#define IMAGE_CURSOR 2u
#define LR_DEFAULTCOLOR 0x0000u
#define LR_LOADFROMFILE 0x0010u
#define LR_CREATEDIBSECTION 0x2000u
#define LR_DEFAULTSIZE 0x0040u
#define LR_SHARED 0x8000u

// ---------------------------------------------------------------------------
// Resources.
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
// The resource name is a block number, not a string id. String 37 is in block 37 / 16 + 1 = 3, at
// position 37 % 16 = 5, reached by stepping over the five length-prefixed strings before it.
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
// The same number as IDI_APPLICATION. Nothing in the value or its type says which is meant; the
// loader it is passed to, LoadCursorA or LoadIconA, decides.
#define IDC_ARROW MAKEINTRESOURCE(32512)

// ---------------------------------------------------------------------------
// Windows.
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagWNDCLASSEXA {
  // Tells the callee which layout the caller was built with. The twelve fields take 4 bytes apiece
  // on 32-bit Windows, 48 in total, but 80 bytes where pointers are 8 bytes wide.
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // Either a real brush or a small integer standing for a system colour, such as 6 for
  // COLOR_WINDOW. Check which it is before treating it as a GDI object.
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
} WNDCLASSEXA;

// The documented size of WNDCLASSEXA on 32-bit Windows; RegisterClassExA
// accepts it as well as sizeof(WNDCLASSEXA).
#define WNDCLASSEXA_DOCUMENTED_SIZE 48u

typedef struct tagCREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  // Height precedes width and y precedes x, the reverse of CreateWindowExA's parameters. An
  // initialiser written in parameter order would compile and swap them.
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;

typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_DBLCLKS 0x0008u
#define CS_OWNDC 0x0020u

#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_MAXIMIZE 0x01000000u
// Contains the WS_BORDER bit, so a nonzero AND does not prove a caption. Compare (style &
// WS_CAPTION) with WS_CAPTION itself.
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_TOPMOST 0x00000008u
#define CW_USEDEFAULT static_cast<int>(0x80000000u)

// System colours; a class brush may name one as (HBRUSH)(COLOR_x + 1).
#define COLOR_BACKGROUND 1
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNFACE 15

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
// Equal to SW_SHOWNORMAL, so a switch cannot have a case for both.
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_USERDATA (-21)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HICONSM (-34)
#define GCLP_WNDPROC (-24)

// Messages.
#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_MOVE 0x0003u
#define WM_SIZE 0x0005u
#define WM_ACTIVATE 0x0006u
#define WM_SETFOCUS 0x0007u
#define WM_KILLFOCUS 0x0008u
#define WM_ENABLE 0x000Au
#define WM_SETTEXT 0x000Cu
#define WM_GETTEXT 0x000Du
#define WM_PAINT 0x000Fu
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_ERASEBKGND 0x0014u
#define WM_SHOWWINDOW 0x0018u
#define WM_ACTIVATEAPP 0x001Cu
#define WM_SETCURSOR 0x0020u
#define WM_MOUSEACTIVATE 0x0021u
#define WM_GETMINMAXINFO 0x0024u
#define WM_WINDOWPOSCHANGING 0x0046u
#define WM_WINDOWPOSCHANGED 0x0047u
#define WM_NCCREATE 0x0081u
#define WM_NCDESTROY 0x0082u
#define WM_NCCALCSIZE 0x0083u
#define WM_NCHITTEST 0x0084u
#define WM_NCPAINT 0x0085u
#define WM_NCACTIVATE 0x0086u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_CHAR 0x0102u
#define WM_SYSKEYDOWN 0x0104u
#define WM_SYSKEYUP 0x0105u
#define WM_SYSCHAR 0x0106u
#define WM_COMMAND 0x0111u
#define WM_SYSCOMMAND 0x0112u
#define WM_TIMER 0x0113u
#define WM_MOUSEMOVE 0x0200u
#define WM_LBUTTONDOWN 0x0201u
#define WM_LBUTTONUP 0x0202u
#define WM_RBUTTONDOWN 0x0204u
#define WM_RBUTTONUP 0x0205u
#define WM_USER 0x0400u

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1

// The SC_ values leave the low four bits clear because WM_SYSCOMMAND may use those bits of wParam
// internally. Mask with 0xFFF0 before comparing: 0xF063 becomes SC_CLOSE.
#define SC_MINIMIZE 0xF020u
#define SC_CLOSE 0xF060u
#define SC_RESTORE 0xF120u
#define SC_KEYMENU 0xF100u

#define HTCLIENT 1

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_F4 0x73

// lParam bit 29 of a key message: the Alt key was held.
#define KF_ALTDOWN_LPARAM (1u << 29)

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

// ---------------------------------------------------------------------------
// KERNEL32.
HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
// Returns the length without the terminator, or nSize when the path was cut. With nSize 260, a
// 259-character path returns 259, while a 300-character one is cut to 259, returns 260 and records
// a start-up failure. A foreign module, null buffer or zero size returns 0.
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
DWORD WINAPI GetTickCount(void);
void WINAPI Sleep(DWORD dwMilliseconds);
// First step of a chain: its result goes to LoadResource, whose result goes to LockResource for
// the bytes, while SizeofResource gives their count. Name comes before type, and as both are
// LPCSTR a swapped pair still compiles.
HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID WINAPI LockResource(HGLOBAL hResData);
DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);

// ---------------------------------------------------------------------------
// GDI32.
int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv);
HDC WINAPI CreateCompatibleDC(HDC hdc);
// Returns the object that was selected before. Keep it and select it back before deleting the new
// object or the device context.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
BOOL WINAPI DeleteDC(HDC hdc);
BOOL WINAPI DeleteObject(HGDIOBJ ho);
// A negative width or height mirrors that axis. Source and destination extents both negative on
// one axis cancel out.
BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                       int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
// The pixel memory returned through ppvBits belongs to the bitmap, so the pointer is dead once
// DeleteObject has destroyed it.
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                HANDLE hSection, DWORD offset);
int WINAPI SetStretchBltMode(HDC hdc, int mode);
int WINAPI GetStretchBltMode(HDC hdc);
int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);

// ---------------------------------------------------------------------------
// USER32.
HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);
BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx);
BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);
BOOL WINAPI GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpszClass, WNDCLASSEXA* lpwcx);
ULONG_PTR WINAPI GetClassLongPtrA(HWND hWnd, int nIndex);

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                            int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                            HINSTANCE hInstance, LPVOID lpParam);
BOOL WINAPI DestroyWindow(HWND hWnd);
BOOL WINAPI IsWindow(HWND hWnd);
BOOL WINAPI IsWindowVisible(HWND hWnd);
BOOL WINAPI IsIconic(HWND hWnd);
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
BOOL WINAPI UpdateWindow(HWND hWnd);
BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex);
LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
HWND WINAPI GetActiveWindow(void);
HWND WINAPI SetActiveWindow(HWND hWnd);
HWND WINAPI GetFocus(void);
HWND WINAPI SetFocus(HWND hWnd);
HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg);
BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL WINAPI TranslateMessage(const MSG* lpMsg);
LRESULT WINAPI DispatchMessageA(const MSG* lpMsg);
void WINAPI PostQuitMessage(int nExitCode);
// Returns before the message is handled, unlike SendMessageA, which waits for the window
// procedure. A pointer passed in lParam must therefore outlive the posting function.
BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                               LPARAM lParam);

HCURSOR WINAPI SetCursor(HCURSOR hCursor);
HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
BOOL WINAPI DestroyIcon(HICON hIcon);
int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

// The program's entry, called by the process start-up.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);
