// The whole program headless, from the library's entry to the exit: a few
// frames, the window closed, and nothing of Quorvel or GDI left behind once
// the application object is gone, the class's brush excepted.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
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

// Whether a pixel is the tail-fin plate of one of the airplane's frames.
bool ShowsAnAirplaneFrame(std::uint16_t pixel) {
  for (int n = 0; n < pictures::kPlaneFrames; ++n)
    if (pixel == pictures::plane_marker565(n)) return true;
  return false;
}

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
  // The pictures came from the executable's folder, and both sprites drew
  // into the one display: each marker stands where its picture put it, the
  // sprite at (152, 60) and the airplane at (100, 300) in the first frame.
  const auto& frame = host().frames().front();
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  EXPECT_EQ(frame.at(pictures::kBackgroundMarker.x, pictures::kBackgroundMarker.y),
            pictures::kBackgroundMarker565);
  EXPECT_EQ(frame.at(152 + pictures::kSpriteMarker.x, 60 + pictures::kSpriteMarker.y),
            pictures::kSpriteMarker565);
  EXPECT_TRUE(ShowsAnAirplaneFrame(frame.at(100 + pictures::kPlaneMarker.x, 300 + pictures::kPlaneMarker.y)));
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

enum class Pictures { kBeside, kWithoutBackground, kInAnAncestorOfADeepFolder };

// The probe program (program_probe.cpp) in a folder of its own, the
// pictures placed as asked; its exit code.
int RunProgramProbe(Pictures where) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("qv_program_probe_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  CopyPictures(folder);
  if (where == Pictures::kWithoutBackground) std::filesystem::remove(folder / pictures::kBackgroundFile);
  // Deep enough that the path no longer fits the scene's 260-character buffer.
  auto programFolder = folder;
  if (where == Pictures::kInAnAncestorOfADeepFolder) {
    programFolder /= std::string(250, 'd');
    std::filesystem::create_directories(programFolder);
  }
  const auto program = programFolder / "Quorvel";
  std::filesystem::copy_file(QV_PROGRAM_PROBE, program);
  const int status = std::system(("'" + program.string() + "'").c_str());
  std::filesystem::remove_all(folder);
  if (status == -1 || !WIFEXITED(status)) return -1000;
  return WEXITSTATUS(status);
}

struct ProbeCase {
  Pictures where;
  int nExitCode;
};

TEST(ProgramExitTest, NothingIsLeftOnceTheApplicationObjectIsGoneAtExit) {
  // 0 after the window was closed; 1 for a start without its background,
  // also when the only pictures are in an ancestor of a folder too deep
  // for the path buffer.
  const ProbeCase cases[] = {{Pictures::kBeside, 0},
                             {Pictures::kWithoutBackground, 1},
                             {Pictures::kInAnAncestorOfADeepFolder, 1}};
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.where));
    EXPECT_EQ(RunProgramProbe(c.where), c.nExitCode);
  }
}

}  // namespace
}  // namespace shell_test
