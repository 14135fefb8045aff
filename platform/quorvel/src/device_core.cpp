// SPDX-License-Identifier: MIT
#include "device_core.h"

#include <algorithm>
#include <vector>

#include "platform/quorvel/window_bridge.h"
#include "surface.h"

namespace platform::quorvel::detail {

namespace {

// Never destroyed: devices released during static destruction still find them.
std::vector<DeviceCore*>& cores() {
  static auto* list = new std::vector<DeviceCore*>;
  return *list;
}
// The one slot for exclusive mode, shared by all devices in the process, null while none holds it.
// It is handed out by reference so that set_cooperative_level can claim it and leave_exclusive can
// clear it.
DeviceCore*& exclusive_owner() {
  static DeviceCore* owner = nullptr;
  return owner;
}

constexpr DWORD kKnownLevels =
    QVSCL_FULLSCREEN | QVSCL_ALLOWREBOOT | QVSCL_NOWINDOWCHANGES | QVSCL_NORMAL | QVSCL_EXCLUSIVE;

struct OfferedMode {
  DWORD width;
  DWORD height;
};
constexpr OfferedMode kModes[] = {{640, 480}, {800, 600}, {1024, 768}};

}  // namespace

DeviceCore::DeviceCore() { cores().push_back(this); }

DeviceCore::~DeviceCore() {
  // Must come first: it takes this object off the host's listeners and out of the owner slot,
  // which would otherwise keep a pointer to a freed device.
  shut_down();
  std::erase(cores(), this);
}

HRESULT DeviceCore::set_cooperative_level(HWND window, DWORD flags) {
  if (flags & ~kKnownLevels) return QVERR_INVALIDPARAMS;
  const bool normal = (flags & QVSCL_NORMAL) != 0;
  const bool exclusive = (flags & QVSCL_EXCLUSIVE) != 0;
  const bool fullscreen = (flags & QVSCL_FULLSCREEN) != 0;
  // Exactly one of normal and exclusive, and fullscreen together with exclusive: NORMAL alone
  // passes, EXCLUSIVE with FULLSCREEN passes, but NORMAL with FULLSCREEN is refused, as is a call
  // with neither level.
  if (normal == exclusive || exclusive != fullscreen) return QVERR_INVALIDPARAMS;

  if (normal) {
    // Any window, even one already destroyed: giving the screen back must
    // always be possible.
    leave_exclusive();
    window_ = window;
    return QV_OK;
  }

  if (window == nullptr) return QVERR_NOHWND;
  if (!window_is_valid(window)) return QVERR_INVALIDPARAMS;
  DeviceCore*& owner = exclusive_owner();
  if (owner != nullptr && owner != this) return QVERR_EXCLUSIVEMODEALREADYSET;
  // Asking again with the same window changes nothing, so the listener is not added twice. Another
  // window is refused until the device has gone back to normal.
  if (exclusive_) return window == window_ ? QV_OK : QVERR_HWNDALREADYSET;

  owner = this;
  exclusive_ = true;
  focus_lost_ = false;
  window_ = window;
  platform::host::current().add_listener(this);
  listening_ = true;
  return QV_OK;
}

HRESULT DeviceCore::set_display_mode(DWORD width, DWORD height, DWORD bpp, DWORD refresh,
                                     DWORD flags) {
  if (flags != 0) return QVERR_INVALIDPARAMS;
  if (!exclusive_) return QVERR_NOEXCLUSIVEMODE;
  const bool offered = std::any_of(std::begin(kModes), std::end(kModes), [&](const OfferedMode& m) {
    return m.width == width && m.height == height;
  });
  if (!offered || (bpp != 16 && bpp != 32) || (refresh != 0 && refresh != 60))
    return QVERR_INVALIDMODE;

  const DisplayMode mode{width, height, bpp == 16 ? PixelFormat::Rgb565 : PixelFormat::Xrgb8888};
  // The host switches first and the mode is recorded after: if the host refuses, the old mode and
  // the surfaces' memory stay as they were.
  if (!platform::host::current().enter_fullscreen(resolve_window(window_), static_cast<int>(width),
                                                  static_cast<int>(height)))
    return QVERR_GENERIC;
  change_mode(mode, true);
  return QV_OK;
}

HRESULT DeviceCore::restore_display_mode() {
  // A second call finds the flag cleared and does nothing. The default mode is 640x480 Rgb565, so
  // coming back from 800x600 loses the surfaces, while coming back from 640x480 at 16 bits keeps
  // them.
  if (mode_set_) {
    platform::host::current().leave_fullscreen();
    change_mode(DisplayMode{}, false);
  }
  return QV_OK;
}

HRESULT DeviceCore::test_cooperative_level() const {
  if (exclusive_) return focus_lost_ ? QVERR_NOEXCLUSIVEMODE : QV_OK;
  return exclusive_owner() != nullptr ? QVERR_EXCLUSIVEMODEALREADYSET : QV_OK;
}

void DeviceCore::shut_down() { leave_exclusive(); }

void DeviceCore::leave_exclusive() {
  restore_display_mode();
  if (listening_) {
    platform::host::current().remove_listener(this);
    listening_ = false;
  }
  // Runs for devices that never were exclusive too, so the slot is cleared only by its holder;
  // another device's claim stays.
  if (exclusive_owner() == this) exclusive_owner() = nullptr;
  exclusive_ = false;
  focus_lost_ = false;
}

void DeviceCore::change_mode(const DisplayMode& mode, bool set) {
  // Surfaces made for the old mode lose their memory, as on a real driver.
  if (!(mode == mode_)) lose_surfaces();
  mode_ = mode;
  mode_set_ = set;
}

// The list holds plain pointers and owns nothing: a surface must be removed before it is freed, or
// the loops below would call into freed memory.
void DeviceCore::add(Surface* surface) { surfaces_.push_back(surface); }

void DeviceCore::remove(Surface* surface) {
  std::erase(surfaces_, surface);
  if (primary_ == surface) primary_ = nullptr;
}

void DeviceCore::lose_surfaces() {
  for (Surface* s : surfaces_) s->mark_lost();
}

HRESULT DeviceCore::restore_surfaces() {
  HRESULT first = QV_OK;
  for (Surface* s : surfaces_) {
    const HRESULT hr = s->Restore();
    // A failure does not stop the loop, so later surfaces still get their turn: results of OK,
    // failure A, failure B return A.
    if (FAILED(hr) && first == QV_OK) first = hr;
  }
  return first;
}

void DeviceCore::lose_everywhere() {
  for (DeviceCore* core : cores()) core->lose_surfaces();
}

void DeviceCore::on_host_event(const platform::host::Event& event) {
  using Kind = platform::host::Event::Kind;
  if (!exclusive_) return;
  const platform::host::WindowId mine = resolve_window(window_);
  // An id of 0 on either side means the window can't be told, and the event is taken as ours. With
  // both known, event 7 against window 3 is ignored.
  if (event.window != 0 && mine != 0 && event.window != mine) return;
  switch (event.kind) {
    case Kind::FocusLost:
    case Kind::Minimized:
      focus_lost_ = true;
      lose_surfaces();
      break;
    case Kind::FocusGained:
    case Kind::Restored:
      // This clears just the flag. Surfaces marked lost stay lost until they are restored.
      focus_lost_ = false;
      break;
    default:
      break;
  }
}

}  // namespace platform::quorvel::detail

namespace platform::quorvel {
void lose_all_surfaces() { detail::DeviceCore::lose_everywhere(); }
}  // namespace platform::quorvel
