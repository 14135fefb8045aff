// SPDX-License-Identifier: MIT
#include "shell_fixture.h"

#include <afxwin.h>

#include <new>
#include <string>

#include <unistd.h>

#include "picture_markers.h"
#include "pictures.h"
#include "platform/quorvel/driver.h"
#include "platform/win32/kernel_hooks.h"
#include "platform/win32/user_hooks.h"

namespace shell_test {

platform::host::WindowId ScriptedHost::create_window(const platform::host::WindowSpec& request) {
  if (bRefuseWindows) return 0;
  return HeadlessHost::create_window(request);
}

void ScriptedHost::present(const platform::host::FrameView& frame) {
  HeadlessHost::present(frame);
  ++nPresented;
  if (onPresent) onPresent(nPresented);
}

namespace {

// The pictures are drawn once per test binary (drawing is slow) and copied
// into each case's folder.
const std::filesystem::path& DrawnPictures() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      path = std::filesystem::temp_directory_path() /
             ("qv_shell_pictures_" + std::to_string(::getpid()));
      std::filesystem::create_directories(path);
      reason = pictures::write_pictures(path.string() + "/");
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string reason;
  };
  static const Folder folder;
  EXPECT_EQ(folder.reason, "");
  return folder.path;
}

}  // namespace

void CopyPictures(const std::filesystem::path& folder) {
  for (const char* name : {pictures::kBackgroundFile, pictures::kSpriteFile, pictures::kPlaneFile})
    std::filesystem::copy_file(DrawnPictures() / name, folder / name);
}

void ScriptedHost::pump_events() {
  if (onPump) onPump();
  HeadlessHost::pump_events();
}

void ShellTest::SetUp() {
  platform::win32::reset_user_state();
  auto host = std::make_unique<ScriptedHost>();
  m_pHost = host.get();
  platform::host::install(std::move(host));

  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  m_folder = std::filesystem::temp_directory_path() /
             (std::string("qv_shell_") + info->test_suite_name() + "_" + info->name());
  std::filesystem::remove_all(m_folder);
  std::filesystem::create_directories(m_folder);
  CopyPictures(m_folder);

  // The module path in the Windows form, so the scene finds the folder by
  // its last backslash.
  std::string path = (m_folder / "Quorvel.exe").string();
  for (char& c : path)
    if (c == '/') c = '\\';
  platform::win32::set_module_file_name_override(path);

  static char szEmpty[] = "";
  ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(NULL), NULL, szEmpty, SW_SHOWDEFAULT));
}

void ShellTest::TearDown() {
  // The frame window ends the way it does in the program, disposing of
  // itself; then the application object goes with the scene and the display.
  if (!m_bAppDestroyed && MainWindow() != NULL) ::DestroyWindow(MainWindow());
  if (!m_bAppDestroyed) DestroyApp();
  // Whatever the case did, the scene's end released all of Quorvel.
  const auto qv = platform::quorvel::live_objects();
  EXPECT_EQ(qv.total(), 0);
  EXPECT_EQ(qv.references, 0);
  EXPECT_EQ(qv.detached_surfaces, 0);
  BuildApp();
  platform::win32::reset_user_state();
  platform::win32::set_module_file_name_override(std::nullopt);
  std::filesystem::remove_all(m_folder);
}

void ShellTest::RemoveBackground() {
  ASSERT_TRUE(std::filesystem::remove(m_folder / pictures::kBackgroundFile));
}

void ShellTest::DestroyApp() {
  theApp.~CSceneApp();
  m_bAppDestroyed = true;
}

void ShellTest::BuildApp() {
  if (!m_bAppDestroyed) return;
  ::new (static_cast<void*>(&theApp)) CSceneApp;
  m_bAppDestroyed = false;
}

}  // namespace shell_test
