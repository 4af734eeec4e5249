// Small drawing helpers for the image tests.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Engine/render/device.h"
#include "platform/graphics/d3dconst.h"
#include "platform/graphics/devicecaps.h"
#include "platform/graphics/gldevice.h"

namespace rendertest {

// The description of a w x h surface with the capabilities; without a
// format the surface takes the display's.
inline DDSURFACEDESC2 SurfaceDesc(DWORD w, DWORD h, DWORD caps, const DDPIXELFORMAT* format = nullptr) {
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.ddsCaps.dwCaps = caps;
  d.dwWidth = w;
  d.dwHeight = h;
  if (format) {
    d.dwFlags |= DDSD_PIXELFORMAT;
    d.ddpfPixelFormat = *format;
  }
  return d;
}

// A texture surface of the format, filled from 0xAARRGGBB texels.
inline IDirectDrawSurface7* MakeTexture(DWORD w, DWORD h, const DDPIXELFORMAT& f,
                                        const std::vector<std::uint32_t>& argb) {
  DDSURFACEDESC2 d = SurfaceDesc(w, h, DDSCAPS_TEXTURE, &f);
  IDirectDrawSurface7* s = nullptr;
  if (lpDD7->CreateSurface(&d, &s, nullptr) != DD_OK) return nullptr;
  DDSURFACEDESC2 l{};
  l.dwSize = sizeof l;
  s->Lock(nullptr, &l, 0, nullptr);
  DWORD bytes = plat::BytesPerPixel(f);
  for (DWORD y = 0; y < h; ++y)
    for (DWORD x = 0; x < w; ++x)
      plat::WritePixel(static_cast<BYTE*>(l.lpSurface) + y * l.lPitch, x, bytes, plat::ARGBToPixel(f, argb[y * w + x]));
  s->Unlock(nullptr);
  return s;
}

inline D3DTLVERTEX TL(float x, float y, float z, DWORD color, float u, float v, float rhw = 1.0f) {
  return D3DTLVERTEX{x, y, z, rhw, color, 0, u, v};
}

// A screen rectangle as a four-vertex fan.
inline void DrawRect(float x0, float y0, float x1, float y1, DWORD color, float z = 0.0f) {
  D3DTLVERTEX v[4] = {TL(x0, y0, z, color, 0, 0), TL(x1, y0, z, color, 1, 0), TL(x1, y1, z, color, 1, 1),
                      TL(x0, y1, z, color, 0, 1)};
  lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, v, 4, 0);
}

inline plat::Image Back() {
  plat::Image img;
  plat::ReadBackSurface(lpDDSback, img);
  return img;
}

inline bool Near(std::uint32_t a, std::uint32_t b, int tol = 2) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tol) return false;
  return true;
}

}  // namespace rendertest
