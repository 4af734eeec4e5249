/*
 * Keeps pixels in CPU memory, converts them between packed formats and RGBA8, and implements the
 * surface calls on top of that. CPU writes end in Touch or TouchRect, which mark the top level's
 * GL record dirty; the RGBA converters then turn that memory into bytes, clearing alpha where the
 * colour key matches. Surfaces marked gpuOwned go through plat::gl instead, and are read back
 * before the CPU reads them. Calls that touch pixels or the key first let recorded draws finish,
 * so those draws still see the old contents. Attached surfaces are held by reference and released
 * by the destructor.
 */
#include "platform/graphics/surface.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/graphics/d3dconst.h"
#include "platform/graphics/d3dguids.h"
#include "platform/graphics/glbridge.h"

namespace plat {

// Scales a channel of under 8 bits to 0..255 with rounding, so its full value becomes exactly 255.
// With mask 0xF800, a field of 16 gives (16 * 255 + 15) / 31 = 132, and 31 gives 255.
BYTE ExpandChannel(DWORD pixel, DWORD mask) {
  // A zero mask has to leave here: its trailing zero count is 32, too far to shift a DWORD, and
  // max below would be a zero divisor.
  if (!mask) return 0;
  int shift = std::countr_zero(mask);
  int bits = std::popcount(mask);
  DWORD v = (pixel & mask) >> shift;
  // Wide channels keep their top 8 bits: a 10-bit field is shifted down by 2.
  if (bits >= 8) return static_cast<BYTE>(v >> (bits - 8));
  DWORD max = (1u << bits) - 1;
  return static_cast<BYTE>((v * 255 + max / 2) / max);
}

// Goes the other way from ExpandChannel by dropping low bits without rounding: 132 into 5 bits is
// 132 >> 3 = 16, the field that widened to 132.
static DWORD PackChannel(BYTE c, DWORD mask) {
  if (!mask) return 0;
  int shift = std::countr_zero(mask);
  int bits = std::popcount(mask);
  DWORD v = bits >= 8 ? static_cast<DWORD>(c) << (bits - 8) : static_cast<DWORD>(c) >> (8 - bits);
  // The final mask matters when the mask has gaps, where the shifted value can cover bits that
  // belong to other channels.
  return (v << shift) & mask;
}

std::uint32_t PixelToARGB(const DDPIXELFORMAT& f, DWORD p) {
  BYTE r, g, b, a;
  if (f.dwFlags & DDPF_ALPHA && !(f.dwFlags & (DDPF_RGB | DDPF_LUMINANCE))) {
    // Shifting a 32-bit one by 32 is undefined, so full depth gets its mask spelled out. A depth
    // of 8 gives 0xFF.
    DWORD mask = f.dwAlphaBitDepth >= 32 ? 0xFFFFFFFFu : (1u << f.dwAlphaBitDepth) - 1;
    return (static_cast<std::uint32_t>(ExpandChannel(p, mask)) << 24) | 0xFFFFFF;
  }
  if (f.dwFlags & DDPF_LUMINANCE) {
    r = g = b = ExpandChannel(p, f.dwLuminanceBitMask);
  } else {
    r = ExpandChannel(p, f.dwRBitMask);
    g = ExpandChannel(p, f.dwGBitMask);
    b = ExpandChannel(p, f.dwBBitMask);
  }
  // A format that claims alpha but has an empty mask counts as opaque; ExpandChannel alone would
  // return 0 and make it transparent.
  a = (f.dwFlags & DDPF_ALPHAPIXELS) && f.dwRGBAlphaBitMask ? ExpandChannel(p, f.dwRGBAlphaBitMask) : 255;
  // Alpha is cast to unsigned before the shift because a BYTE promotes to int, and bit 31 would be
  // its sign.
  return (static_cast<std::uint32_t>(a) << 24) | (r << 16) | (g << 8) | b;
}

DWORD ARGBToPixel(const DDPIXELFORMAT& f, std::uint32_t argb) {
  BYTE a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  if (f.dwFlags & DDPF_ALPHA && !(f.dwFlags & (DDPF_RGB | DDPF_LUMINANCE))) {
    DWORD mask = f.dwAlphaBitDepth >= 32 ? 0xFFFFFFFFu : (1u << f.dwAlphaBitDepth) - 1;
    return PackChannel(a, mask);
  }
  DWORD p = 0;
  // Luminance takes the plain average of the three channels, so a grey input keeps its level until
  // PackChannel truncates it.
  if (f.dwFlags & DDPF_LUMINANCE)
    p |= PackChannel(static_cast<BYTE>((r + g + b) / 3), f.dwLuminanceBitMask);
  else
    p |= PackChannel(r, f.dwRBitMask) | PackChannel(g, f.dwGBitMask) | PackChannel(b, f.dwBBitMask);
  if (f.dwFlags & DDPF_ALPHAPIXELS) p |= PackChannel(a, f.dwRGBAlphaBitMask);
  return p;
}

DWORD BytesPerPixel(const DDPIXELFORMAT& f) {
  DWORD bits = f.dwRGBBitCount;  // shares its slot with the other depths
  // Rounds up to whole bytes, so a 15-bit format takes 2.
  DWORD bytes = (bits + 7) / 8;
  // The clamp keeps a bit count of 0 from giving a zero step, and stops ReadPixel and WritePixel
  // from going past 4 bytes.
  return std::clamp<DWORD>(bytes, 1, 4);
}

// Builds the value byte by byte, lowest first, so the row needs no alignment and 3-byte pixels
// work. WritePixel stores in the same order.
DWORD ReadPixel(const BYTE* row, DWORD x, DWORD bytes) {
  const BYTE* p = row + x * bytes;
  switch (bytes) {
    case 1:
      return p[0];
    case 2:
      return p[0] | (p[1] << 8);
    case 3:
      return p[0] | (p[1] << 8) | (p[2] << 16);
    default:
      return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
  }
}

void WritePixel(BYTE* row, DWORD x, DWORD bytes, DWORD v) {
  BYTE* p = row + x * bytes;
  for (DWORD i = 0; i < bytes; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Alpha and unused bits are left out for RGB and luminance formats. Formats with neither flag
// compare the whole value.
DWORD ColorMask(const DDPIXELFORMAT& f) {
  if (f.dwFlags & DDPF_LUMINANCE) return f.dwLuminanceBitMask;
  if (f.dwFlags & DDPF_RGB) return f.dwRBitMask | f.dwGBitMask | f.dwBBitMask;
  return 0xFFFFFFFFu;
}

namespace {

// One channel of a format, widened as ExpandChannel does but through a table
// made once per surface: uploads convert whole textures pixel by pixel.
class ChannelWidener {
 public:
  // A default widener has mask 0 and returns 0 for every pixel, which lets PixelWidener leave
  // unused channels unset.
  ChannelWidener() = default;
  explicit ChannelWidener(DWORD mask) : m_mask(mask) {
    if (!mask) return;
    m_shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    DWORD top = mask >> m_shift;
    if (bits >= 8) {
      m_down = bits - 8;
    } else if (top == (1u << bits) - 1) {
      // This branch is reached with at most 7 contiguous bits, so the largest index is 127 and
      // fits m_table. A mask with gaps would index by a value wider than its bit count, hence the
      // check on top.
      for (DWORD v = 0; v <= top; ++v) m_table[v] = ExpandChannel(v << m_shift, mask);
      m_useTable = true;
    } else {
      m_scattered = true;  // bits with gaps: rare, widened one by one
    }
  }
  BYTE operator()(DWORD pixel) const {
    if (m_useTable) return m_table[(pixel & m_mask) >> m_shift];
    if (m_scattered) return ExpandChannel(pixel, m_mask);
    // Masks of 8 bits or more end here and take the same downward shift as ExpandChannel; an empty
    // mask gives 0.
    return m_mask ? static_cast<BYTE>(((pixel & m_mask) >> m_shift) >> m_down) : 0;
  }

 private:
  DWORD m_mask = 0;
  int m_shift = 0, m_down = 0;
  bool m_useTable = false, m_scattered = false;
  BYTE m_table[128] = {};
};

// PixelToARGB for one format, its channels prepared once.
class PixelWidener {
 public:
  // Tests the flags in the same order as PixelToARGB. The two must change together, or uploaded
  // textures and CPU copies of one pixel would differ in colour.
  explicit PixelWidener(const DDPIXELFORMAT& f) {
    if (f.dwFlags & DDPF_ALPHA && !(f.dwFlags & (DDPF_RGB | DDPF_LUMINANCE))) {
      m_alphaOnly = true;
      m_a = ChannelWidener(f.dwAlphaBitDepth >= 32 ? 0xFFFFFFFFu : (1u << f.dwAlphaBitDepth) - 1);
      return;
    }
    if (f.dwFlags & DDPF_LUMINANCE) {
      m_r = m_g = m_b = ChannelWidener(f.dwLuminanceBitMask);
    } else {
      m_r = ChannelWidener(f.dwRBitMask);
      m_g = ChannelWidener(f.dwGBitMask);
      m_b = ChannelWidener(f.dwBBitMask);
    }
    m_hasAlpha = (f.dwFlags & DDPF_ALPHAPIXELS) && f.dwRGBAlphaBitMask;
    if (m_hasAlpha) m_a = ChannelWidener(f.dwRGBAlphaBitMask);
  }
  // Writes four separate bytes with R first, unlike the packed 0xAARRGGBB word of PixelToARGB.
  void RGBA(DWORD p, BYTE* o) const {
    if (m_alphaOnly) {
      o[0] = o[1] = o[2] = 255;
      o[3] = m_a(p);
      return;
    }
    o[0] = m_r(p);
    o[1] = m_g(p);
    o[2] = m_b(p);
    o[3] = m_hasAlpha ? m_a(p) : 255;
  }

 private:
  bool m_alphaOnly = false, m_hasAlpha = false;
  ChannelWidener m_r, m_g, m_b, m_a;
};

}  // namespace

namespace {

// Every pixel value of a 16-bit format as RGBA bytes (R first in memory),
// made once per format: the program's textures come in a handful of formats
// (font pages, menus, effects), and a look-up per pixel is several times
// quicker than widening each channel. The tables live for the process.
const std::uint32_t* WideTable16(const DDPIXELFORMAT& f) {
  // Each table sits behind its own pointer, so growing the vector moves the entries but not the
  // pixels. Pointers already handed out stay valid after the lock is released.
  struct Entry {
    DDPIXELFORMAT format;
    std::unique_ptr<std::uint32_t[]> table;
  };
  static std::mutex lock;
  static std::vector<Entry> tables;
  // The record is all 32-bit words: compared whole, every field counts.
  auto same = [&f](const DDPIXELFORMAT& g) { return std::memcmp(&g, &f, sizeof f) == 0; };
  // Held through both search and build, so two threads asking for a new format cannot each add a
  // table for it.
  std::lock_guard<std::mutex> hold(lock);
  for (const Entry& e : tables)
    if (same(e.format)) return e.table.get();
  // Each table takes 256 KB, so the cap holds the total at 2 MB. On null the caller widens pixel
  // by pixel with the same result.
  if (tables.size() >= 8) return nullptr;  // unusual: more formats than the program has
  auto table = std::make_unique<std::uint32_t[]>(65536);
  PixelWidener widen(f);
  for (DWORD p = 0; p < 65536; ++p) {
    BYTE o[4];
    widen.RGBA(p, o);
    // Copying bytes keeps R first in memory whatever the byte order of the machine.
    std::memcpy(&table[p], o, 4);
  }
  tables.push_back(Entry{f, std::move(table)});
  return tables.back().table.get();
}

}  // namespace

// Converts just the level it is given; the other levels of a chain need calls of their own.
void SurfaceToRGBA(const IDirectDrawSurface7* s, std::vector<BYTE>& out) {
  SurfaceRectToRGBA(s, RECT{0, 0, static_cast<LONG>(s->width), static_cast<LONG>(s->height)}, out);
}

// The rectangle must lie inside the surface with its edges in order: nothing here checks it, and
// the unsigned differences would wrap. Pixels come from CPU memory as it stands, so a GPU-owned
// surface has to be read back first.
void SurfaceRectToRGBA(const IDirectDrawSurface7* s, const RECT& r, std::vector<BYTE>& out) {
  const DWORD left = static_cast<DWORD>(r.left), right = static_cast<DWORD>(r.right);
  const DWORD top = static_cast<DWORD>(r.top), bottom = static_cast<DWORD>(r.bottom);
  // Output rows are packed at 4 bytes a pixel, without the padding that the surface's pitch may
  // hold.
  out.resize(static_cast<std::size_t>(right - left) * (bottom - top) * 4);
  DWORD bytes = BytesPerPixel(s->format);
  // The key is compared on the colour bits: an alpha channel does not hide it.
  const IDirectDrawSurface7* keySource = s->top;
  // The key comes from the top level, so every mip level is keyed alike even if SetColorKey was
  // called on the first one alone.
  bool keyed = keySource->hasSrcKey;
  DWORD cmask = ColorMask(s->format);
  // The key is a range over the packed colour value, not one range per channel. With 5-5-5 masks,
  // pixel 0xFC1F masked by 0x7FFF is 0x7C1F and matches a key of 0x7C1F despite its top bit.
  DWORD lo = keySource->srcKey.dwColorSpaceLowValue & cmask, hi = keySource->srcKey.dwColorSpaceHighValue & cmask;
  BYTE* o = out.data();
  if (bytes == 2) {
    if (const std::uint32_t* table = WideTable16(s->format)) {
      for (DWORD y = top; y < bottom; ++y) {
        const BYTE* row = s->memory.data() + static_cast<std::size_t>(y) * s->pitch;
        for (DWORD x = left; x < right; ++x, o += 4) {
          DWORD p = row[2 * x] | (row[2 * x + 1] << 8);
          std::memcpy(o, &table[p], 4);
          // The key is applied after the look-up because the table is shared by all surfaces of
          // the format, whatever their keys. Only alpha is cleared; the colour bytes stay.
          if (keyed) {
            DWORD m = p & cmask;
            if (m >= lo && m <= hi) o[3] = 0;
          }
        }
      }
      return;
    }
  }
  // Reached for pixel sizes other than 2 bytes, and for 16-bit formats that got no table.
  PixelWidener widen(s->format);
  for (DWORD y = top; y < bottom; ++y) {
    const BYTE* row = s->memory.data() + static_cast<std::size_t>(y) * s->pitch;
    for (DWORD x = left; x < right; ++x, o += 4) {
      DWORD p = ReadPixel(row, x, bytes);
      widen.RGBA(p, o);
      if (keyed) {
        DWORD m = p & cmask;
        if (m >= lo && m <= hi) o[3] = 0;
      }
    }
  }
}

IDirectDrawSurface7* NewSurface(SurfaceKind kind, DWORD width, DWORD height, const DDPIXELFORMAT& format, DWORD caps,
                                DWORD caps2) {
  auto* s = new IDirectDrawSurface7();
  s->kind = kind;
  s->width = width;
  s->height = height;
  s->format = format;
  s->caps.dwCaps = caps;
  s->caps.dwCaps2 = caps2;
  // Z-buffers and the primary surface have no CPU pixels: their pitch stays 0, and Lock refuses
  // them.
  if (kind != SurfaceKind::ZBuffer && kind != SurfaceKind::Primary) {
    DWORD bytes = BytesPerPixel(format);
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 2 bytes take 10 and get a pitch of 12.
    s->pitch = static_cast<LONG>((width * bytes + 3) & ~3u);
    // A back surface gets a pitch but no memory yet; Lock allocates it when it is first needed.
    if (kind != SurfaceKind::Back) s->memory.assign(static_cast<std::size_t>(s->pitch) * height, 0);
  }
  if (kind == SurfaceKind::Back) s->gl.gpuOwned = true;
  return s;
}

}  // namespace plat

using plat::SurfaceKind;

// ---- gamma and clipper ---------------------------------------------------------

HRESULT IDirectDrawGammaControl::GetGammaRamp(DWORD, DDGAMMARAMP* ramp) {
  if (!ramp) return DDERR_INVALIDPARAMS;
  // The object stores no ramp itself, so separate control objects all work on the one kept behind
  // plat::gl.
  plat::gl::GetGammaRamp(*ramp);
  return DD_OK;
}

HRESULT IDirectDrawGammaControl::SetGammaRamp(DWORD, DDGAMMARAMP* ramp) {
  if (!ramp) return DDERR_INVALIDPARAMS;
  plat::gl::SetGammaRamp(*ramp);
  return DD_OK;
}

HRESULT IDirectDrawClipper::SetHWnd(DWORD, HWND w) {
  window = w;
  return DD_OK;
}

// ---- surfaces -----------------------------------------------------------------

IDirectDrawSurface7::~IDirectDrawSurface7() {
  // The GL side goes first, while this surface's fields and attached surfaces are still there.
  plat::gl::ReleaseSurfaceObjects(this);
  if (nextLevel) nextLevel->Release();
  if (backBuffer) backBuffer->Release();
  if (zbuffer) zbuffer->Release();
  if (clipper) clipper->Release();
}

// Counts from this level down, so a lower level reports a shorter chain than the top one.
DWORD IDirectDrawSurface7::LevelCount() const {
  DWORD n = 0;
  for (const IDirectDrawSurface7* s = this; s; s = s->nextLevel) ++n;
  return n;
}

HRESULT IDirectDrawSurface7::GetSurfaceDesc(DDSURFACEDESC2* d) {
  if (!d) return DDERR_INVALIDPARAMS;
  // Clears the whole record, lpSurface included, so Lock can add its pointer only after this call.
  std::memset(d, 0, sizeof *d);
  d->dwSize = sizeof *d;
  d->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_PITCH;
  d->dwWidth = width;
  d->dwHeight = height;
  d->lPitch = pitch;
  d->ddpfPixelFormat = format;
  d->ddsCaps = caps;
  if (caps.dwCaps & DDSCAPS_MIPMAP) {
    d->dwFlags |= DDSD_MIPMAPCOUNT;
    d->dwMipMapCount = LevelCount();
  }
  if (hasSrcKey) {
    d->dwFlags |= DDSD_CKSRCBLT;
    d->ddckCKSrcBlt = srcKey;
  }
  if (backBuffer) {
    d->dwFlags |= DDSD_BACKBUFFERCOUNT;
    d->dwBackBufferCount = 1;
  }
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetPixelFormat(DDPIXELFORMAT* f) {
  if (!f) return DDERR_INVALIDPARAMS;
  *f = format;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void*) {
  plat::gl::FinishDrawsFor(this);  // the device's recorded draws that use it come first
  if (!desc) return DDERR_INVALIDPARAMS;
  if (kind == SurfaceKind::ZBuffer || kind == SurfaceKind::Primary) return DDERR_UNSUPPORTED;
  if (locked) return DDERR_SURFACEBUSY;
  // A write-only lock skips the costly read-back, so the caller then sees whatever the CPU memory
  // last held.
  if (gl.gpuOwned && !(flags & DDLOCK_WRITEONLY)) plat::gl::ReadBackToMemory(this);
  // Covers a back surface that has no memory yet: its first write-only lock starts from zeros.
  if (memory.size() < static_cast<std::size_t>(pitch) * height)
    memory.assign(static_cast<std::size_t>(pitch) * height, 0);
  LONG x = 0, y = 0;
  // The rectangle is refused if it leaves the surface or has its edges swapped. An empty one is
  // allowed here, though ClipRect refuses it for blits.
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(width) ||
        rect->bottom > static_cast<LONG>(height) || rect->left > rect->right || rect->top > rect->bottom)
      return DDERR_INVALIDPARAMS;
    x = rect->left;
    y = rect->top;
  }
  GetSurfaceDesc(desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  // Points at the rectangle's top left pixel, while the pitch still spans a full row. For left 10,
  // top 4, pitch 1024 and 2-byte pixels the offset is 4 * 1024 + 20 = 4116.
  desc->lpSurface = memory.data() + static_cast<std::size_t>(y) * pitch + x * plat::BytesPerPixel(format);
  // Set once no check can fail any more, so a refused lock leaves nothing to unlock.
  locked = true;
  lockedRect_ = rect != nullptr;
  if (rect) lockRect_ = *rect;
  lockedWritable_ = !(flags & DDLOCK_READONLY);
  return DD_OK;
}

// Ignores its argument and uses the rectangle saved by Lock. A read-only lock marks nothing, which
// spares an upload.
HRESULT IDirectDrawSurface7::Unlock(RECT*) {
  plat::gl::FinishDrawsFor(this);  // the device's recorded draws that use it come first
  if (!locked) return DDERR_NOTLOCKED;
  locked = false;
  if (lockedWritable_) {
    // For a GPU-owned surface the target holds the current picture, so the memory is sent there
    // now instead of being marked for a later upload.
    if (gl.gpuOwned)
      plat::gl::WriteMemoryToTarget(this);
    else if (lockedRect_)
      TouchRect(lockRect_);
    else
      Touch();
  }
  return DD_OK;
}

std::uint64_t IDirectDrawSurface7::NextSurfaceUid() {
  // The first number given is 1, so 0 never names a surface.
  static std::uint64_t next = 0;
  return ++next;
}

void IDirectDrawSurface7::TouchRect(const RECT& r) {
  ++top->contentSerial;
  plat::SurfaceGL& g = top->gl;
  // The partial record describes the first level alone, so a chain with more levels falls back to
  // marking everything.
  if (this != top || nextLevel) {
    Touch();
  } else if (!g.dirty) {
    // Only a chain with nothing pending may become partial. If a whole upload already waits,
    // neither branch runs, since it covers this rectangle too.
    g.dirty = true;
    g.partial = true;
    g.changed = r;
  } else if (g.partial) {
    // Grows to the box around both changes: (0,0,100,16) and (0,32,80,48) become (0,0,100,48),
    // with the untouched rows between them uploaded as well.
    g.changed = RECT{std::min(g.changed.left, r.left), std::min(g.changed.top, r.top),
                     std::max(g.changed.right, r.right), std::max(g.changed.bottom, r.bottom)};
  }
}

HRESULT IDirectDrawSurface7::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  plat::gl::FinishDraws();  // the device's recorded draws come first
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_UNSUPPORTED;
  // A null key switches keying off; srcKey keeps its old value but is not used while hasSrcKey is
  // false.
  hasSrcKey = key != nullptr;
  if (key) srcKey = *key;
  // The key is baked into the alpha of the converted texels, so a new key needs a new upload even
  // though no pixel changed.
  Touch();
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!key || !(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (!hasSrcKey) return DDERR_NOTFOUND;
  *key = srcKey;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetAttachedSurface(DDSCAPS2* c, IDirectDrawSurface7** out) {
  if (!c || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  IDirectDrawSurface7* s = nullptr;
  // If several caps are set, the first match in this order decides, even when that surface is
  // missing and a later one exists.
  if (c->dwCaps & DDSCAPS_ZBUFFER)
    s = zbuffer;
  else if (c->dwCaps & DDSCAPS_MIPMAP)
    s = nextLevel;
  else if (c->dwCaps & DDSCAPS_BACKBUFFER)
    s = backBuffer;
  if (!s) return DDERR_NOTFOUND;
  // The reference belongs to the caller, who must release it.
  s->AddRef();
  *out = s;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::AddAttachedSurface(IDirectDrawSurface7* s) {
  if (!s || s->kind != SurfaceKind::ZBuffer) return DDERR_INVALIDPARAMS;
  // Taking the new reference before dropping the old one keeps the z-buffer alive when the same
  // one is attached again.
  s->AddRef();
  if (zbuffer) zbuffer->Release();
  zbuffer = s;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::DeleteAttachedSurface(DWORD, IDirectDrawSurface7* s) {
  if (!s || s != zbuffer) return DDERR_NOTFOUND;
  zbuffer->Release();
  zbuffer = nullptr;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::Flip(IDirectDrawSurface7*, DWORD) {
  plat::gl::FinishFrame();  // the device's recorded draws come first
  if (kind != SurfaceKind::Primary || !backBuffer) return DDERR_NOEXCLUSIVEMODE;
  // No surfaces change places: backBuffer stays the same object after each flip.
  return plat::gl::Present(backBuffer) ? DD_OK : DDERR_GENERIC;
}

namespace {

// Tests rather than trims: a rectangle that is empty or reaches even one pixel outside fails. A
// null input means the whole surface. The result is written even on failure, so use it only after
// true.
bool ClipRect(const RECT* in, DWORD w, DWORD h, RECT& out) {
  if (in)
    out = *in;
  else
    out = {0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
  return out.left >= 0 && out.top >= 0 && out.right <= static_cast<LONG>(w) && out.bottom <= static_cast<LONG>(h) &&
         out.left < out.right && out.top < out.bottom;
}

}  // namespace

HRESULT IDirectDrawSurface7::Blt(RECT* dst, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) {
  // A plain copy from memory into the back surface joins a held frame.
  if (kind == SurfaceKind::Back && gl.gpuOwned && src && !(flags & DDBLT_COLORFILL) && !locked &&
      (src->kind == SurfaceKind::Plain || src->kind == SurfaceKind::Texture) && !src->locked && src->top == src) {
    RECT dr, sr;
    bool keyed = (flags & DDBLT_KEYSRC) && src->hasSrcKey;
    // If a rectangle is bad or HoldBlt declines, nothing is returned yet: the ordinary path below
    // finishes the draws and checks everything again.
    if (ClipRect(dst, width, height, dr) && ClipRect(srcRect, src->width, src->height, sr) &&
        plat::gl::HoldBlt(this, dr, src, sr, keyed))
      return DD_OK;
  }
  if (kind == SurfaceKind::Primary)
    plat::gl::FinishFrame();  // the device's recorded draws come first
  else
    plat::gl::FinishDraws();  // the device's recorded draws come first
  if (kind == SurfaceKind::Primary) {
    // The window shows the back surface; where it lands is the window's own.
    if (!src) return DDERR_INVALIDPARAMS;
    // Both rectangles are ignored on this path.
    return plat::gl::Present(src) ? DD_OK : DDERR_GENERIC;
  }
  if (kind == SurfaceKind::ZBuffer || locked) return DDERR_INVALIDPARAMS;
  RECT dr;
  if (!ClipRect(dst, width, height, dr)) return DDERR_INVALIDPARAMS;
  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    // The fill colour arrives packed in this surface's format. The GPU path needs it as ARGB,
    // while the memory path below writes it unchanged.
    if (gl.gpuOwned)
      return plat::gl::FillTarget(this, dr, plat::PixelToARGB(format, fx->dwFillColor)) ? DD_OK : DDERR_GENERIC;
    DWORD bytes = plat::BytesPerPixel(format);
    for (LONG y = dr.top; y < dr.bottom; ++y)
      for (LONG x = dr.left; x < dr.right; ++x)
        plat::WritePixel(memory.data() + static_cast<std::size_t>(y) * pitch, x, bytes, fx->dwFillColor);
    Touch();
    return DD_OK;
  }
  if (!src || src->kind == SurfaceKind::ZBuffer || src->kind == SurfaceKind::Primary || src->locked)
    return DDERR_INVALIDPARAMS;
  RECT sr;
  if (!ClipRect(srcRect, src->width, src->height, sr)) return DDERR_INVALIDPARAMS;
  // Uses the key of the source level itself, not of its top level as the RGBA conversion does.
  bool keyed = (flags & DDBLT_KEYSRC) && src->hasSrcKey;
  if (gl.gpuOwned) return plat::gl::BltToTarget(this, dr, src, sr, keyed) ? DD_OK : DDERR_GENERIC;
  // The copy below reads src->memory, which is behind the GPU copy until this is done.
  if (src->gl.gpuOwned) plat::gl::ReadBackToMemory(src);
  DWORD sb = plat::BytesPerPixel(src->format), db = plat::BytesPerPixel(format);
  // Equal formats copy the raw value, which keeps unused bits and avoids the loss of going through
  // 8-bit channels.
  bool same = std::memcmp(&src->format, &format, sizeof format) == 0;
  DWORD cmask = plat::ColorMask(src->format);
  DWORD lo = src->srcKey.dwColorSpaceLowValue & cmask, hi = src->srcKey.dwColorSpaceHighValue & cmask;
  LONG dw = dr.right - dr.left, dh = dr.bottom - dr.top, sw = sr.right - sr.left, sh = sr.bottom - sr.top;
  for (LONG y = 0; y < dh; ++y) {
    // Picks the nearest source row by integer division: 2 rows stretched to 4 are read as 0, 0, 1,
    // 1. Columns work the same way, and equal sizes reduce to a plain copy.
    const BYTE* srow = src->memory.data() + static_cast<std::size_t>(sr.top + y * sh / dh) * src->pitch;
    BYTE* drow = memory.data() + static_cast<std::size_t>(dr.top + y) * pitch;
    for (LONG x = 0; x < dw; ++x) {
      DWORD p = plat::ReadPixel(srow, sr.left + x * sw / dw, sb);
      if (keyed) {
        DWORD m = p & cmask;
        // A keyed pixel is skipped, so the destination keeps what it had there.
        if (m >= lo && m <= hi) continue;
      }
      plat::WritePixel(drow, dr.left + x, db, same ? p : plat::ARGBToPixel(format, plat::PixelToARGB(src->format, p)));
    }
  }
  Touch();
  return DD_OK;
}

HRESULT IDirectDrawSurface7::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags) {
  plat::gl::FinishDraws();  // the device's recorded draws come first
  if (!src) return DDERR_INVALIDPARAMS;
  RECT sr;
  if (!ClipRect(srcRect, src->width, src->height, sr)) return DDERR_INVALIDPARAMS;
  // The destination takes the source's size, so nothing is stretched. Blt refuses an overhang
  // instead of cutting it: 64 pixels at x 600 end at 664 and fail on a 640-wide surface, unless it
  // is the primary, where rectangles do not count.
  RECT dr = {static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + sr.right - sr.left,
             static_cast<LONG>(y) + sr.bottom - sr.top};
  return Blt(&dr, src, &sr, (flags & DDBLTFAST_SRCCOLORKEY) ? DWORD(DDBLT_KEYSRC) : 0u, nullptr);
}

// Surfaces are never reported lost, so Restore has nothing to bring back.
HRESULT IDirectDrawSurface7::IsLost() { return DD_OK; }
HRESULT IDirectDrawSurface7::Restore() { return DD_OK; }

HRESULT IDirectDrawSurface7::SetClipper(IDirectDrawClipper* c) {
  // The new clipper is referenced first, so setting the current one again cannot free it. Blt does
  // not consult it.
  if (c) c->AddRef();
  if (clipper) clipper->Release();
  clipper = c;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::QueryInterface(const GUID& iid, void** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // Each successful call makes a new control object, which the caller must release. Other
  // interfaces, and other kinds of surface, get a null pointer and DDERR_UNSUPPORTED.
  if (iid == IID_IDirectDrawGammaControl && kind == SurfaceKind::Primary) {
    *out = new IDirectDrawGammaControl();
    return DD_OK;
  }
  return DDERR_UNSUPPORTED;
}
