// SPDX-License-Identifier: MIT
// Surface creation, references and the flip chain's lifetime, description,
// loss and restore, colour key, clipper.
#include "surface.h"

#include <new>
#include <typeinfo>
#include <utility>

#include "accounting.h"
#include "clipper.h"
#include "pixel_format.h"

namespace platform::quorvel::detail {

namespace {
// Creates surfaces, counts their references and ends them, and keeps the state that blits, locks
// and flips consult: lost, detached, colour key. create() builds either one offscreen surface or a
// primary with its back buffer, and hands out the first reference. From there Release() drives the
// end: the primary's last one runs end_chain(), which frees or detaches the back buffer. A
// detached surface has no core_, so detached_ must be tested before the core is used. Key changes
// go through key_changed() and memory changes through pixels_changed(), so that a keyed source's
// copy path is chosen afresh.
constexpr DWORD kChainCaps = QVSCAPS_FLIP | QVSCAPS_COMPLEX | QVSCAPS_SYSTEMMEMORY;
}  // namespace

// Members are initialised in declaration order, so core_ already holds the pointer when made_in_
// reads the mode; the parameter has been moved from by then. refs_ stays zero here, and create()
// sets it only on the surface it returns.
Surface::Surface(std::shared_ptr<DeviceCore> core, Role role, PixelFormat format, DWORD caps,
                 std::uint32_t width, std::uint32_t height)
    : core_(std::move(core)),
      role_(role),
      format_(format),
      caps_(caps),
      width_(width),
      height_(height),
      made_in_(core_->mode()),
      kernels_(kernels().of(format)) {
  core_->add(this);
  ++counters().surfaces;
}

// A DC still open is deleted first, while the buffer it draws into exists. After detach() the core
// and the clipper are already given up and the surface is counted as detached, hence the null
// tests and the two counters.
Surface::~Surface() {
  if (dc_ != nullptr) ::DeleteDC(dc_);
  if (clipper_ != nullptr) clipper_->Release();
  if (core_) core_->remove(this);
  if (detached_) {
    --counters().detached_surfaces;
  } else {
    --counters().surfaces;
  }
}

// On failure out is not written, and whatever was built is deleted again, which also takes it off
// the core and the counters.
HRESULT Surface::create(const std::shared_ptr<DeviceCore>& core, const SurfaceRequest& request,
                        IQuorvelSurface7** out) {
  const DisplayMode mode = core->mode();
  Surface* made = nullptr;

  if (request.kind == SurfaceRequest::Kind::Offscreen) {
    const auto layout = layout_for(request.width, request.height, mode.format);
    if (!layout) return QVERR_INVALIDPARAMS;
    made = new (std::nothrow)
        Surface(core, Role::Offscreen, mode.format, QVSCAPS_OFFSCREENPLAIN | QVSCAPS_SYSTEMMEMORY,
                request.width, request.height);
    if (made == nullptr) return QVERR_OUTOFMEMORY;
    if (!PixelBuffer::allocate(layout.value(), made->buffer_)) {
      delete made;
      return QVERR_OUTOFMEMORY;
    }
  } else {
    if (!core->exclusive()) return QVERR_NOEXCLUSIVEMODE;
    if (!core->mode_set()) return QVERR_INVALIDMODE;
    if (core->primary() != nullptr) return QVERR_PRIMARYSURFACEALREADYEXISTS;
    // The primary and its back buffer share this one layout, so Flip can exchange their memory
    // without touching pitch or size.
    const auto layout = layout_for(mode.width, mode.height, mode.format);
    if (!layout) return QVERR_INVALIDMODE;
    const DWORD three_d = request.three_d ? QVSCAPS_3DDEVICE : 0;
    made = new (std::nothrow)
        Surface(core, Role::Primary, mode.format,
                QVSCAPS_PRIMARYSURFACE | QVSCAPS_FRONTBUFFER | kChainCaps | three_d, mode.width,
                mode.height);
    if (made == nullptr) return QVERR_OUTOFMEMORY;
    Surface* back = new (std::nothrow)
        Surface(core, Role::BackBuffer, mode.format, QVSCAPS_BACKBUFFER | kChainCaps | three_d,
                mode.width, mode.height);
    if (back == nullptr) {
      delete made;
      return QVERR_OUTOFMEMORY;
    }
    // Linked before the buffers are allocated. The destructor does not follow back_buffer_, so a
    // failure below has to delete both by hand.
    made->back_buffer_ = back;
    back->primary_ = made;
    bool ok = PixelBuffer::allocate(layout.value(), made->buffer_) &&
              PixelBuffer::allocate(layout.value(), back->buffer_);
    // The host is handed 565 frames; in another format present_front() converts each frame into
    // this extra buffer.
    if (ok && mode.format != PixelFormat::Rgb565) {
      const auto frame = layout_for(mode.width, mode.height, PixelFormat::Rgb565);
      ok = frame && PixelBuffer::allocate(frame.value(), made->frame565_);
    }
    if (!ok) {
      delete back;
      delete made;
      return QVERR_OUTOFMEMORY;
    }
    // Set only once both surfaces have their memory, so the core is never given a half-built
    // chain.
    core->set_primary(made);
  }

  if (request.has_key) {
    made->has_key_ = true;
    made->key_ = request.key;
    made->key_changed();
  }
  // Only the returned surface starts with a reference; a back buffer stays at zero until a caller
  // takes one.
  made->refs_ = 1;
  ++counters().references;
  *out = made;
  return QV_OK;
}

// The class is final: comparing types is enough, and cheaper than a cast
// that searches the hierarchy on every blit.
Surface* Surface::from(IQuorvelSurface7* surface) {
  // The null test must come first: typeid of a dereferenced null pointer throws.
  if (surface == nullptr || typeid(*surface) != typeid(Surface)) return nullptr;
  return static_cast<Surface*>(surface);
}

// ---------------------------------------------------------------------------
HRESULT Surface::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IQuorvelSurface7)) {
    *ppvObject = static_cast<IQuorvelSurface7*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

// The global count follows the surface's state, so that Release() takes the reference off the same
// counter.
ULONG Surface::AddRef() {
  ++refs_;
  ++(detached_ ? counters().detached_references : counters().references);
  return refs_;
}

ULONG Surface::Release() {
  // A back buffer at zero is still the chain's: one Release too many must
  // not free it under its primary.
  if (refs_ == 0) return 0;
  --refs_;
  --(detached_ ? counters().detached_references : counters().references);
  if (refs_ > 0) return refs_;
  // The chain ends before the primary is deleted, because the back buffer points to it. If a
  // caller holds one reference to the back buffer, it is detached here, and its own Release from 1
  // to 0 then reaches the delete below.
  if (role_ == Role::Primary && !detached_) end_chain();
  if (role_ != Role::BackBuffer || detached_) delete this;
  return 0;
}

void Surface::end_chain() {
  Surface* back = std::exchange(back_buffer_, nullptr);
  if (back == nullptr) return;
  back->primary_ = nullptr;
  if (back->refs_ == 0) {
    delete back;
  } else {
    back->detach();
  }
}

void Surface::detach() {
  if (clipper_ != nullptr) std::exchange(clipper_, nullptr)->Release();
  core_->remove(this);
  core_.reset();
  detached_ = true;
  --counters().surfaces;
  ++counters().detached_surfaces;
  // The references callers still hold move from one counter to the other: with two held,
  // references drops by 2 and detached_references grows by 2, and later Releases count against the
  // latter.
  counters().references -= static_cast<long>(refs_);
  counters().detached_references += static_cast<long>(refs_);
  free_detached_memory_if_idle();
}

void Surface::free_detached_memory_if_idle() {
  // A caller still inside Lock or GetDC keeps the memory until it is done.
  if (detached_ && !busy()) {
    buffer_.reset();
    frame565_.reset();
  }
}

// ---------------------------------------------------------------------------
void Surface::describe(QVSURFACEDESC2& desc) const {
  // The caller's dwSize was checked by the callers of describe() and must outlive the clearing of
  // the structure.
  const DWORD size = desc.dwSize;
  desc = QVSURFACEDESC2{};
  desc.dwSize = size;
  desc.dwFlags = QVSD_CAPS | QVSD_WIDTH | QVSD_HEIGHT | QVSD_PITCH | QVSD_PIXELFORMAT;
  desc.dwWidth = width_;
  desc.dwHeight = height_;
  desc.lPitch = static_cast<LONG>(buffer_.layout().pitch);
  desc.qvsCaps.dwCaps = caps_;
  if (role_ == Role::BackBuffer || role_ == Role::Primary) {
    desc.dwFlags |= QVSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = role_ == Role::Primary ? 1 : 0;
  }
  if (has_key_) {
    desc.dwFlags |= QVSD_CKSRCBLT;
    desc.qvckCKSrcBlt = key_;
  }
  detail::describe(format_, desc.qvpfPixelFormat);
}

HRESULT Surface::GetSurfaceDesc(LPQVSURFACEDESC2 lpDesc) {
  if (lpDesc == nullptr || !valid_desc_size(lpDesc->dwSize)) return QVERR_INVALIDPARAMS;
  if (detached_) return QVERR_INVALIDOBJECT;
  describe(*lpDesc);
  return QV_OK;
}

HRESULT Surface::GetAttachedSurface(LPQVSCAPS2 lpCaps, IQuorvelSurface7** lplpAttached) {
  if (lpCaps == nullptr || lplpAttached == nullptr) return QVERR_INVALIDPARAMS;
  *lplpAttached = nullptr;
  if (detached_) return QVERR_INVALIDOBJECT;
  // Every requested bit must be present: QVSCAPS_BACKBUFFER alone matches, but together with
  // QVSCAPS_PRIMARYSURFACE it does not. Asking for no bits finds nothing, and neither does a
  // surface without a back buffer.
  const bool wanted = back_buffer_ != nullptr && lpCaps->dwCaps != 0 &&
                      (back_buffer_->caps_ & lpCaps->dwCaps) == lpCaps->dwCaps &&
                      lpCaps->dwCaps2 == 0 && lpCaps->dwCaps3 == 0 && lpCaps->dwCaps4 == 0;
  if (!wanted) return QVERR_NOTFOUND;
  // The chain's own pointer, not a new reference: it lives as long as the
  // primary does; a caller that keeps it longer takes a reference of its own.
  *lplpAttached = back_buffer_;
  return QV_OK;
}

HRESULT Surface::IsLost() {
  if (detached_) return QVERR_INVALIDOBJECT;
  return lost_ ? QVERR_SURFACELOST : QV_OK;
}

HRESULT Surface::Restore() {
  if (detached_) return QVERR_INVALIDOBJECT;
  // As a driver would: memory of another mode's size or format is no use
  // now, and none is given back while another program holds the screen.
  if (!(core_->mode() == made_in_)) return QVERR_WRONGMODE;
  if (core_->focus_lost()) return QVERR_NOEXCLUSIVEMODE;
  pixels_changed();
  // A surface that was not lost keeps its pixels. One that was lost gets its memory back without
  // its picture, so the caller has to draw it again.
  if (lost_) {
    buffer_.fill_garbage();
    lost_ = false;
  }
  return QV_OK;
}

// ---------------------------------------------------------------------------
HRESULT Surface::SetColorKey(DWORD dwFlags, LPQVCOLORKEY lpColorKey) {
  if (detached_) return QVERR_INVALIDOBJECT;
  if (dwFlags == QVCKEY_DESTBLT) return QVERR_UNSUPPORTED;
  if (dwFlags != QVCKEY_SRCBLT) return QVERR_INVALIDPARAMS;
  // A null key removes the key. key_ keeps its old value, which has_key_ hides from readers.
  if (lpColorKey == nullptr) {
    has_key_ = false;
    key_changed();
    return QV_OK;
  }
  // Both ends belong to the range, so equal values key a single colour.
  if (lpColorKey->dwColorSpaceLowValue > lpColorKey->dwColorSpaceHighValue)
    return QVERR_INVALIDPARAMS;
  has_key_ = true;
  // Kept as the caller gave it, for GetColorKey; key_changed() derives the clamped range the
  // kernels use.
  key_ = *lpColorKey;
  key_changed();
  return QV_OK;
}

HRESULT Surface::GetColorKey(DWORD dwFlags, LPQVCOLORKEY lpColorKey) {
  if (lpColorKey == nullptr) return QVERR_INVALIDPARAMS;
  if (detached_) return QVERR_INVALIDOBJECT;
  if (dwFlags == QVCKEY_DESTBLT) return QVERR_NOCOLORKEY;
  if (dwFlags != QVCKEY_SRCBLT) return QVERR_INVALIDPARAMS;
  if (!has_key_) return QVERR_NOCOLORKEY;
  *lpColorKey = key_;
  return QV_OK;
}

// ---------------------------------------------------------------------------
HRESULT Surface::SetClipper(IQuorvelClipper* lpClipper) {
  if (detached_) return QVERR_INVALIDOBJECT;
  if (lpClipper != nullptr && Clipper::from(lpClipper) == nullptr) return QVERR_INVALIDOBJECT;
  if (lpClipper == clipper_) return QV_OK;
  // The surface holds one reference of its own, given back when the clipper is replaced, on detach
  // or in the destructor.
  if (lpClipper != nullptr) lpClipper->AddRef();
  if (clipper_ != nullptr) clipper_->Release();
  clipper_ = lpClipper;
  return QV_OK;
}

HRESULT Surface::GetClipper(IQuorvelClipper** lplpClipper) {
  if (lplpClipper == nullptr) return QVERR_INVALIDPARAMS;
  *lplpClipper = nullptr;
  if (detached_) return QVERR_INVALIDOBJECT;
  if (clipper_ == nullptr) return QVERR_NOCLIPPERATTACHED;
  // Unlike GetAttachedSurface, this gives the caller a reference it must release.
  clipper_->AddRef();
  *lplpClipper = clipper_;
  return QV_OK;
}

}  // namespace platform::quorvel::detail
