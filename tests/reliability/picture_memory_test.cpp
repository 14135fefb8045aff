// SPDX-License-Identifier: MIT
// What a picture file may cost the program: the program as built (the
// program probe, on a headless host that closes the window after a few
// frames) runs with one picture replaced, and reports its peak resident
// memory. No file may take it past 256 MB; no file under 64 KB may take it
// more than 64 MB past its run with the shipped pictures, valid or not. The
// probe's own exit checks make a leak a failed exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "picture_markers.h"
#include "pictures.h"
#include "platform/bmp/limits.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/child_program.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test_support::BmpBuilder;
using test_support::BmpColor;

constexpr long kMiB = 1024;  // in the probe's kB
constexpr long kPeakCeiling = 256 * kMiB;
constexpr long kSmallFileGrowth = 64 * kMiB;
constexpr std::uintmax_t kSmallFile = 64 * 1024;

struct ProgramRun {
  int exit_code = -1;
  long peak_kib = 0;
};

// The probe beside the shipped pictures, `slot` replaced by `file` when given.
ProgramRun RunProgram(const std::string& slot, const std::function<void(const fs::path&)>& file) {
  const fs::path folder =
      fs::temp_directory_path() / ("qv_picture_memory_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  EXPECT_EQ(pictures::write_pictures(folder.string() + "/"), "");
  if (file) {
    fs::remove(folder / slot);
    file(folder / slot);
  }
  fs::copy_file(QV_MEMORY_PROBE, folder / "Quorvel");
  const fs::path errors = folder / "errors.txt";
  const int status =
      std::system((test_support::ChildCommand("'" + (folder / "Quorvel").string() + "'") + " 2>'" +
                   errors.string() + "'")
                      .c_str());

  ProgramRun run;
  if (status != -1 && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  std::ifstream in(errors);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("peak resident: ", 0) == 0) run.peak_kib = std::stol(line.substr(15));
  }
  fs::remove_all(folder);
  return run;
}

void Write(const fs::path& at, const Bytes& bytes) {
  std::ofstream(at, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// An RLE picture of the given size whose stream is `stream` padded with
// zeros to `stream_bytes` (bytes after an end marker are never read).
Bytes Rle(std::uint16_t bits, std::int32_t w, std::int32_t h, Bytes stream,
          std::size_t stream_bytes = 0, std::size_t palette = 2) {
  if (stream.size() < stream_bytes) stream.resize(stream_bytes, 0);
  return BmpBuilder{}
      .size(w, h)
      .bits(bits)
      .compression(bits == 8 ? test_support::kBiRle8 : test_support::kBiRle4)
      .palette(std::vector<BmpColor>(palette, BmpColor{200, 100, 50}))
      .raw_pixels(std::move(stream))
      .build();
}

// A plain picture with every pixel byte present (zeros), then trailing
// bytes up to `file_bytes` when that is larger.
void Plain(const fs::path& at, std::uint16_t bits, std::int32_t w, std::int32_t h,
           std::uintmax_t file_bytes = 0) {
  const std::size_t stride = (static_cast<std::size_t>(w) * bits + 31) / 32 * 4;
  BmpBuilder b;
  b.size(w, h).bits(bits).raw_pixels(Bytes(stride * static_cast<std::size_t>(h), 0));
  if (bits == 1) b.palette({{0, 0, 0}, {255, 255, 255}});
  Write(at, b.build());
  if (file_bytes > fs::file_size(at)) fs::resize_file(at, file_bytes);
}

// The stream bytes, from the pixel offset on, that a file just under 64 KB
// holds after its headers and 2-entry table.
constexpr std::size_t kSmallStream = kSmallFile - 1 - 14 - 40 - 8;
// The most rows of 4096 pixels that stream pays for.
constexpr std::int32_t kSmallRows =
    static_cast<std::int32_t>(kSmallStream * platform::bmp::kRlePixelsPerByte / 4096);

struct Hostile {
  const char* what;
  bool loads;
  std::function<void(const fs::path&)> place;
};

const Hostile kFiles[] = {
    {"a 120-byte RLE4 file claiming 16384 x 16384", false,
     [](const fs::path& at) {
       Write(at, Rle(4, 16384, 16384, {0, 1}, 0, 16));
     }},
    {"a 1 KB RLE8 file claiming 16384 x 16384", false,
     [](const fs::path& at) {
       Write(at, Rle(8, 16384, 16384, {0, 1}, 0, 256));
     }},
    {"an invalid RLE stream claiming 16384 x 16384", false,
     [](const fs::path& at) {
       Write(at, Rle(8, 16384, 16384, {4, 1, 0, 0}));
     }},
    {"an RLE file under 64 KB claiming all its stream pays for", true,
     [](const fs::path& at) {
       Write(at, Rle(8, 4096, kSmallRows, {0, 1}, kSmallStream));
     }},
    {"an invalid RLE file under 64 KB claiming all its stream pays for", false,
     // Runs along the bottom row, the last one past its end.
     [](const fs::path& at) {
       Bytes stream;
       for (int i = 0; i < 16; ++i) stream.insert(stream.end(), {255, 1});
       stream.insert(stream.end(), {255, 1, 0, 1});
       Write(at, Rle(8, 4096, kSmallRows, stream, kSmallStream));
     }},
    {"a 32-bit picture at the pixel limit", true,
     [](const fs::path& at) { Plain(at, 32, 4096, 2048); }},
    {"a 32-bit picture at the pixel limit in a file at the size limit", true,
     [](const fs::path& at) { Plain(at, 32, 4096, 2048, platform::bmp::kMaxFileBytes); }},
    {"a 1920 x 1080 24-bit photo", true, [](const fs::path& at) { Plain(at, 24, 1920, 1080); }},
    {"a whole 1-bit picture one row past the pixel limit", false,
     [](const fs::path& at) { Plain(at, 1, 4096, 2049); }},
};

struct Case {
  const char* slot;
  const Hostile* file;
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << c.slot << " as " << c.file->what;
}

class PictureMemory : public testing::TestWithParam<Case> {};

TEST_P(PictureMemory, StaysWithinTheCeilings) {
  const Case& c = GetParam();
  const ProgramRun normal = RunProgram(c.slot, nullptr);
  ASSERT_EQ(normal.exit_code, 0);
  ASSERT_GT(normal.peak_kib, 0) << "the probe reported no peak";

  std::uintmax_t size = 0;
  const ProgramRun run = RunProgram(c.slot, [&](const fs::path& at) {
    c.file->place(at);
    size = fs::file_size(at);
  });
  // A refused background ends the start; a refused sprite is left out.
  const bool background = std::string(c.slot) == pictures::kBackgroundFile;
  EXPECT_EQ(run.exit_code, !c.file->loads && background ? 1 : 0)
      << "3 or 4: the probe found a leak at exit";
  ASSERT_GT(run.peak_kib, 0) << "the probe reported no peak";
  EXPECT_LE(run.peak_kib, kPeakCeiling) << "file of " << size << " bytes";
  if (size < kSmallFile) {
    EXPECT_LE(run.peak_kib - normal.peak_kib, kSmallFileGrowth)
        << "file of " << size << " bytes; " << normal.peak_kib << " kB with the shipped pictures";
  }
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const char* slot :
       {pictures::kBackgroundFile, pictures::kSpriteFile, pictures::kPlaneFile}) {
    for (const Hostile& h : kFiles) cases.push_back({slot, &h});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, PictureMemory, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& p) {
                           std::string name = std::string(p.param.slot) + "_" + p.param.file->what;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
