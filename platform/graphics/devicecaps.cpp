/*
 * Builds the driver, device, mode and pixel-format lists and decides which set is in force. The
 * format builders fill zeroed descriptors, DefaultDeviceLists gathers them with the results of
 * DeviceDesc into one value, and GetDeviceLists hands out a static copy of that value unless
 * SetDeviceLists has stored another in g_override. Replacing or resetting the override destroys
 * the previous one, so a reference from GetDeviceLists must not be kept across a call to
 * SetDeviceLists.
 */
#include "platform/graphics/devicecaps.h"

#include <memory>

#include "platform/graphics/d3dconst.h"
#include "platform/graphics/d3dguids.h"

namespace plat {

// The masks are stored as given, with no check against bits or for overlap. A zero alpha mask
// leaves DDPF_ALPHAPIXELS out, so a 32-bit format with a = 0 has eight bits that no mask claims.
DDPIXELFORMAT MakeRGBFormat(DWORD bits, DWORD r, DWORD g, DWORD b, DWORD a) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof f;
  f.dwFlags = DDPF_RGB | (a ? DWORD(DDPF_ALPHAPIXELS) : 0u);
  f.dwRGBBitCount = bits;
  f.dwRBitMask = r;
  f.dwGBitMask = g;
  f.dwBBitMask = b;
  f.dwRGBAlphaBitMask = a;
  return f;
}

DDPIXELFORMAT MakeLuminanceFormat(DWORD bits, DWORD l, DWORD a) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof f;
  f.dwFlags = DDPF_LUMINANCE | (a ? DWORD(DDPF_ALPHAPIXELS) : 0u);
  f.dwLuminanceBitCount = bits;
  f.dwLuminanceBitMask = l;
  f.dwLuminanceAlphaBitMask = a;
  return f;
}

DDPIXELFORMAT MakeAlphaFormat(DWORD bits) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof f;
  f.dwFlags = DDPF_ALPHA;
  f.dwAlphaBitDepth = bits;
  return f;
}

// The stencil mask alone decides whether there is a stencil: a non-zero mask sets the flag and a
// depth of 8 bits, whatever the mask's real width, so callers must pass an 8-bit mask. The bits
// argument is the size of the whole pixel, stencil included.
DDPIXELFORMAT MakeDepthFormat(DWORD bits, DWORD zMask, DWORD stencilMask) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof f;
  f.dwFlags = DDPF_ZBUFFER | (stencilMask ? DWORD(DDPF_STENCILBUFFER) : 0u);
  f.dwZBufferBitDepth = bits;
  f.dwStencilBitDepth = stencilMask ? 8 : 0;
  f.dwZBitMask = zMask;
  f.dwStencilBitMask = stencilMask;
  return f;
}

// Every depth other than 16 gets the 32-bit format, so the 8-bit display mode in the default list
// is described as 32 bits too.
DDPIXELFORMAT DisplayFormat(DWORD bitsPerPixel) {
  if (bitsPerPixel == 16) return MakeRGBFormat(16, 0xF800, 0x07E0, 0x001F, 0);
  return MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0);
}

namespace {

// Lines and triangles get the same raster and blend caps. Fields not set here stay zero, which
// reports those abilities as absent.
D3DDEVICEDESC7 DeviceDesc(const GUID& guid, DWORD devCaps, DWORD rasterCaps, DWORD blendCaps) {
  D3DDEVICEDESC7 d{};
  d.dwDevCaps = devCaps;
  for (D3DPRIMCAPS* p : {&d.dpcLineCaps, &d.dpcTriCaps}) {
    p->dwSize = sizeof *p;
    p->dwRasterCaps = rasterCaps;
    p->dwSrcBlendCaps = blendCaps;
    p->dwDestBlendCaps = blendCaps;
  }
  d.dwDeviceRenderBitDepth = 0x500;  // 16 and 32 bits
  d.dwDeviceZBufferBitDepth = 0x500;
  d.dwMinTextureWidth = d.dwMinTextureHeight = 1;
  d.dwMaxTextureWidth = d.dwMaxTextureHeight = 2048;
  d.wMaxTextureBlendStages = 8;
  d.wMaxSimultaneousTextures = 8;
  d.dwMaxActiveLights = 8;
  d.deviceGUID = guid;
  return d;
}

}  // namespace

DeviceLists DefaultDeviceLists() {
  DeviceLists l;
  DriverInfo primary;
  primary.description = "Primary Display Driver";
  primary.name = "display";
  primary.caps = DDCAPS_3D;
  primary.surfaceCaps = DDSCAPS_ZBUFFER | DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE;
  l.drivers.push_back(primary);

  const DWORD allBlends = 0x1FFF;
  const DWORD raster = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX |
                       D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_ZBIAS;
  // No W-buffer on any device: depth is always a plain z-buffer here.
  l.devices.push_back({"OpenGL Software Emulation", "RGB Emulation",
                       DeviceDesc(IID_IDirect3DRGBDevice, D3DDEVCAPS_FLOATTLVERTEX, raster, allBlends)});
  l.devices.push_back({"OpenGL Hardware Rasterizer", "Direct3D HAL",
                       DeviceDesc(IID_IDirect3DHALDevice,
                                  D3DDEVCAPS_FLOATTLVERTEX | D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_HWRASTERIZATION,
                                  raster, allBlends)});
  l.devices.push_back({"OpenGL Hardware Transform and Lighting", "Direct3D T&L HAL",
                       DeviceDesc(IID_IDirect3DTnLHalDevice,
                                  D3DDEVCAPS_FLOATTLVERTEX | D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_HWRASTERIZATION |
                                      D3DDEVCAPS_HWTRANSFORMANDLIGHT,
                                  raster, allBlends)});

  // This is the one 8-bit mode. The loops below add seven sizes at 16 bits and then the same seven
  // at 32, so the list holds 15 modes, with a refresh rate of 0 throughout.
  l.modes.push_back({640, 480, 8, 0});
  const DWORD sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 960}, {1280, 1024}, {1600, 1200}};
  for (DWORD bpp : {16u, 32u})
    for (auto& s : sizes) l.modes.push_back({s[0], s[1], bpp, 0});

  l.textureFormats = {
      MakeRGBFormat(16, 0xF800, 0x07E0, 0x001F, 0),            // R5G6B5
      MakeRGBFormat(16, 0x7C00, 0x03E0, 0x001F, 0),            // X1R5G5B5
      MakeRGBFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000),       // A1R5G5B5
      MakeRGBFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000),       // A4R4G4B4
      MakeLuminanceFormat(16, 0x00FF, 0xFF00),                 // A8L8
      MakeLuminanceFormat(8, 0xFF, 0),                         // L8
      MakeAlphaFormat(8),                                      // A8
      MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0),            // X8R8G8B8
      MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u),  // A8R8G8B8
  };
  // The second format keeps z in the low 24 bits and leaves the top 8 unused; the third keeps z in
  // the top 24 bits and the stencil in the low 8.
  l.depthFormats = {
      MakeDepthFormat(16, 0xFFFF, 0),
      MakeDepthFormat(32, 0xFFFFFF, 0),
      MakeDepthFormat(32, 0xFFFFFF00u, 0xFF),
  };
  return l;
}

namespace {
// Null means the defaults are in force.
std::unique_ptr<DeviceLists> g_override;
const DeviceLists& Defaults() {
  static const DeviceLists d = DefaultDeviceLists();
  return d;
}
}  // namespace

const DeviceLists& GetDeviceLists() { return g_override ? *g_override : Defaults(); }

// The lists are copied, so the caller may free its own afterwards. The copy is made before the old
// override is destroyed, so passing the lists now in force works as well.
void SetDeviceLists(const DeviceLists* lists) {
  if (lists)
    g_override = std::make_unique<DeviceLists>(*lists);
  else
    g_override.reset();
}

}  // namespace plat
