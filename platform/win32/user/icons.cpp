// SPDX-License-Identifier: MIT
// Icons and cursors: handles of USER's own table. An icon loaded from the
// executable keeps its picture for the host; each load makes a new handle
// that DestroyIcon frees. The system's icon and arrow are shared.
#include <span>

#include "icon_format.h"
#include "platform/win32/user_hooks.h"
#include "user_state.h"

namespace platform::win32::user {
namespace {

// Serves both as the size asked of pick_icon_image and as the side of the drawn system icon, whose
// fixed loop bounds reach column 29 and so need a value of at least 30.
constexpr int kPreferredIconSize = 32;

// Ownership moves into the table, and the value it returns becomes the handle. Cursors go through
// here too, which is why DestroyIcon frees both kinds.
HICON add_icon(std::unique_ptr<Icon> icon) {
  return handle_cast<HICON>(state().icons.add(std::move(icon)));
}

// The system's application icon: a window with a title bar, drawn here.
platform::host::Picture system_icon_picture() {
  platform::host::Picture picture;
  picture.width = picture.height = kPreferredIconSize;
  // Alpha 0 leaves the margin outside the drawn frame transparent.
  picture.argb.assign(static_cast<std::size_t>(kPreferredIconSize) * kPreferredIconSize, 0);
  for (int y = 3; y < 29; ++y) {
    for (int x = 2; x < 30; ++x) {
      // The edge is tested before the title, so row 3 is border and the title bar fills rows 4 to
      // 8 between the side borders.
      const bool edge = x == 2 || x == 29 || y == 3 || y == 28;
      const bool title = y < 9;
      const std::uint32_t colour = edge ? 0xFF202020u : title ? 0xFF2050A0u : 0xFFF0F0F0u;
      picture.argb[static_cast<std::size_t>(y) * kPreferredIconSize + static_cast<std::size_t>(x)] =
          colour;
    }
  }
  return picture;
}

// Made on the first request and then reused. The shared flag makes DestroyIcon refuse the handle,
// so one caller cannot take it from the others.
HICON shared_system_icon() {
  State& s = state();
  if (!find_icon(s.system_icon)) {
    auto icon = std::make_unique<Icon>();
    icon->shared = true;
    icon->picture = system_icon_picture();
    s.system_icon = add_icon(std::move(icon));
  }
  return s.system_icon;
}

// The arrow gets no picture, so icon_picture returns null for it although the handle is live.
HCURSOR system_arrow() {
  State& s = state();
  if (!find_icon(s.system_arrow)) {
    auto cursor = std::make_unique<Icon>();
    cursor->shared = true;
    s.system_arrow = add_icon(std::move(cursor));
  }
  return s.system_arrow;
}

// The span is a view of the loaded resource and owns nothing. A missing resource, a failed load
// and a zero size all come back as an empty span, so callers need a single test.
std::span<const std::uint8_t> resource_bytes(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  const HRSRC info = FindResourceA(instance, name, type);
  if (!info) return {};
  const HGLOBAL loaded = LoadResource(instance, info);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = SizeofResource(instance, info);
  if (!data || size == 0) return {};
  return {static_cast<const std::uint8_t*>(data), size};
}

}  // namespace

const Icon* find_icon(HICON icon) {
  return state().icons.find(reinterpret_cast<std::uintptr_t>(icon));
}

}  // namespace platform::win32::user

const platform::host::Picture* platform::win32::icon_picture(HICON icon) {
  const user::Icon* entry = user::find_icon(icon);
  return entry && !entry->picture.argb.empty() ? &entry->picture : nullptr;
}

using namespace platform::win32::user;

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  if (!lpIconName) return nullptr;
  // System icons are named by an integer packed into the pointer, so the comparison is of pointer
  // values, not of text.
  if (!hInstance) return lpIconName == IDI_APPLICATION ? shared_system_icon() : nullptr;

  const auto group = resource_bytes(hInstance, lpIconName, RT_GROUP_ICON);
  if (group.empty()) return nullptr;
  // The group holds only a directory; the id found there names a separate RT_ICON resource with
  // the pixels. The handle is made last, so a failure in between leaves nothing to free.
  const auto id = pick_icon_image(group, kPreferredIconSize);
  if (!id) return nullptr;
  const auto image = resource_bytes(hInstance, MAKEINTRESOURCE(id.value()), RT_ICON);
  if (image.empty()) return nullptr;
  auto picture = decode_icon_image(image);
  if (!picture) return nullptr;

  auto icon = std::make_unique<Icon>();
  icon->picture = std::move(picture).value();
  return add_icon(std::move(icon));
}

BOOL WINAPI DestroyIcon(HICON hIcon) {
  const Icon* icon = find_icon(hIcon);
  if (!icon || icon->shared) return FALSE;
  // Cleared before the entry goes, so that the next SetCursor does not return a freed handle as
  // the previous cursor.
  if (state().cursor == hIcon) state().cursor = nullptr;
  state().icons.remove(reinterpret_cast<std::uintptr_t>(hIcon));
  return TRUE;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  if (!lpCursorName) return nullptr;
  if (!hInstance) return lpCursorName == IDC_ARROW ? system_arrow() : nullptr;
  // The host draws its own pointer, so a cursor of the executable is known
  // by its handle alone.
  if (resource_bytes(hInstance, lpCursorName, RT_GROUP_CURSOR).empty()) return nullptr;
  return add_icon(std::make_unique<Icon>());
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
  State& s = state();
  // Before the first call the previous cursor is the arrow, not null. A first SetCursor(nullptr)
  // thus returns the arrow and hides the pointer, and passing that arrow back shows it again.
  const HCURSOR previous = s.cursor_initialised ? s.cursor : system_arrow();
  s.cursor_initialised = true;
  s.cursor = hCursor;
  platform::host::current().set_cursor_visible(hCursor != nullptr);
  return previous;
}
