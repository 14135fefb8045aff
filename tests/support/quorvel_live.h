// SPDX-License-Identifier: MIT
// The leak check of the software device: every kind of live Quorvel object,
// detached back buffers and their references included, as it was before.
#pragma once

#include <gtest/gtest.h>

#include "platform/quorvel/driver.h"

namespace qv_test {

inline void ExpectSameLiveObjects(const platform::quorvel::LiveObjects& now,
                                  const platform::quorvel::LiveObjects& before) {
  EXPECT_EQ(now.devices, before.devices);
  EXPECT_EQ(now.surfaces, before.surfaces);
  EXPECT_EQ(now.clippers, before.clippers);
  EXPECT_EQ(now.references, before.references);
  EXPECT_EQ(now.detached_surfaces, before.detached_surfaces);
  EXPECT_EQ(now.detached_references, before.detached_references);
}

}  // namespace qv_test
