// SPDX-License-Identifier: MIT
// Start: where the pictures are looked for, and what happens when they or
// the display fail.
#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "bmp_writer.h"
#include "scene_fixture.h"
#include "support/bmp_builder.h"
#include "support/current_folder.h"
#include "support/quorvel_mocks.h"
#include "platform/win32/paths.h"

namespace scene_test {
namespace {

using test_support::BmpBuilder;
using test_support::BmpField;

// Copies the first n bytes, so n must not be larger than the file: the end iterator is not checked
// against file.end(). The headers are copied as they stand and still describe the whole picture.
std::vector<std::uint8_t> Truncated(const std::vector<std::uint8_t>& file, std::size_t n) {
  return std::vector<std::uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
}

// A well-formed 2 x 1 picture at 24 bits, for the case below that spoils it after build() by
// cutting its end.
std::vector<std::uint8_t> ValidTiny() {
  return BmpBuilder{}
      .size(2, 1)
      .bits(24)
      .row(BmpBuilder::bgr24({{10, 20, 30}, {40, 50, 60}}))
      .build();
}

// Bad picture files, each one a clear failure to load.
struct BadFile {
  const char* what;
  // A function rather than the bytes themselves, so a picture is built when its test asks for it
  // and not while the table is initialised.
  std::function<std::vector<std::uint8_t>()> bytes;
};

const BadFile kBadFiles[] = {
    {"empty", [] { return std::vector<std::uint8_t>{}; }},
    {"not a bitmap", [] { return std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'}; }},
    {"cut in the headers", [] { return Truncated(picture_files().background, 30); }},
    {"width 0",
     [] {
       // The row still holds six bytes, two pixels of three; only the width field is overwritten
       // afterwards, so the header alone is at fault.
       return BmpBuilder{}
           .size(2, 1)
           .bits(24)
           .row({1, 2, 3, 4, 5, 6})
           .set(BmpField::kWidth, 0)
           .build();
     }},
    {"7 bits per pixel",
     [] {
       // BMP depths are 1, 4, 8, 16, 24 and 32 bits, so 7 matches no pixel layout.
       return BmpBuilder{}
           .size(2, 1)
           .bits(24)
           .row({1, 2, 3, 4, 5, 6})
           .set(BmpField::kBitCount, 7)
           .build();
     }},
    {"pixels past the end",
     [] {
       // The cut comes after build(), so the headers go on promising the four bytes that are gone.
       // Building a smaller picture instead would give a consistent file.
       auto f = ValidTiny();
       f.resize(f.size() - 4);
       return f;
     }},
};

struct StartFailure {
  const char* what;
  // Runs in the test body, when the fixture is set up but Start has not been called. It gets the
  // fixture as a SceneTest and reaches it through its public members only.
  std::function<void(SceneTest&)> arrange;
};

class SceneStartFailure : public SceneTest, public testing::WithParamInterface<StartFailure> {};

// GoogleTest finds this operator by argument lookup and prints the case's text in its messages.
// Without it a parameter would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const StartFailure& f) { return os << f.what; }

// Runs once for each entry of StartFailures. The causes differ, but Start must give the same
// E_FAIL and leave the same state behind, so the checks do not depend on the parameter.
TEST_P(SceneStartFailure, StartFailsAndDestroyingTheSceneReleasesEverything) {
  GetParam().arrange(*this);
  EXPECT_EQ(scene().Start(window()), E_FAIL);
  EXPECT_EQ(scene().m_bActive, 0);
  EXPECT_EQ(scene().m_pBackground, nullptr);

  // The scene is destroyed by hand, not left to the fixture, because the counts below mean
  // something only once it is gone and the test can still read them.
  DestroyScene();
  const platform::quorvel::LiveObjects qv = platform::quorvel::live_objects();
  EXPECT_EQ(qv.total(), 0);
  // Checked beside the number of objects, so that a reference left over is reported as such.
  EXPECT_EQ(qv.references, 0);
  EXPECT_EQ(platform::gdi::live_objects().bitmaps, 0);
  EXPECT_FALSE(host().fullscreen());
}

// Builds eight cases: the two written out here and one for each of the six entries of kBadFiles. A
// new bad file needs only a new entry in that table.
std::vector<StartFailure> StartFailures() {
  std::vector<StartFailure> cases = {
      {"no background file", [](SceneTest& t) { t.RemovePicture(pictures::kBackgroundFile); }},
      {"the display cannot be made",
       [](SceneTest&) {
         // The driver's own code is E_OUTOFMEMORY, yet the test expects E_FAIL: Start does not
         // pass the driver's result on.
         platform::quorvel::set_driver([](IQuorvel7** out) {
           *out = nullptr;
           return E_OUTOFMEMORY;
         });
       }},
  };
  for (const BadFile& bad : kBadFiles) {
    // The lambda keeps a reference to the table's element and uses it long after this loop. That
    // holds because bad is itself a reference into kBadFiles, which has static storage; a loop
    // variable taken by value would be gone by then.
    cases.push_back({bad.what, [&bad](SceneTest& t) {
                       t.WritePicture(pictures::kBackgroundFile, bad.bytes());
                     }});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneStartFailure, testing::ValuesIn(StartFailures()));

// A driver that refuses the mode: Start fails with E_FAIL, and destroying
// the scene leaves exclusive mode and releases Quorvel once.
TEST_F(SceneTest, AModeTheDriverRefusesFailsTheStartAndIsReleased) {
  using testing::_;
  using testing::Return;
  // With StrictMock a call that is not expected fails the test, so going on to make surfaces after
  // the refused mode would be noticed. The mock is a local of this test, so the scene must be
  // destroyed before the test returns.
  testing::StrictMock<qvtest::MockQuorvel> quorvel;
  qvtest::ScopedMockDriver driver(&quorvel);
  {
    // The cooperative level has to come before the mode; in any other order the calls fail the
    // test.
    testing::InSequence order;
    EXPECT_CALL(quorvel, SetCooperativeLevel(window(), QVSCL_EXCLUSIVE | QVSCL_FULLSCREEN))
        .WillOnce(Return(S_OK));
    EXPECT_CALL(quorvel, SetDisplayMode(640u, 480u, 16u, 0u, 0u))
        .WillOnce(Return(QVERR_INVALIDMODE));
  }
  EXPECT_EQ(scene().Start(window()), E_FAIL);
  // One object was asked for: the refusal does not lead to a second try with a new one.
  EXPECT_EQ(driver.created(), 1);
  // Settles the two opening calls here, before the scene is destroyed. What follows is then
  // matched against the second group alone, and a late opening call could not pass.
  testing::Mock::VerifyAndClearExpectations(&quorvel);

  {
    // Exclusive mode has to be left while the object is still held, so Release comes last.
    testing::InSequence order;
    // The window was not recorded: the opening did not get that far.
    EXPECT_CALL(quorvel, SetCooperativeLevel(nullptr, QVSCL_NORMAL)).WillOnce(Return(S_OK));
    EXPECT_CALL(quorvel, Release()).WillOnce(Return(0));
  }
  // Called inside the test because the scene still holds the mock, and the calls expected above
  // are made from here.
  DestroyScene();
}

struct SpriteFailure {
  const char* what;
  // Also tells the test which picture to leave out of the expected screen.
  const char* file;
  bool remove;  // else overwritten with a corrupt picture
};

std::ostream& operator<<(std::ostream& os, const SpriteFailure& f) { return os << f.what; }

class SceneWithoutASprite : public SceneTest, public testing::WithParamInterface<SpriteFailure> {};

// A missing or corrupt sprite or airplane is not a failure of Start, unlike the background: the
// scene becomes active and draws what it has. Each case spoils one of the two pictures and expects
// the other on the screen.
TEST_P(SceneWithoutASprite, StartsAndRunsWithoutIt) {
  const SpriteFailure& f = GetParam();
  if (f.remove)
    RemovePicture(f.file);
  else
    WritePicture(f.file, Truncated(picture_files().sprite, 40));
  // Compared as a std::string because both sides are char pointers, and == on those would compare
  // addresses. False means the sprite is the spoiled picture, true the airplane.
  const bool sprite_ok = std::string(f.file) != pictures::kSpriteFile;

  StartScene();
  EXPECT_EQ(scene().m_bActive, 1);
  for (int n = 0; n < 3; ++n) {
    // The sprite has moved once by the first captured frame, so x runs 152, 154, 156 for n = 0, 1,
    // 2.
    const Point sprite{152 + 2 * n, 60};
    const platform::host::CapturedFrame& frame = RenderAndCapture();
    EXPECT_TRUE(SameScreen(frame, compose(sprite_ok ? std::optional<Point>(sprite) : std::nullopt,
                                          sprite_ok ? std::nullopt : std::optional<int>(1))))
        << "frame " << n;
  }
  // The sprite without a picture still moves.
  EXPECT_EQ(scene().m_sprite.m_x, 156);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneWithoutASprite,
    testing::Values(SpriteFailure{"no sprite file", pictures::kSpriteFile, true},
                    SpriteFailure{"corrupt sprite file", pictures::kSpriteFile, false},
                    SpriteFailure{"no airplane file", pictures::kPlaneFile, true},
                    SpriteFailure{"corrupt airplane file", pictures::kPlaneFile, false}));

using qv_test::CurrentFolder;

TEST_F(SceneTest, PicturesAreFoundBesideTheExecutableNotInTheCurrentFolder) {
  // The current folder holds pictures of its own, all plain grey.
  const std::filesystem::path elsewhere = folder() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  // The decoys are valid pictures under the right names. If the scene looked in the current
  // folder, loading would succeed and the grey would show in the comparison at the end, instead of
  // a failed start that could have other causes.
  const std::vector<std::uint8_t> grey = pictures::encode_bmp24(
      pictures::Canvas(640, 480, pictures::expand565(pictures::pack565(16, 32, 16))));
  for (const char* name : {pictures::kBackgroundFile, pictures::kSpriteFile, pictures::kPlaneFile})
    write_bytes(elsewhere / name, grey);
  // Has to be in place before StartScene, which is where the paths are made and the pictures read.
  CurrentFolder cd(elsewhere);

  StartScene();
  // The scene keeps Windows paths, so the fixture's folder is converted before it is compared.
  const std::string windows_folder = platform::win32::to_windows_path(folder().string()) + "\\";
  EXPECT_STREQ(scene().m_strBackgroundPath, (windows_folder + "background.bmp").c_str());
  EXPECT_STREQ(scene().m_sprite.m_strPath, (windows_folder + "sprite.bmp").c_str());
  EXPECT_STREQ(scene().m_plane.m_strPath, (windows_folder + "plane1.bmp").c_str());
  // The strings show where the scene looked; the screen shows that the pictures there were really
  // loaded.
  EXPECT_TRUE(SameScreen(RenderAndCapture(), compose(Point{152, 60}, 1)));
}

TEST_F(SceneTest, AModulePathWithoutABackslashUsesTheNamesAsTheyStand) {
  SetModulePath("quorvel.exe");
  // With no folder in the module path the bare names are relative, so the current folder must be
  // the one with the pictures.
  CurrentFolder cd(folder());

  StartScene();
  EXPECT_STREQ(scene().m_strBackgroundPath, "background.bmp");
  EXPECT_STREQ(scene().m_sprite.m_strPath, "sprite.bmp");
  EXPECT_STREQ(scene().m_plane.m_strPath, "plane1.bmp");
  EXPECT_TRUE(SameScreen(RenderAndCapture(), compose(Point{152, 60}, 1)));
}

// A folder inside `ancestor`, named so that the full Windows path of
// "quorvel.exe" in it is `length` characters long.
std::filesystem::path DeepFolder(const std::filesystem::path& ancestor, std::size_t length) {
  // The 1 is the backslash after the ancestor, the 12 the backslash and the 11 characters of
  // "quorvel.exe". With an ancestor of 60 characters and a length of 259, used is 73 and the new
  // folder's name gets 186: 60 + 1 + 186 + 12 = 259.
  const std::size_t used = platform::win32::to_windows_path(ancestor.string()).size() + 1 + 12;
  // The subtraction below is unsigned, and the folder's name needs at least one character.
  EXPECT_LT(used, length);
  const std::filesystem::path deep = ancestor / std::string(length - used, 'd');
  std::filesystem::create_directories(deep);
  return deep;
}

// The target folder must exist and not hold these names yet, since copy_file reports an existing
// file as an error. The originals stay, so afterwards both folders have pictures.
void CopyPicturesTo(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (const char* name : {pictures::kBackgroundFile, pictures::kSpriteFile, pictures::kPlaneFile})
    std::filesystem::copy_file(from / name, to / name);
}

// Lengths in these tests are those of this converted path, not of the host's path.
std::string ModulePathIn(const std::filesystem::path& folder) {
  return platform::win32::to_windows_path((folder / "quorvel.exe").string());
}

// The longest path the 260-character buffer holds with its terminator.
TEST_F(SceneTest, AModulePathOf259CharactersFindsThePicturesBesideIt) {
  const std::filesystem::path deep = DeepFolder(folder(), 259);
  CopyPicturesTo(folder(), deep);
  SetModulePath(ModulePathIn(deep));
  // Checks DeepFolder's arithmetic first; one character more or less would test another case.
  ASSERT_EQ(ModulePathIn(deep).size(), 259u);

  StartScene();
  // The folder takes 259 - 12 = 247 characters and "\background.bmp" 15, so this path has 262. It
  // is longer than the module path it came from and must still be kept whole.
  EXPECT_STREQ(scene().m_strBackgroundPath,
               (platform::win32::to_windows_path(deep.string()) + "\\background.bmp").c_str());
  EXPECT_TRUE(SameScreen(RenderAndCapture(), compose(Point{152, 60}, 1)));
}

struct CutPath {
  std::size_t length;    // of the executable's full path
  bool bPicturesBeside;  // else only the case's folder, an ancestor, holds them
};

std::ostream& operator<<(std::ostream& os, const CutPath& c) {
  return os << c.length
            << (c.bPicturesBeside ? " with pictures beside" : " with pictures in an ancestor");
}

class SceneCutModulePath : public SceneTest, public testing::WithParamInterface<CutPath> {};

// From 260 characters GetModuleFileNameA cuts the path, and its last
// backslash may then name an ancestor folder, with pictures of its own. The
// start fails as without a background, whatever stands in either folder.
TEST_P(SceneCutModulePath, FailsTheStartInsteadOfReadingAnotherFolder) {
  const CutPath& c = GetParam();
  // For 280 the folder's path alone is 268 characters, so a cut after 259 loses the end of its
  // name and leaves the ancestor's backslash as the last one. For 260 only the final "e" of the
  // file name is lost.
  const std::filesystem::path deep = DeepFolder(folder(), c.length);
  // With a copy, even the right folder holds good pictures, so a failure can come only from the
  // cut path.
  if (c.bPicturesBeside) CopyPicturesTo(folder(), deep);
  SetModulePath(ModulePathIn(deep));
  ASSERT_EQ(ModulePathIn(deep).size(), c.length);

  EXPECT_EQ(scene().Start(window()), E_FAIL);
  EXPECT_EQ(scene().m_pBackground, nullptr);
  EXPECT_EQ(scene().m_bActive, 0);
  // The sprites must stay empty too, or pictures from the wrong folder would have been read
  // despite the failure.
  EXPECT_EQ(scene().m_sprite.m_pSurface, nullptr);
  EXPECT_EQ(scene().m_plane.m_pSurface, nullptr);
}

// 260 is cut inside the file name, 280 inside the folder's own name.
INSTANTIATE_TEST_SUITE_P(Cases, SceneCutModulePath,
                         testing::Values(CutPath{260, true}, CutPath{280, false}));

}  // namespace
}  // namespace scene_test
