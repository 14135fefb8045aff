// SPDX-License-Identifier: MIT
// Reading the kernel's status text: the three fields by name at a line's
// start, whatever their order and spacing.
#include "process_status.h"

#include <gtest/gtest.h>

namespace frame_pacing {
namespace {

TEST(ProcessStatusTest, ReadsTheFieldsByNameAtTheStartOfALine) {
  const ProcessStatus s = parse_process_status(
      "Name:\tQuorvel\nVmPeak:\t  100 kB\nVmHWM:\t   20480 kB\nVmRSS:\t   18000 kB\n"
      "Threads:\t3\nSigQ:\t0/1\n");
  EXPECT_EQ(s.resident_kb, 18000);
  EXPECT_EQ(s.peak_resident_kb, 20480);
  EXPECT_EQ(s.threads, 3);

  // A name inside another line (a thread called "Threads:") is not the field.
  const ProcessStatus other = parse_process_status("Name:\tThreads: 99\nVmRSS: 5 kB\n");
  EXPECT_EQ(other.threads, -1);
  EXPECT_EQ(other.resident_kb, 5);
  EXPECT_EQ(other.peak_resident_kb, -1);
}

TEST(ProcessStatusTest, ThisProcessHasOneThreadAtLeastAndSomeMemory) {
  const ProcessStatus s = read_process_status();
  EXPECT_GE(s.threads, 1);
  EXPECT_GT(s.resident_kb, 0);
  EXPECT_GE(s.peak_resident_kb, s.resident_kb);
}

}  // namespace
}  // namespace frame_pacing
