// SPDX-License-Identifier: MIT
// The process entry: main hands WinMain the module, an empty command line and
// SW_SHOWDEFAULT, and the exit code is Run's, or nonzero for a failed start,
// which alone writes one line on stderr with the platform's noted reason.
// Before WinMain the entry reads the display settings from the command line,
// the environment and the settings file: --help and --version are answered
// and a bad command line refused there, and WinMain's command line stays
// empty whatever was given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/child_program.h"
#include "tests/support/run_command.h"

namespace {

qv_test::CommandRun RunProbe(const std::string& mode) {
  return qv_test::RunCommand("QV_PROBE=" + mode + " " +
                             test_support::ChildCommand(std::string("'") + QV_ENTRY_PROBE + "'"));
}

struct ProbeCase {
  const char* mode;
  int exitCode;
  const char* said;
};

TEST(EntryTest, ExitCodeIsRunsResultOrOneForAFailedStart) {
  const ProbeCase cases[] = {
      {"run:42", 42, ""},
      {"run:0", 0, ""},
      {"run:7", 7, ""},
      // A start that goes on despite a noted failure (an optional picture
      // missing) says nothing.
      {"noted-run:0", 0, ""},
      {"init-fails", 1, "mfc_entry_probe: cannot start, and no step of the start said why\n"},
      {"noted-init-fails", 1, "mfc_entry_probe: cannot start: the probe's first reason\n"},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    const qv_test::CommandRun run = RunProbe(c.mode);
    EXPECT_EQ(run.exit_code, c.exitCode);
    EXPECT_EQ(run.output, c.said);
  }
}

// The probe with arguments and environment; XDG_CONFIG_HOME is a folder of
// the test's own, holding settings.conf when given.
qv_test::CommandRun RunProbeWith(const std::string& mode, const std::string& arguments,
                                 const std::string& environment, const char* settings_file) {
  char folder[] = "/tmp/qv-entry-XXXXXX";
  if (::mkdtemp(folder) == nullptr) return {};
  const std::string config = std::string(folder) + "/quorvel";
  const std::string file = config + "/settings.conf";
  if (settings_file != nullptr) {
    ::mkdir(config.c_str(), 0700);
    std::ofstream(file, std::ios::binary) << settings_file;
  }
  const qv_test::CommandRun run = qv_test::RunCommand(
      "env -u QUORVEL_WINDOW -u QUORVEL_SCALE -u QUORVEL_DISPLAY -u QUORVEL_BACKGROUND "
      "XDG_CONFIG_HOME='" +
      std::string(folder) + "' QV_PROBE=" + mode + " " + environment + " " +
      test_support::ChildCommand(std::string("'") + QV_ENTRY_PROBE + "'") + " " + arguments);
  ::unlink(file.c_str());
  ::rmdir(config.c_str());
  ::rmdir(folder);
  return run;
}

constexpr const char* kUsage =
    "Usage: quorvel [--window[=SCALE] | --fullscreen] [--scale=fit|integer|sharp|stretch] "
    "[--display=N] [--background=spin|rest] [--help] [--version]\n";

struct SettingsCase {
  const char* what;
  const char* mode;
  const char* arguments;
  const char* environment;
  const char* file;  // settings.conf, or none
  int exitCode;
  std::string said;
};

TEST(EntryTest, SettingsAreReadBeforeWinMainWhichStillGetsAnEmptyCommandLine) {
  const SettingsCase cases[] = {
      {"no settings: the defaults", "settings", "", "", nullptr, 0,
       "window 0, window_scale 2, scale 0, display -1, background 0\n"},
      {"from all three sources", "settings", "--window=3 --background=rest", "QUORVEL_SCALE=sharp",
       "scale = integer\r\ndisplay = 1 # the second\r\n", 0,
       "window 1, window_scale 3, scale 2, display 1, background 1\n"},
      {"bad environment and file lines are said and left out; the start goes on", "settings", "",
       "QUORVEL_BACKGROUND=quiet", "scale = stretch\nsize = 3\n", 0,
       "mfc_entry_probe: %FOLDER%/quorvel/settings.conf:2: unknown setting \"size\" (the settings: "
       "window, scale, display, background); left out\n"
       "mfc_entry_probe: QUORVEL_BACKGROUND=quiet: expected spin or rest; left out\n"
       "window 0, window_scale 2, scale 3, display -1, background 0\n"},
      {"a bad command line is refused before WinMain", "run:5", "--scale=huge", "", nullptr, 2,
       std::string("mfc_entry_probe: --scale=huge: expected fit, integer, sharp or stretch\n") +
           kUsage},
      {"an unknown option", "run:5", "--window --bogus", "", nullptr, 2,
       std::string("mfc_entry_probe: --bogus: unknown option\n") + kUsage},
      {"the file is not read for a refused command line", "run:5", "--bogus", "", "size = 3\n", 2,
       std::string("mfc_entry_probe: --bogus: unknown option\n") + kUsage},
      {"without a version block --version says so", "run:5", "--version", "", nullptr, 1,
       "mfc_entry_probe: the executable has no version block\n"},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.what);
    qv_test::CommandRun run = RunProbeWith(c.mode, c.arguments, c.environment, c.file);
    // The folder's name differs each run.
    const std::size_t folder = run.output.find("/tmp/qv-entry-");
    if (folder != std::string::npos) run.output.replace(folder, 20, "%FOLDER%");
    EXPECT_EQ(run.exit_code, c.exitCode);
    EXPECT_EQ(run.output, c.said);
  }
}

TEST(EntryTest, HelpIsPrintedInsteadOfStarting) {
  const qv_test::CommandRun run = RunProbeWith("run:5", "--scale=sharp --help", "", nullptr);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.output.starts_with(kUsage)) << run.output;
  EXPECT_NE(run.output.find("Settings file: /tmp/qv-entry-"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Alt+F4"), std::string::npos);
}

}  // namespace
