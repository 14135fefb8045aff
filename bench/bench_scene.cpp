// SPDX-License-Identifier: MIT
#include "bench_scene.h"

#include <unistd.h>

#include <new>

#include "pictures.h"
#include "platform/quorvel/driver.h"
#include "platform/win32/kernel_hooks.h"
#include "platform/win32/paths.h"
#include "platform/win32/user_hooks.h"

namespace {

// Builds the scene by hand in static storage, so that GetSceneDisplay can give out its display's
// address even while the scene's constructor is still running. The rig writes the pictures, sets
// up the host and a window, then constructs and starts the scene; the first step that fails leaves
// its reason in m_error.
alignas(CScene) unsigned char g_sceneStorage[sizeof(CScene)];

CScene* SceneInStorage() { return static_cast<CScene*>(static_cast<void*>(g_sceneStorage)); }

}  // namespace

CFlipDisplay* GetSceneDisplay() { return &SceneInStorage()->m_display; }

namespace bench {

SceneRig::SceneRig() {
  m_folder = std::filesystem::temp_directory_path() / ("qv-bench-" + std::to_string(getpid()));
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
  std::filesystem::create_directories(m_folder, ignored);
  m_error = pictures::write_pictures(m_folder.string() + "/");
  // m_host is still null on this path, so callers check error() before they use host() or scene().
  if (!m_error.empty()) return;
  platform::win32::set_module_file_name_override(
      platform::win32::to_windows_path((m_folder / "quorvel.exe").string()));

  platform::win32::reset_user_state();
  m_host = &platform::host::install_headless();
  m_host->set_time_ms(1000);
  platform::quorvel::set_driver({});

  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(NULL);
  wc.lpszClassName = "Bench Scene Class";
  RegisterClassExA(&wc);
  m_hWnd = CreateWindowExA(0, "Bench Scene Class", "Scene", WS_POPUP, 0, 0, 640, 480, NULL, NULL,
                           wc.hInstance, NULL);
  if (m_hWnd == NULL) {
    m_error = "no window";
    return;
  }
  ShowWindow(m_hWnd, SW_SHOW);

  new (g_sceneStorage) CScene;
  // Set only once the constructor has returned, so the destructor never destroys raw storage. A
  // scene that fails to start is still destroyed.
  m_bConstructed = true;
  if (scene().Start(m_hWnd) != S_OK) m_error = "the scene did not start";
}

SceneRig::~SceneRig() {
  // The scene goes first, since releasing its display still uses the window.
  if (m_bConstructed) SceneInStorage()->~CScene();
  if (m_hWnd != NULL) DestroyWindow(m_hWnd);
  platform::win32::reset_user_state();
  platform::quorvel::set_driver({});
  platform::win32::set_module_file_name_override(std::nullopt);
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

CScene& SceneRig::scene() { return *SceneInStorage(); }

std::string SceneRig::PicturePath(const char* name) const {
  return platform::win32::to_windows_path((m_folder / name).string());
}

}  // namespace bench
