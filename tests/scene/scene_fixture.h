// SPDX-License-Identifier: MIT
// A fresh scene for every test case, on the headless host and the software
// device, with the pictures in a folder of its own that the module path
// points at.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frame_model.h"
#include "platform/host/headless.h"
#include "platform/quorvel/driver.h"
#include "platform/win32/gdi_target.h"
#include "scene/scene.h"

namespace scene_test {

// The three pictures as the build writes them, drawn once per test binary.
struct PictureFiles {
  std::vector<std::uint8_t> background;
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> plane;
};
const PictureFiles& picture_files();

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

class SceneTest : public testing::Test {
 public:
  // The folder of the executable as the module path tells it, with the
  // three pictures in it.
  const std::filesystem::path& folder() const { return m_folder; }
  void WritePicture(const char* name, const std::vector<std::uint8_t>& bytes);
  void RemovePicture(const char* name);
  // Makes the module path this Windows-style path.
  void SetModulePath(const std::string& windows_path);

 protected:
  // The virtual clock at the start of every case; well past the airplane's
  // delay, so its first Animate advances.
  static constexpr std::uint32_t kStartTime = 1000;

  void SetUp() override;
  void TearDown() override;

  // Destroys the scene (if any) and builds a new one in the same storage,
  // with the host's frames cleared.
  void RebuildScene();
  void DestroyScene();

  CScene& scene();
  platform::host::HeadlessHost& host() { return *m_host; }
  HWND window() const { return m_hWnd; }

  // Starts the scene; the test fails unless that succeeds.
  void StartScene();
  // One frame, then the screen it presented (the test fails if none came).
  // Forgets the frames captured before.
  const platform::host::CapturedFrame& RenderAndCapture();
  const platform::host::CapturedFrame& LastFrame();
  std::size_t FrameCount() const { return m_host->frames().size(); }

  // The scene's back buffer, read and written under its lock.
  IQuorvelSurface7* BackBuffer() { return scene().m_display.m_pBackBuffer; }
  void FillBackBuffer(std::uint16_t value);
  std::uint16_t BackPixel(int x, int y);
  // How many of its pixels hold another value than this.
  int BackPixelsOtherThan(std::uint16_t value);

 private:
  platform::host::HeadlessHost* m_host = nullptr;
  HWND m_hWnd = nullptr;
  std::filesystem::path m_folder;
  platform::gdi::LiveObjects m_gdiBaseline;
  bool m_bConstructed = false;
};

}  // namespace scene_test
