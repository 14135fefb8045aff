// SPDX-License-Identifier: MIT
// The class library: application object and entry, windows, GDI wrappers and
// the string class.
#pragma once

#include <windows.h>

#include <string>

#include "afxres.h"
#include "afxstr.h"

class CWnd;

// ---------------------------------------------------------------------------
// Message maps. This library routes no message through a map; every class
// still carries one, chained to its base's, so derived classes keep the
// library's shape.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  UINT_PTR nSig;
  void (*pfn)();  // null in the terminating entry
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* pBaseMap;  // null for the root class
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                      \
 private:                                          \
  static const AFX_MSGMAP_ENTRY _messageEntries[]; \
                                                   \
 protected:                                        \
  static const AFX_MSGMAP messageMap;              \
                                                   \
 public:                                           \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return &theClass::messageMap; }              \
  const AFX_MSGMAP theClass::messageMap = {&baseClass::messageMap, &theClass::_messageEntries[0]}; \
  const AFX_MSGMAP_ENTRY theClass::_messageEntries[] = {
#define END_MESSAGE_MAP()    \
  { 0, 0, 0, 0, 0, nullptr } \
  }                          \
  ;

// The root of the classes that own a message map.
class CCmdTarget {
 public:
  CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;
  virtual ~CCmdTarget() = default;

  virtual const AFX_MSGMAP* GetMessageMap() const;

 protected:
  static const AFX_MSGMAP messageMap;

 private:
  static const AFX_MSGMAP_ENTRY _messageEntries[];
};

// ---------------------------------------------------------------------------
// The application object. Exactly one lives at a time; its constructor makes
// it the one AfxGetApp returns and AfxWinMain drives.
class CWinApp : public CCmdTarget {
 public:
  // A null name is replaced by string AFX_IDS_APP_TITLE of the resources when
  // the library starts (AfxWinInit), not here: the object is usually built
  // during static initialisation, before the resources may be read.
  explicit CWinApp(LPCSTR lpszAppName = NULL);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  // The library's message loop: messages are pre-translated, translated and
  // dispatched; while none waits OnIdle runs with a growing count until it
  // returns FALSE, then the loop blocks for the next message. Ends with
  // ExitInstance's result once the quit message arrives.
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL OnIdle(LONG lCount);
  // The exit code: the quit message's wParam.
  virtual int ExitInstance();

  // The icon nIDResource of the module that holds it.
  HICON LoadIcon(UINT nIDResource) const;

  LPCSTR m_pszAppName;
  HINSTANCE m_hInstance;
  LPSTR m_lpCmdLine;
  int m_nCmdShow;
  CWnd* m_pMainWnd;
  MSG m_msgCur;  // the message Run took last

  DECLARE_MESSAGE_MAP()

 private:
  friend BOOL AfxWinInit(HINSTANCE, HINSTANCE, LPSTR, int);
  void SetAppName(const char* pszName);

  std::string m_strAppNameStorage;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// The module whose resources hold the named resource; the resource module
// when none does.
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);

// Sets the module's and the application's handles, command line and show
// state, and the application's name when it has none.
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// Starts the library, then InitInstance once; Run only when it returned TRUE.
// A failed start returns 1, never 0, so it cannot pass for a clean exit.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// ---------------------------------------------------------------------------
// Windows. CreateEx makes the window and subclasses it: the object sees every
// message first and hands on what it does not consume to the window
// procedure of the window's class. When the window is gone (WM_NCDESTROY)
// the object lets go of it and calls PostNcDestroy.
class CWnd : public CCmdTarget {
 public:
  CWnd();
  // A window still attached is destroyed with the object.
  ~CWnd() override;

  // On failure PostNcDestroy has run: a class that deletes itself there is
  // gone, and the caller must not touch the object again.
  virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                        int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                        LPVOID lpParam = NULL);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
  virtual BOOL DestroyWindow();

  BOOL ShowWindow(int nCmdShow);
  void UpdateWindow();

  // The handle of a live object; for a pointer that may be null use
  // AfxGetSafeHwnd.
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object that owns hWnd through CreateEx, or null.
  static CWnd* FromHandlePermanent(HWND hWnd);

  HWND m_hWnd;

 protected:
  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);

  // Called before the window is made; FALSE makes CreateEx fail.
  virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
  // Every message of the window; the default consumes none.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The window procedure the object subclassed (the class's own).
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // After the window is gone or its creation failed; the default does nothing.
  virtual void PostNcDestroy();

  WNDPROC m_pfnSuper;

 private:
  // Forgets the window: map entry, subclass, the application's main window.
  // Returns whether it was the main window.
  bool ReleaseWindow();

  DECLARE_MESSAGE_MAP()
};

// The window procedure of every window that CWnd::CreateEx made.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window handle of pWnd, or NULL when pWnd is null.
HWND AfxGetSafeHwnd(const CWnd* pWnd);

// A frame window lives on the heap and deletes itself once its window is
// gone or could not be made.
class CFrameWnd : public CWnd {
 public:
  CFrameWnd() = default;

 protected:
  void PostNcDestroy() override;

  DECLARE_MESSAGE_MAP()
};

// ---------------------------------------------------------------------------
// GDI wrappers: the object owns the handle it holds and deletes it when it
// is destroyed, unless Detach took it back first.
class CGdiObject {
 public:
  CGdiObject() = default;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  virtual ~CGdiObject();

  // Takes ownership of hObject. Fails for NULL and while another handle is
  // held (the holder would otherwise lose or leak one of them).
  BOOL Attach(HGDIOBJ hObject);
  // Gives the handle back without deleting it.
  HGDIOBJ Detach();
  // Deletes the held handle; FALSE when none is held or GDI refused it.
  BOOL DeleteObject();
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  HGDIOBJ m_hObject = NULL;
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;

  BOOL CreateSolidBrush(COLORREF crColor);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};
