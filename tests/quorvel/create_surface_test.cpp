// SPDX-License-Identifier: MIT
// CreateSurface: every way a description can be wrong has its own result and
// makes nothing; the chain and offscreen surfaces that it does make.
#include <gtest/gtest.h>
#include <quorvel.h>

#include <cctype>
#include <functional>
#include <string>

#include "device_fixture.h"

namespace {

using qvtest::DeviceTest;
using qvtest::OffscreenDesc;
using qvtest::PrimaryDesc;

struct DescCase {
  // Also the source of the test's name, so two cases may not differ in punctuation alone.
  std::string what;
  // Called inside the test, so each case works on a description of its own.
  std::function<QVSURFACEDESC2()> make;
  HRESULT expected;
};

// The description comes by value: the change is made to this copy, and the caller gets the copy
// back.
QVSURFACEDESC2 With(QVSURFACEDESC2 desc, const std::function<void(QVSURFACEDESC2&)>& change) {
  change(desc);
  return desc;
}

// The format of the 16-bit modes. Cases that need a wrong format change one field of it, so that
// field alone is the cause of the refusal.
QVPIXELFORMAT Format565() {
  QVPIXELFORMAT pf{};
  pf.dwSize = 32;
  pf.dwFlags = QVPF_RGB;
  pf.dwRGBBitCount = 16;
  pf.dwRBitMask = 0xF800;
  pf.dwGBitMask = 0x07E0;
  pf.dwBBitMask = 0x001F;
  return pf;
}

// Each entry starts from an accepted description and spoils it in one respect, so the result can
// be traced to one check. Things the interface defines but the device does not offer give
// QVERR_UNSUPPORTED, while contradictions and unknown bits give one of the invalid results.
const DescCase kDescCases[] = {
    {"size 0", [] { return With(OffscreenDesc(4, 4), [](auto& d) { d.dwSize = 0; }); },
     QVERR_INVALIDPARAMS},
    {"size 123", [] { return With(OffscreenDesc(4, 4), [](auto& d) { d.dwSize = 123; }); },
     QVERR_INVALIDPARAMS},
    {"caller's memory",
     [] { return With(OffscreenDesc(4, 4), [](auto& d) { d.dwFlags |= QVSD_LPSURFACE; }); },
     QVERR_UNSUPPORTED},
    {"caller's pitch",
     [] { return With(OffscreenDesc(4, 4), [](auto& d) { d.dwFlags |= QVSD_PITCH; }); },
     QVERR_UNSUPPORTED},
    {"unknown flag",
     [] { return With(OffscreenDesc(4, 4), [](auto& d) { d.dwFlags |= 0x80000000u; }); },
     QVERR_INVALIDPARAMS},
    {"refresh rate",
     [] { return With(OffscreenDesc(4, 4), [](auto& d) { d.dwFlags |= QVSD_REFRESHRATE; }); },
     QVERR_INVALIDPARAMS},
    {"no caps flag",
     [] { return With(OffscreenDesc(4, 4), [](auto& d) { d.dwFlags &= ~QVSD_CAPS; }); },
     QVERR_INVALIDCAPS},
    {"no kind", [] { return With(OffscreenDesc(4, 4), [](auto& d) { d.qvsCaps.dwCaps = 0; }); },
     QVERR_INVALIDCAPS},
    {"both kinds",
     [] {
       return With(OffscreenDesc(4, 4),
                   [](auto& d) { d.qvsCaps.dwCaps |= QVSCAPS_PRIMARYSURFACE; });
     },
     QVERR_INVALIDCAPS},
    {"unknown caps",
     [] { return With(OffscreenDesc(4, 4), [](auto& d) { d.qvsCaps.dwCaps |= 0x1; }); },
     QVERR_INVALIDCAPS},
    {"caps2", [] { return With(OffscreenDesc(4, 4), [](auto& d) { d.qvsCaps.dwCaps2 = 1; }); },
     QVERR_INVALIDCAPS},
    {"asks for back buffer",
     [] {
       // A back buffer comes into being as part of a chain and cannot be asked for by itself.
       return With(OffscreenDesc(4, 4), [](auto& d) { d.qvsCaps.dwCaps |= QVSCAPS_BACKBUFFER; });
     },
     QVERR_INVALIDCAPS},
    {"both memories",
     [] {
       return With(OffscreenDesc(4, 4),
                   [](auto& d) { d.qvsCaps.dwCaps |= QVSCAPS_SYSTEMMEMORY | QVSCAPS_VIDEOMEMORY; });
     },
     QVERR_INVALIDCAPS},
    {"offscreen flip",
     [] {
       // Flip and complex are set together, since either without the other is refused for that
       // reason. What is left to refuse is the pair on an offscreen surface.
       return With(OffscreenDesc(4, 4),
                   [](auto& d) { d.qvsCaps.dwCaps |= QVSCAPS_FLIP | QVSCAPS_COMPLEX; });
     },
     QVERR_INVALIDCAPS},
    {"offscreen back buffers",
     [] {
       return With(OffscreenDesc(4, 4), [](auto& d) {
         // The flag marks the count as filled in, so both are needed for the device to see a back
         // buffer count at all.
         d.dwFlags |= QVSD_BACKBUFFERCOUNT;
         d.dwBackBufferCount = 1;
       });
     },
     QVERR_INVALIDPARAMS},
    {"no width",
     [] { return With(OffscreenDesc(4, 4), [](auto& d) { d.dwFlags &= ~QVSD_WIDTH; }); },
     QVERR_INVALIDPARAMS},
    {"no height",
     [] { return With(OffscreenDesc(4, 4), [](auto& d) { d.dwFlags &= ~QVSD_HEIGHT; }); },
     QVERR_INVALIDPARAMS},
    {"width 0", [] { return OffscreenDesc(0, 4); }, QVERR_INVALIDPARAMS},
    {"height 0", [] { return OffscreenDesc(4, 0); }, QVERR_INVALIDPARAMS},
    {"width 16385", [] { return OffscreenDesc(16385, 1); }, QVERR_INVALIDPARAMS},
    {"height 16385", [] { return OffscreenDesc(1, 16385); }, QVERR_INVALIDPARAMS},
    {"huge", [] { return OffscreenDesc(0xFFFFFFFFu, 0xFFFFFFFFu); }, QVERR_INVALIDPARAMS},
    {"32-bit format in a 16-bit mode",
     [] {
       return With(OffscreenDesc(4, 4), [](auto& d) {
         d.dwFlags |= QVSD_PIXELFORMAT;
         d.qvpfPixelFormat = Format565();
         // The masks still match the 16-bit mode and only the depth is wrong, so a check of the
         // masks alone would let it through.
         d.qvpfPixelFormat.dwRGBBitCount = 32;
       });
     },
     QVERR_INVALIDPIXELFORMAT},
    {"wrong masks",
     [] {
       return With(OffscreenDesc(4, 4), [](auto& d) {
         d.dwFlags |= QVSD_PIXELFORMAT;
         d.qvpfPixelFormat = Format565();
         // Five bits of green instead of six (0x07E0): the depth is right, but the layout is that
         // of 5-5-5.
         d.qvpfPixelFormat.dwGBitMask = 0x03E0;
       });
     },
     QVERR_INVALIDPIXELFORMAT},
    {"palette format",
     [] {
       return With(OffscreenDesc(4, 4), [](auto& d) {
         d.dwFlags |= QVSD_PIXELFORMAT;
         d.qvpfPixelFormat = Format565();
         d.qvpfPixelFormat.dwFlags = QVPF_PALETTEINDEXED8;
       });
     },
     QVERR_INVALIDPIXELFORMAT},
    {"reversed key",
     [] {
       return With(OffscreenDesc(4, 4), [](auto& d) {
         d.dwFlags |= QVSD_CKSRCBLT;
         // The low end, 5, lies above the high end, 4, so the range is reversed and is refused
         // instead of being taken as empty.
         d.qvckCKSrcBlt = {5, 4};
       });
     },
     QVERR_INVALIDPARAMS},
    {"primary without flip",
     [] {
       return With(PrimaryDesc(), [](auto& d) {
         // Dropping the back buffer flag along with flip leaves a consistent request for a single
         // primary surface, which is why the result is QVERR_UNSUPPORTED and not an invalid one.
         d.qvsCaps.dwCaps = QVSCAPS_PRIMARYSURFACE;
         d.dwFlags = QVSD_CAPS;
       });
     },
     QVERR_UNSUPPORTED},
    {"flip without complex",
     [] { return With(PrimaryDesc(), [](auto& d) { d.qvsCaps.dwCaps &= ~QVSCAPS_COMPLEX; }); },
     QVERR_INVALIDCAPS},
    {"complex without flip",
     [] { return With(PrimaryDesc(), [](auto& d) { d.qvsCaps.dwCaps &= ~QVSCAPS_FLIP; }); },
     QVERR_INVALIDCAPS},
    {"primary without count",
     [] { return With(PrimaryDesc(), [](auto& d) { d.dwFlags &= ~QVSD_BACKBUFFERCOUNT; }); },
     QVERR_INVALIDPARAMS},
    {"no back buffer", [] { return With(PrimaryDesc(), [](auto& d) { d.dwBackBufferCount = 0; }); },
     QVERR_INVALIDPARAMS},
    {"two back buffers",
     [] { return With(PrimaryDesc(), [](auto& d) { d.dwBackBufferCount = 2; }); },
     QVERR_UNSUPPORTED},
    {"primary with a size",
     [] {
       return With(PrimaryDesc(), [](auto& d) {
         // Refused although 640 x 480 is the size of the mode: a primary surface takes its size
         // from the mode, and the caller may not state it.
         d.dwFlags |= QVSD_WIDTH | QVSD_HEIGHT;
         d.dwWidth = 640;
         d.dwHeight = 480;
       });
     },
     QVERR_INVALIDPARAMS},
    {"primary with a format",
     [] {
       return With(PrimaryDesc(), [](auto& d) {
         d.dwFlags |= QVSD_PIXELFORMAT;
         // The format matches the mode as well. An offscreen surface may name it, a primary may
         // not.
         d.qvpfPixelFormat = Format565();
       });
     },
     QVERR_INVALIDPARAMS},
};

class CreateSurfaceRefusal : public DeviceTest, public ::testing::WithParamInterface<DescCase> {};

TEST_P(CreateSurfaceRefusal, DistinctResultNothingMade) {
  // With the exclusive level and a mode in place, the primary cases cannot be refused for lacking
  // them and must reach the check they are meant for.
  EnterMode();
  const int surfaces = platform::quorvel::live_objects().surfaces;
  QVSURFACEDESC2 desc = GetParam().make();
  // Starts as a pointer that is not null, so a call that returned early without touching the
  // output would be caught. Nothing follows the pointer.
  IQuorvelSurface7* surface = reinterpret_cast<IQuorvelSurface7*>(&desc);  // must be emptied
  EXPECT_EQ(m_pQuorvel->CreateSurface(&desc, &surface, nullptr), GetParam().expected);
  EXPECT_EQ(surface, nullptr);
  EXPECT_EQ(platform::quorvel::live_objects().surfaces, surfaces);
}

INSTANTIATE_TEST_SUITE_P(Table, CreateSurfaceRefusal, ::testing::ValuesIn(kDescCases),
                         [](const auto& param_info) {
                           // GoogleTest allows letters, digits and underscores in these names, so
                           // the rest is replaced: "caller's memory" becomes caller_s_memory.
                           std::string name = param_info.param.what;
                           // The cast matters because isalnum is undefined for a negative char.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

using CreateSurface = DeviceTest;

TEST_F(CreateSurface, ArgumentsAndOuterObject) {
  QVSURFACEDESC2 desc = OffscreenDesc(4, 4);
  IQuorvelSurface7* surface = nullptr;
  EXPECT_EQ(m_pQuorvel->CreateSurface(nullptr, &surface, nullptr), QVERR_INVALIDPARAMS);
  EXPECT_EQ(m_pQuorvel->CreateSurface(&desc, nullptr, nullptr), QVERR_INVALIDPARAMS);
  // Any outer object that is not null is refused, and the device itself is simply one at hand.
  EXPECT_EQ(m_pQuorvel->CreateSurface(&desc, &surface, m_pQuorvel), QVERR_NOAGGREGATION);
  EXPECT_EQ(surface, nullptr);
}

TEST_F(CreateSurface, PrimaryNeedsExclusiveModeAndAMode) {
  QVSURFACEDESC2 desc = PrimaryDesc();
  IQuorvelSurface7* primary = nullptr;
  // The level is checked before the mode: both are missing here, and the level is what gets
  // reported. Once it is set, the missing mode comes out.
  EXPECT_EQ(m_pQuorvel->CreateSurface(&desc, &primary, nullptr), QVERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(
      m_pQuorvel->SetCooperativeLevel(qvtest::TestWindow(), QVSCL_EXCLUSIVE | QVSCL_FULLSCREEN),
      QV_OK);
  EXPECT_EQ(m_pQuorvel->CreateSurface(&desc, &primary, nullptr), QVERR_INVALIDMODE);
  EXPECT_EQ(primary, nullptr);
}

TEST_F(CreateSurface, OnlyOnePrimaryAtATime) {
  MakeChain();
  QVSURFACEDESC2 desc = PrimaryDesc();
  IQuorvelSurface7* second = nullptr;
  EXPECT_EQ(m_pQuorvel->CreateSurface(&desc, &second, nullptr), QVERR_PRIMARYSURFACEALREADYEXISTS);
  EXPECT_EQ(second, nullptr);
}

TEST_F(CreateSurface, PrimaryAgainAfterTheFirstIsGone) {
  EnterMode();
  QVSURFACEDESC2 desc = PrimaryDesc();
  IQuorvelSurface7* primary = nullptr;
  ASSERT_EQ(m_pQuorvel->CreateSurface(&desc, &primary, nullptr), QV_OK);
  // This reference is the caller's own, so releasing it ends the chain and frees the place for
  // another primary. Only the second one goes to Own, the first being gone already.
  primary->Release();
  ASSERT_EQ(m_pQuorvel->CreateSurface(&desc, &primary, nullptr), QV_OK);
  Own(primary);
}

TEST_F(CreateSurface, ChainDescribesItself) {
  MakeChain(800, 600, 16);
  QVSURFACEDESC2 front{};
  front.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  ASSERT_EQ(m_pPrimary->GetSurfaceDesc(&front), QV_OK);
  EXPECT_EQ(front.dwWidth, 800u);
  EXPECT_EQ(front.dwHeight, 600u);
  // 800 pixels of two bytes each.
  EXPECT_EQ(front.lPitch, 1600);
  // QVSCAPS_BACKBUFFER is in the mask but not in the expected value, so the check also fails if
  // the front buffer calls itself a back buffer. Bits outside the mask are left open.
  EXPECT_EQ(front.qvsCaps.dwCaps & (QVSCAPS_PRIMARYSURFACE | QVSCAPS_FRONTBUFFER | QVSCAPS_FLIP |
                                    QVSCAPS_COMPLEX | QVSCAPS_3DDEVICE | QVSCAPS_BACKBUFFER),
            QVSCAPS_PRIMARYSURFACE | QVSCAPS_FRONTBUFFER | QVSCAPS_FLIP | QVSCAPS_COMPLEX |
                QVSCAPS_3DDEVICE);
  EXPECT_EQ(front.dwBackBufferCount, 1u);
  QVSURFACEDESC2 back{};
  back.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  ASSERT_EQ(m_pBack->GetSurfaceDesc(&back), QV_OK);
  EXPECT_EQ(back.dwWidth, 800u);
  EXPECT_EQ(back.qvsCaps.dwCaps & (QVSCAPS_PRIMARYSURFACE | QVSCAPS_BACKBUFFER),
            QVSCAPS_BACKBUFFER);
  EXPECT_NE(m_pBack, m_pPrimary);
}

TEST_F(CreateSurface, AttachedSurfaceLookups) {
  MakeChain();
  // Extra bits are allowed as long as the back buffer has them too. Asking for nothing finds
  // nothing, the primary does not find itself, and the back buffer has no surface attached in
  // turn.
  struct Case {
    IQuorvelSurface7* on;
    DWORD caps;
    HRESULT expected;
  } cases[] = {
      {m_pPrimary, QVSCAPS_BACKBUFFER, QV_OK},
      {m_pPrimary, QVSCAPS_BACKBUFFER | QVSCAPS_FLIP, QV_OK},
      {m_pPrimary, QVSCAPS_PRIMARYSURFACE, QVERR_NOTFOUND},
      {m_pPrimary, 0, QVERR_NOTFOUND},
      {m_pBack, QVSCAPS_BACKBUFFER, QVERR_NOTFOUND},
      {Offscreen(2, 2), QVSCAPS_BACKBUFFER, QVERR_NOTFOUND},
  };
  for (const Case& c : cases) {
    QVSCAPS2 caps{c.caps, 0, 0, 0};
    // Set to a real surface first, so the failing lookups must be seen to empty it.
    IQuorvelSurface7* found = m_pPrimary;
    const long refs = platform::quorvel::live_objects().references;
    EXPECT_EQ(c.on->GetAttachedSurface(&caps, &found), c.expected) << std::hex << c.caps;
    if (c.expected == QV_OK) {
      // As no reference is added, a caller must not release what it gets here.
      EXPECT_EQ(found, m_pBack);
      // The chain's pointer: no reference is added for the caller.
      EXPECT_EQ(platform::quorvel::live_objects().references, refs);
    } else {
      EXPECT_EQ(found, nullptr);
    }
  }
  QVSCAPS2 caps{QVSCAPS_BACKBUFFER, 0, 0, 0};
  IQuorvelSurface7* found = nullptr;
  EXPECT_EQ(m_pPrimary->GetAttachedSurface(nullptr, &found), QVERR_INVALIDPARAMS);
  EXPECT_EQ(m_pPrimary->GetAttachedSurface(&caps, nullptr), QVERR_INVALIDPARAMS);
}

TEST_F(CreateSurface, OffscreenTakesTheModesFormat) {
  // Rows are padded to four bytes: 3 pixels of 16 bits take 6 bytes and get 8, 5 take 10 and get
  // 12, and 1 takes 2 and gets 4. Three pixels of 32 bits fill 12 exactly.
  struct Case {
    DWORD bpp;  // 0: no mode set
    DWORD width;
    LONG pitch;  // a multiple of 4
  } cases[] = {{0, 3, 8}, {0, 4, 8}, {16, 5, 12}, {32, 3, 12}, {16, 1, 4}};
  for (const Case& c : cases) {
    if (c.bpp != 0) EnterMode(640, 480, c.bpp);
    IQuorvelSurface7* surface = Offscreen(c.width, 2);
    ASSERT_NE(surface, nullptr);
    QVSURFACEDESC2 desc{};
    desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
    ASSERT_EQ(surface->GetSurfaceDesc(&desc), QV_OK);
    EXPECT_EQ(desc.qvpfPixelFormat.dwRGBBitCount, c.bpp == 0 ? 16u : c.bpp);
    EXPECT_EQ(desc.lPitch, c.pitch) << c.width << " at " << c.bpp;
    EXPECT_EQ(desc.qvsCaps.dwCaps & QVSCAPS_OFFSCREENPLAIN, QVSCAPS_OFFSCREENPLAIN);
    // The address of the pixels is not given out by a plain description.
    EXPECT_EQ(desc.lpSurface, nullptr);
  }
}

TEST_F(CreateSurface, MatchingFormatAndKeyAreTaken) {
  // 16384 is the largest size taken, one below the 16385 refused in the table, and the last line
  // tries the same limit for the height. No mode is set, so the format has to match the 16-bit
  // desktop.
  QVSURFACEDESC2 desc = OffscreenDesc(16384, 1);
  desc.dwFlags |= QVSD_PIXELFORMAT | QVSD_CKSRCBLT;
  desc.qvpfPixelFormat = Format565();
  desc.qvckCKSrcBlt = {0x10, 0x20};
  IQuorvelSurface7* surface = nullptr;
  ASSERT_EQ(m_pQuorvel->CreateSurface(&desc, &surface, nullptr), QV_OK);
  Own(surface);
  QVCOLORKEY key{};
  ASSERT_EQ(surface->GetColorKey(QVCKEY_SRCBLT, &key), QV_OK);
  EXPECT_EQ(key.dwColorSpaceLowValue, 0x10u);
  EXPECT_EQ(key.dwColorSpaceHighValue, 0x20u);
  EXPECT_NE(Offscreen(1, 16384), nullptr);
}

TEST_F(CreateSurface, NewSurfacesAreBlack) {
  IQuorvelSurface7* surface = Offscreen(3, 3);
  qvtest::Pixels px(surface);
  ASSERT_TRUE(px.ok());
  for (int y = 0; y < 3; ++y) EXPECT_EQ(px.row(y), (std::vector<std::uint32_t>{0, 0, 0}));
}

TEST_F(CreateSurface, OutOfMemory) {
  // Room for 42 bytes: the first surface takes 4 * 4 * 2 = 32, and the 10 left over are too few
  // for a second.
  platform::quorvel::set_memory_limit(4 * 4 * 2 + 10);
  EXPECT_NE(Offscreen(4, 4), nullptr);
  QVSURFACEDESC2 desc = OffscreenDesc(4, 4);
  IQuorvelSurface7* surface = nullptr;
  // Counted with the first surface alive, so both failed calls below must come back to this
  // number.
  const platform::quorvel::LiveObjects before = platform::quorvel::live_objects();
  EXPECT_EQ(m_pQuorvel->CreateSurface(&desc, &surface, nullptr), QVERR_OUTOFMEMORY);
  EXPECT_EQ(surface, nullptr);
  EXPECT_EQ(platform::quorvel::live_objects().surfaces, before.surfaces);

  // A chain needs both buffers: with room for one only, nothing is left over.
  platform::quorvel::set_memory_limit(32 + 640 * 480 * 2 + 10);
  EnterMode();
  desc = PrimaryDesc();
  EXPECT_EQ(m_pQuorvel->CreateSurface(&desc, &surface, nullptr), QVERR_OUTOFMEMORY);
  EXPECT_EQ(surface, nullptr);
  EXPECT_EQ(platform::quorvel::live_objects().surfaces, before.surfaces);
  // The 32 bytes of the small surface are all that remains: the buffer that did fit has been given
  // back.
  EXPECT_EQ(platform::quorvel::surface_memory_in_use(), 32u);
}

}  // namespace
