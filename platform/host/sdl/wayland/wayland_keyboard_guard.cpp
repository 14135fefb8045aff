// SPDX-License-Identifier: MIT
#include "wayland/wayland_keyboard_guard.h"

#include <dlfcn.h>
#include <unistd.h>
#include <SDL.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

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
// dropped (its keymap's descriptor closed), there being no listener left to
// give them to.
Guarded* find(wl_keyboard* keyboard) {
  for (Guarded& g : guarded) {
    if (g.keyboard == reinterpret_cast<wl_proxy*>(keyboard)) return &g;
  }
  return nullptr;
}

void on_keymap(void* data, wl_keyboard* keyboard, std::uint32_t format, int fd,
               std::uint32_t size) {
  Guarded* g = find(keyboard);
  if (g == nullptr) {
    ::close(fd);  // the event hands the descriptor over, and nobody else will take it
    return;
  }
  g->gate.keymap(format, size);
  KeymapEvent::begin();
  g->listener->keymap(data, keyboard, format, fd, size);
  KeymapEvent::end();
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
  if (name == nullptr || std::strcmp(name, wl_keyboard_interface.name) != 0 ||
      implementation == nullptr)
    return real(proxy, implementation, data);
  Guarded* slot = find(reinterpret_cast<wl_keyboard*>(proxy));
  if (slot == nullptr) {
    slot = &guarded[next_slot];
    next_slot = (next_slot + 1) % guarded.size();
  }
  const int result = real(
      proxy, reinterpret_cast<void (**)(void)>(const_cast<wl_keyboard_listener*>(&guard_listener)),
      data);
  if (result == 0) {
    *slot = Guarded{proxy, reinterpret_cast<const wl_keyboard_listener*>(implementation), {}};
  }
  return result;
}

// SDL before 2.30.1 overwrites, without freeing them, the keymap, state and
// compose objects it made from the keymap before, on every new keymap (a
// virtual keyboard typing brings one, and the seat's keyboard another when
// it is gone). While the library handles a keymap event its new objects are
// noted here; once it has returned, the ones they replaced, which nothing
// refers to any more, are freed. Newer SDL frees them itself.
namespace platform::host::sdl {
namespace {

template <typename T>
T* next_symbol(const char* name) {
  return reinterpret_cast<T*>(::dlsym(RTLD_NEXT, name));
}

// One kind of object the library makes from a keymap.
template <typename Object>
struct Made {
  Object* current = nullptr;  // the library's, made at its last keymap event
  Object* fresh = nullptr;    // made during this one
  bool made = false;
  void note(Object* object) {
    fresh = object;
    made = true;
  }
  // After the event: the field the library overwrote held `current`.
  void settle(void (*unref)(Object*)) {
    if (!made) return;
    if (current != nullptr && unref != nullptr) unref(current);
    current = fresh;
    fresh = nullptr;
    made = false;
  }
};

bool in_keymap_event = false;
bool library_leaks_keymaps() {
  static const bool leaks = [] {
    SDL_version linked{};
    SDL_GetVersion(&linked);
    return linked.major == 2 && (linked.minor < 30 || (linked.minor == 30 && linked.patch < 1));
  }();
  return leaks;
}
Made<xkb_keymap> keymaps;
Made<xkb_state> states;
Made<xkb_compose_table> compose_tables;
Made<xkb_compose_state> compose_states;

}  // namespace

void KeymapEvent::begin() { in_keymap_event = library_leaks_keymaps(); }

void KeymapEvent::end() {
  if (!in_keymap_event) return;
  in_keymap_event = false;
  // A state or compose state that could not be made takes the keymap or
  // table made for it along: the library has dropped those itself.
  if (states.made && states.fresh == nullptr) keymaps.fresh = nullptr;
  if (compose_states.made && compose_states.fresh == nullptr) compose_tables.fresh = nullptr;
  states.settle(next_symbol<void(xkb_state*)>("xkb_state_unref"));
  compose_states.settle(next_symbol<void(xkb_compose_state*)>("xkb_compose_state_unref"));
  compose_tables.settle(next_symbol<void(xkb_compose_table*)>("xkb_compose_table_unref"));
  keymaps.settle(next_symbol<void(xkb_keymap*)>("xkb_keymap_unref"));
}

}  // namespace platform::host::sdl

extern "C" {

xkb_keymap* xkb_keymap_new_from_string(xkb_context* context, const char* string,
                                       xkb_keymap_format format, xkb_keymap_compile_flags flags) {
  using namespace platform::host::sdl;
  static auto* real =
      next_symbol<decltype(xkb_keymap_new_from_string)>("xkb_keymap_new_from_string");
  xkb_keymap* made = real != nullptr ? real(context, string, format, flags) : nullptr;
  if (in_keymap_event) keymaps.note(made);
  return made;
}

xkb_state* xkb_state_new(xkb_keymap* keymap) {
  using namespace platform::host::sdl;
  static auto* real = next_symbol<decltype(xkb_state_new)>("xkb_state_new");
  xkb_state* made = real != nullptr ? real(keymap) : nullptr;
  if (in_keymap_event) states.note(made);
  return made;
}

xkb_compose_table* xkb_compose_table_new_from_locale(xkb_context* context, const char* locale,
                                                     xkb_compose_compile_flags flags) {
  using namespace platform::host::sdl;
  static auto* real =
      next_symbol<decltype(xkb_compose_table_new_from_locale)>("xkb_compose_table_new_from_locale");
  xkb_compose_table* made = real != nullptr ? real(context, locale, flags) : nullptr;
  if (in_keymap_event) compose_tables.note(made);
  return made;
}

xkb_compose_state* xkb_compose_state_new(xkb_compose_table* table, xkb_compose_state_flags flags) {
  using namespace platform::host::sdl;
  static auto* real = next_symbol<decltype(xkb_compose_state_new)>("xkb_compose_state_new");
  xkb_compose_state* made = real != nullptr ? real(table, flags) : nullptr;
  if (in_keymap_event) compose_states.note(made);
  return made;
}

}  // extern "C"
