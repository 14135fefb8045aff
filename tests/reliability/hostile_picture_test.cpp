// SPDX-License-Identifier: MIT
// Hostile files in place of each of the three pictures. A bad background
// fails the start cleanly; a bad sprite or airplane is left out and the scene
// runs on. Never a crash, a hang, a leak or a read outside the file.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/startup_failure.h"
#include "platform/win32/paths.h"
#include "scene_fixture.h"
#include "support/bmp_builder.h"
#include "support/cleared_startup_note.h"

namespace scene_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Puts damaged files in place of the scene's pictures and compares what the scene then shows with
// a composed screen. A Slot picks the file name, the good bytes and the loader for one picture.
// The first suite crosses every slot with every row of kHostile, swaps the file before the scene
// starts, and expects a failed start, a missing picture or a normal run. The second starts the
// scene on good pictures, feeds ever shorter copies to the slot's loader, and compares the live
// object counts before and after.
enum class Slot { kBackground, kSprite, kPlane };

const char* FileOf(Slot slot) {
  switch (slot) {
    case Slot::kBackground:
      return pictures::kBackgroundFile;
    case Slot::kSprite:
      return pictures::kSpriteFile;
    case Slot::kPlane:
      return pictures::kPlaneFile;
  }
  return "";
}

const Bytes& GoodBytes(Slot slot) {
  switch (slot) {
    case Slot::kBackground:
      return picture_files().background;
    case Slot::kSprite:
      return picture_files().sprite;
    case Slot::kPlane:
      return picture_files().plane;
  }
  return picture_files().background;
}

// The good file with one little-endian header word replaced.
Bytes With32(const Bytes& good, std::size_t offset, std::uint32_t value) {
  Bytes b = good;
  // The low byte goes first: 16385 is 0x4001 and is stored as 01 40 00 00. There is no bounds
  // check, so the good file must reach past offset + 3; the largest offset used is 46, which needs
  // 50 bytes.
  for (std::size_t i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  return b;
}

// Offsets in the file and info headers.
constexpr std::size_t kFileSizeAt = 2;
constexpr std::size_t kOffBitsAt = 10;
// The file header takes 14 bytes, so the info header starts here with its own size. The offsets
// below add the field's place in it: width is 14 + 4 = 18, the colour count 14 + 32 = 46.
constexpr std::size_t kHeaderSizeAt = 14;
constexpr std::size_t kWidthAt = 18;
constexpr std::size_t kHeightAt = 22;
constexpr std::size_t kSizeImageAt = 34;
constexpr std::size_t kClrUsedAt = 46;

struct Hostile {
  // Also becomes part of the test name, so it must stay unique once punctuation turns into
  // underscores. The test body finds the unreadable file by this text, so change both together.
  const char* what;
  // The loader reads these anyway: fields that the format lets it ignore.
  bool loads;
  // Puts the hostile thing at `at`, the path of the good picture `good`.
  std::function<void(const fs::path& at, const Bytes& good)> place;
};

void Write(const fs::path& at, const Bytes& bytes) { write_bytes(at, bytes); }

const Hostile kHostile[] = {
    {"a zero-length file", false, [](const fs::path& at, const Bytes&) { Write(at, {}); }},
    {"width 2^31 - 1", false,
     [](const fs::path& at, const Bytes& g) { Write(at, With32(g, kWidthAt, 0x7FFFFFFF)); }},
    {"height -2^31", false,
     [](const fs::path& at, const Bytes& g) { Write(at, With32(g, kHeightAt, 0x80000000)); }},
    {"width one past the largest", false,
     [](const fs::path& at, const Bytes& g) { Write(at, With32(g, kWidthAt, 16385)); }},
    {"width and height 65536, whose product wraps 32 bits", false,
     [](const fs::path& at, const Bytes& g) {
       Write(at, With32(With32(g, kWidthAt, 65536), kHeightAt, 65536));
     }},
    {"the largest picture declared, the file's own pixels behind it", false,
     [](const fs::path& at, const Bytes& g) {
       Write(at, With32(With32(g, kWidthAt, 16384), kHeightAt, 16384));
     }},
    {"2 bytes of RLE8 claiming a row more than they may", false,
     [](const fs::path& at, const Bytes&) {
       Write(at, test_support::BmpBuilder{}
                     .size(2048, 1025)
                     .bits(8)
                     .compression(test_support::kBiRle8)
                     .palette({{255, 255, 255}})
                     .raw_pixels({0, 1})
                     .build());
     }},
    {"a whole picture one row past the pixel limit", false,
     [](const fs::path& at, const Bytes&) {
       Write(at, test_support::BmpBuilder{}
                     .size(4096, 2049)
                     .bits(1)
                     .palette({{0, 0, 0}, {255, 255, 255}})
                     .raw_pixels(Bytes(512 * 2049, 0xFF))
                     .build());
     }},
    {"an image size of 4 GiB - 1", true,
     [](const fs::path& at, const Bytes& g) { Write(at, With32(g, kSizeImageAt, 0xFFFFFFFF)); }},
    {"a file size of 4 GiB - 1", true,
     [](const fs::path& at, const Bytes& g) { Write(at, With32(g, kFileSizeAt, 0xFFFFFFFF)); }},
    {"2^32 - 1 colours", true,
     [](const fs::path& at, const Bytes& g) { Write(at, With32(g, kClrUsedAt, 0xFFFFFFFF)); }},
    {"a header of 4 GiB - 1", false,
     [](const fs::path& at, const Bytes& g) { Write(at, With32(g, kHeaderSizeAt, 0xFFFFFFFF)); }},
    {"pixels at offset 4 GiB - 1", false,
     [](const fs::path& at, const Bytes& g) { Write(at, With32(g, kOffBitsAt, 0xFFFFFFFF)); }},
    {"pixels at the end of the file", false,
     [](const fs::path& at, const Bytes& g) {
       Write(at, With32(g, kOffBitsAt, static_cast<std::uint32_t>(g.size())));
     }},
    {"pixels inside the headers", false,
     [](const fs::path& at, const Bytes& g) { Write(at, With32(g, kOffBitsAt, 14)); }},
    {"a directory", false, [](const fs::path& at, const Bytes&) { fs::create_directory(at); }},
    {"a pipe nobody writes to", false,
     [](const fs::path& at, const Bytes&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    {"a link to an endless device", false,
     [](const fs::path& at, const Bytes&) { fs::create_symlink("/dev/zero", at); }},
    {"a loop of links", false,
     [](const fs::path& at, const Bytes&) {
       fs::create_symlink(at.string() + ".other", at);
       fs::create_symlink(at, at.string() + ".other");
     }},
    {"a file nobody may read", false,
     [](const fs::path& at, const Bytes& g) {
       Write(at, g);
       fs::permissions(at, fs::perms::none);
     }},
};

struct Case {
  Slot slot;
  // Points into kHostile, whose static storage outlives the parameters.
  const Hostile* hostile;
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << FileOf(c.slot) << " as " << c.hostile->what;
}

class HostilePicture : public SceneTest, public testing::WithParamInterface<Case> {
 protected:
  qv_test::ClearedStartupNote note_;

  void Place(const Case& c) {
    const fs::path at = folder() / FileOf(c.slot);
    // The good picture must go first: making a directory, a pipe or a link fails where a file
    // already exists.
    fs::remove(at);
    c.hostile->place(at, GoodBytes(c.slot));
  }

  void ExpectStartFailsAndTheScreenComesBack() {
    EXPECT_EQ(scene().Start(window()), E_FAIL);
    EXPECT_EQ(scene().m_bActive, 0);
    // A refused background must not leave a half-made surface behind in the scene.
    EXPECT_EQ(scene().m_pBackground, nullptr);
    // The mode stays until the scene goes.
    EXPECT_TRUE(host().fullscreen());
    DestroyScene();
    EXPECT_FALSE(host().fullscreen());
    // Counted only after the scene is destroyed, because until then it may still hold its display
    // objects.
    EXPECT_EQ(platform::quorvel::live_objects().total(), 0);
  }

  void ExpectTheSceneRunsWithout(std::optional<Slot> missing) {
    ASSERT_EQ(scene().Start(window()), S_OK);
    EXPECT_EQ(scene().m_bActive, 1);
    // What the start says once it has gone on: one line for the picture it
    // found there and refused, with the loader's reason; nothing otherwise.
    const std::string said = platform::startup::passed_over_lines("Quorvel");
    if (!missing) {
      EXPECT_EQ(said, "");
    } else {
      const std::string file = FileOf(*missing);
      const std::string tail = "; the scene plays without it\n";
      EXPECT_TRUE(said.rfind("Quorvel: " + file + " was refused: ", 0) == 0 ||
                  said.rfind("Quorvel: " + file + " cannot be read: ", 0) == 0)
          << said;
      ASSERT_GT(said.size(), tail.size());
      EXPECT_EQ(said.substr(said.size() - tail.size()), tail) << said;
      EXPECT_EQ(said.find('\n'), said.size() - 1) << "more than one line: " << said;
      // The reason is the loader's own words, not empty.
      EXPECT_EQ(said.find(": ;"), std::string::npos) << said;
    }
    for (int n = 0; n < 3; ++n) {
      const Point sprite{152 + 2 * n, 60};
      const std::optional<Point> expected_sprite =
          missing == Slot::kSprite ? std::nullopt : std::optional(sprite);
      const std::optional<int> expected_plane =
          missing == Slot::kPlane ? std::nullopt : std::optional(1);
      EXPECT_TRUE(SameScreen(RenderAndCapture(), compose(expected_sprite, expected_plane)))
          << "frame " << n;
    }
  }
};

TEST_P(HostilePicture, IsRefusedAndTheSceneGoesOnOrEndsCleanly) {
  const Case& c = GetParam();
  // Made into a string because comparing the two char pointers would compare addresses, not text.
  if (std::string(c.hostile->what) == "a file nobody may read" && ::geteuid() == 0) {
    // Root reads it anyway; the pipe and the device stand for files that
    // cannot be read.
    GTEST_SKIP() << "running as root";
  }
  Place(c);
  // Asked before the slot, because an ignored header field must do no harm even in the background,
  // where any other row fails the start.
  if (c.hostile->loads) {
    ExpectTheSceneRunsWithout(std::nullopt);
  } else if (c.slot == Slot::kBackground) {
    ExpectStartFailsAndTheScreenComesBack();
  } else {
    ExpectTheSceneRunsWithout(c.slot);
  }
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (Slot slot : {Slot::kBackground, Slot::kSprite, Slot::kPlane}) {
    // The loop variable is a reference, so &h is the address of the table row itself; with a copy
    // the pointer would dangle.
    for (const Hostile& h : kHostile) cases.push_back({slot, &h});
  }
  return cases;
}

std::string CaseName(const testing::TestParamInfo<Case>& param) {
  std::string name = std::string(FileOf(param.param.slot)) + "_" + param.param.hostile->what;
  for (char& ch : name) {
    // GoogleTest takes only letters, digits and underscores in these names, so "height -2^31"
    // becomes "height__2_31". The cast is needed because isalnum is undefined for negative char
    // values.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, HostilePicture, testing::ValuesIn(AllCases()), CaseName);

// Every 64th length short of the whole file.
std::vector<std::size_t> Cuts(Slot slot) {
  std::vector<std::size_t> cuts;
  // A file of 200 bytes gives 0, 64, 128 and 192. The empty file is included, the whole one is
  // not, and the lengths rise, which the test relies on when it walks them backwards.
  for (std::size_t n = 0; n < GoodBytes(slot).size(); n += 64) cuts.push_back(n);
  return cuts;
}

class TruncatedPicture : public SceneTest, public testing::WithParamInterface<Slot> {
 protected:
  // The load Start makes for the slot, on the running scene.
  HRESULT Load(Slot slot, const std::string& path) {
    CScene& s = scene();
    switch (slot) {
      case Slot::kBackground: {
        CBitmapSurface* pSurface = nullptr;
        const HRESULT hr = s.m_display.LoadBitmapSurface(&pSurface, path.c_str(), 0, 0);
        EXPECT_EQ(pSurface, nullptr);
        if (pSurface != nullptr) {
          pSurface->Free();
          delete pSurface;
        }
        return hr;
      }
      case Slot::kSprite:
        return s.m_sprite.Load(path.c_str(), 150, 60);
      case Slot::kPlane:
        return s.m_plane.LoadFrames(path.c_str(), 100, 300, 12, 50);
    }
    return S_OK;
  }
};

TEST_P(TruncatedPicture, EveryCutIsRefusedAndNothingIsLeft) {
  const Slot slot = GetParam();
  StartScene();
  const platform::quorvel::LiveObjects qv_before = platform::quorvel::live_objects();
  const platform::gdi::LiveObjects gdi_before = platform::gdi::live_objects();
  // Another file than the one the scene refills from, so that the running
  // scene keeps its own pictures.
  const fs::path path = folder() / "cut.bmp";
  const std::string windows_path = platform::win32::to_windows_path(path.string());
  const std::vector<std::size_t> cuts = Cuts(slot);
  ASSERT_GT(cuts.size(), 10u);

  // Written once, then cut shorter and shorter in place.
  write_bytes(path, GoodBytes(slot));
  for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
    fs::resize_file(path, *cut);
    ASSERT_EQ(Load(slot, windows_path), E_FAIL)
        << "cut at " << *cut << " of " << GoodBytes(slot).size();
  }
  // A refused sprite has no surface; the scene releases what the sprite
  // held before, and nothing of the refused loads remains.
  const int released = slot == Slot::kBackground ? 0 : 1;
  EXPECT_EQ(platform::quorvel::live_objects().surfaces, qv_before.surfaces - released);
  EXPECT_EQ(platform::gdi::live_objects().total(), gdi_before.total());

  const std::optional<Point> sprite =
      slot == Slot::kSprite ? std::nullopt : std::optional(Point{152, 60});
  const std::optional<int> plane = slot == Slot::kPlane ? std::nullopt : std::optional(1);
  EXPECT_TRUE(SameScreen(RenderAndCapture(), compose(sprite, plane)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, TruncatedPicture, testing::Values(Slot::kBackground, Slot::kSprite, Slot::kPlane),
    [](const testing::TestParamInfo<Slot>& param) {
      return std::string(FileOf(param.param)).substr(0, std::string(FileOf(param.param)).find('.'));
    });

}  // namespace
}  // namespace scene_test
