// DirectDraw-like surfaces: CPU pixel memory with a pitch, a pixel format
// given by channel masks (16- and 32-bit formats kept exact) and a colour key.
// Texture surfaces carry their mip chain as attached surfaces; the device
// uploads a chain as RGBA8 the first time it is drawn after a change (X555
// and 5-6-5 texels get full alpha, colour-keyed texels alpha 0). Surfaces the
// device draws into (the back surface, render-target textures) live on the
// GPU; locking one reads it back.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/graphics/comobject.h"
#include "platform/graphics/d3dtypes.h"

class IDirectDrawSurface7;
class IDirectDrawClipper;

namespace plat {

enum class SurfaceKind { Plain, Texture, Primary, Back, ZBuffer };

// What our device keeps beside a surface.
struct SurfaceGL {
  unsigned serial = 0;       // GL context the names belong to
  unsigned texture = 0;      // colour texture (uploaded chain or render target)
  unsigned framebuffer = 0;  // when the surface was a render target
  unsigned depth = 0;        // depth renderbuffer (z-buffer surfaces)
  DWORD depthW = 0, depthH = 0;
  bool dirty = true;      // CPU memory changed since the last upload
  bool gpuOwned = false;  // the GPU copy is newer than CPU memory (drawn into)
  bool uploaded = false;  // the texture holds the whole chain as once uploaded
  // When dirty: only this rectangle of the first level changed (a locked
  // rectangle), so only it is uploaded again. Text is written into a
  // screen-wide surface one line at a time, many lines a frame.
  bool partial = false;
  RECT changed{0, 0, 0, 0};
  unsigned writes = 0;    // times bound for drawing or written from memory
  // Of a z-buffer with stencil: the value its stencil holds everywhere, as
  // far as it is known to be one value (a new buffer's contents are
  // undefined: any value will do).
  bool stencilUniform = true;
  DWORD stencilValue = 0;
};

// Channel value of a pixel under a mask, widened to 8 bits.
BYTE ExpandChannel(DWORD pixel, DWORD mask);
// A pixel of the format as 0xAARRGGBB (no alpha mask: alpha 255; luminance:
// grey; alpha-only: white with that alpha).
std::uint32_t PixelToARGB(const DDPIXELFORMAT& format, DWORD pixel);
// 0xAARRGGBB packed into the format by truncation of each channel.
DWORD ARGBToPixel(const DDPIXELFORMAT& format, std::uint32_t argb);
// The colour bits of a format (the bits a colour key compares).
DWORD ColorMask(const DDPIXELFORMAT& format);
// Bytes per pixel of a format (1 to 4).
DWORD BytesPerPixel(const DDPIXELFORMAT& format);
// Reads / writes one pixel of a row.
DWORD ReadPixel(const BYTE* row, DWORD x, DWORD bytes);
void WritePixel(BYTE* row, DWORD x, DWORD bytes, DWORD value);

// Whole-chain conversion to RGBA8 (bytes R, G, B, A; rows top first), with
// colour-keyed texels made transparent.
void SurfaceToRGBA(const IDirectDrawSurface7* surface, std::vector<BYTE>& out);
// The same for a rectangle of one level (inside it), rows of its width.
void SurfaceRectToRGBA(const IDirectDrawSurface7* surface, const RECT& rect, std::vector<BYTE>& out);

// Creation for our DirectDraw object (ddraw.cpp).
IDirectDrawSurface7* NewSurface(SurfaceKind kind, DWORD width, DWORD height, const DDPIXELFORMAT& format, DWORD caps,
                                DWORD caps2);

}  // namespace plat

// The gamma ramp of the primary surface, applied by a lookup when the back
// surface is presented (the desktop's own gamma is never touched).
class IDirectDrawGammaControl : public plat::CComObject {
 public:
  HRESULT GetGammaRamp(DWORD flags, DDGAMMARAMP* ramp);
  HRESULT SetGammaRamp(DWORD flags, DDGAMMARAMP* ramp);
};

// Binds the primary surface to a window (kept for the call sequence).
class IDirectDrawClipper : public plat::CComObject {
 public:
  HRESULT SetHWnd(DWORD flags, HWND window);
  HWND window = nullptr;
};

class IDirectDrawSurface7 : public plat::CComObject {
 public:
  HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void* event);
  HRESULT Unlock(RECT* rect);
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc);
  HRESULT GetPixelFormat(DDPIXELFORMAT* format);
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key);
  // The next mip level (caps texture | mipmap), the back buffer (caps back
  // buffer) or the attached z-buffer (caps z-buffer); adds a reference.
  HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out);
  // Attaches a z-buffer (adds a reference to it).
  HRESULT AddAttachedSurface(IDirectDrawSurface7* surface);
  HRESULT DeleteAttachedSurface(DWORD flags, IDirectDrawSurface7* surface);
  // On the primary surface: presents the back buffer.
  HRESULT Flip(IDirectDrawSurface7* target, DWORD flags);
  // Copies (stretching by nearest pixel), fills a colour, or presents when the
  // destination is the primary surface and the source the back surface.
  HRESULT Blt(RECT* dst, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, DDBLTFX* fx);
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags);
  HRESULT IsLost();
  HRESULT Restore();
  HRESULT SetClipper(IDirectDrawClipper* clipper);
  // IID_IDirectDrawGammaControl on the primary surface.
  HRESULT QueryInterface(const GUID& iid, void** out);

  // ---- our layer -----------------------------------------------------------
  plat::SurfaceKind kind = plat::SurfaceKind::Plain;
  DWORD width = 0, height = 0;
  LONG pitch = 0;
  DDPIXELFORMAT format{};
  DDSCAPS2 caps{};
  bool hasSrcKey = false;
  DDCOLORKEY srcKey{};
  std::vector<BYTE> memory;
  bool locked = false;
  IDirectDrawSurface7* top = this;            // first level of a mip chain
  IDirectDrawSurface7* nextLevel = nullptr;   // owned: next mip level
  IDirectDrawSurface7* backBuffer = nullptr;  // owned: flip chain's back buffer
  IDirectDrawSurface7* zbuffer = nullptr;     // referenced: attached depth buffer
  IDirectDrawClipper* clipper = nullptr;      // referenced
  DWORD mipCount = 1;                         // levels in the chain (on top)
  plat::SurfaceGL gl;
  bool lockedWritable_ = false;
  bool lockedRect_ = false;  // the lock covers lockRect_ only
  RECT lockRect_{0, 0, 0, 0};
  // Which surface this is, never given twice in a run: a surface made where
  // a freed one lay is not taken for it.
  std::uint64_t uid = NextSurfaceUid();
  // Moves whenever the memory changes (marked for upload): a texture whose
  // count stands still since a frame drew with it still looks the same.
  unsigned contentSerial = 0;

  // Chain length starting here.
  DWORD LevelCount() const;
  // Marks the chain for upload.
  void Touch() {
    ++top->contentSerial;
    top->gl.dirty = true;
    top->gl.partial = false;
  }
  // Marks a rectangle of this level for upload (the whole chain when this is
  // not the first level or more than the rectangle waits already).
  void TouchRect(const RECT& rect);

 protected:
  static std::uint64_t NextSurfaceUid();
  ~IDirectDrawSurface7() override;
  friend IDirectDrawSurface7* plat::NewSurface(plat::SurfaceKind, DWORD, DWORD, const DDPIXELFORMAT&, DWORD, DWORD);
  IDirectDrawSurface7() = default;
};
