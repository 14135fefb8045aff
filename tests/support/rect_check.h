// SPDX-License-Identifier: MIT
// A rectangle's four edges in one check, every edge named when one is off.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

namespace qv_test {

inline ::testing::AssertionResult RectIs(const RECT& rect, LONG left, LONG top, LONG right,
                                         LONG bottom) {
  if (rect.left == left && rect.top == top && rect.right == right && rect.bottom == bottom)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "rectangle {" << rect.left << ", " << rect.top << ", " << rect.right << ", "
         << rect.bottom << "}, expected {" << left << ", " << top << ", " << right << ", " << bottom
         << "}";
}

}  // namespace qv_test
