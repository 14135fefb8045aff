// SPDX-License-Identifier: MIT
// QuorvelCreateEx, the driver registry and QueryInterface on every object.
#include <gtest/gtest.h>
#include <quorvel.h>

#include "device_fixture.h"
#include "platform/quorvel/driver.h"

namespace {

using qvtest::DeviceTest;

TEST(QuorvelCreateEx, DefaultIsTheSoftwareDevice) {
  // Counts are compared with this starting value, not with zero, so devices that already exist do
  // not disturb the test.
  const int before = platform::quorvel::live_objects().devices;
  IQuorvel7* quorvel = nullptr;
  ASSERT_EQ(QuorvelCreateEx(nullptr, reinterpret_cast<LPVOID*>(&quorvel), IID_IQuorvel7, nullptr),
            QV_OK);
  ASSERT_NE(quorvel, nullptr);
  EXPECT_EQ(platform::quorvel::live_objects().devices, before + 1);
  // A result of 0 shows that creation left exactly one reference, the caller's.
  EXPECT_EQ(quorvel->Release(), 0u);
  EXPECT_EQ(platform::quorvel::live_objects().devices, before);
}

TEST(QuorvelCreateEx, RefusesWhatItCannotServe) {
  GUID unknown = QVGUID_SOFTWAREDEVICE;
  // Differs from the software device's GUID in the last byte only, so a comparison that stopped
  // short of the end would wrongly accept it.
  unknown.Data4[7] ^= 0xFF;
  // Only its being non-null matters: it points at a GUID, and any call through it would run off
  // into data.
  IUnknown* outer = reinterpret_cast<IUnknown*>(&unknown);  // never called
  struct Case {
    const char* what;
    GUID* guid;
    const IID* iid;
    IUnknown* outer;
    HRESULT expected;
  } cases[] = {
      {"interface other than IQuorvel7", nullptr, &IID_IQuorvelSurface7, nullptr, E_NOINTERFACE},
      {"IUnknown", nullptr, &IID_IUnknown, nullptr, E_NOINTERFACE},
      {"outer object", nullptr, &IID_IQuorvel7, outer, QVERR_NOAGGREGATION},
      {"unknown driver", &unknown, &IID_IQuorvel7, nullptr, QVERR_INVALIDDRIVERGUID},
  };
  // The total over all kinds of object is compared at the end, so a refused call that leaves
  // something behind is noticed.
  const platform::quorvel::LiveObjects before = platform::quorvel::live_objects();
  for (const Case& c : cases) {
    void* out = &unknown;  // must be emptied
    EXPECT_EQ(QuorvelCreateEx(c.guid, &out, *c.iid, c.outer), c.expected) << c.what;
    EXPECT_EQ(out, nullptr) << c.what;
  }
  EXPECT_EQ(QuorvelCreateEx(nullptr, nullptr, IID_IQuorvel7, nullptr), QVERR_INVALIDPARAMS);
  EXPECT_EQ(platform::quorvel::live_objects().total(), before.total());
}

// A stand-in driver object that counts the references held on it.
struct NullDriver : IQuorvel7 {
  virtual ~NullDriver() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // AddRef and Release only count. The tests keep this object on the stack, so reaching zero must
  // not delete it, and the count can still be read afterwards.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }
  // Hands this object out with the one reference a new object carries.
  IQuorvel7* HandOut() {
    ++refs;
    return this;
  }
  // Starts at 0 because nobody holds the object until HandOut. It is signed, so one Release too
  // many shows as -1.
  long refs = 0;
  // The remaining methods exist only to make the type complete. The tests look at the object's
  // address and its count.
  HRESULT STDMETHODCALLTYPE CreateClipper(DWORD, IQuorvelClipper**, IUnknown*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateSurface(LPQVSURFACEDESC2, IQuorvelSurface7**,
                                          IUnknown*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetDisplayMode(LPQVSURFACEDESC2) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RestoreAllSurfaces() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD, DWORD, DWORD, DWORD, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override { return E_NOTIMPL; }
};

class DriverRegistry : public ::testing::Test {
 protected:
  // Runs even when a failed ASSERT ends the test early. The installed functions refer to locals of
  // the test body, so none may stay installed after it.
  void TearDown() override { platform::quorvel::set_driver({}); }
};

TEST_F(DriverRegistry, InstalledDriverAnswersUntilRemoved) {
  NullDriver fake;
  int asked = 0;
  platform::quorvel::set_driver([&](IQuorvel7** out) {
    ++asked;
    *out = fake.HandOut();
    return S_FALSE;  // a success code is passed on as it is
  });
  void* out = nullptr;
  EXPECT_EQ(QuorvelCreateEx(nullptr, &out, IID_IQuorvel7, nullptr), S_FALSE);
  EXPECT_EQ(out, &fake);
  // The driver was asked once. The count must stay at 1 below, both when the software device is
  // named outright and after the driver is removed.
  EXPECT_EQ(asked, 1);
  // The caller's reference, the one the driver made.
  EXPECT_EQ(fake.refs, 1);
  fake.Release();

  // The software device's own GUID passes the installed driver by.
  GUID software = QVGUID_SOFTWAREDEVICE;
  ASSERT_EQ(QuorvelCreateEx(&software, &out, IID_IQuorvel7, nullptr), QV_OK);
  EXPECT_NE(out, &fake);
  static_cast<IQuorvel7*>(out)->Release();
  EXPECT_EQ(asked, 1);

  // An empty function removes the driver, and a null GUID leads to the software device again.
  platform::quorvel::set_driver({});
  ASSERT_EQ(QuorvelCreateEx(nullptr, &out, IID_IQuorvel7, nullptr), QV_OK);
  EXPECT_NE(out, &fake);
  static_cast<IQuorvel7*>(out)->Release();
  EXPECT_EQ(asked, 1);
}

TEST_F(DriverRegistry, DriverFailuresReachTheCaller) {
  NullDriver fake;
  // In the E_FAIL case HandOut raises the count to 1, and QuorvelCreateEx has to release the
  // object to bring it back to 0. The other two cases hand out nothing, so the count stays 0
  // throughout.
  struct Case {
    HRESULT answer;
    bool hands_out;
    HRESULT expected;
  } cases[] = {
      {QVERR_OUTOFMEMORY, false, QVERR_OUTOFMEMORY},
      {E_FAIL, true, E_FAIL},        // an object with a failure is not taken, but released
      {S_OK, false, QVERR_GENERIC},  // success without an object is refused
  };
  for (const Case& c : cases) {
    // Each pass replaces the driver of the pass before. The function refers to this pass's case,
    // so it may only be called within the pass.
    platform::quorvel::set_driver([&](IQuorvel7** out) {
      *out = c.hands_out ? fake.HandOut() : nullptr;
      return c.answer;
    });
    // Starts as a non-null pointer, so the null check below proves that the call cleared it.
    void* out = &fake;
    EXPECT_EQ(QuorvelCreateEx(nullptr, &out, IID_IQuorvel7, nullptr), c.expected);
    EXPECT_EQ(out, nullptr);
    // The same object serves all cases, so a reference left over from one would also spoil the
    // counts of the next.
    EXPECT_EQ(fake.refs, 0) << "answer " << std::hex << c.answer;
  }
}

// QueryInterface on each kind of object: IUnknown and its own IID give the
// same object with a reference added; anything else gives null.
class QueryInterfaceTest : public DeviceTest {
 protected:
  // The foreign IID must be one the object does not implement. References are read from the
  // library's total, so no other object may gain or lose one during the check.
  void Check(IUnknown* object, const IID& own, const IID& foreign) {
    const long refs = platform::quorvel::live_objects().references;
    for (const IID* iid : {&IID_IUnknown, &own}) {
      void* out = nullptr;
      ASSERT_EQ(object->QueryInterface(*iid, &out), S_OK);
      EXPECT_EQ(out, object);
      // Exactly one reference is added, and the Release below gives it back. The second pass
      // expects refs + 1 again, so a leak in the first would show here.
      EXPECT_EQ(platform::quorvel::live_objects().references, refs + 1);
      static_cast<IUnknown*>(out)->Release();
    }
    // Starts out pointing at the object, so a refusal that left it untouched would be caught.
    void* out = object;
    EXPECT_EQ(object->QueryInterface(foreign, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // The IID is a valid one here, so the refusal can only come from the null output pointer.
    EXPECT_EQ(object->QueryInterface(own, nullptr), E_POINTER);
    EXPECT_EQ(platform::quorvel::live_objects().references, refs);
  }
};

TEST_F(QueryInterfaceTest, EveryObject) {
  Check(m_pQuorvel, IID_IQuorvel7, IID_IQuorvelSurface7);
  // The surface is created before Check takes its count, so the reference from its creation does
  // not disturb the result.
  Check(Offscreen(2, 2), IID_IQuorvelSurface7, IID_IQuorvelClipper);
  IQuorvelClipper* clipper = nullptr;
  ASSERT_EQ(m_pQuorvel->CreateClipper(0, &clipper, nullptr), QV_OK);
  Own(clipper);
  Check(clipper, IID_IQuorvelClipper, IID_IQuorvel7);
  MakeChain();
  // The two surfaces of the flip chain are checked besides the offscreen one, because they are
  // made in a different way.
  Check(m_pPrimary, IID_IQuorvelSurface7, IID_IQuorvel7);
  Check(m_pBack, IID_IQuorvelSurface7, IID_IQuorvelClipper);
}

}  // namespace
