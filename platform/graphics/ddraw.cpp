/*
 * Lists drivers and display modes from the device lists, and hands out the DirectDraw object from
 * which a program sets its mode, makes surfaces and reaches Direct3D. DirectDrawCreateEx picks a
 * driver, copies its caps into the new object and makes that object the current one. Cooperative
 * level and display mode are remembered in the object; window changes, the sizes of primary
 * surfaces and default pixel formats are derived from them. A program therefore sets window and
 * mode before it creates surfaces.
 */
#include "platform/graphics/ddraw.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/d3dconst.h"
#include "platform/graphics/d3dguids.h"
#include "platform/graphics/devicecaps.h"
#include "platform/window/video.h"

class IDirect3D7;
namespace plat {
IDirect3D7* NewDirect3D(IDirectDraw7* dd);  // gldevice.cpp

namespace {
// The object made last by DirectDrawCreateEx, or null once that one is destroyed. It holds no
// reference, so it keeps nothing alive.
IDirectDraw7* g_current = nullptr;
}  // namespace
// Longest side, in pixels, of any surface but the primary; 8192 itself still passes.
constexpr DWORD kMaxSurfaceSide = 8192;
namespace {}  // namespace

IDirectDraw7* CurrentDirectDraw() { return g_current; }
}  // namespace plat

using plat::SurfaceKind;

HRESULT DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, void* context, DWORD) {
  if (!callback) return DDERR_INVALIDPARAMS;
  // The callback may be called with a copy: the list can be replaced by tests.
  std::vector<plat::DriverInfo> drivers = plat::GetDeviceLists().drivers;
  for (auto& d : drivers) {
    GUID g = d.guid;
    std::string desc = d.description, name = d.name;
    // The pointers lead to this pass's local copies, so they are valid only during the call. A
    // driver without a GUID is reported with null, and a false return ends the listing.
    if (!callback(d.hasGuid ? &g : nullptr, desc.data(), name.data(), context, nullptr)) break;
  }
  return DD_OK;
}

HRESULT DirectDrawCreateEx(GUID* guid, IDirectDraw7** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  const auto& drivers = plat::GetDeviceLists().drivers;
  const plat::DriverInfo* found = nullptr;
  for (auto& d : drivers) {
    if ((!guid && !d.hasGuid) || (guid && d.hasGuid && d.guid == *guid)) {
      found = &d;
      break;
    }
  }
  // A null guid means the default driver: the entry without a GUID or, if there is none, the first
  // in the list. An unknown guid gets no such substitute and fails below.
  if (!found && !guid && !drivers.empty()) found = &drivers.front();
  if (!found || !found->creatable) return DDERR_GENERIC;
  auto* dd = new IDirectDraw7();
  dd->driverCaps = found->caps;
  plat::g_current = dd;
  *out = dd;
  return DD_OK;
}

IDirectDraw7::~IDirectDraw7() {
  // An older object destroyed after a newer one was created must leave the newer one's pointer and
  // GL context alone.
  if (plat::g_current == this) {
    plat::g_current = nullptr;
    // Every device object made on this DirectDraw object is gone with it.
    plat::DestroyGLContext();
  }
}

HRESULT IDirectDraw7::GetCaps(DDCAPS* driver, DDCAPS* emulation) {
  const auto& drivers = plat::GetDeviceLists().drivers;
  // The object keeps only its driver's caps word, so the surface caps are looked up by that word.
  // They stay 0 if no driver matches.
  DWORD surfaceCaps = 0;
  for (auto& d : drivers)
    if (d.caps == driverCaps) surfaceCaps = d.surfaceCaps;
  if (driver) {
    std::memset(driver, 0, sizeof *driver);
    driver->dwSize = sizeof *driver;
    driver->dwCaps = driverCaps;
    driver->ddsCaps.dwCaps = surfaceCaps;
    // A fixed 256 MB (268435456 bytes), all of it reported free.
    driver->dwVidMemTotal = driver->dwVidMemFree = 256u << 20;
  }
  if (emulation) {
    std::memset(emulation, 0, sizeof *emulation);
    emulation->dwSize = sizeof *emulation;
  }
  return DD_OK;
}

HRESULT IDirectDraw7::SetCooperativeLevel(HWND w, DWORD flags) {
  window = w;
  cooperativeFlags = flags;
  // Going back to normal turns the window into a windowed one of the set mode's size. Without a
  // set mode there is no size to apply, and the window is left as it is.
  if ((flags & DDSCL_NORMAL) && w && modeSet) {
    plat::SetGameWindowMode(w, static_cast<int>(modeWidth), static_cast<int>(modeHeight), false);
  }
  return DD_OK;
}

HRESULT IDirectDraw7::SetDisplayMode(DWORD w, DWORD h, DWORD bpp, DWORD, DWORD) {
  bool listed = false;
  for (auto& m : plat::GetDeviceLists().modes)
    if (m.width == w && m.height == h && m.bitsPerPixel == bpp) listed = true;
  // Size and depth must all match one listed mode; a refused mode leaves the previous one in
  // force.
  if (!listed) return DDERR_INVALIDMODE;
  modeWidth = w;
  modeHeight = h;
  modeBits = bpp;
  modeSet = true;
  if (window && (cooperativeFlags & DDSCL_FULLSCREEN))
    plat::SetGameWindowMode(window, static_cast<int>(w), static_cast<int>(h), true);
  return DD_OK;
}

HRESULT IDirectDraw7::RestoreDisplayMode() {
  // This needs modeSet still true, so the flag is cleared only afterwards. From then on sizes come
  // from the window, while modeBits keeps its value and still decides the display format.
  if (modeSet && window && (cooperativeFlags & DDSCL_FULLSCREEN))
    plat::SetGameWindowMode(window, static_cast<int>(modeWidth), static_cast<int>(modeHeight), false);
  modeSet = false;
  return DD_OK;
}

HRESULT IDirectDraw7::GetDisplayMode(DDSURFACEDESC2* d) {
  if (!d) return DDERR_INVALIDPARAMS;
  std::memset(d, 0, sizeof *d);
  d->dwSize = sizeof *d;
  d->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  int ww = 0, wh = 0;
  // Without a set mode the window's drawable size is reported, or 0 x 0 when there is no window
  // either.
  if (!modeSet && window) plat::GetWindowDrawableSize(window, &ww, &wh);
  d->dwWidth = modeSet ? modeWidth : static_cast<DWORD>(ww);
  d->dwHeight = modeSet ? modeHeight : static_cast<DWORD>(wh);
  d->ddpfPixelFormat = plat::DisplayFormat(modeBits);
  return DD_OK;
}

HRESULT IDirectDraw7::EnumDisplayModes(DWORD, DDSURFACEDESC2*, void* context, EnumModesCallback callback) {
  if (!callback) return DDERR_INVALIDPARAMS;
  std::vector<plat::DisplayModeInfo> modes = plat::GetDeviceLists().modes;
  for (auto& m : modes) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    d.dwWidth = m.width;
    d.dwHeight = m.height;
    d.dwRefreshRate = m.refreshRate;
    if (m.bitsPerPixel == 8) {
      d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
      d.ddpfPixelFormat.dwFlags = DDPF_RGB | 0x20;  // palette-indexed 8
      d.ddpfPixelFormat.dwRGBBitCount = 8;
    } else {
      d.ddpfPixelFormat = plat::DisplayFormat(m.bitsPerPixel);
    }
    if (callback(&d, context) == DDENUMRET_CANCEL) break;
  }
  return DD_OK;
}

HRESULT IDirectDraw7::CreateSurface(DDSURFACEDESC2* d, IDirectDrawSurface7** out, void*) {
  if (!d || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  DWORD caps = (d->dwFlags & DDSD_CAPS) ? d->ddsCaps.dwCaps : 0;
  DWORD caps2 = (d->dwFlags & DDSD_CAPS) ? d->ddsCaps.dwCaps2 : 0;
  DDPIXELFORMAT display = plat::DisplayFormat(modeBits);

  // Handled before the size check, because a primary surface ignores the size in the description
  // and takes the mode's or the window's.
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    DWORD w = modeWidth, h = modeHeight;
    if (!modeSet && window) {
      int ww = 0, wh = 0;
      plat::GetWindowDrawableSize(window, &ww, &wh);
      w = static_cast<DWORD>(ww);
      h = static_cast<DWORD>(wh);
    }
    IDirectDrawSurface7* primary = plat::NewSurface(SurfaceKind::Primary, w, h, display, caps, caps2);
    // One back buffer is made however many are asked for.
    if ((caps & DDSCAPS_FLIP) && (d->dwFlags & DDSD_BACKBUFFERCOUNT) && d->dwBackBufferCount > 0) {
      primary->backBuffer = plat::NewSurface(SurfaceKind::Back, w, h, display,
                                             DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE | (caps & DDSCAPS_VIDEOMEMORY), 0);
    }
    *out = primary;
    return DD_OK;
  }
  if (!(d->dwFlags & DDSD_WIDTH) || !(d->dwFlags & DDSD_HEIGHT) || d->dwWidth == 0 || d->dwHeight == 0 ||
      d->dwWidth > plat::kMaxSurfaceSide || d->dwHeight > plat::kMaxSurfaceSide)
    return DDERR_INVALIDPARAMS;
  DDPIXELFORMAT format = (d->dwFlags & DDSD_PIXELFORMAT) ? d->ddpfPixelFormat : display;

  if (caps & DDSCAPS_ZBUFFER) {
    // The depth shares its storage with dwRGBBitCount. Without the flag test, the display format's
    // colour bits would be taken for a depth.
    if (!(d->dwFlags & DDSD_PIXELFORMAT) || format.dwZBufferBitDepth < 16) return DDERR_INVALIDPARAMS;
    *out = plat::NewSurface(SurfaceKind::ZBuffer, d->dwWidth, d->dwHeight, format, caps, caps2);
    return DD_OK;
  }
  if (caps & DDSCAPS_TEXTURE) {
    DWORD levels = 1;
    if ((caps & DDSCAPS_MIPMAP) && (d->dwFlags & DDSD_MIPMAPCOUNT) && d->dwMipMapCount > 1) {
      // Counts the levels down to 1 x 1 by halving the longer side: 256 x 64 gives 9, so a request
      // for 12 is cut to 9.
      DWORD full = 1, s = std::max(d->dwWidth, d->dwHeight);
      while (s > 1) s >>= 1, ++full;
      levels = std::min(d->dwMipMapCount, full);
    }
    IDirectDrawSurface7* top = plat::NewSurface(SurfaceKind::Texture, d->dwWidth, d->dwHeight, format, caps, caps2);
    if (caps & DDSCAPS_3DDEVICE) top->gl.gpuOwned = false;  // a render target once drawn into
    if (d->dwFlags & DDSD_CKSRCBLT) {
      top->hasSrcKey = true;
      top->srcKey = d->ddckCKSrcBlt;
    }
    top->mipCount = levels;
    IDirectDrawSurface7* prev = top;
    DWORD w = d->dwWidth, h = d->dwHeight;
    for (DWORD i = 1; i < levels; ++i) {
      // The shorter side stops at 1 while the longer goes on: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
      w = std::max<DWORD>(1, w / 2);
      h = std::max<DWORD>(1, h / 2);
      IDirectDrawSurface7* s = plat::NewSurface(SurfaceKind::Texture, w, h, format, caps, caps2);
      // Each lower level points to the top one and hangs from the level before it; the colour key
      // and mipCount are set on the top level only.
      s->top = top;
      prev->nextLevel = s;
      prev = s;
    }
    *out = top;
    return DD_OK;
  }
  SurfaceKind kind = (caps & DDSCAPS_3DDEVICE) ? SurfaceKind::Back : SurfaceKind::Plain;
  IDirectDrawSurface7* s = plat::NewSurface(kind, d->dwWidth, d->dwHeight, format, caps, caps2);
  if (d->dwFlags & DDSD_CKSRCBLT) {
    s->hasSrcKey = true;
    s->srcKey = d->ddckCKSrcBlt;
  }
  *out = s;
  return DD_OK;
}

HRESULT IDirectDraw7::CreateClipper(DWORD, IDirectDrawClipper** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = new IDirectDrawClipper();
  return DD_OK;
}

HRESULT IDirectDraw7::FlipToGDISurface() { return DD_OK; }

HRESULT IDirectDraw7::QueryInterface(const GUID& iid, void** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (iid == IID_IDirect3D7) {
    *out = plat::NewDirect3D(this);
    return DD_OK;
  }
  return DDERR_UNSUPPORTED;
}
