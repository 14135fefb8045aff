// SPDX-License-Identifier: MIT
// Counts the global allocations of a test binary, so a test can prove that a
// stretch of code allocates nothing. Link alloc_counter.cpp into the binary:
// the operators live there, out of sight of the code they count.
#pragma once

#include <cstddef>

namespace qv_test {

// Allocations made so far through every form of global operator new.
std::size_t allocation_count();

}  // namespace qv_test
