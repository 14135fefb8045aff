// SPDX-License-Identifier: MIT
// The bmpdump tool, run as a program.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bmp/limits.h"

#include "temp_dir.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/child_program.h"

namespace {

using test_support::BmpBuilder;

// A file that can't be opened reads as an empty vector, not as an error, so callers notice a
// missing file only through the size or content they compare.
std::vector<std::uint8_t> read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

// Exit code and peak resident memory in KiB of bmpdump run directly (no
// shell), with its errors into `errors`.
std::pair<int, long> run_measured(const std::string& input, const std::string& output,
                                  const std::string& errors) {
  // Forking here, rather than going through run(), leaves no shell between test and program, so
  // the usage wait4 reports is that of the child started here.
  const pid_t child = ::fork();
  if (child == 0) {
    // The child leaves through _exit on failure, so it neither runs the test program's exit
    // handlers nor flushes buffers copied from it. 126 means stderr could not be redirected, 127
    // that execv failed.
    if (std::freopen(errors.c_str(), "w", stderr) == nullptr) ::_exit(126);
    // argv keeps pointers into these strings, so `words` must stay alive and unchanged until
    // execv. In a cross build the first word is the launcher, and execv does not search PATH for
    // it.
    std::vector<std::string> words = test_support::ChildArgv({QV_BMPDUMP_PATH, input, output});
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  // The fork check comes first because wait4 with -1 would wait for any child.
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return {-1, 0};
  // A child ended by a signal has no exit code and gives -1, which no expected code matches.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

// The string goes to the shell as it is, so callers quote paths themselves and may add
// redirections.
int run(const std::string& arguments) {
  const std::string command = test_support::ChildCommand(QV_BMPDUMP_PATH) + " " + arguments;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Bmpdump, WritesEveryPixelTopRowFirstAsRgbAlpha) {
  gdi_test::TempDir dir;
  const std::string input =
      dir.write("in.bmp", BmpBuilder{}
                              .size(2, 2)
                              .bits(4)
                              .palette({{10, 20, 30}, {200, 150, 100}, {0, 0, 0}})
                              .row(BmpBuilder::indices(4, {0, 1}))
                              .row(BmpBuilder::indices(4, {1, 2}))
                              .build());
  const std::string output = (dir.path() / "out.pam").string();
  ASSERT_EQ(run("'" + input + "' '" + output + "'"), 0);

  const std::string header =
      "P7\nWIDTH 2\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  std::vector<std::uint8_t> want(header.begin(), header.end());
  // Indices {0, 1} then {1, 2} looked up in the palette; every pixel gets alpha 255, which the
  // palette does not supply.
  const std::uint8_t pixels[] = {10,  20,  30,  255, 200, 150, 100, 255,
                                 200, 150, 100, 255, 0,   0,   0,   255};
  want.insert(want.end(), std::begin(pixels), std::end(pixels));
  EXPECT_EQ(read_all(output), want);
}

TEST(Bmpdump, RefusedFileExitsOneWithTheReasonAndWritesNothing) {
  gdi_test::TempDir dir;
  std::vector<std::uint8_t> file =
      BmpBuilder{}
          .size(4, 4)
          .bits(24)
          .rows({BmpBuilder::bgr24({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}),
                 BmpBuilder::bgr24({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}),
                 BmpBuilder::bgr24({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}),
                 BmpBuilder::bgr24({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}})})
          .build();
  file.resize(file.size() / 2);
  const std::string input = dir.write("cut.bmp", file);
  const std::string output = (dir.path() / "out.pam").string();
  const std::string errors = (dir.path() / "errors.txt").string();
  ASSERT_EQ(run("'" + input + "' '" + output + "' 2>'" + errors + "'"), 1);
  const std::vector<std::uint8_t> message = read_all(errors);
  const std::string text(message.begin(), message.end());
  EXPECT_NE(text.find("cut.bmp: "), std::string::npos) << text;
  // 12 is the fixed text around the name: "bmpdump: " is 9 characters, ": " is 2 and the newline
  // 1. Anything longer means a reason was printed.
  EXPECT_GT(text.size(), input.size() + 12) << "the loader's reason follows the name: " << text;
  EXPECT_FALSE(std::filesystem::exists(output));
  // With no arguments the exit code is 2, which keeps wrong usage apart from a refused file.
  EXPECT_EQ(run(""), 2);
}

// A 1-bit picture: a small file and a small DIB, but 32 bits a pixel of output.
std::vector<std::uint8_t> striped(std::int32_t width, std::int32_t height) {
  // Rows are padded to 4 bytes: 8 pixels take 4 bytes, 1024 take 128.
  const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  return BmpBuilder{}
      .size(width, height)
      .bits(1)
      .palette({{0, 0, 0}, {255, 255, 255}})
      .raw_pixels(std::vector<std::uint8_t>(stride * static_cast<std::size_t>(height), 0x5A))
      .build();
}

TEST(Bmpdump, WritesARowAtATime) {
  gdi_test::TempDir dir;
  const std::string errors = (dir.path() / "errors.txt").string();
  const std::string tiny_output = (dir.path() / "tiny.pam").string();
  // The tiny run is the baseline: subtracting its peak removes what the program, and a launcher if
  // there is one, needs for any picture.
  const auto tiny = run_measured(dir.write("tiny.bmp", striped(8, 1)), tiny_output, errors);
  ASSERT_EQ(tiny.first, 0);
  const std::string output = (dir.path() / "out.pam").string();
  const auto [code, peak_kib] =
      run_measured(dir.write("big.bmp", striped(1024, 1024)), output, errors);
  ASSERT_EQ(code, 0);
  const std::string header =
      "P7\nWIDTH 1024\nHEIGHT 1024\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  const std::vector<std::uint8_t> written = read_all(output);
  // This has to be an ASSERT, since the iterator arithmetic below relies on the full size.
  ASSERT_EQ(written.size(), header.size() + 1024u * 1024u * 4u);
  EXPECT_EQ(
      std::string(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(header.size())),
      header);
  // 0x5A: black, white, black, white, white, black, white, black.
  const std::uint8_t last_row_start[] = {0, 0, 0, 255, 255, 255, 255, 255};
  // 1024 pixels of 4 bytes make the last row. All rows hold the same pattern, so this checks that
  // output is complete, not row order.
  const auto last_row = written.end() - 1024 * 4;
  EXPECT_TRUE(std::equal(std::begin(last_row_start), std::end(last_row_start), last_row));
#if !defined(__SANITIZE_ADDRESS__)
  // The whole output would take 4 MiB more than the tiny picture's; the
  // file and its DIB take 128 KiB each.
  EXPECT_LT(peak_kib - tiny.second, 2 * 1024) << "bmpdump held the output whole";
#endif
}

TEST(Bmpdump, RefusesAPicturePastThePixelLimitWithTheReason) {
  gdi_test::TempDir dir;
  // At one bit a pixel a row takes 512 bytes, so 2049 rows make a file of only about 1 MiB while
  // the pixel count is 8392704.
  const std::string input = dir.write("past.bmp", striped(4096, 2049));
  const std::string output = (dir.path() / "out.pam").string();
  const std::string errors = (dir.path() / "errors.txt").string();
  EXPECT_EQ(run_measured(input, output, errors).first, 1);
  const std::vector<std::uint8_t> message = read_all(errors);
  // The whole of stderr must match, so any extra line fails too. The limit is read from the
  // constant, so the expected text follows it if it changes.
  EXPECT_EQ(std::string(message.begin(), message.end()),
            "bmpdump: " + input + ": 4096 x 2049 is 8392704 pixels, more than the limit of " +
                std::to_string(platform::bmp::kMaxPixels) + "\n");
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
