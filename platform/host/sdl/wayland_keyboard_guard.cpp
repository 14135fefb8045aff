// SPDX-License-Identifier: MIT
#include "wayland_keyboard_guard.h"

#include <dlfcn.h>
#include <wayland-client.h>

#include <array>
#include <cstring>

namespace platform::host::sdl {

void KeymapGate::keymap(std::uint32_t format, std::uint32_t size) {
  // A keyboard that says it has no keymap after having one loses it: SDL
  // keeps its old state then, but the modifiers would not fit it.
  has_keymap_ = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0;
}

namespace {

// One entry per keyboard the library listens to. SDL 2.26 uses one seat, so
// a few slots are plenty; a proxy listened to anew takes its slot afresh.
struct Guarded {
  wl_proxy* keyboard = nullptr;
  const wl_keyboard_listener* listener = nullptr;
  KeymapGate gate;
};
std::array<Guarded, 8> guarded;
std::size_t next_slot = 0;

// Null only for a keyboard whose slot a later one took: its events are
// dropped, there being no listener left to give them to.
Guarded* find(wl_keyboard* keyboard) {
  for (Guarded& g : guarded) {
    if (g.keyboard == reinterpret_cast<wl_proxy*>(keyboard)) return &g;
  }
  return nullptr;
}

void on_keymap(void* data, wl_keyboard* keyboard, std::uint32_t format, int fd, std::uint32_t size) {
  Guarded* g = find(keyboard);
  if (g == nullptr) return;
  g->gate.keymap(format, size);
  g->listener->keymap(data, keyboard, format, fd, size);
}

void on_enter(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface,
              wl_array* keys) {
  if (Guarded* g = find(keyboard)) g->listener->enter(data, keyboard, serial, surface, keys);
}

void on_leave(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface) {
  if (Guarded* g = find(keyboard)) g->listener->leave(data, keyboard, serial, surface);
}

void on_key(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
            std::uint32_t key, std::uint32_t state) {
  if (Guarded* g = find(keyboard)) g->listener->key(data, keyboard, serial, time, key, state);
}

void on_modifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t depressed,
                  std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  Guarded* g = find(keyboard);
  if (g == nullptr || !g->gate.modifiers_pass()) return;  // no keymap to apply them to
  g->listener->modifiers(data, keyboard, serial, depressed, latched, locked, group);
}

void on_repeat_info(void* data, wl_keyboard* keyboard, std::int32_t rate, std::int32_t delay) {
  Guarded* g = find(keyboard);
  if (g == nullptr) return;
  // Version 4 of the interface; a listener for an older one has no entry.
  if (g->listener->repeat_info != nullptr) g->listener->repeat_info(data, keyboard, rate, delay);
}

const wl_keyboard_listener guard_listener = {on_keymap, on_enter,     on_leave,
                                             on_key,    on_modifiers, on_repeat_info};

using AddListener = int (*)(wl_proxy*, void (**)(void), void*);

AddListener real_add_listener() {
  static const AddListener real =
      reinterpret_cast<AddListener>(::dlsym(RTLD_NEXT, "wl_proxy_add_listener"));
  return real;
}

}  // namespace

bool wayland_keyboard_guarded() { return real_add_listener() != nullptr; }

}  // namespace platform::host::sdl

// libwayland's entry point, which the library calls to listen to any object.
// Listeners are added and events dispatched on the thread that reads the
// display (SDL's event thread: the program's), so the table needs no lock.
extern "C" int wl_proxy_add_listener(wl_proxy* proxy, void (**implementation)(void), void* data) {
  using namespace platform::host::sdl;
  const AddListener real = real_add_listener();
  if (real == nullptr) return -1;
  const char* name = proxy != nullptr ? wl_proxy_get_class(proxy) : nullptr;
  if (name == nullptr || std::strcmp(name, wl_keyboard_interface.name) != 0 || implementation == nullptr)
    return real(proxy, implementation, data);
  Guarded* slot = find(reinterpret_cast<wl_keyboard*>(proxy));
  if (slot == nullptr) {
    slot = &guarded[next_slot];
    next_slot = (next_slot + 1) % guarded.size();
  }
  const int result = real(proxy, reinterpret_cast<void (**)(void)>(const_cast<wl_keyboard_listener*>(&guard_listener)), data);
  if (result == 0) {
    *slot = Guarded{proxy, reinterpret_cast<const wl_keyboard_listener*>(implementation), {}};
  }
  return result;
}
