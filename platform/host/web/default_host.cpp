// SPDX-License-Identifier: MIT
// The web build's host is the browser page.
#include <memory>

#include "web_host.h"

namespace platform::host {

std::unique_ptr<Host> make_default_host() { return std::make_unique<web::WebHost>(); }

}  // namespace platform::host
