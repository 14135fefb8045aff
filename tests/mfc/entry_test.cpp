// The process entry: main hands WinMain the module, an empty command line and
// SW_SHOWDEFAULT, and the exit code is Run's, or nonzero for a failed start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

int RunProbe(const std::string& mode) {
  const std::string command = "QV_PROBE=" + mode + " '" + QV_ENTRY_PROBE + "'";
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status)) return -1000;
  return WEXITSTATUS(status);
}

struct ProbeCase {
  const char* mode;
  int exitCode;
};

TEST(EntryTest, ExitCodeIsRunsResultOrOneForAFailedStart) {
  const ProbeCase cases[] = {{"run:42", 42}, {"run:0", 0}, {"run:7", 7}, {"init-fails", 1}};
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(RunProbe(c.mode), c.exitCode);
  }
}

}  // namespace
