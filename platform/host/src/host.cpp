// SPDX-License-Identifier: MIT
#include "platform/host/host.h"

#include <algorithm>

namespace platform::host {

void Host::add_listener(Listener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void Host::remove_listener(Listener* listener) { std::erase(listeners_, listener); }

void Host::deliver(const Event& event) {
  // A listener may remove itself while handling the event, so walk a copy.
  const std::vector<Listener*> listeners = listeners_;
  for (Listener* listener : listeners) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
      listener->on_host_event(event);
  }
}

namespace {
// Never destroyed: the application object is destroyed at exit after every
// function-local static, and its display still talks to the host then.
std::unique_ptr<Host>& slot() {
  static auto* host = new std::unique_ptr<Host>;
  return *host;
}
}  // namespace

Host& current() {
  auto& host = slot();
  if (!host) host = make_default_host();
  return *host;
}

void install(std::unique_ptr<Host> host) { slot() = std::move(host); }

}  // namespace platform::host
