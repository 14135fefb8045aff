// Counts the global allocations of this test binary, so a test can prove
// that a stretch of code allocates nothing.
#pragma once

#include <cstddef>

namespace qv_test {

// Allocations made so far through every form of global operator new.
std::size_t allocation_count();

}  // namespace qv_test
