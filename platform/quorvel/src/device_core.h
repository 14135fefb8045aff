// SPDX-License-Identifier: MIT
// The state of one software device that its surfaces share: cooperative
// level, display mode, and the list of its surfaces. It outlives the
// IQuorvel7 object while surfaces remain, so no surface ever points at a
// freed device.
#pragma once

#include <quorvel.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/host.h"
#include "platform/quorvel/row_kernels.h"

namespace platform::quorvel::detail {

class Surface;

struct DisplayMode {
  std::uint32_t width = 640;
  std::uint32_t height = 480;
  PixelFormat format = PixelFormat::Rgb565;
  bool operator==(const DisplayMode&) const = default;
};

class DeviceCore final : public platform::host::Listener {
 public:
  DeviceCore();
  ~DeviceCore() override;
  DeviceCore(const DeviceCore&) = delete;
  DeviceCore& operator=(const DeviceCore&) = delete;

  HRESULT set_cooperative_level(HWND window, DWORD flags);
  HRESULT set_display_mode(DWORD width, DWORD height, DWORD bpp, DWORD refresh, DWORD flags);
  HRESULT restore_display_mode();
  HRESULT test_cooperative_level() const;
  // The IQuorvel7 object is gone: give back the screen.
  void shut_down();

  bool exclusive() const { return exclusive_; }
  bool mode_set() const { return mode_set_; }
  // Exclusive mode is ours but the window lost focus or was minimised.
  bool focus_lost() const { return exclusive_ && focus_lost_; }
  // The mode in effect: the one set, else the desktop's.
  const DisplayMode& mode() const { return mode_; }

  void add(Surface* surface);
  void remove(Surface* surface);
  Surface* primary() const { return primary_; }
  void set_primary(Surface* surface) { primary_ = surface; }

  void lose_surfaces();
  // Every surface restored that can be; the first refusal, else QV_OK.
  HRESULT restore_surfaces();

  // Every device alive, for lose_all_surfaces().
  static void lose_everywhere();

  void on_host_event(const platform::host::Event& event) override;

 private:
  void leave_exclusive();
  void change_mode(const DisplayMode& mode, bool set);

  bool exclusive_ = false;
  bool listening_ = false;
  bool focus_lost_ = false;
  HWND window_ = nullptr;
  bool mode_set_ = false;
  DisplayMode mode_;
  std::vector<Surface*> surfaces_;
  Surface* primary_ = nullptr;
};

}  // namespace platform::quorvel::detail
