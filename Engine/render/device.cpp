/*
 * Brings up DirectDraw, DirectInput and Direct3D and leaves the resulting objects in globals that
 * the engine reads directly. Drivers, devices and texture formats are chosen by enumeration:
 * callbacks score each candidate and keep the best in g_sel or a FormatPick. InitDirectDraw has to
 * run before InitDirect3D, which builds on its DirectDraw object, its back surface, bHAL and the
 * final SCREEN_X, SCREEN_Y and COLOR. The creation helpers at the end use the same globals and
 * return an error, null or 0 when the object they need is absent.
 */
#include "Engine/render/device.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>

#include "Engine/log/tolvlog.h"
#include "Engine/math/matrixops.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "platform/graphics/d3dconst.h"
#include "platform/graphics/d3dguids.h"

IDirectDraw7* lpDD7 = nullptr;
int bHAL = 0;
IDirectDrawSurface7* lpDDSprimary = nullptr;
IDirectDrawSurface7* lpDDSback = nullptr;
IDirectDrawSurface7* lpDDSzbuffer = nullptr;
int ZBufferBitDepth = 0;
IDirectDrawGammaControl* lpDDGammaControl = nullptr;
IDirect3D7* lpD3D7 = nullptr;
IDirect3DDevice7* lpD3Ddevice7 = nullptr;
// Stays at 1 until InitDirect3D has read the device's limits.
DWORD dwV3DMaxTextureStage = 1;
DDSURFACEDESC2 TextureFormatRGBA;
DDSURFACEDESC2 TextureFormatRGB;
DDSURFACEDESC2 TextureFormatA;
int bRGBATextureFormatExist = 0;
int bAlphaTextureFormatExist = 0;
IDirectInput* lpDI = nullptr;
IDirectInputDevice* lpDIKeyboard = nullptr;
IDirectInputDevice* lpDIMouse = nullptr;

WORD SCREEN_X = 800, SCREEN_Y = 600, COLOR = 16;
// Fall-back values for InitDirectDraw when the wanted display mode is refused.
WORD SCREEN_X_OLD = 800, SCREEN_Y_OLD = 600, COLOR_OLD = 16;
int bV3DFullScreen = 0;

D3DMATERIAL7 DefaultMaterial;
D3DMATERIAL7 ShadowMaterial;
D3DVIEWPORT7 Mviewport;
D3DVIEWPORT7 Sviewport;

namespace {

// The selection record of the driver and device enumerations.
struct Selection {
  int best = 0;
  int count = 0;
  bool hasGuid = false;
  GUID guid{};
};
Selection g_sel;

// Opens each driver briefly, just to read its capabilities, and releases it again; InitDirectDraw
// creates the lasting object afterwards. A driver with 3D and a depth buffer scores 1500.
int DriverCallback(GUID* guid, char* description, char*, void*, void*) {
  IDirectDraw7* dd = nullptr;
  if (DirectDrawCreateEx(guid, &dd) == DD_OK && dd) {
    DDCAPS driver{}, emulation{};
    driver.dwSize = emulation.dwSize = sizeof(DDCAPS);
    dd->GetCaps(&driver, &emulation);
    int importance = 0;
    if (driver.dwCaps & DDCAPS_3D) importance += 1000;
    if (driver.ddsCaps.dwCaps & DDSCAPS_ZBUFFER) importance += 500;
    if (importance >= g_sel.best) {
      g_sel.best = importance;
      // DirectDraw reports the primary display driver with a null GUID. Clearing hasGuid makes
      // InitDirectDraw pass null and so get that default driver.
      if (guid) {
        TolvLog.WriteLog("DirectDraw device selected : %s\r\n", description);
        g_sel.hasGuid = true;
        g_sel.guid = *guid;
      } else {
        g_sel.hasGuid = false;
      }
    }
    dd->Release();
  }
  // The fifth candidate ends the enumeration; one that could not be opened counts as well.
  return ++g_sel.count < 5 ? DDENUMRET_OK : DDENUMRET_CANCEL;
}

HRESULT DeviceCallback(char* description, char*, D3DDEVICEDESC7* desc, void*) {
  TolvLog.WriteLog("enum D3D device : %s\r\n", description);
  int importance = 0;
  // The two capabilities set the same 2000 rather than adding up, so the highest possible score is
  // 2000 + 1000 + 200 = 3200.
  if (desc->dwDevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) importance = 2000;
  if (desc->dwDevCaps & D3DDEVCAPS_DRAWPRIMTLVERTEX) importance = 2000;
  if (desc->dpcTriCaps.dwSrcBlendCaps) importance += 1000;
  if (desc->dpcTriCaps.dwRasterCaps &
      (D3DPRASTERCAPS_ANTIALIASSORTDEPENDENT | D3DPRASTERCAPS_ANTIALIASSORTINDEPENDENT | D3DPRASTERCAPS_ANTIALIASEDGES))
    importance += 200;
  TolvLog.WriteLog("   Imporance : %d\r\n", importance);
  if (importance >= g_sel.best) {
    g_sel.best = importance;
    g_sel.hasGuid = true;
    g_sel.guid = desc->deviceGUID;
    TolvLog.WriteLog("selected D3D device - %s\r\n", description);
  }
  return ++g_sel.count < 5 ? D3DENUMRET_OK : D3DENUMRET_CANCEL;
}

DDPIXELFORMAT g_depthFormat;

HRESULT DepthCallback(DDPIXELFORMAT* f, void*) {
  // Only a depth equal to the display's colour depth is accepted, and the last match stays.
  // Without a match g_depthFormat remains zeroed, which InitDirect3D logs as invalid.
  if (f->dwZBufferBitDepth == COLOR) g_depthFormat = *f;
  return D3DENUMRET_OK;
}

struct FormatPick {
  // Starting below zero lets a format that scores 0 still be picked, so a caller has to look at
  // the score or flags to know whether it got what it wanted.
  int best = -1;
  DDPIXELFORMAT format{};
  int (*score)(const DDPIXELFORMAT&) = nullptr;
};

HRESULT FormatCallback(DDPIXELFORMAT* f, void* ctx) {
  auto* p = static_cast<FormatPick*>(ctx);
  // Candidates are limited to the display's bit count. If none has it, the pick keeps best = -1
  // and an empty format.
  if (f->dwRGBBitCount != COLOR) return D3DENUMRET_OK;
  int s = p->score(*f);
  if (s > p->best) {  // an equal score keeps the earlier format
    p->best = s;
    p->format = *f;
  }
  return D3DENUMRET_OK;
}

// Counts the set bits of a channel mask, which is the channel's width: 0xF800 gives 5.
int Bits(DWORD mask) { return std::popcount(mask); }
int Diff(int a, int b) { return a > b ? a - b : b - a; }

DDSURFACEDESC2 DescOf(const DDPIXELFORMAT& f) {
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  // Only the pixel format is marked valid; whoever creates a surface from this has to add size and
  // capabilities.
  d.dwFlags = DDSD_PIXELFORMAT;
  d.ddpfPixelFormat = f;
  return d;
}

struct ModeList {
  _V3DDISPLAYMODE* out;
  int count;
  int capacity;  // records the caller has room for; negative: no bound
};

HRESULT ModeCallback(DDSURFACEDESC2* d, void* ctx) {
  auto* l = static_cast<ModeList*>(ctx);
  // Modes below 16 bits are skipped before the capacity test, so they take up no record.
  if (d->ddpfPixelFormat.dwRGBBitCount < 16) return DDENUMRET_OK;
  if (l->capacity >= 0 && l->count >= l->capacity) return DDENUMRET_CANCEL;
  _V3DDISPLAYMODE& m = l->out[l->count++];
  m.width = d->dwWidth;
  m.height = d->dwHeight;
  m.bitsPerPixel = d->ddpfPixelFormat.dwRGBBitCount;
  m.refreshRate = d->dwRefreshRate;
  m.redMask = d->ddpfPixelFormat.dwRBitMask;
  m.greenMask = d->ddpfPixelFormat.dwGBitMask;
  m.blueMask = d->ddpfPixelFormat.dwBBitMask;
  m.alphaMask = d->ddpfPixelFormat.dwRGBAlphaBitMask;
  return DDENUMRET_OK;
}

}  // namespace

// Favours deep formats with an alpha channel and evenly wide channels. At 16 bits, 4-4-4-4 scores
// 1600 + 100 + 160 = 1860, 5-5-5-1 scores 1600 + 100 + 120 = 1820 because its channels differ by
// up to 4, and 5-6-5 without alpha gets 1600 + 150 = 1750.
int ScoreRGBATextureFormat(const DDPIXELFORMAT& f) {
  int bpp = static_cast<int>(f.dwRGBBitCount);
  bool alpha = f.dwFlags & DDPF_ALPHAPIXELS;
  int r = Bits(f.dwRBitMask), g = Bits(f.dwGBitMask), b = Bits(f.dwBBitMask), a = Bits(f.dwRGBAlphaBitMask);
  int d = std::max(Diff(r, g), Diff(g, b));
  if (alpha) d = std::max(d, Diff(b, a));
  return 100 * bpp + (alpha ? 100 : 0) + 10 * (bpp - d);
}

// Counts colour bits only, so 5-6-5 (1600) beats 5-5-5-1 (1500) and 4-4-4-4 (1200).
int ScoreRGBTextureFormat(const DDPIXELFORMAT& f) {
  return 100 * (Bits(f.dwRBitMask) + Bits(f.dwGBitMask) + Bits(f.dwBBitMask));
}

// Ranks by alpha width, 8 bits giving 800. Other formats get 0, which InitDirect3D treats as no
// alpha format found.
int ScoreAlphaTextureFormat(const DDPIXELFORMAT& f) {
  if (f.dwFlags & DDPF_ALPHA) return 100 * static_cast<int>(f.dwAlphaBitDepth);
  if (f.dwFlags & DDPF_LUMINANCE) return 100 * Bits(f.dwLuminanceAlphaBitMask);
  return 0;
}

int InitDirectDraw(HWND window, HINSTANCE) {
  g_sel = Selection{};
  DirectDrawEnumerateExA(DriverCallback, nullptr, 0);
  if (!g_sel.hasGuid) TolvLog.WriteLog("DirectDraw device selected : Default device\r\n");
  if (DirectDrawCreateEx(g_sel.hasGuid ? &g_sel.guid : nullptr, &lpDD7) != DD_OK) {
    lpDD7 = nullptr;
    F_ERROR("Direct Draw Create Error!");
    return 0;
  }
  DDCAPS driver{}, emulation{};
  driver.dwSize = emulation.dwSize = sizeof(DDCAPS);
  lpDD7->GetCaps(&driver, &emulation);
  // One flag decides where the primary, back and depth surfaces are placed, so that they share the
  // same kind of memory.
  bHAL = (driver.dwCaps & DDCAPS_3D) ? 1 : 0;
  DWORD memory = bHAL ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;

  if (bV3DFullScreen) {
    // Exclusive full-screen access has to be granted before DirectDraw accepts a mode change or a
    // flipping chain.
    lpDD7->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_FPUSETUP);
    TolvLog.WriteLog("Optimal screen resolution detected : %d X %d X %dbit color\r\n", SCREEN_X, SCREEN_Y, COLOR);
    if (lpDD7->SetDisplayMode(SCREEN_X, SCREEN_Y, COLOR, 0, 0) != DD_OK) {
      // First only the colour depth falls back, then the size too: with 800 x 600 x 16 as old
      // values, a refused 1024 x 768 x 32 leads to 1024 x 768 x 16, then 800 x 600 x 16. The
      // globals themselves are changed because the depth buffer, texture formats and viewport are
      // later derived from them.
      COLOR = COLOR_OLD;
      if (lpDD7->SetDisplayMode(SCREEN_X, SCREEN_Y, COLOR, 0, 0) != DD_OK) {
        SCREEN_X = SCREEN_X_OLD;
        SCREEN_Y = SCREEN_Y_OLD;
        if (lpDD7->SetDisplayMode(SCREEN_X, SCREEN_Y, COLOR, 0, 0) != DD_OK) F_ERROR("Failed Changing Display Mode!");
      }
    }
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE | memory;
    d.dwBackBufferCount = 1;
    if (lpDD7->CreateSurface(&d, &lpDDSprimary, nullptr) != DD_OK) {
      lpDDSprimary = nullptr;
      F_ERROR("Creating Primary Surface Error!");
    } else {
      DDSCAPS2 caps{};
      caps.dwCaps = DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE;
      // The back buffer was created as part of the primary's flipping chain, so it is fetched from
      // there rather than created.
      if (lpDDSprimary->GetAttachedSurface(&caps, &lpDDSback) != DD_OK) {
        lpDDSback = nullptr;
        F_ERROR("Cannot get attached surface!");
      }
    }
  } else {
    // In a window the primary surface is the visible desktop and cannot be flipped. The picture is
    // drawn into a separate off-screen surface, and the clipper confines copies onto the primary
    // to the window's visible area.
    lpDD7->SetCooperativeLevel(window, DDSCL_NORMAL);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | memory;
    if (lpDD7->CreateSurface(&d, &lpDDSprimary, nullptr) != DD_OK) {
      lpDDSprimary = nullptr;
      F_ERROR("Creating Primary Surface Error!");
    }
    DDSURFACEDESC2 b{};
    b.dwSize = sizeof b;
    b.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    b.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | memory;
    b.dwWidth = SCREEN_X;
    b.dwHeight = SCREEN_Y;
    if (lpDD7->CreateSurface(&b, &lpDDSback, nullptr) != DD_OK) {
      lpDDSback = nullptr;
      F_ERROR("Creating Back Surface Error!");
    }
    IDirectDrawClipper* clipper = nullptr;
    if (lpDD7->CreateClipper(0, &clipper, nullptr) != DD_OK || !clipper) {
      F_ERROR("Creating Clipper Error!");
    } else {
      clipper->SetHWnd(0, window);
      if (lpDDSprimary) lpDDSprimary->SetClipper(clipper);
      clipper->Release();  // the surface keeps it
    }
  }
  // Cleared first so that a failed query leaves null instead of an older pointer.
  lpDDGammaControl = nullptr;
  if (lpDDSprimary) {
    void* g = nullptr;
    if (lpDDSprimary->QueryInterface(IID_IDirectDrawGammaControl, &g) == DD_OK)
      lpDDGammaControl = static_cast<IDirectDrawGammaControl*>(g);
  }
  SetBrightness(Brightness);
  SetContrast(Contrast);
  // Nothing can be drawn without the two surfaces; the other failures above
  // (display mode, clipper, gamma) leave a usable, if imperfect, display.
  return lpDDSprimary && lpDDSback ? 1 : 0;
}

int InitDirectInput(HWND window, HINSTANCE instance) {
  TolvLog.WriteLog("Create DirectInput\r\n");
  if (DirectInputCreateA(instance, DIRECTINPUT_VERSION, &lpDI, nullptr) != DI_OK) {
    lpDI = nullptr;
    F_ERROR("Cannot Create DirectInput interface!");
    return 0;
  }
  // Describes a buffer of 32 events for the device as a whole; the mouse and the keyboard both use
  // it.
  DIPROPDWORD buffer{};
  buffer.diph.dwSize = sizeof buffer;
  buffer.diph.dwHeaderSize = sizeof buffer.diph;
  buffer.diph.dwHow = DIPH_DEVICE;
  buffer.dwData = 32;
  TolvLog.WriteLog("Create MouseDevice\r\n");
  if (lpDI->CreateDevice(GUID_SysMouse, &lpDIMouse, nullptr) != DI_OK) {
    lpDIMouse = nullptr;
    F_ERROR("Cannot Create Mouse Device!");
  } else {
    if (lpDIMouse->SetDataFormat(&c_dfDIMouse) != DI_OK) F_ERROR("Error Setting Mouse Data Format");
    // Non-exclusive foreground access shares the device with other programs and delivers input
    // only while this window is in front.
    if (lpDIMouse->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND) != DI_OK)
      F_ERROR("Cannot Set cooperative Level");
    if (lpDIMouse->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph) != DI_OK) F_ERROR("Set Property Error!");
    // Works on a copy, so buffer still holds the event count when the keyboard needs it below.
    // Relative mode reports movement since the last reading instead of a position.
    DIPROPDWORD axis = buffer;
    axis.dwData = DIPROPAXISMODE_REL;
    if (lpDIMouse->SetProperty(DIPROP_AXISMODE, &axis.diph) != DI_OK) F_ERROR("Set Property Error!");
  }
  if (lpDI->CreateDevice(GUID_SysKeyboard, &lpDIKeyboard, nullptr) != DI_OK) {
    lpDIKeyboard = nullptr;
    F_ERROR("Cannot Create Keyboard Device");
  } else {
    if (lpDIKeyboard->SetDataFormat(&c_dfDIKeyboard) != DI_OK) F_ERROR("Cannot Set keyboard data format");
    if (lpDIKeyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND) != DI_OK)
      F_ERROR("Cannot Set cooperative Level");
    if (lpDIKeyboard->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph) != DI_OK) F_ERROR("Set Property Error!");
  }
  // The game cannot be played without its keyboard and mouse; a property
  // the driver refused is logged and the device used as it is.
  return lpDIMouse && lpDIKeyboard ? 1 : 0;
}

int InitDirect3D(HWND, HINSTANCE) {
  TolvLog.WriteLog("Init Direct3D\r\n");
  TolvLog.WriteLog("Creating Direct3D object\r\n");
  void* d3d = nullptr;
  if (!lpDD7 || lpDD7->QueryInterface(IID_IDirect3D7, &d3d) != DD_OK) {
    F_ERROR("Cannot Create Direct3D7 Object!");
    lpD3D7 = nullptr;
  } else {
    lpD3D7 = static_cast<IDirect3D7*>(d3d);
  }
  // Drops the scores left by the driver enumeration; otherwise a device would have to beat the
  // driver's score.
  g_sel = Selection{};
  if (lpD3D7) lpD3D7->EnumDevices(DeviceCallback, nullptr);

  // Depth buffer in the display's depth.
  g_depthFormat = DDPIXELFORMAT{};
  if (lpD3D7 && g_sel.hasGuid) lpD3D7->EnumZBufferFormats(g_sel.guid, DepthCallback, nullptr);
  DDSURFACEDESC2 z{};
  z.dwSize = sizeof z;
  if (lpDDSback) lpDDSback->GetSurfaceDesc(&z);
  // The size, capabilities and format read from the back surface are all replaced here. The depth
  // buffer takes the screen size because it must cover the surface it is attached to.
  z.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  z.dwWidth = SCREEN_X;
  z.dwHeight = SCREEN_Y;
  z.ddsCaps = DDSCAPS2{};
  z.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | (bHAL ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
  z.ddpfPixelFormat = g_depthFormat;
  TolvLog.WriteLog("Selected Z-buffer - bit depth:%d\r\n", static_cast<int>(g_depthFormat.dwZBufferBitDepth));
  if (g_depthFormat.dwZBufferBitDepth < 16) F_ERROR("!! Invalid Z-buffer !!");
  ZBufferBitDepth = static_cast<int>(g_depthFormat.dwZBufferBitDepth);
  if (!lpDD7 || lpDD7->CreateSurface(&z, &lpDDSzbuffer, nullptr) != DD_OK) {
    lpDDSzbuffer = nullptr;
    F_ERROR("Cannot Create Z-Buffer Surface");
  } else if (!lpDDSback || lpDDSback->AddAttachedSurface(lpDDSzbuffer) != DD_OK) {
    F_ERROR("Cannot Attach Z-Buffer Surface");
  }

  // Without the device, or with a device that cannot draw into the back
  // surface, the engine cannot run; a missing depth buffer only costs the
  // depth test and the start goes on.
  bool drawable = true;
  if (!lpD3D7 || lpD3D7->CreateDevice(g_sel.guid, lpDDSback, &lpD3Ddevice7) != D3D_OK) {
    lpD3Ddevice7 = nullptr;
    F_ERROR("Can't Create Direct3D7 device!");
    drawable = false;
  } else if (lpD3Ddevice7->SetRenderTarget(lpDDSback, 0) != D3D_OK) {
    F_ERROR("Cannot Set Render Target");
    drawable = false;
  }

  if (lpD3Ddevice7) {
    D3DDEVICEDESC7 caps{};
    lpD3Ddevice7->GetCaps(&caps);
    // A texture stage needs both a blending unit and a texture slot, so the smaller limit counts:
    // 8 stages with 2 simultaneous textures give 2.
    dwV3DMaxTextureStage = std::min<DWORD>(caps.wMaxTextureBlendStages, caps.wMaxSimultaneousTextures);
    TolvLog.WriteLog("Maximum Texure Blending Stages : %d\r\n", static_cast<int>(dwV3DMaxTextureStage));

    FormatPick rgba, rgb, alpha;
    rgba.score = ScoreRGBATextureFormat;
    lpD3Ddevice7->EnumTextureFormats(FormatCallback, &rgba);
    TextureFormatRGBA = DescOf(rgba.format);
    // The best RGBA score may still belong to a format without alpha, hence the check of the flag.
    // With alpha present, a second enumeration looks for the format with the most colour bits for
    // opaque textures.
    if (rgba.format.dwFlags & DDPF_ALPHAPIXELS) {
      bRGBATextureFormatExist = 1;
      rgb.score = ScoreRGBTextureFormat;
      lpD3Ddevice7->EnumTextureFormats(FormatCallback, &rgb);
      TextureFormatRGB = DescOf(rgb.format);
    } else {
      bRGBATextureFormatExist = 0;
      // The alpha-less winner serves as the RGB format. It has to be copied before the next line
      // clears the flags that mark the RGBA description as unusable.
      TextureFormatRGB = TextureFormatRGBA;
      TextureFormatRGBA.ddpfPixelFormat.dwFlags = 0;
    }
    alpha.score = ScoreAlphaTextureFormat;
    lpD3Ddevice7->EnumTextureFormats(FormatCallback, &alpha);
    TextureFormatA = DescOf(alpha.format);
    // A pick that scored 0 has no alpha of its own, so it does not count as an alpha format.
    bAlphaTextureFormatExist = alpha.best > 0;
    const DDPIXELFORMAT& a = TextureFormatRGBA.ddpfPixelFormat;
    const DDPIXELFORMAT& c = TextureFormatRGB.ddpfPixelFormat;
    TolvLog.WriteLog("Texture Formats ----------\r\n");
    TolvLog.WriteLog("    RGBA format : %x %x %x %x\r\n", a.dwRBitMask, a.dwGBitMask, a.dwBBitMask,
                     a.dwRGBAlphaBitMask);
    TolvLog.WriteLog("    RGB format : %x %x %x\r\n", c.dwRBitMask, c.dwGBitMask, c.dwBBitMask);
  }

  InitializeMatrix(&matrix2);
  InitializeMatrix(&matrix3);
  for (D3DMATERIAL7* m : {&DefaultMaterial, &ShadowMaterial}) {
    m->dcvDiffuse = {1, 1, 1, 1};
    m->dcvAmbient = {1, 1, 1, 1};
    m->dcvSpecular = {0, 0, 0, 0};
    // Full white emission already brings lit surfaces to full brightness, so lights cannot darken
    // these materials.
    m->dcvEmissive = {1, 1, 1, 1};
    m->dvPower = 0;
  }
  SetRenderViewport(0, 0, SCREEN_X, SCREEN_Y);
  Mviewport = {0, 0, 128, 128, 0.0f, 1.0f};
  // Leaves a border one pixel wide inside a 128 x 128 target: drawing covers columns and rows 1 to
  // 126.
  Sviewport = {1, 1, 126, 126, 0.0f, 1.0f};
  TolvLog.WriteLog("Set render state\r\n");
  SetRenderState(lpD3Ddevice7);
  return drawable ? 1 : 0;
}

HRESULT CreateSurface(DWORD width, DWORD height, IDirectDrawSurface7** out) {
  if (!lpDD7 || !out) return DDERR_INVALIDPARAMS;
  static DDSURFACEDESC2 desc;  // the engine's shared description
  // The description is static and keeps its contents between calls, so it is wiped first. For the
  // same reason two threads must not be in here at once.
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  if (lpDDSback) lpDDSback->GetSurfaceDesc(&desc);
  // Without the pixel-format flag DirectDraw gives the surface the display's format. The
  // capabilities are cleared below so that those of the back surface, such as being part of a
  // flipping chain, are not requested again.
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps = DDSCAPS2{};
  desc.ddsCaps.dwCaps = DDSCAPS_3DDEVICE;
  desc.dwWidth = width;
  desc.dwHeight = height;
  return lpDD7->CreateSurface(&desc, out, nullptr);
}

// Returns null without a Direct3D object or when creation fails, so the result has to be checked;
// a buffer that was made belongs to the caller.
IDirect3DVertexBuffer7* CreateVertexBuffer(DWORD fvf, DWORD count, int systemMemory, int writeOnly) {
  if (!lpD3D7) return nullptr;
  D3DVERTEXBUFFERDESC d{};
  d.dwSize = sizeof d;
  d.dwCaps = (systemMemory ? D3DVBCAPS_SYSTEMMEMORY : 0u) | (writeOnly ? D3DVBCAPS_WRITEONLY : 0u);
  d.dwFVF = fvf;
  d.dwNumVertices = count;
  IDirect3DVertexBuffer7* vb = nullptr;
  if (lpD3D7->CreateVertexBuffer(&d, &vb, 0) != D3D_OK) return nullptr;
  return vb;
}

// A negative capacity switches off the bound in ModeCallback.
int GetDisplayModes(_V3DDISPLAYMODE* out) { return GetDisplayModes(out, -1); }

// Returns the number of records written. When the array is full, the next suitable mode stops the
// enumeration, so a result equal to capacity may mean that modes were left out.
int GetDisplayModes(_V3DDISPLAYMODE* out, int capacity) {
  if (!lpDD7 || !out) return 0;
  ModeList l{out, 0, capacity};
  lpDD7->EnumDisplayModes(0, nullptr, &l, ModeCallback);
  return l.count;
}
