// SPDX-License-Identifier: MIT
// What the software device notes when it will not give the program the
// screen: the exclusive level, the mode or the surfaces it refused, with
// what was asked and why. Giving the screen back, and success, note nothing.
#include <gtest/gtest.h>
#include <quorvel.h>

#include <functional>
#include <memory>
#include <string>

#include "device_fixture.h"
#include "platform/startup_failure.h"
#include "tests/support/cleared_startup_note.h"

namespace {

using qvtest::DeviceTest;
using qvtest::TestWindow;

// Each test makes requests of the device and compares platform::startup::noted_failure() with the
// exact text expected, or with an empty string. The note, the memory limit and the installed host
// are process-wide state that outlives a single request, so the tests clear or restore them around
// each use. The table test runs its cases in turn on one fixture device; the last test builds its
// own device on a host that refuses full screen.
constexpr DWORD kExclusive = QVSCL_EXCLUSIVE | QVSCL_FULLSCREEN;

class StartupNoteFromDevice : public DeviceTest {
 protected:
  // Returns the result without checking it, since a failure is what some cases want. A surface
  // that does get made is passed to Own, so callers only handle the HRESULT.
  HRESULT MakeSurface(QVSURFACEDESC2 desc) {
    IQuorvelSurface7* surface = nullptr;
    const HRESULT hr = m_pQuorvel->CreateSurface(&desc, &surface, nullptr);
    if (surface != nullptr) Own(surface);
    return hr;
  }

  qv_test::ClearedStartupNote note_;
};

TEST_F(StartupNoteFromDevice, SaysWhatWasRefusedAndWhy) {
  const struct {
    const char* name;
    std::function<HRESULT()> refused;
    std::string note;
  } cases[] = {
      {"no window", [this] { return m_pQuorvel->SetCooperativeLevel(nullptr, kExclusive); },
       "the window could not take the screen for itself: no window was named"},
      {"another device has the screen",
       [this] {
         // The same window is used for both requests, so only the second display object can be the
         // cause of the refusal. It must still be alive when the fixture's device asks.
         IQuorvel7* other = nullptr;
         EXPECT_EQ(
             QuorvelCreateEx(nullptr, reinterpret_cast<LPVOID*>(&other), IID_IQuorvel7, nullptr),
             QV_OK);
         EXPECT_EQ(other->SetCooperativeLevel(TestWindow(), kExclusive), QV_OK);
         const HRESULT hr = m_pQuorvel->SetCooperativeLevel(TestWindow(), kExclusive);
         other->Release();
         return hr;
       },
       "the window could not take the screen for itself: another display object has the screen to "
       "itself"},
      {"mode before the screen is the window's",
       [this] { return m_pQuorvel->SetDisplayMode(640, 480, 16, 0, 0); },
       "the screen refused the mode 640 x 480 at 16 bits per pixel: the window does not have the "
       "screen to itself"},
      {"a mode not offered",
       [this] {
         // Without the exclusive level this would be refused for the same reason as the case
         // above, and the bit depth would never be the cause.
         EXPECT_EQ(m_pQuorvel->SetCooperativeLevel(TestWindow(), kExclusive), QV_OK);
         return m_pQuorvel->SetDisplayMode(640, 480, 24, 0, 0);
       },
       "the screen refused the mode 640 x 480 at 24 bits per pixel: the display offers no such "
       "mode"},
      {"flip chain without memory",
       [this] {
         EXPECT_EQ(m_pQuorvel->SetCooperativeLevel(TestWindow(), kExclusive), QV_OK);
         EXPECT_EQ(m_pQuorvel->SetDisplayMode(640, 480, 16, 0, 0), QV_OK);
         // 640 * 480 * 2 is 614,400 bytes, one screenful at 16 bits per pixel, so a chain of two
         // or more such buffers cannot fit.
         platform::quorvel::set_memory_limit(640 * 480 * 2);
         return MakeSurface(qvtest::PrimaryDesc());
       },
       "the screen's surfaces could not be made: out of memory"},
      {"a picture's surface without memory",
       [this] {
         platform::quorvel::set_memory_limit(100);
         return MakeSurface(qvtest::OffscreenDesc(640, 480));
       },
       "no 640 x 480 surface could be made for a picture: out of memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Otherwise a note left by the previous case could be taken for this one's.
    platform::startup::clear_failure();
    EXPECT_LT(c.refused(), 0);
    EXPECT_EQ(platform::startup::noted_failure(), c.note);
    platform::quorvel::set_memory_limit(0);
    // The next case must not inherit the exclusive level. This is an ASSERT because later cases
    // would mean nothing from a wrong starting state.
    ASSERT_EQ(m_pQuorvel->SetCooperativeLevel(TestWindow(), QVSCL_NORMAL), QV_OK);
  }
}

TEST_F(StartupNoteFromDevice, AStartThatGetsTheScreenNotesNothing) {
  MakeChain();
  ASSERT_NE(Offscreen(640, 480), nullptr);
  EXPECT_EQ(platform::startup::noted_failure(), "");
  // A refused request to give the screen back is no reason a start failed.
  EXPECT_EQ(m_pQuorvel->SetCooperativeLevel(nullptr, QVSCL_NORMAL | 0x1000), QVERR_INVALIDPARAMS);
  EXPECT_EQ(platform::startup::noted_failure(), "");
}

// A host that will not show any window full screen.
class RefusingHost : public platform::host::HeadlessHost {
 public:
  bool enter_fullscreen(platform::host::WindowId, int, int) override { return false; }
};

TEST(StartupNoteFromDeviceOnItsHost, AHostThatCannotShowTheModeIsTheReason) {
  platform::win32::reset_user_state();
  // Installed before the windows and the device are made, which the shared fixture would not
  // allow.
  platform::host::install(std::make_unique<RefusingHost>());
  qvtest::MakeTestWindows();
  const qv_test::ClearedStartupNote note;
  IQuorvel7* qv = nullptr;
  ASSERT_EQ(QuorvelCreateEx(nullptr, reinterpret_cast<LPVOID*>(&qv), IID_IQuorvel7, nullptr),
            QV_OK);
  // Taking the exclusive level succeeds even on this host; the refusal only comes with the mode.
  EXPECT_EQ(qv->SetCooperativeLevel(TestWindow(), kExclusive), QV_OK);
  EXPECT_EQ(qv->SetDisplayMode(640, 480, 16, 0, 0), QVERR_GENERIC);
  EXPECT_EQ(platform::startup::noted_failure(),
            "the screen refused the mode 640 x 480 at 16 bits per pixel: the host could not show "
            "the window "
            "full screen");
  qv->Release();
  // Replaces the refusing host so that later tests in the process do not run on it.
  platform::host::install_headless();
}

}  // namespace
