// SPDX-License-Identifier: MIT
// The compositor's globals listed on an event queue of the host's own, so
// that its listeners run only when it dispatches that queue, never inside
// SDL's own dispatching of the display.
#pragma once

#include <wayland-client.h>

namespace platform::host::sdl {

class PrivateRegistry {
 public:
  PrivateRegistry() = default;
  ~PrivateRegistry();
  PrivateRegistry(const PrivateRegistry&) = delete;
  PrivateRegistry& operator=(const PrivateRegistry&) = delete;

  // Makes the queue and the registry, its events going to `listener` with
  // `data`. False when either cannot be made. Nothing is dispatched yet.
  bool open(wl_display* display, const wl_registry_listener* listener, void* data);

  wl_event_queue* queue() const { return queue_; }

 private:
  wl_event_queue* queue_ = nullptr;
  wl_registry* registry_ = nullptr;
};

}  // namespace platform::host::sdl
