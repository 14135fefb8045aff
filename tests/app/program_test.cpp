// SPDX-License-Identifier: MIT
// The whole program headless, from the library's entry to the exit: a few
// frames, the window closed, and nothing of Quorvel or GDI left behind once
// the application object is gone, the class's brush excepted.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "picture_markers.h"
#include "platform/quorvel/driver.h"
#include "platform/win32/gdi_target.h"
#include "shell_fixture.h"
#include "tests/support/child_program.h"
#include "tests/support/run_command.h"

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
  EXPECT_TRUE(ShowsAnAirplaneFrame(
      frame.at(100 + pictures::kPlaneMarker.x, 300 + pictures::kPlaneMarker.y)));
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

enum class Pictures {
  kBeside,
  kWithoutBackground,
  kTruncatedBackground,
  kWithoutSprite,
  kWithoutPlane,
  kTruncatedSprite,
  kTruncatedPlane,
  kInAnAncestorOfADeepFolder
};

void Truncate(const std::filesystem::path& file) {
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
}

struct ProbeRun {
  int nExitCode = -1000;
  std::string strFolder;                // where the program was, its pictures beside it
  std::vector<std::string> startLines;  // what it said on stderr of its start
};

// The probe program (program_probe.cpp) in a folder of its own, the
// pictures placed as asked; its exit code and the lines of its stderr that
// are about its start (the probe's own report of what is left at exit is
// not).
ProbeRun RunProgramProbe(Pictures where, const std::string& strSetting = "") {
  const auto folder =
      std::filesystem::temp_directory_path() / ("qv_program_probe_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  CopyPictures(folder);
  if (where == Pictures::kWithoutBackground)
    std::filesystem::remove(folder / pictures::kBackgroundFile);
  if (where == Pictures::kWithoutSprite) std::filesystem::remove(folder / pictures::kSpriteFile);
  if (where == Pictures::kWithoutPlane) std::filesystem::remove(folder / pictures::kPlaneFile);
  if (where == Pictures::kTruncatedBackground) Truncate(folder / pictures::kBackgroundFile);
  if (where == Pictures::kTruncatedSprite) Truncate(folder / pictures::kSpriteFile);
  if (where == Pictures::kTruncatedPlane) Truncate(folder / pictures::kPlaneFile);
  // Deep enough that the path no longer fits the scene's 260-character buffer.
  auto programFolder = folder;
  if (where == Pictures::kInAnAncestorOfADeepFolder) {
    programFolder /= std::string(250, 'd');
    std::filesystem::create_directories(programFolder);
  }
  const auto program = programFolder / "Quorvel";
  std::filesystem::copy_file(QV_PROGRAM_PROBE, program);
  const qv_test::CommandRun command =
      qv_test::RunCommand((strSetting.empty() ? "" : strSetting + " ") +
                          test_support::ChildCommand("'" + program.string() + "'"));
  std::filesystem::remove_all(folder);
  ProbeRun run;
  run.nExitCode = command.exit_code;
  run.strFolder = folder.string();
  const std::string& said = command.output;
  for (std::size_t at = 0, end; at < said.size(); at = end + 1) {
    end = said.find('\n', at);
    if (end == std::string::npos) end = said.size();
    const std::string line = said.substr(at, end - at);
    if (line.rfind("at exit: ", 0) != 0) run.startLines.push_back(line);
  }
  return run;
}

struct ProbeCase {
  const char* pszName;
  Pictures where;
  const char* pszSetting;  // the probe's environment: what its host refuses
  int nExitCode;
  std::string strSaid;  // the one line it says, "{folder}" for the folder; empty for none
};

std::string WithFolder(std::string text, const std::string& strFolder) {
  for (std::size_t at; (at = text.find("{folder}")) != std::string::npos;)
    text.replace(at, 8, strFolder);
  return text;
}

TEST(ProgramExitTest, NothingIsLeftAtExitAndAFailedStartSaysWhy) {
  // 0 after the window was closed, also without the optional sprite; 1 for a
  // start without a usable background, also when the only pictures are in an
  // ancestor of a folder too deep for the path buffer, and when the screen
  // refuses the mode or the window. A failed start says why in one line; a
  // start that goes on says nothing, unless it found an optional picture and
  // refused it: then one line says it plays without it.
  const ProbeCase cases[] = {
      {"beside", Pictures::kBeside, "", 0, ""},
      {"without sprite.bmp", Pictures::kWithoutSprite, "", 0, ""},
      {"without plane1.bmp", Pictures::kWithoutPlane, "", 0, ""},
      {"truncated sprite.bmp", Pictures::kTruncatedSprite, "", 0,
       "Quorvel: sprite.bmp was refused: pixel data is truncated; the scene plays without it"},
      {"truncated plane1.bmp", Pictures::kTruncatedPlane, "", 0,
       "Quorvel: plane1.bmp was refused: pixel data is truncated; the scene plays without it"},
      {"without background.bmp", Pictures::kWithoutBackground, "", 1,
       "Quorvel: cannot start: background.bmp is missing ({folder}/background.bmp)"},
      {"truncated background.bmp", Pictures::kTruncatedBackground, "", 1,
       "Quorvel: cannot start: background.bmp was refused: pixel data is truncated "
       "({folder}/background.bmp)"},
      {"deep folder", Pictures::kInAnAncestorOfADeepFolder, "", 1,
       "Quorvel: cannot start: the program's path is longer than the 259 characters it has room "
       "for "
       "({folder}/" +
           std::string(250, 'd') + "/Quorvel)"},
      {"mode refused", Pictures::kBeside, "QV_PROBE_REFUSE_MODE=1", 1,
       "Quorvel: cannot start: the screen refused the mode 640 x 480 at 16 bits per pixel: the "
       "host could "
       "not show the window full screen"},
      {"window refused", Pictures::kBeside, "QV_PROBE_REFUSE_WINDOWS=1", 1,
       "Quorvel: cannot start: the display could not make the window \"Quorvel\""},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    const ProbeRun run = RunProgramProbe(c.where, c.pszSetting);
    EXPECT_EQ(run.nExitCode, c.nExitCode);
    if (c.strSaid.empty()) {
      EXPECT_TRUE(run.startLines.empty()) << run.startLines.front();
    } else {
      // Every case is looked at, whichever fails.
      EXPECT_EQ(run.startLines.size(), 1u);
      if (!run.startLines.empty()) {
        EXPECT_EQ(run.startLines.front(), WithFolder(c.strSaid, run.strFolder));
      }
    }
  }
}

}  // namespace
}  // namespace shell_test
