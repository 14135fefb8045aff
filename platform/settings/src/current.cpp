// SPDX-License-Identifier: MIT
#include "platform/settings/settings.h"

namespace platform::settings {
namespace {

// Reached through a function: the application object is built during static
// initialisation, before this file's globals may be.
Settings& storage() {
  static Settings settings;
  return settings;
}

}  // namespace

const Settings& current() { return storage(); }
void set_current(const Settings& settings) { storage() = settings; }

}  // namespace platform::settings
