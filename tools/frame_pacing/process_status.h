// SPDX-License-Identifier: MIT
// The process's resident memory and thread count, as the kernel reports them
// in /proc/self/status. Reading allocates nothing, so it may run per frame.
#pragma once

#include <string_view>

namespace frame_pacing {

struct ProcessStatus {
  long resident_kb = -1;       // VmRSS
  long peak_resident_kb = -1;  // VmHWM: the most resident since the start
  long threads = -1;           // Threads
};

// The fields of a status text; those missing stay -1.
ProcessStatus parse_process_status(std::string_view text);

// This process's status now; all -1 when it cannot be read.
ProcessStatus read_process_status();

}  // namespace frame_pacing
