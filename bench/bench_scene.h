// SPDX-License-Identifier: MIT
// The program's scene for the benchmarks: the pictures drawn into a temp
// folder that the module path points at, a window, the scene built in place
// (its sprites find their display through GetSceneDisplay) and started on the
// headless host. One rig at a time.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/host/headless.h"
#include "scene/scene.h"

namespace bench {

class SceneRig {
 public:
  SceneRig();
  ~SceneRig();
  SceneRig(const SceneRig&) = delete;
  SceneRig& operator=(const SceneRig&) = delete;

  // Empty once the scene has started; else what failed.
  const std::string& error() const { return m_error; }
  CScene& scene();
  platform::host::HeadlessHost& host() { return *m_host; }
  // A picture of the folder, as a Windows-style path.
  std::string PicturePath(const char* name) const;

 private:
  std::filesystem::path m_folder;
  platform::host::HeadlessHost* m_host = nullptr;
  HWND m_hWnd = nullptr;
  bool m_bConstructed = false;
  std::string m_error;
};

}  // namespace bench
