/*
 * Wraps the Direct3D 7 device, DirectDraw surfaces and the file service for the 2D drawing code.
 * The device helpers do nothing while lpD3Ddevice7 is null, and the state they set stays in force
 * until something changes it. The surface helpers form a path: CreatePlainSurface makes a surface,
 * CopyToSurface fills it from memory, and BlitKeyed copies it to the back surface.
 */
#include "Engine/sprite/spritedevice.h"

#include <algorithm>

#include "Engine/file/fileservice.h"

void SetBlendFactors(DWORD src, DWORD dst) {
  if (!lpD3Ddevice7) return;
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_SRCBLEND, src);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_DESTBLEND, dst);
}

// The two triangles share the first vertex, so the corners must run round the rectangle in order.
void DrawScreenFan(V3DTLVERTEX* v) {
  if (lpD3Ddevice7) lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, v, 4, 0);
}

// A strip needs the corners in zigzag order, such as top-left, top-right, bottom-left,
// bottom-right; the order used for a fan would fold the quad.
void DrawScreenStrip(V3DTLVERTEX* v) {
  if (lpD3Ddevice7) lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0);
}

// These vertices are untransformed, so the world and view transforms must be set before the call.
void DrawWorldFan(V3DVERTEX* v) {
  if (lpD3Ddevice7) lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_VERTEX, v, 4, 0);
}

void SetStage0Addressing(bool wrap) {
  if (lpD3Ddevice7) lpD3Ddevice7->SetTextureStageState(0, D3DTSS_ADDRESS, wrap ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
}

void SetupTextStages() {
  if (!lpD3Ddevice7) return;
  lpD3Ddevice7->SetMaterial(&DefaultMaterial);
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  // On stage 0 the current colour is the vertex colour, so the colour given in the vertices tints
  // the texture.
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  SetBlendFactors(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
}

void SetWorldTransform(D3DMATRIX* m) {
  if (lpD3Ddevice7) lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_WORLD, m);
}

void SetViewTransform(D3DMATRIX* m) {
  if (lpD3Ddevice7) lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_VIEW, m);
}

void SetDeviceViewport(D3DVIEWPORT7* vp) {
  if (lpD3Ddevice7) lpD3Ddevice7->SetViewport(vp);
}

void ClearDevice(DWORD flags) {
  if (lpD3Ddevice7 && flags) lpD3Ddevice7->Clear(0, nullptr, flags, 0, 0.0f, 0);
}

IDirectDrawSurface7* CreatePlainSurface(DWORD width, DWORD height, bool blackKey) {
  if (!lpDD7) return nullptr;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = width;
  desc.dwHeight = height;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (bHAL ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
  IDirectDrawSurface7* s = nullptr;
  if (lpDD7->CreateSurface(&desc, &s, nullptr) != DD_OK || !s) return nullptr;
  if (blackKey) {
    // Both ends of the key range are 0, so only exact black is left out of a keyed copy.
    DDCOLORKEY key{0, 0};
    s->SetColorKey(DDCKEY_SRCBLT, &key);
  }
  // The caller holds the reference and must release it.
  return s;
}

void CopyToSurface(IDirectDrawSurface7* surface, const std::uint32_t* pixels, int pitch, int w, int h) {
  if (!surface || !pixels) return;
  // Cutting w and h leaves pitch alone, so rows are still found correctly in a source wider than
  // the surface.
  w = std::min<int>(w, static_cast<int>(surface->width));
  h = std::min<int>(h, static_cast<int>(surface->height));
  if (w <= 0 || h <= 0) return;
  // Only the rectangle written is locked: only it goes to the texture again.
  RECT written{0, 0, w, h};
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  if (surface->Lock(&written, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK) return;
  DDPIXELFORMAT format = desc.ddpfPixelFormat;
  DWORD bytes = plat::BytesPerPixel(format);
  BYTE* base = static_cast<BYTE*>(desc.lpSurface);
  for (int y = 0; y < h; ++y) {
    // lPitch is in bytes and may be larger than a row of pixels, so rows are stepped by it and not
    // by the width.
    BYTE* row = base + static_cast<std::ptrdiff_t>(y) * desc.lPitch;
    for (int x = 0; x < w; ++x) {
      // The source's top byte is dropped and every pixel is written opaque.
      std::uint32_t rgb = pixels[static_cast<std::size_t>(y) * pitch + x] & 0xFFFFFF;
      plat::WritePixel(row, static_cast<DWORD>(x), bytes, plat::ARGBToPixel(format, 0xFF000000u | rgb));
    }
  }
  surface->Unlock(nullptr);
}

void BlitKeyed(IDirectDrawSurface7* surface, int w, int h, int x, int y) {
  if (!surface || !lpDDSback) return;
  // Cut the copy to the back surface on both sides.
  RECT src{0, 0, w, h};
  RECT dst{x, y, x + w, y + h};
  // Source and destination lose the same amount, so the copy is never scaled: x = -10 with w = 100
  // leaves source 10 to 100 and destination 0 to 90.
  if (dst.left < 0) src.left -= dst.left, dst.left = 0;
  if (dst.top < 0) src.top -= dst.top, dst.top = 0;
  LONG bw = static_cast<LONG>(lpDDSback->width), bh = static_cast<LONG>(lpDDSback->height);
  if (dst.right > bw) src.right -= dst.right - bw, dst.right = bw;
  if (dst.bottom > bh) src.bottom -= dst.bottom - bh, dst.bottom = bh;
  // A rectangle wholly outside ends up empty or inverted: x = -120 with w = 100 gives a source
  // left of 120 against a right of 100.
  if (src.right <= src.left || src.bottom <= src.top) return;
  lpDDSback->Blt(&dst, surface, &src, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
}

bool ReadDataFile(const char* file, int mode, std::string* out) {
  FileService fs(mode, file);
  if (fs.IsValid() != 0) return false;
  DWORD size = fs.GetSize();
  out->assign(size, '\0');
  // An empty file counts as success and gives an empty string.
  if (size == 0) return true;
  DWORD read = 0;
  // A short read is a failure too; out has already been resized by then, so its contents mean
  // nothing after false.
  if (fs.ReadFile(out->data(), size, &read) != 1 || read != size) return false;
  return true;
}

void TextureSize(const TEXTURE* tex, float* w, float* h) {
  *w = tex ? static_cast<float>(tex->width) : 0.0f;
  *h = tex ? static_cast<float>(tex->height) : 0.0f;
}

// The comparison is exact, so the same plane given through another of its points counts as
// different.
bool SamePlane(const PLANE& a, const PLANE& b) {
  return a.nx == b.nx && a.ny == b.ny && a.nz == b.nz && a.px == b.px && a.py == b.py && a.pz == b.pz;
}
