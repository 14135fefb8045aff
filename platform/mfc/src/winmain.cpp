// SPDX-License-Identifier: MIT
#include <afxwin.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "module_state.h"
#include "platform/startup_failure.h"

namespace {

// The exit code of a start that InitInstance refused.
constexpr int kFailedStartExitCode = 1;

// The executable's file name without its folder. The buffer holds the
// longest path the system allows, deep folders included.
std::string ModuleFileName() {
  constexpr DWORD kLongestPath = 32768;
  std::string path(kLongestPath, '\0');
  path.resize(std::min(::GetModuleFileNameA(NULL, path.data(), kLongestPath), kLongestPath - 1));
  const auto slash = path.find_last_of("\\/");
  if (slash != std::string::npos) path.erase(0, slash + 1);
  return path;
}

// The executable's file name without its extension: the name of an
// application whose resources carry no title.
std::string ModuleBaseName() {
  std::string name = ModuleFileName();
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// The program shows and logs nothing of its own: a start it refused is said
// here, once, with the reason the platform noted.
std::string ProgramName() {
  const std::string program = ModuleFileName();
  return program.empty() ? "the program" : program;
}

void SayWhyTheStartFailed() {
  std::fputs(platform::startup::failure_line(ProgramName()).c_str(), stderr);
}

// A start that went on without a file it found and refused says so, once.
void SayWhatTheStartPassedOver() {
  const std::string lines = platform::startup::passed_over_lines(ProgramName());
  if (!lines.empty()) std::fputs(lines.c_str(), stderr);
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
  platform::startup::clear_failure();
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
    return kFailedStartExitCode;

  if (!pApp->InitInstance()) {
    SayWhyTheStartFailed();
    // What a refused start leaves behind is the library's to clear away.
    if (pApp->m_pMainWnd != NULL) pApp->m_pMainWnd->DestroyWindow();
    pApp->ExitInstance();
    return kFailedStartExitCode;
  }
  SayWhatTheStartPassedOver();
  return pApp->Run();
}
