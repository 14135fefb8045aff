// SPDX-License-Identifier: MIT
// The whole shell on the headless host and the software device: the one
// application object, the program's resources, the pictures in a folder of
// their own that the module path points at. Every case ends by building the
// application object afresh, as a new process would have it.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>

#include "app/scene_app.h"
#include "platform/host/headless.h"
#include "tests/support/painted_colour.h"

namespace shell_test {

// A headless host that calls back after each presented frame and before
// each look for events (every PeekMessageA), and can refuse to make windows.
class ScriptedHost : public platform::host::HeadlessHost {
 public:
  std::function<void(int nFrame)> onPresent;  // nFrame counts from 1
  std::function<void()> onPump;
  bool bRefuseWindows = false;
  int nPresented = 0;

  platform::host::WindowId create_window(const platform::host::WindowSpec& request) override;
  void present(const platform::host::FrameView& frame) override;
  void pump_events() override;
};

class ShellTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ScriptedHost& host() { return *m_pHost; }
  HWND MainWindow() const { return AfxGetSafeHwnd(theApp.m_pMainWnd); }
  void RemoveBackground();

  // Destroys the application object (and with it the scene) and builds a
  // new one in its place; DestroyApp alone leaves it destroyed until
  // BuildApp.
  void DestroyApp();
  void BuildApp();

 private:
  ScriptedHost* m_pHost = nullptr;
  std::filesystem::path m_folder;
  bool m_bAppDestroyed = false;
};

// Puts the program's three pictures into folder.
void CopyPictures(const std::filesystem::path& folder);

using qv_test::PaintedColour;

}  // namespace shell_test
