// SPDX-License-Identifier: MIT
// Linked into the program probe: at exit, the process's peak resident memory
// (VmHWM) goes to stderr as "peak resident: N kB", for the memory test to read.
#include <cstdio>
#include <cstring>

namespace {

struct PeakReport {
  ~PeakReport() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      long kib = 0;
      if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
        std::fprintf(stderr, "peak resident: %ld kB\n", kib);
    }
    std::fclose(status);
  }
};

PeakReport g_report;

}  // namespace
