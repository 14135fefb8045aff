// SPDX-License-Identifier: MIT
// Reference counts and live objects: every order of releasing the chain,
// surfaces outliving their device, the clipper held by a surface.
#include <gtest/gtest.h>
#include <quorvel.h>

#include "device_fixture.h"

namespace {

using platform::quorvel::live_objects;
using qvtest::DeviceTest;

// Each test walks one order of AddRef and Release calls and then reads live_objects() and, in some
// tests, surface_memory_in_use() to see which surfaces, references and bytes remain. OpenChain
// hands over a primary and its back buffer as raw pointers, and the test must balance their
// references itself. The chain owns the back buffer, so a count of zero does not end it while the
// primary lives. A back buffer still referenced when the primary goes becomes detached and is
// counted separately until its last Release.
class Lifetime : public DeviceTest {
 protected:
  // A chain whose pointers the test releases itself.
  void OpenChain(IQuorvelSurface7** primary, IQuorvelSurface7** back) {
    // An ASSERT that fails in this helper returns only from the helper, so the calling test would
    // go on with null pointers.
    EnterMode();
    QVSURFACEDESC2 desc = qvtest::PrimaryDesc();
    ASSERT_EQ(m_pQuorvel->CreateSurface(&desc, primary, nullptr), QV_OK);
    QVSCAPS2 caps{QVSCAPS_BACKBUFFER, 0, 0, 0};
    // The pointer comes back without a counted reference of its own. The AddRef that follows
    // brings the count to 1, which is why one Release later answers 0.
    ASSERT_EQ((*primary)->GetAttachedSurface(&caps, back), QV_OK);
    (*back)->AddRef();  // held as the display holds it
  }
};

TEST_F(Lifetime, CountsFollowAddRefAndRelease) {
  const auto start = live_objects();
  EXPECT_EQ(start.devices, 1);
  EXPECT_EQ(start.references, 1);
  IQuorvelSurface7* surface = Offscreen(2, 2);
  // Totals are compared with the snapshot in start, so the device's own reference stays out of the
  // arithmetic.
  EXPECT_EQ(live_objects().surfaces, start.surfaces + 1);
  EXPECT_EQ(surface->AddRef(), 2u);
  // One reference came from creating the surface and one from AddRef: 1 + 2 = 3 in total.
  EXPECT_EQ(live_objects().references, start.references + 2);
  EXPECT_EQ(surface->Release(), 1u);
  // The device answers 2 although a surface exists, so a live surface adds nothing to the device's
  // count.
  EXPECT_EQ(m_pQuorvel->AddRef(), 2u);
  EXPECT_EQ(m_pQuorvel->Release(), 1u);
  EXPECT_EQ(live_objects().references, start.references + 1);
}

TEST_F(Lifetime, BackBufferReleasedFirst) {
  IQuorvelSurface7* primary = nullptr;
  IQuorvelSurface7* back = nullptr;
  OpenChain(&primary, &back);
  EXPECT_EQ(live_objects().surfaces, 2);
  EXPECT_EQ(back->Release(), 0u);
  EXPECT_EQ(live_objects().surfaces, 2);  // still the chain's
  EXPECT_EQ(back->Release(), 0u);         // one too many: ignored, nothing freed
  QVSCAPS2 caps{QVSCAPS_BACKBUFFER, 0, 0, 0};
  IQuorvelSurface7* again = nullptr;
  // The chain still hands out the same object after its count has reached zero.
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &again), QV_OK);
  EXPECT_EQ(again, back);
  // Releasing the primary takes the back buffer along. Nobody holds a reference to it, so the
  // surface count drops from 2 to 0 and nothing becomes detached.
  EXPECT_EQ(primary->Release(), 0u);
  EXPECT_EQ(live_objects().surfaces, 0);
  EXPECT_EQ(live_objects().detached_surfaces, 0);
}

TEST_F(Lifetime, PrimaryReleasedFirstDetachesAHeldBackBuffer) {
  IQuorvelSurface7* primary = nullptr;
  IQuorvelSurface7* back = nullptr;
  OpenChain(&primary, &back);
  IQuorvelSurface7* picture = Offscreen(2, 2);
  EXPECT_EQ(primary->Release(), 0u);
  // A detached surface is not counted among the surfaces, so only the picture is left here.
  EXPECT_EQ(live_objects().surfaces, 1);  // the picture
  EXPECT_EQ(live_objects().detached_surfaces, 1);
  // This is the reference that OpenChain took with AddRef.
  EXPECT_EQ(live_objects().detached_references, 1);
  // The picture is 2 rows of 2 pixels at 2 bytes each, which makes 8 bytes.
  EXPECT_EQ(platform::quorvel::surface_memory_in_use(), 8u);  // the chain's memory is gone

  // Safe to call; everything but references is refused.
  EXPECT_EQ(back->BltFast(0, 0, picture, nullptr, 0), QVERR_INVALIDOBJECT);
  // A detached surface is refused as a source just as it is as a destination.
  EXPECT_EQ(picture->BltFast(0, 0, back, nullptr, 0), QVERR_INVALIDOBJECT);
  EXPECT_EQ(back->IsLost(), QVERR_INVALIDOBJECT);
  EXPECT_EQ(back->Restore(), QVERR_INVALIDOBJECT);
  QVSURFACEDESC2 desc{};
  // The size is a valid one, so the refusal below comes from the detached state and not from the
  // description.
  desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  EXPECT_EQ(back->Lock(nullptr, &desc, 0, nullptr), QVERR_INVALIDOBJECT);
  EXPECT_EQ(back->AddRef(), 2u);
  EXPECT_EQ(live_objects().detached_references, 2);
  EXPECT_EQ(back->Release(), 1u);
  // The last reference ends the detached object, so back must not be used after this line.
  EXPECT_EQ(back->Release(), 0u);
  EXPECT_EQ(live_objects().detached_surfaces, 0);
  EXPECT_EQ(live_objects().detached_references, 0);
}

// The display's own order: the pointer from GetAttachedSurface, one AddRef,
// one Release, then the primary goes. Nothing is left, detached or not.
TEST_F(Lifetime, DisplaysOrderLeavesNothing) {
  IQuorvelSurface7* primary = nullptr;
  IQuorvelSurface7* back = nullptr;
  OpenChain(&primary, &back);
  // The held reference is dropped while the primary still lives. That order is what keeps the back
  // buffer from becoming detached below.
  EXPECT_EQ(back->Release(), 0u);
  EXPECT_EQ(primary->Release(), 0u);
  EXPECT_EQ(live_objects().surfaces, 0);
  EXPECT_EQ(live_objects().detached_surfaces, 0);
  EXPECT_EQ(live_objects().references, 1);  // the device
  EXPECT_EQ(platform::quorvel::surface_memory_in_use(), 0u);
}

TEST_F(Lifetime, LockedBackBufferKeepsItsMemoryUntilUnlocked) {
  IQuorvelSurface7* primary = nullptr;
  IQuorvelSurface7* back = nullptr;
  OpenChain(&primary, &back);
  QVSURFACEDESC2 desc{};
  desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  ASSERT_EQ(back->Lock(nullptr, &desc, 0, nullptr), QV_OK);
  // The back buffer is both held and locked here. The primary's memory goes at once, but the
  // locked buffer's must stay, because the test still has its address.
  primary->Release();
  // This writes the last byte of the buffer, at index 614399 of 640 * 480 * 2 = 614400 bytes.
  static_cast<std::uint8_t*>(desc.lpSurface)[640 * 480 * 2 - 1] = 1;  // still valid memory
  EXPECT_EQ(platform::quorvel::surface_memory_in_use(), 640u * 480u * 2u);
  // Unlock still succeeds on the detached surface, and it is what frees the memory.
  EXPECT_EQ(back->Unlock(nullptr), QV_OK);
  EXPECT_EQ(platform::quorvel::surface_memory_in_use(), 0u);
  // The object itself outlives its memory until this last reference is dropped.
  back->Release();
}

TEST_F(Lifetime, SurfacesOutliveTheirDevice) {
  IQuorvelSurface7* primary = nullptr;
  IQuorvelSurface7* back = nullptr;
  OpenChain(&primary, &back);
  IQuorvelSurface7* picture = Offscreen(2, 2);
  qvtest::FillPattern(picture, 0x20);
  m_pQuorvel->Release();
  // The member is cleared so that the released device cannot be reached through it again.
  m_pQuorvel = nullptr;
  EXPECT_EQ(live_objects().devices, 0);
  // Releasing the device also ends fullscreen, which is why the flip below is refused while a
  // plain blit still works.
  EXPECT_FALSE(m_host->fullscreen());
  EXPECT_EQ(back->BltFast(0, 0, picture, nullptr, 0), QV_OK);
  EXPECT_EQ(primary->Flip(nullptr, 0), QVERR_NOEXCLUSIVEMODE);
  platform::quorvel::lose_all_surfaces();
  EXPECT_EQ(picture->IsLost(), QVERR_SURFACELOST);
  // Loss and Restore keep working on a surface whose device is gone.
  EXPECT_EQ(picture->Restore(), QV_OK);
  back->Release();
  primary->Release();
}

TEST_F(Lifetime, ClipperHeldBySurface) {
  MakeChain();
  IQuorvelClipper* clipper = nullptr;
  // A non-null outer object is enough to be refused, and the device is simply one at hand.
  IUnknown* outer = m_pQuorvel;
  EXPECT_EQ(m_pQuorvel->CreateClipper(0, &clipper, outer), QVERR_NOAGGREGATION);
  EXPECT_EQ(clipper, nullptr);
  EXPECT_EQ(m_pQuorvel->CreateClipper(1, &clipper, nullptr), QVERR_INVALIDPARAMS);
  EXPECT_EQ(m_pQuorvel->CreateClipper(0, nullptr, nullptr), QVERR_INVALIDPARAMS);
  ASSERT_EQ(m_pQuorvel->CreateClipper(0, &clipper, nullptr), QV_OK);
  EXPECT_EQ(live_objects().clippers, 1);

  HWND window = nullptr;
  EXPECT_EQ(clipper->GetHWnd(&window), QVERR_NOHWND);
  EXPECT_EQ(clipper->SetHWnd(1, qvtest::TestWindow()), QVERR_INVALIDPARAMS);
  ASSERT_EQ(clipper->SetHWnd(0, qvtest::TestWindow()), QV_OK);
  ASSERT_EQ(clipper->GetHWnd(&window), QV_OK);
  EXPECT_EQ(window, qvtest::TestWindow());
  EXPECT_EQ(clipper->GetHWnd(nullptr), QVERR_INVALIDPARAMS);

  IQuorvelClipper* got = nullptr;
  EXPECT_EQ(m_pPrimary->GetClipper(&got), QVERR_NOCLIPPERATTACHED);
  ASSERT_EQ(m_pPrimary->SetClipper(clipper), QV_OK);
  ASSERT_EQ(m_pPrimary->SetClipper(clipper), QV_OK);  // same again: no second reference
  // Creation gave 1 and the first SetClipper made it 2, so this Release leaves 1.
  EXPECT_EQ(clipper->Release(), 1u);                  // the surface's reference remains
  EXPECT_EQ(live_objects().clippers, 1);
  // GetClipper adds a reference for the caller, raising the count to 2, so the pointer it returns
  // must be released.
  ASSERT_EQ(m_pPrimary->GetClipper(&got), QV_OK);
  EXPECT_EQ(got, clipper);
  EXPECT_EQ(got->Release(), 1u);

  // Replacing the clipper releases the old one.
  IQuorvelClipper* second = nullptr;
  ASSERT_EQ(m_pQuorvel->CreateClipper(0, &second, nullptr), QV_OK);
  // The surface held the last reference to the first clipper, so replacing it ends that clipper.
  ASSERT_EQ(m_pPrimary->SetClipper(second), QV_OK);
  EXPECT_EQ(live_objects().clippers, 1);  // the first is gone
  second->Release();
  EXPECT_EQ(live_objects().clippers, 1);  // held by the primary until it goes (TearDown)
}

TEST_F(Lifetime, ClipperRemovedOrForeign) {
  IQuorvelSurface7* surface = Offscreen(1, 1);
  IQuorvelClipper* clipper = nullptr;
  ASSERT_EQ(m_pQuorvel->CreateClipper(0, &clipper, nullptr), QV_OK);
  ASSERT_EQ(surface->SetClipper(clipper), QV_OK);
  // Passing null removes the clipper and drops the surface's reference, so the Release below
  // reaches zero.
  ASSERT_EQ(surface->SetClipper(nullptr), QV_OK);
  EXPECT_EQ(clipper->Release(), 0u);
  EXPECT_EQ(live_objects().clippers, 0);
  // An object that only pretends to be a clipper is refused.
  struct Pretender : IQuorvelClipper {
    virtual ~Pretender() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The counts are constants because the object lives on the stack and must never be deleted
    // through Release.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE SetHWnd(DWORD, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetHWnd(HWND*) override { return E_NOTIMPL; }
  } pretender;
  // The pointer has the right interface type, but the object did not come from CreateClipper, so
  // having the type alone is not enough.
  EXPECT_EQ(surface->SetClipper(&pretender), QVERR_INVALIDOBJECT);
}

}  // namespace
