// SPDX-License-Identifier: MIT
// A sprite whose loading stops after its surface was made: the surface stays
// with the sprite, and the sprite frees it once, when it ends.
#include <gmock/gmock.h>

#include <ostream>

#include "bmp_writer.h"
#include "scene_fixture.h"
#include "support/pixels565.h"
#include "support/quorvel_mocks.h"

namespace scene_test {
namespace {

using qvtest::_;
using qvtest::DoAll;
using qvtest::Invoke;
using qvtest::Return;
using qvtest::SetArgPointee;

enum class Step { kCopy, kSetColorKey, kGetSurfaceDesc };

struct PartialLoad {
  const char* name;
  Step failing;
  HRESULT failure;
};

std::ostream& operator<<(std::ostream& os, const PartialLoad& c) { return os << c.name; }

class SpritePartialLoad : public SceneTest, public testing::WithParamInterface<PartialLoad> {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    WritePicture("small.bmp",
                 pictures::encode_bmp24(pictures::Canvas(4, 2, pictures::Rgb{200, 10, 10})));
    m_strPath = (folder() / "small.bmp").string();
    // Loading needs only the Quorvel object, which hands out the fake.
    m_display.m_pQuorvel = &m_quorvel;
    EXPECT_CALL(m_quorvel, CreateSurface(_, _, nullptr))
        .WillOnce(DoAll(SetArgPointee<1>(&m_surface), Return(S_OK)));

    // Unless a case says otherwise, the fake works as a 4 x 2 surface of real memory.
    ON_CALL(m_surface, Restore()).WillByDefault(Return(S_OK));
    ON_CALL(m_surface, GetSurfaceDesc(_)).WillByDefault(Invoke([this](LPQVSURFACEDESC2 desc) {
      return Describe(desc);
    }));
    ON_CALL(m_surface, GetDC(_))
        .WillByDefault(DoAll(SetArgPointee<0>(m_pixels.dc()), Return(S_OK)));
    ON_CALL(m_surface, ReleaseDC(_)).WillByDefault(Return(S_OK));
    ON_CALL(m_surface, Lock(_, _, _, _))
        .WillByDefault(Invoke(
            [this](LPRECT, LPQVSURFACEDESC2 desc, DWORD, HANDLE) { return Describe(desc); }));
    ON_CALL(m_surface, Unlock(_)).WillByDefault(Return(S_OK));
    ON_CALL(m_surface, SetColorKey(_, _)).WillByDefault(Return(S_OK));
  }
  void TearDown() override {
    // The fake Quorvel object is not the display's to release.
    m_display.m_pQuorvel = nullptr;
    SceneTest::TearDown();
  }

  HRESULT Describe(LPQVSURFACEDESC2 desc) {
    m_pixels.describe(desc);
    return S_OK;
  }

  qvtest::Pixels565 m_pixels{4, 2, 0};
  testing::NiceMock<qvtest::MockSurface> m_surface;
  testing::StrictMock<qvtest::MockQuorvel> m_quorvel;
  CFlipDisplay m_display;
  std::string m_strPath;
};

TEST_P(SpritePartialLoad, KeepsItsSurfaceAndFreesItOnce) {
  const PartialLoad& c = GetParam();
  switch (c.failing) {
    case Step::kCopy:
      EXPECT_CALL(m_surface, Restore()).WillOnce(Return(c.failure));
      break;
    case Step::kSetColorKey:
      EXPECT_CALL(m_surface, SetColorKey(QVCKEY_SRCBLT, _)).WillOnce(Return(c.failure));
      break;
    case Step::kGetSurfaceDesc:
      // The copy reads the description first; the sprite's own reading fails.
      EXPECT_CALL(m_surface, GetSurfaceDesc(_))
          .WillOnce(Invoke([this](LPQVSURFACEDESC2 desc) { return Describe(desc); }))
          .WillOnce(Return(c.failure));
      break;
  }
  EXPECT_CALL(m_surface, Release()).Times(0);
  {
    CSprite sprite;
    sprite.m_pDisplay = &m_display;
    EXPECT_EQ(sprite.LoadFrames(m_strPath.c_str(), 7, 9, 2, 50), c.failure);
    ASSERT_NE(sprite.m_pSurface, nullptr);
    EXPECT_EQ(sprite.m_pSurface->m_pSurface, &m_surface);
    EXPECT_EQ(sprite.m_frameWidth, 0);
    EXPECT_EQ(sprite.m_frameHeight, 0);
    testing::Mock::VerifyAndClearExpectations(&m_surface);
    EXPECT_CALL(m_surface, Release()).WillOnce(Return(0));
  }
  testing::Mock::VerifyAndClearExpectations(&m_surface);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpritePartialLoad,
    testing::Values(PartialLoad{"Copy", Step::kCopy, QVERR_OUTOFMEMORY},
                    PartialLoad{"SetColorKey", Step::kSetColorKey, QVERR_NOCOLORKEY},
                    PartialLoad{"GetSurfaceDesc", Step::kGetSurfaceDesc, QVERR_INVALIDOBJECT}),
    [](const testing::TestParamInfo<PartialLoad>& p) { return p.param.name; });

}  // namespace
}  // namespace scene_test
