// SPDX-License-Identifier: MIT
// The byte-channel conversions into the display's formats, one row per
// processor level; the row in use is that of platform::cpu::level() (or the
// highest below it that the table has), chosen once. A new level is one
// row, in a file of its own built for it (qv_level_sources).
#pragma once

#include <cstdint>

#include "platform/cpu/level.h"

namespace platform::gdi::detail {

// `count` source pixels of the row's step (3 or 4 bytes: blue, green, red
// first) into pixels of one display format at `destination`.
using ByteEncodeFn = void (*)(const std::uint8_t* source, int count, std::uint8_t* destination);

// Each format's conversion by source step: [0] for 3 bytes, [1] for 4.
struct Conversions {
  cpu::Level level;
  ByteEncodeFn to565[2];
  ByteEncodeFn to555[2];
  ByteEncodeFn to8888[2];
};

// The rows, each defined in its level's file.
extern const Conversions kBaselineConversions;
#if defined(__x86_64__) || defined(__i386__)
extern const Conversions kAvx2Conversions;
#endif

// The row in use.
const Conversions& conversions();

}  // namespace platform::gdi::detail
