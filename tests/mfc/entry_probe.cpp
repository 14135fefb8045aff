// SPDX-License-Identifier: MIT
// A program on the class library's entry alone, for the entry test: what it
// does is chosen by QV_PROBE ("run:N" runs and exits with N, "init-fails"
// refuses to start, "settings" prints the display settings the entry set and
// exits with 0; a "noted-" in front notes two start-up failures first, as
// the platform's steps do). It exits with 97 when WinMain's arguments were
// not the ones the process start-up promises.
#include <afxwin.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/settings/settings.h"
#include "platform/startup_failure.h"

namespace {

class CEntryProbeApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    const char* pszMode = std::getenv("QV_PROBE");
    if (pszMode != nullptr && std::strncmp(pszMode, "noted-", 6) == 0) {
      platform::startup::note_failure("the probe's first reason");
      platform::startup::note_failure("the probe's second reason");
      pszMode += 6;
    }
    if (pszMode == nullptr || std::strcmp(pszMode, "init-fails") == 0) return FALSE;
    m_nCode = std::strncmp(pszMode, "run:", 4) == 0 ? std::atoi(pszMode + 4) : 96;
    if (std::strcmp(pszMode, "settings") == 0) {
      const platform::settings::Settings& settings = platform::settings::current();
      std::printf("window %d, window_scale %d, scale %d, display %d, background %d\n",
                  settings.window ? 1 : 0, settings.window_scale, static_cast<int>(settings.scale),
                  settings.display, static_cast<int>(settings.background));
      m_nCode = 0;
    }
    const bool bArgsAsPromised = m_hInstance == ::GetModuleHandleA(NULL) && m_hInstance != NULL &&
                                 m_lpCmdLine != NULL && m_lpCmdLine[0] == '\0' &&
                                 m_nCmdShow == SW_SHOWDEFAULT;
    if (!bArgsAsPromised) m_nCode = 97;
    return TRUE;
  }
  int Run() override { return m_nCode; }

 private:
  int m_nCode = 0;
};

CEntryProbeApp theProbe;

}  // namespace
