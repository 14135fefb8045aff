// The whole program headless, from the library's entry to the exit: a few
// frames, the window closed, and nothing of Quorvel or GDI left behind once
// the application object is gone, the class's brush excepted.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "picture_markers.h"
#include "platform/quorvel/driver.h"
#include "platform/win32/gdi_target.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

using ProgramTest = ShellTest;

TEST_F(ProgramTest, RunsFramesClosesAndReleasesEverything) {
  const auto gdiBase = platform::gdi::live_objects();
  ASSERT_EQ(platform::quorvel::live_objects().total(), 0);
  constexpr int kFrames = 5;
  HWND hWnd = NULL;
  host().onPresent = [&hWnd](int nFrame) {
    if (nFrame == 1) hWnd = AfxGetSafeHwnd(theApp.m_pMainWnd);
    if (nFrame == kFrames) ::PostMessageA(hWnd, WM_CLOSE, 0, 0);
  };

  static char szEmpty[] = "";
  EXPECT_EQ(AfxWinMain(::GetModuleHandleA(NULL), NULL, szEmpty, SW_SHOWDEFAULT), 0);

  EXPECT_EQ(host().nPresented, kFrames);
  ASSERT_FALSE(host().frames().empty());
  // The pictures came from the executable's folder: the background's marker
  // stands where the background put it.
  const auto& frame = host().frames().front();
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  EXPECT_EQ(frame.at(pictures::kBackgroundMarker.x, pictures::kBackgroundMarker.y),
            pictures::kBackgroundMarker565);
  ASSERT_NE(hWnd, nullptr);
  EXPECT_FALSE(::IsWindow(hWnd));
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
  EXPECT_TRUE(host().windows().empty());

  // Process exit: the application object goes, and with it the scene.
  DestroyApp();
  EXPECT_EQ(platform::quorvel::live_objects().total(), 0);
  EXPECT_EQ(platform::quorvel::live_objects().references, 0);
  EXPECT_FALSE(host().fullscreen());
  const auto gdi = platform::gdi::live_objects();
  EXPECT_EQ(gdi.bitmaps, gdiBase.bitmaps);
  EXPECT_EQ(gdi.device_contexts, gdiBase.device_contexts);
  EXPECT_EQ(gdi.brushes, gdiBase.brushes + 1);  // the class's own
  EXPECT_TRUE(::UnregisterClassA("Quorvel Class", ::GetModuleHandleA(NULL)));
  EXPECT_EQ(platform::gdi::live_objects().total(), gdiBase.total());
  BuildApp();
}

}  // namespace
}  // namespace shell_test

namespace shell_test {
namespace {

// The probe program (program_probe.cpp) in a folder of its own, its
// pictures beside it; its exit code.
int RunProgramProbe(bool bWithBackground) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("qv_program_probe_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  CopyPictures(folder);
  if (!bWithBackground) std::filesystem::remove(folder / pictures::kBackgroundFile);
  const auto program = folder / "Quorvel";
  std::filesystem::copy_file(QV_PROGRAM_PROBE, program);
  const int status = std::system(("'" + program.string() + "'").c_str());
  std::filesystem::remove_all(folder);
  if (status == -1 || !WIFEXITED(status)) return -1000;
  return WEXITSTATUS(status);
}

struct ProbeCase {
  bool bWithBackground;
  int nExitCode;
};

TEST(ProgramExitTest, NothingIsLeftOnceTheApplicationObjectIsGoneAtExit) {
  // 0 after the window was closed; 1 for a start without its background.
  const ProbeCase cases[] = {{true, 0}, {false, 1}};
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.bWithBackground);
    EXPECT_EQ(RunProgramProbe(c.bWithBackground), c.nExitCode);
  }
}

}  // namespace
}  // namespace shell_test
