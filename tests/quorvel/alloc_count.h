// Every allocation of the test binary is counted (the operators live in
// alloc_count.cpp, out of sight of the code they count).
#pragma once

namespace qvtest {
long allocations();
}  // namespace qvtest
