#include <afxwin.h>

#include <string>

#include "module_state.h"

namespace {

// The exit code of a start that InitInstance refused.
constexpr int kFailedStartExitCode = 1;

// The executable's file name without folder and extension: the name of an
// application whose resources carry no title.
std::string ModuleBaseName() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(NULL, path, MAX_PATH);
  // Up to the terminator: a path cut short answers the buffer's size.
  std::string name(path);
  const auto slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPSTR lpCmdLine, int nCmdShow) {
  auto& state = platform::mfc::module_state();
  state.instance = hInstance;
  state.resources = hInstance;

  CWinApp* pApp = state.app;
  if (pApp == nullptr) return TRUE;
  pApp->m_hInstance = hInstance;
  pApp->m_lpCmdLine = lpCmdLine;
  pApp->m_nCmdShow = nCmdShow;
  if (pApp->m_pszAppName == NULL) {
    char title[256] = {};
    if (::LoadStringA(hInstance, AFX_IDS_APP_TITLE, title, static_cast<int>(sizeof title)) > 0)
      pApp->SetAppName(title);
    else
      pApp->SetAppName(ModuleBaseName().c_str());
  }
  return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
    return kFailedStartExitCode;

  if (!pApp->InitInstance()) {
    // What a refused start leaves behind is the library's to clear away.
    if (pApp->m_pMainWnd != NULL) pApp->m_pMainWnd->DestroyWindow();
    pApp->ExitInstance();
    return kFailedStartExitCode;
  }
  return pApp->Run();
}
