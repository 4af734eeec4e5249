// The Direct3D-like device over OpenGL (compatibility profile). The engine
// keeps Direct3D's conventions (row-vector matrices, clip z 0..1, top-left
// origin, clockwise fronts); this layer converts once at the GL boundary.
// Every render target stores its top row first, so read-backs and textures
// drawn into agree with CPU surfaces. The back surface is a framebuffer object
// presented at end of scene through the gamma lookup.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/graphics/comobject.h"
#include "platform/graphics/d3dtypes.h"
#include "platform/graphics/surface.h"

class IDirectDraw7;
class IDirect3DDevice7;
namespace plat::gldev {
struct DrawList;
}

class IDirect3DVertexBuffer7 : public plat::CComObject {
 public:
  HRESULT Lock(DWORD flags, void** data, DWORD* size);
  HRESULT Unlock();
  HRESULT GetVertexBufferDesc(D3DVERTEXBUFFERDESC* desc);
  HRESULT Optimize(IDirect3DDevice7* device, DWORD flags);
  // Transforms (and with D3DVOP_LIGHT lights) count vertices of src from
  // srcIndex into this buffer of transformed-and-lit vertices at destIndex,
  // with the device's matrices, viewport, material and lights.
  HRESULT ProcessVertices(DWORD operations, DWORD destIndex, DWORD count, IDirect3DVertexBuffer7* src,
                          DWORD srcIndex, IDirect3DDevice7* device, DWORD flags);

  // ---- our layer -----------------------------------------------------------
  D3DVERTEXBUFFERDESC desc{};
  DWORD stride = 0;
  std::vector<BYTE> data;
  bool locked = false;
};

class IDirect3D7 : public plat::CComObject {
 public:
  using EnumDevicesCallback = HRESULT (*)(char* description, char* name, D3DDEVICEDESC7* desc, void* context);
  using EnumPixelFormatsCallback = HRESULT (*)(DDPIXELFORMAT* format, void* context);

  HRESULT EnumDevices(EnumDevicesCallback callback, void* context);
  HRESULT EnumZBufferFormats(const GUID& device, EnumPixelFormatsCallback callback, void* context);
  HRESULT CreateDevice(const GUID& device, IDirectDrawSurface7* target, IDirect3DDevice7** out);
  HRESULT CreateVertexBuffer(D3DVERTEXBUFFERDESC* desc, IDirect3DVertexBuffer7** out, DWORD flags);
  // Managed textures live in the GL driver, which pages them itself: there is
  // nothing to evict, so this only reports success.
  HRESULT EvictManagedTextures();

  IDirectDraw7* dd = nullptr;
};

class IDirect3DDevice7 : public plat::CComObject {
 public:
  using EnumPixelFormatsCallback = HRESULT (*)(DDPIXELFORMAT* format, void* context);

  HRESULT GetCaps(D3DDEVICEDESC7* desc);
  HRESULT EnumTextureFormats(EnumPixelFormatsCallback callback, void* context);
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT Clear(DWORD count, D3DRECT* rects, DWORD flags, DWORD color, float z, DWORD stencil);
  HRESULT SetTransform(DWORD type, D3DMATRIX* m);
  HRESULT GetTransform(DWORD type, D3DMATRIX* m);
  HRESULT SetViewport(D3DVIEWPORT7* vp);
  HRESULT GetViewport(D3DVIEWPORT7* vp);
  HRESULT SetMaterial(D3DMATERIAL7* m);
  HRESULT GetMaterial(D3DMATERIAL7* m);
  HRESULT SetLight(DWORD index, D3DLIGHT7* light);
  HRESULT GetLight(DWORD index, D3DLIGHT7* light);
  HRESULT LightEnable(DWORD index, BOOL enable);
  HRESULT SetRenderState(DWORD state, DWORD value);
  HRESULT GetRenderState(DWORD state, DWORD* value);
  HRESULT SetTextureStageState(DWORD stage, DWORD type, DWORD value);
  HRESULT GetTextureStageState(DWORD stage, DWORD type, DWORD* value);
  HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture);
  HRESULT GetTexture(DWORD stage, IDirectDrawSurface7** texture);
  HRESULT SetRenderTarget(IDirectDrawSurface7* target, DWORD flags);
  HRESULT GetRenderTarget(IDirectDrawSurface7** target);
  HRESULT DrawPrimitive(DWORD type, DWORD fvf, void* vertices, DWORD vertexCount, DWORD flags);
  HRESULT DrawIndexedPrimitive(DWORD type, DWORD fvf, void* vertices, DWORD vertexCount, WORD* indices,
                               DWORD indexCount, DWORD flags);
  HRESULT DrawPrimitiveVB(DWORD type, IDirect3DVertexBuffer7* vb, DWORD start, DWORD vertexCount, DWORD flags);
  HRESULT DrawIndexedPrimitiveVB(DWORD type, IDirect3DVertexBuffer7* vb, DWORD start, DWORD vertexCount, WORD* indices,
                                 DWORD indexCount, DWORD flags);

  // ---- our layer -----------------------------------------------------------
  struct LightSlot {
    D3DLIGHT7 light{};
    bool enabled = false;
  };
  DWORD renderState[256] = {};
  DWORD stageState[8][32] = {};
  IDirectDrawSurface7* textures[8] = {};
  D3DMATRIX world{}, view{}, projection{};
  D3DMATRIX textureMatrix[8] = {};
  D3DVIEWPORT7 viewport{};
  D3DMATERIAL7 material{};
  std::map<DWORD, LightSlot> lights;
  IDirectDrawSurface7* target = nullptr;
  GUID guid{};
  D3DDEVICEDESC7 caps{};
  bool inScene = false;
  unsigned dirty = ~0u;  // state groups to send to GL before the next draw
  unsigned stateSerial = 0;  // moves with every change of what a draw depends on, the world matrix aside
  int lastMode = -1;     // 0: untransformed vertices, 1: transformed
  std::unique_ptr<plat::gldev::DrawList> recorded;  // draws of the scene not sent yet
  unsigned long long drawCallsSent = 0;             // GL draw calls made (for measurements)
  // GL draw calls of the last presented frame (the most there can be until
  // one was presented), and the count when it was presented.
  unsigned long long lastFrameDraws = ~0ull;
  unsigned long long frameStartDraws = 0;

 protected:
  ~IDirect3DDevice7() override;
  friend class IDirect3D7;
  IDirect3DDevice7() = default;
};

namespace plat {

// An image read back from a surface: 0xAARRGGBB, top row first.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The surface as drawn (the back surface before the gamma lookup).
bool ReadBackSurface(IDirectDrawSurface7* surface, Image& out);
// The picture of the last present (after the gamma lookup), opaque. Without
// a lookup the window is drawn straight from the back surface, so the
// picture is there only until the back surface is drawn into again: false
// then.
bool ReadBackPresented(Image& out);
// What the window shows after the last present, read from its back buffer
// (opaque, top row first, at the window's size): false where a swap may
// hand out another back buffer (only the software rasterizers keep it), or
// before the first present on this context.
bool ReadBackWindow(Image& out);
// The device alive, if any.
IDirect3DDevice7* CurrentDevice();
// What the last present drew: the whole frame, only the part that changed,
// or nothing (the frame repeated the picture on the window).
enum class FrameDrawn { kWhole, kPart, kNone };
FrameDrawn LastFrameDrawn();

}  // namespace plat
