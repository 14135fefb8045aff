// SPDX-License-Identifier: MIT
#include "scene_fixture.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <new>

#include "bmp_writer.h"
#include "pictures.h"
#include "platform/win32/kernel_hooks.h"
#include "platform/win32/paths.h"
#include "platform/win32/user_hooks.h"
#include "tests/support/quorvel_live.h"

namespace {

// The scene of the test binary: constructed in place by each case, so its
// sprites bind to its display, as they bind to the application's in the
// program.
alignas(CScene) unsigned char g_sceneStorage[sizeof(CScene)];

// The result is a live object only between RebuildScene and DestroyScene.
CScene* SceneInStorage() { return static_cast<CScene*>(static_cast<void*>(g_sceneStorage)); }

}  // namespace

// Only an address is formed here, and it stays the same for every scene built in the storage.
CFlipDisplay* GetSceneDisplay() { return &SceneInStorage()->m_display; }

namespace scene_test {

const PictureFiles& picture_files() {
  static const PictureFiles kFiles = [] {
    PictureFiles f;
    f.background = pictures::encode_bmp24(pictures::draw_background());
    f.sprite = pictures::encode_bmp24(pictures::draw_sprite());
    f.plane = pictures::encode_bmp24(pictures::draw_plane_strip());
    return f;
  }();
  return kFiles;
}

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // A failed ASSERT leaves only this function; the caller carries on, with the test marked as
  // failed.
  ASSERT_TRUE(file.good()) << "cannot write " << path;
}

void SceneTest::SetUp() {
  // The process id keeps test processes running side by side apart, and the counter does so for
  // the cases within one process.
  static int s_nCase = 0;
  m_folder = std::filesystem::temp_directory_path() /
             ("qv-scene-" + std::to_string(getpid()) + "-" + std::to_string(++s_nCase));
  // An earlier process with the same id may have left a folder behind.
  std::filesystem::remove_all(m_folder);
  std::filesystem::create_directories(m_folder);
  const PictureFiles& files = picture_files();
  WritePicture(pictures::kBackgroundFile, files.background);
  WritePicture(pictures::kSpriteFile, files.sprite);
  WritePicture(pictures::kPlaneFile, files.plane);
  // No such executable is written; the path serves to name the folder that holds the pictures.
  SetModulePath(platform::win32::to_windows_path((m_folder / "quorvel.exe").string()));

  platform::win32::reset_user_state();
  m_host = &platform::host::install_headless();
  m_host->set_time_ms(kStartTime);
  platform::quorvel::set_driver({});

  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(NULL);
  wc.lpszClassName = "Scene Test Class";
  ASSERT_NE(RegisterClassExA(&wc), 0);
  m_hWnd = CreateWindowExA(0, "Scene Test Class", "Scene", WS_POPUP, 0, 0, 800, 600, NULL, NULL,
                           wc.hInstance, NULL);
  ASSERT_NE(m_hWnd, nullptr);
  ShowWindow(m_hWnd, SW_SHOW);

  // Taken after the window exists and before the scene does, so the comparison in TearDown
  // measures the scene alone.
  m_gdiBaseline = platform::gdi::live_objects();
  RebuildScene();
}

void SceneTest::TearDown() {
  // The scene has to go before the counts are compared, and while its window and driver are still
  // in place.
  DestroyScene();
  // Everything the scene made is gone with it.
  qv_test::ExpectSameLiveObjects(platform::quorvel::live_objects(),
                                 platform::quorvel::LiveObjects{});
  const platform::gdi::LiveObjects gdi = platform::gdi::live_objects();
  EXPECT_EQ(gdi.bitmaps, m_gdiBaseline.bitmaps);
  EXPECT_EQ(gdi.device_contexts, m_gdiBaseline.device_contexts);

  if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
  platform::win32::reset_user_state();
  platform::quorvel::set_driver({});
  platform::win32::set_module_file_name_override(std::nullopt);
  // The overload with an error code does not throw on a file system error, so a folder that cannot
  // be removed does not fail the case.
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

void SceneTest::RebuildScene() {
  // The storage holds one scene, so the old one must be destroyed before the next is constructed
  // over it. On the call from SetUp there is none, and this does nothing.
  DestroyScene();
  m_host->clear_frames();
  new (g_sceneStorage) CScene;
  // Set only once the constructor has returned, so DestroyScene never runs the destructor on a
  // scene that was not completed.
  m_bConstructed = true;
}

void SceneTest::DestroyScene() {
  // Makes a second call harmless, as when a test has destroyed its scene and TearDown asks again.
  if (!m_bConstructed) return;
  SceneInStorage()->~CScene();
  m_bConstructed = false;
}

CScene& SceneTest::scene() { return *SceneInStorage(); }

void SceneTest::StartScene() { ASSERT_EQ(scene().Start(m_hWnd), S_OK); }

const platform::host::CapturedFrame& SceneTest::RenderAndCapture() {
  // With the older frames gone, a count of 1 proves that this very RenderFrame presented. It also
  // ends the use of references returned earlier, so a test that needs two frames copies the first.
  m_host->clear_frames();
  scene().RenderFrame();
  EXPECT_EQ(FrameCount(), 1u) << "the frame was not presented";
  return LastFrame();
}

const platform::host::CapturedFrame& SceneTest::LastFrame() {
  // Returned when nothing was captured, so a caller still gets a valid reference after the failed
  // expectation.
  static const platform::host::CapturedFrame kNone;
  return m_host->frames().empty() ? kNone : m_host->frames().back();
}

namespace {

// Calls visit(row, width) for every row of the locked surface.
template <class Visit>
void ForEachRow(IQuorvelSurface7* surface, Visit visit) {
  QVSURFACEDESC2 desc = {};
  desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  // If the lock fails, visit is never called: the test is marked as failed and the readers below
  // return 0.
  ASSERT_EQ(surface->Lock(NULL, &desc, QVLOCK_WAIT, NULL), S_OK);
  // Rows are lPitch bytes apart, which may be more than the pixels take up, so each row's address
  // comes from the pitch and not from the width.
  for (DWORD y = 0; y < desc.dwHeight; ++y)
    visit(static_cast<std::uint8_t*>(desc.lpSurface) + static_cast<std::ptrdiff_t>(y) * desc.lPitch,
          desc.dwWidth);
  surface->Unlock(NULL);
}

}  // namespace

void SceneTest::FillBackBuffer(std::uint16_t value) {
  // Pixels are two bytes each, so pixel x starts at byte 2 * x of its row.
  ForEachRow(BackBuffer(), [value](std::uint8_t* row, DWORD width) {
    for (DWORD x = 0; x < width; ++x) std::memcpy(row + 2 * x, &value, 2);
  });
}

std::uint16_t SceneTest::BackPixel(int x, int y) {
  std::uint16_t value = 0;
  int nRow = 0;
  ForEachRow(BackBuffer(), [&](std::uint8_t* row, DWORD) {
    // nRow counts the rows visited: for y = 2 the third call copies the pixel. A y outside the
    // surface matches no row and leaves 0.
    if (nRow++ == y) std::memcpy(&value, row + 2 * x, 2);
  });
  return value;
}

int SceneTest::BackPixelsOtherThan(std::uint16_t value) {
  int nOther = 0;
  ForEachRow(BackBuffer(), [&](std::uint8_t* row, DWORD width) {
    for (DWORD x = 0; x < width; ++x) {
      std::uint16_t pixel = 0;
      std::memcpy(&pixel, row + 2 * x, 2);
      if (pixel != value) ++nOther;
    }
  });
  return nOther;
}

void SceneTest::WritePicture(const char* name, const std::vector<std::uint8_t>& bytes) {
  write_bytes(m_folder / name, bytes);
}

// Removing a picture that is already gone is not an error.
void SceneTest::RemovePicture(const char* name) { std::filesystem::remove(m_folder / name); }

void SceneTest::SetModulePath(const std::string& windows_path) {
  platform::win32::set_module_file_name_override(windows_path);
}

}  // namespace scene_test
