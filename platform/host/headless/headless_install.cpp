// SPDX-License-Identifier: MIT
// Linking the headless host makes it the process's default host.
#include <memory>

#include "platform/host/headless.h"

namespace platform::host {

std::unique_ptr<Host> make_default_host() { return std::make_unique<HeadlessHost>(); }

HeadlessHost& install_headless() {
  auto host = std::make_unique<HeadlessHost>();
  HeadlessHost& ref = *host;
  install(std::move(host));
  return ref;
}

}  // namespace platform::host
