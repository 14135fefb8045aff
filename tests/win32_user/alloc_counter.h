// Allocations made by the test binary so far (operator new is counted).
#pragma once

#include <atomic>

namespace user_test {
extern std::atomic<long> g_allocations;
}
