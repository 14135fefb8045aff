// SPDX-License-Identifier: MIT
#include "wayland/private_registry.h"

namespace platform::host::sdl {

PrivateRegistry::~PrivateRegistry() {
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (queue_ != nullptr) wl_event_queue_destroy(queue_);
}

bool PrivateRegistry::open(wl_display* display, const wl_registry_listener* listener, void* data) {
  queue_ = wl_display_create_queue(display);
  if (queue_ == nullptr) return false;
  // The registry is asked for through a wrapper on our queue, so that not
  // even its first events can reach SDL's.
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (wrapped == nullptr) return false;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue_);
  registry_ = wl_display_get_registry(wrapped);
  wl_proxy_wrapper_destroy(wrapped);
  if (registry_ == nullptr) return false;
  wl_registry_add_listener(registry_, listener, data);
  return true;
}

}  // namespace platform::host::sdl
