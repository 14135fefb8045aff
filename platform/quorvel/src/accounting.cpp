// SPDX-License-Identifier: MIT
#include "accounting.h"

#include <cstddef>

namespace platform::quorvel {

namespace {
struct Memory {
  std::size_t limit = 0;  // 0: no limit
  std::size_t in_use = 0;
};
Memory& memory() {
  static Memory* m = new Memory;
  return *m;
}
}  // namespace

namespace detail {

LiveObjects& counters() {
  static LiveObjects* c = new LiveObjects;
  return *c;
}

bool reserve_memory(std::size_t bytes) {
  Memory& m = memory();
  // Comparing bytes with the limit first keeps the subtraction from wrapping below zero. With a
  // limit of 100 and 60 in use, a request for 50 fails because 60 exceeds 50.
  if (m.limit != 0 && (bytes > m.limit || m.in_use > m.limit - bytes)) return false;
  m.in_use += bytes;
  return true;
}

// Must get exactly the amount reserved: the unsigned total would wrap if more came back.
void release_memory(std::size_t bytes) { memory().in_use -= bytes; }

}  // namespace detail

LiveObjects live_objects() { return detail::counters(); }

void set_memory_limit(std::size_t bytes) { memory().limit = bytes; }

std::size_t surface_memory_in_use() { return memory().in_use; }

}  // namespace platform::quorvel
