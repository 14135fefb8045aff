// The bmpdump tool, run as a program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "temp_dir.h"
#include "tests/support/bmp_builder.h"

namespace {

using test_support::BmpBuilder;

std::vector<std::uint8_t> read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int run(const std::string& arguments) {
  const std::string command = std::string(QV_BMPDUMP_PATH) + " " + arguments;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Bmpdump, WritesEveryPixelTopRowFirstAsRgbAlpha) {
  gdi_test::TempDir dir;
  const std::string input = dir.write(
      "in.bmp", BmpBuilder{}
                    .size(2, 2)
                    .bits(4)
                    .palette({{10, 20, 30}, {200, 150, 100}, {0, 0, 0}})
                    .row(BmpBuilder::indices(4, {0, 1}))
                    .row(BmpBuilder::indices(4, {1, 2}))
                    .build());
  const std::string output = (dir.path() / "out.pam").string();
  ASSERT_EQ(run("'" + input + "' '" + output + "'"), 0);

  const std::string header = "P7\nWIDTH 2\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  std::vector<std::uint8_t> want(header.begin(), header.end());
  const std::uint8_t pixels[] = {10, 20, 30, 255, 200, 150, 100, 255, 200, 150, 100, 255, 0, 0, 0, 255};
  want.insert(want.end(), std::begin(pixels), std::end(pixels));
  EXPECT_EQ(read_all(output), want);
}

TEST(Bmpdump, RefusedFileExitsOneWithTheReasonAndWritesNothing) {
  gdi_test::TempDir dir;
  std::vector<std::uint8_t> file = BmpBuilder{}.size(4, 4).bits(24).rows(
      {BmpBuilder::bgr24({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}),
       BmpBuilder::bgr24({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}),
       BmpBuilder::bgr24({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}),
       BmpBuilder::bgr24({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}})}).build();
  file.resize(file.size() / 2);
  const std::string input = dir.write("cut.bmp", file);
  const std::string output = (dir.path() / "out.pam").string();
  const std::string errors = (dir.path() / "errors.txt").string();
  ASSERT_EQ(run("'" + input + "' '" + output + "' 2>'" + errors + "'"), 1);
  const std::vector<std::uint8_t> message = read_all(errors);
  const std::string text(message.begin(), message.end());
  EXPECT_NE(text.find("cut.bmp: "), std::string::npos) << text;
  EXPECT_GT(text.size(), input.size() + 12) << "the loader's reason follows the name: " << text;
  EXPECT_FALSE(std::filesystem::exists(output));
  EXPECT_EQ(run(""), 2);
}

}  // namespace
