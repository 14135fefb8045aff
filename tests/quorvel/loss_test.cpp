// SPDX-License-Identifier: MIT
// Surface loss: on demand, on focus loss in exclusive mode, on a mode change;
// what a lost surface answers; Restore and RestoreAllSurfaces.
#include <gtest/gtest.h>
#include <quorvel.h>

#include <string>

#include "device_fixture.h"

namespace {

using qvtest::DeviceTest;
using qvtest::Pixels;
using Kind = platform::host::Event::Kind;

class Loss : public DeviceTest {
 protected:
  void ExpectLost(IQuorvelSurface7* surface, bool lost) {
    EXPECT_EQ(surface->IsLost(), lost ? QVERR_SURFACELOST : QV_OK);
  }
};

// Starts with everything lost and brings surfaces back one at a time, to show that each call
// checks the surfaces it uses and that Restore on one surface leaves the others lost.
TEST_F(Loss, LostSurfaceRefusesDrawingAndAccess) {
  MakeChain();
  IQuorvelSurface7* picture = Offscreen(4, 4);
  IQuorvelSurface7* other = Offscreen(4, 4);
  platform::quorvel::lose_all_surfaces();
  for (IQuorvelSurface7* s : {m_pPrimary, m_pBack, picture, other}) ExpectLost(s, true);

  EXPECT_EQ(m_pBack->BltFast(0, 0, picture, nullptr, 0), QVERR_SURFACELOST);
  // Only the destination comes back here. The same blit must still fail, now because of its source
  // alone.
  ASSERT_EQ(m_pBack->Restore(), QV_OK);
  EXPECT_EQ(m_pBack->BltFast(0, 0, picture, nullptr, 0), QVERR_SURFACELOST);  // source lost
  EXPECT_EQ(m_pPrimary->Flip(nullptr, 0), QVERR_SURFACELOST);
  QVSURFACEDESC2 desc{};
  desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  EXPECT_EQ(picture->Lock(nullptr, &desc, QVLOCK_WAIT, nullptr), QVERR_SURFACELOST);
  HDC dc = nullptr;
  EXPECT_EQ(picture->GetDC(&dc), QVERR_SURFACELOST);
  EXPECT_EQ(dc, nullptr);
  // What a lost surface still answers.
  EXPECT_EQ(picture->GetSurfaceDesc(&desc), QV_OK);
  EXPECT_EQ(desc.dwWidth, 4u);
  QVCOLORKEY key{1, 1};
  // The colour key can be set on a lost surface, since it is not part of the pixel memory that
  // went away.
  EXPECT_EQ(picture->SetColorKey(QVCKEY_SRCBLT, &key), QV_OK);

  ASSERT_EQ(picture->Restore(), QV_OK);
  ExpectLost(picture, false);
  EXPECT_EQ(m_pBack->BltFast(0, 0, picture, nullptr, 0), QV_OK);
  EXPECT_EQ(m_pPrimary->Flip(nullptr, 0), QVERR_SURFACELOST);  // primary still lost
  // Covers what is still lost (the primary and the unused surface) and must also succeed with the
  // back buffer and the picture, which are already restored.
  ASSERT_EQ(m_pQuorvel->RestoreAllSurfaces(), QV_OK);
  for (IQuorvelSurface7* s : {m_pPrimary, m_pBack, picture, other}) ExpectLost(s, false);
  EXPECT_EQ(m_pPrimary->Flip(nullptr, 0), QV_OK);
}

TEST_F(Loss, RestoredMemoryMustBeRedrawn) {
  IQuorvelSurface7* picture = Offscreen(3, 1);
  Pixels(picture).fill(0x1234);
  platform::quorvel::lose_all_surfaces();
  ASSERT_EQ(picture->Restore(), QV_OK);
  Pixels px(picture);
  ASSERT_TRUE(px.ok());
  // Restored memory comes back filled with 0xDEAD, so a caller that forgets to redraw sees that
  // instead of the earlier 0x1234.
  EXPECT_EQ(px.row(0), (std::vector<std::uint32_t>{0xDEAD, 0xDEAD, 0xDEAD}));
}

TEST_F(Loss, RestoreOfASurfaceNotLostKeepsItsPicture) {
  IQuorvelSurface7* picture = Offscreen(2, 1);
  Pixels(picture).fill(0x4321);
  // Restore on a surface that still has its memory succeeds without the refill, so calling it
  // needlessly costs no pixels.
  ASSERT_EQ(picture->Restore(), QV_OK);
  EXPECT_EQ(Pixels(picture).row(0), (std::vector<std::uint32_t>{0x4321, 0x4321}));
}

TEST_F(Loss, FocusEventsInExclusiveMode) {
  // Losing the focus and being minimized take the memory away. The other four kinds, key and mouse
  // input among them, must leave it alone.
  struct Case {
    Kind kind;
    bool loses;
  } cases[] = {{Kind::FocusLost, true}, {Kind::Minimized, true}, {Kind::FocusGained, false},
               {Kind::Restored, false}, {Kind::KeyDown, false},  {Kind::MouseMove, false}};
  MakeChain();
  IQuorvelSurface7* picture = Offscreen(2, 2);
  for (const Case& c : cases) {
    // An event is only queued by push_event. The surfaces react when pump_events delivers it, so
    // the checks must come after the pump.
    m_host->push_event(platform::host::Event{.kind = c.kind});
    m_host->pump_events();
    ExpectLost(picture, c.loses);
    ExpectLost(m_pPrimary, c.loses);
    EXPECT_EQ(m_pQuorvel->TestCooperativeLevel(), c.loses ? QVERR_NOEXCLUSIVEMODE : QV_OK);
    // Each pass ends with the focus back and everything restored, so the next case starts with no
    // lost surface. The focus has to come first, because RestoreAllSurfaces is refused without it.
    m_host->push_event(platform::host::Event{.kind = Kind::FocusGained});
    m_host->pump_events();
    ASSERT_EQ(m_pQuorvel->RestoreAllSurfaces(), QV_OK);
  }
}

// Memory comes back only once the focus has: until then a restore, of one
// surface or of all, is refused and the next flip still finds the chain lost.
TEST_F(Loss, RestoreIsRefusedUntilTheFocusIsBack) {
  MakeChain();
  IQuorvelSurface7* picture = Offscreen(2, 2);
  m_host->push_event(platform::host::Event{.kind = Kind::FocusLost});
  m_host->pump_events();
  for (IQuorvelSurface7* s : {m_pPrimary, m_pBack, picture}) {
    // The refusal names the missing exclusive mode, not the lost surface, and leaves the surface
    // lost.
    EXPECT_EQ(s->Restore(), QVERR_NOEXCLUSIVEMODE);
    ExpectLost(s, true);
  }
  EXPECT_EQ(m_pQuorvel->RestoreAllSurfaces(), QVERR_NOEXCLUSIVEMODE);
  // Flip, unlike Restore, still reports the loss itself while the focus is away.
  EXPECT_EQ(m_pPrimary->Flip(nullptr, 0), QVERR_SURFACELOST);

  m_host->push_event(platform::host::Event{.kind = Kind::FocusGained});
  m_host->pump_events();
  // Restoring the surfaces one by one is enough for the chain to flip again; RestoreAllSurfaces is
  // not needed.
  for (IQuorvelSurface7* s : {m_pPrimary, m_pBack, picture}) {
    EXPECT_EQ(s->Restore(), QV_OK);
    ExpectLost(s, false);
  }
  EXPECT_EQ(m_pPrimary->Flip(nullptr, 0), QV_OK);
}

TEST_F(Loss, FocusOfAnotherWindowOrInNormalModeLosesNothing) {
  const auto mine = m_host->create_window(platform::host::WindowSpec{});
  // Resolves every window handle to the one created above, so events can be matched against the
  // device's window by id.
  platform::quorvel::set_window_resolver([mine](HWND) { return mine; });
  MakeChain();
  // Any id other than the device's own window will do; mine + 1 only has to differ.
  m_host->push_event(platform::host::Event{.kind = Kind::FocusLost, .window = mine + 1});
  m_host->pump_events();
  EXPECT_EQ(m_pPrimary->IsLost(), QV_OK);
  // The same event with the right id does lose the surfaces, which shows that the first one was
  // ignored because of its window.
  m_host->push_event(platform::host::Event{.kind = Kind::FocusLost, .window = mine});
  m_host->pump_events();
  EXPECT_EQ(m_pPrimary->IsLost(), QVERR_SURFACELOST);
  m_host->push_event(platform::host::Event{.kind = Kind::FocusGained, .window = mine});
  m_host->pump_events();
  // The resolver is set outside this test's own objects, so it is cleared here, before the first
  // ASSERT in this body could end the test early.
  platform::quorvel::set_window_resolver({});

  // The surfaces must be whole before the switch to normal mode, or the last check could not tell
  // a new loss from the old one.
  ASSERT_EQ(m_pQuorvel->RestoreAllSurfaces(), QV_OK);
  ASSERT_EQ(m_pQuorvel->SetCooperativeLevel(nullptr, QVSCL_NORMAL), QV_OK);
  m_host->push_event(platform::host::Event{.kind = Kind::Minimized});
  m_host->pump_events();
  EXPECT_EQ(m_pPrimary->IsLost(), QV_OK);
}

TEST_F(Loss, ModeChangeLosesTheOldModesSurfaces) {
  EnterMode(640, 480, 16);
  IQuorvelSurface7* picture = Offscreen(2, 2);
  ASSERT_EQ(m_pQuorvel->SetDisplayMode(640, 480, 16, 0, 0), QV_OK);  // same mode
  ExpectLost(picture, false);
  // Only the size changes here, the depth stays 16, and that is enough to lose the surface.
  ASSERT_EQ(m_pQuorvel->SetDisplayMode(800, 600, 16, 0, 0), QV_OK);
  ExpectLost(picture, true);
}

struct ModeChange {
  DWORD width, height, bpp;
};

// Loss already derives from the test base class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in that base a second time.
class RestoreInAnotherMode : public Loss, public ::testing::WithParamInterface<ModeChange> {};

// A surface made in one mode is not restored in another, whether the size or
// the format changed: its memory would be of the wrong shape. Back in its
// own mode it is restored again.
TEST_P(RestoreInAnotherMode, IsRefused) {
  const ModeChange& to = GetParam();
  MakeChain(640, 480, 16);
  IQuorvelSurface7* picture = Offscreen(2, 2);
  ASSERT_EQ(m_pQuorvel->SetDisplayMode(to.width, to.height, to.bpp, 0, 0), QV_OK);
  // The 2 by 2 picture is refused as well, although its own size has nothing to do with the
  // display's.
  for (IQuorvelSurface7* s : {m_pPrimary, m_pBack, picture}) {
    EXPECT_EQ(s->Restore(), QVERR_WRONGMODE);
    ExpectLost(s, true);
  }
  EXPECT_EQ(m_pQuorvel->RestoreAllSurfaces(), QVERR_WRONGMODE);
  EXPECT_EQ(m_pPrimary->Flip(nullptr, 0), QVERR_SURFACELOST);

  // The mode must be set back before the restore, which would otherwise be refused again.
  ASSERT_EQ(m_pQuorvel->SetDisplayMode(640, 480, 16, 0, 0), QV_OK);
  EXPECT_EQ(m_pQuorvel->RestoreAllSurfaces(), QV_OK);
  for (IQuorvelSurface7* s : {m_pPrimary, m_pBack, picture}) ExpectLost(s, false);
  EXPECT_EQ(m_pPrimary->Flip(nullptr, 0), QV_OK);
}

// Measured against the starting mode of 640 by 480 at 16 bits, the first value changes only the
// size and the second only the depth.
INSTANTIATE_TEST_SUITE_P(Modes, RestoreInAnotherMode,
                         ::testing::Values(ModeChange{800, 600, 16}, ModeChange{640, 480, 32}),
                         [](const ::testing::TestParamInfo<ModeChange>& p) {
                           // Gives names such as 800x600x16. Test names may hold only letters,
                           // digits and underscores, so the numbers are joined by an x.
                           return std::to_string(p.param.width) + "x" +
                                  std::to_string(p.param.height) + "x" +
                                  std::to_string(p.param.bpp);
                         });

}  // namespace
