// SPDX-License-Identifier: MIT
// The program exactly as the executable is built (entry, application object,
// resources, scene), on a headless host that closes the main window after a
// few frames. Once the application object has been destroyed at exit, what
// is still alive decides the exit code:
//   5: a host was made again during exit: something used the host after the
//      process had destroyed it;
//   3: a Quorvel object or a reference to one is left;
//   4: a GDI bitmap or device context is left, or a brush besides the class's.
// Otherwise the program's own exit code stands. With QV_PROBE_REFUSE_MODE
// set, the host refuses every full-screen mode; with QV_PROBE_REFUSE_WINDOWS,
// every window.
#include <afxwin.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/host/headless.h"
#include "platform/quorvel/driver.h"
#include "platform/win32/gdi_target.h"

namespace {

constexpr int kFramesBeforeClose = 5;

int g_nHostsMade = 0;

class ClosingHost : public platform::host::HeadlessHost {
 public:
  platform::host::WindowId create_window(const platform::host::WindowSpec& request) override {
    if (std::getenv("QV_PROBE_REFUSE_WINDOWS") != nullptr) return 0;
    return HeadlessHost::create_window(request);
  }
  bool enter_fullscreen(platform::host::WindowId window, int width, int height) override {
    if (std::getenv("QV_PROBE_REFUSE_MODE") != nullptr) return false;
    return HeadlessHost::enter_fullscreen(window, width, height);
  }
  void present(const platform::host::FrameView& frame) override {
    HeadlessHost::present(frame);
    if (++m_nFrames == kFramesBeforeClose) ::PostMessageA(::GetActiveWindow(), WM_CLOSE, 0, 0);
  }

 private:
  int m_nFrames = 0;
};

// Built before, so destroyed after, every object of default priority, the
// application object among them.
struct ExitCheck {
  ~ExitCheck() {
    // First what can be read safely whatever else the exit has destroyed.
    std::fprintf(stderr, "at exit: hosts made %d\n", g_nHostsMade);
    if (g_nHostsMade != 1) ::_exit(5);
    const auto qv = platform::quorvel::live_objects();
    std::fprintf(stderr, "at exit: quorvel %d objects %ld references\n", qv.total(), qv.references);
    if (qv.total() != 0 || qv.references != 0) ::_exit(3);
    const auto gdi = platform::gdi::live_objects();
    std::fprintf(stderr, "at exit: gdi %d bitmaps %d dcs %d brushes\n", gdi.bitmaps,
                 gdi.device_contexts, gdi.brushes);
    if (gdi.bitmaps != 0 || gdi.device_contexts != 0 || gdi.brushes > 1) ::_exit(4);
  }
};
__attribute__((init_priority(101))) ExitCheck g_exitCheck;

}  // namespace

std::unique_ptr<platform::host::Host> platform::host::make_default_host() {
  ++g_nHostsMade;
  return std::make_unique<ClosingHost>();
}
