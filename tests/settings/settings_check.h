// SPDX-License-Identifier: MIT
// Settings compared and printed whole, for the settings tests.
#pragma once

#include <ostream>

#include "platform/settings/settings.h"

namespace platform::settings {

// Compares two Settings field by field and prints one on a single line, so that a failed EXPECT_EQ
// shows both whole; a new field has to join both functions, or a difference in it goes unseen.
inline bool operator==(const Settings& a, const Settings& b) {
  return a.window == b.window && a.window_scale == b.window_scale && a.scale == b.scale &&
         a.display == b.display && a.background == b.background;
}

inline void PrintTo(const Settings& s, std::ostream* out) {
  *out << "{window " << s.window << ", window_scale " << s.window_scale << ", scale "
       << static_cast<int>(s.scale) << ", display " << s.display << ", background "
       << static_cast<int>(s.background) << "}";
}

}  // namespace platform::settings
