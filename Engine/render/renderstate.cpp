/*
 * Keeps the renderer's settings in globals and passes them to the Direct3D device. SetRenderState
 * pushes the whole set; the smaller setters change one part and skip the device while it is null.
 * A frame runs from BeginScene, which clears and enters the normal mode, through draws that may
 * switch to the bitmap mode, to EndScene, which shows the picture. SetRenderViewport corrects the
 * matrix that SetProjectionMatrix built, so it has to come after it.
 */
#include "Engine/render/renderstate.h"

#include <algorithm>
#include <cstring>

#include "Engine/log/tolvlog.h"
#include "Engine/math/matrixops.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "platform/graphics/d3dconst.h"

namespace {
D3DMATRIX IdentityMatrix() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}
// Render states travel as DWORDs, so a float goes over as its bit pattern: 1.0f becomes
// 0x3F800000, where a cast would give 1.
DWORD Bits(float f) {
  DWORD d;
  std::memcpy(&d, &f, sizeof d);
  return d;
}
}  // namespace

D3DMATRIX matrix1;
D3DMATRIX matrix2 = IdentityMatrix();
D3DMATRIX matrix3 = IdentityMatrix();
D3DMATRIX EMatrix = IdentityMatrix();
float fHViewAngle = 1.3f, fVViewAngle = 1.3f, fFrontClippingDistance = 1.0f, fBackClippingDistance = 800.0f;
float fViewDistance = 500.0f, fBaseViewDistance = 70.0f;
D3DVIEWPORT7 viewport;
DWORD dwBGColor = 0;
int bRendering = 0;
int ZBuffer = 1;
int bWBuffer = 0;
int bAlphaBlend = 1, bSpecular = 1, bTexturePerspective = 1;
int bStippledAlpha = 0, AntialiasMode = 0;
int bFog = 0, bDisableFog = 0;
DWORD FogMode = D3DFOG_LINEAR, FogColor = 0xC8C8C8;
float FogStart = 10.0f, FogEnd = 200.0f, FogDensity = 1.0f;
// Until the texture-filter setting is applied: bilinear with point mips.
DWORD TextureMag = D3DTFG_LINEAR, TextureMin = D3DTFN_LINEAR, MipFilter = D3DTFP_POINT;
int Brightness = 500, Contrast = 500;
WORD SCREEN_LEFT = 0, SCREEN_TOP = 0;
DWORD dwCurrentViewVertexCount = 0, dwCurrentViewFaceCount = 0;
DWORD dwDeferredObjectHandlerCount = 0;

// Leaves matrix3 as it is, so a later SetRenderState puts that matrix back as the world. Returns 1
// even without a device.
int SetWorldMatrix(D3DMATRIX* m) {
  if (lpD3Ddevice7) lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_WORLD, m);
  return 1;
}

void SetProjectionMatrix(float hAngle, float vAngle, float front, float back) {
  SetD3DProjectionMatrix(&matrix1, hAngle, vAngle, front, back);
  if (lpD3Ddevice7) lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &matrix1);
  fHViewAngle = hAngle;
  fVViewAngle = vAngle;
  fFrontClippingDistance = front;
  fBackClippingDistance = back;
}

void SetRenderViewport(int x, int y, int width, int height) {
  viewport = {
      static_cast<DWORD>(x), static_cast<DWORD>(y), static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
  if (lpD3Ddevice7) lpD3Ddevice7->SetViewport(&viewport);
  // Scales y to match x for the viewport's shape: _11 of 1.3 at 640 by 480 gives 1.3 * 640 / 480,
  // about 1.733. A zero height skips the division.
  if (height != 0) matrix1._22 = static_cast<float>(width) * matrix1._11 / static_cast<float>(height);
  if (lpD3Ddevice7) lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &matrix1);
}

void SetRenderState(IDirect3DDevice7* d) {
  if (!d) return;
  d->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
  d->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
  d->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
  d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
  d->SetRenderState(D3DRENDERSTATE_LASTPIXEL, FALSE);
  d->SetTransform(D3DTRANSFORMSTATE_WORLD, &matrix3);
  d->SetTransform(D3DTRANSFORMSTATE_VIEW, &matrix2);
  d->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &matrix1);
  d->SetRenderState(D3DRENDERSTATE_LOCALVIEWER, FALSE);
  d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, bAlphaBlend);
  d->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, TRUE);
  d->SetRenderState(D3DRENDERSTATE_STIPPLEDALPHA, bStippledAlpha);
  // ONE and ZERO make a draw replace the target, so it stays opaque even with blending enabled.
  d->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
  d->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
  d->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, bSpecular);
  d->SetRenderState(D3DRENDERSTATE_ANTIALIAS, AntialiasMode);
  for (DWORD s = 0; s < 4; ++s) {
    d->SetTextureStageState(s, D3DTSS_MAGFILTER, TextureMag);
    d->SetTextureStageState(s, D3DTSS_MINFILTER, TextureMin);
    d->SetTextureStageState(s, D3DTSS_MIPFILTER, MipFilter);
  }
  d->SetRenderState(D3DRENDERSTATE_FOGENABLE, bDisableFog ? 0 : static_cast<DWORD>(bFog));
  d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, FogColor);
  d->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, FogMode);
  d->SetRenderState(D3DRENDERSTATE_FOGDENSITY, Bits(FogDensity));
  d->SetRenderState(D3DRENDERSTATE_FOGSTART, Bits(FogStart));
  d->SetRenderState(D3DRENDERSTATE_FOGEND, Bits(FogEnd));
  d->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
  // Back to the Z-buffer first, so a W-buffer wish the device cannot meet falls back to 1.
  ZBuffer = 1;
  D3DDEVICEDESC7 caps{};
  d->GetCaps(&caps);
  if (bWBuffer && (caps.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_WBUFFER)) {
    TolvLog.WriteLog("Depth Buffer : Use W-Buffering\r\n");
    ZBuffer = 2;
  }
  if (!bWBuffer) TolvLog.WriteLog("Depth Buffer : Use normal Z-buffering\r\n");
  d->SetRenderState(D3DRENDERSTATE_ZENABLE, static_cast<DWORD>(ZBuffer));
  d->SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, bTexturePerspective);
}

// Each entry is i * 256 * k + b, held to 16 bits. At 500 and 500, k is 1 and b is 0, so entry 255
// is 65280. Contrast 0 gives k 0.5 and contrast 1000 gives k 2, where entry 128 would be 65536 and
// is held at 65535. Brightness shifts the line by up to 16383.5 either way. The setters' range of
// 0 to 1000 keeps 1 - c at 0.5 or more.
void MakeGammaRamp(int brightness, int contrast, DDGAMMARAMP* ramp) {
  double c = contrast * 0.001 - 0.5;
  double k = c < 0 ? c + 1 : 1 / (1 - c);
  double b = (brightness * 0.001 - 0.5) * 32767;
  for (int i = 0; i < 256; ++i) {
    double v = std::clamp(i * 256 * k + b, 0.0, 65535.0);
    ramp->red[i] = ramp->green[i] = ramp->blue[i] = static_cast<WORD>(v);
  }
}

void UpdateGammaControl() {
  if (!lpDDGammaControl) return;
  DDGAMMARAMP ramp;
  MakeGammaRamp(Brightness, Contrast, &ramp);
  lpDDGammaControl->SetGammaRamp(0, &ramp);
}

void SetBrightness(int value) {
  Brightness = std::clamp(value, 0, 1000);
  UpdateGammaControl();
}

void SetContrast(int value) {
  Contrast = std::clamp(value, 0, 1000);
  UpdateGammaControl();
}

// Changes the device and not bFog, so the next SetRenderState goes back to bFog; bDisableFog wins
// over both.
void EnableFog(int on) {
  if (lpD3Ddevice7) lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_FOGENABLE, bDisableFog ? 0 : static_cast<DWORD>(on));
}

// Undoes what the bitmap mode changed in depth test, addressing and alpha argument, but not its
// world matrix: 3D drawing after a bitmap pass has to set its own.
void EnterNormalRenderingMode() {
  IDirect3DDevice7* d = lpD3Ddevice7;
  if (!d) return;
  d->SetRenderState(D3DRENDERSTATE_ZENABLE, static_cast<DWORD>(ZBuffer));
  d->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
  d->SetRenderState(D3DRENDERSTATE_ZBIAS, 0);
  d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
  d->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
  d->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
  d->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
  d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// With depth off, bitmaps cover each other in draw order. Clamping keeps filtering at a sprite's
// edge from picking up the opposite edge. Blend factors and colour arguments stay as they were.
void EnterBitmapRenderingMode() {
  IDirect3DDevice7* d = lpD3Ddevice7;
  if (!d) return;
  d->SetRenderState(D3DRENDERSTATE_ZBIAS, 0);
  d->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE);
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  d->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  d->SetTransform(D3DTRANSFORMSTATE_WORLD, &EMatrix);
}

void BeginScene() {
  dwCurrentViewVertexCount = 0;
  dwCurrentViewFaceCount = 0;
  dwDeferredObjectHandlerCount = 0;
  if (lpD3Ddevice7) {
    // Depth is cleared to 1.0, the far end, so the first LESSEQUAL test at a pixel passes.
    lpD3Ddevice7->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, dwBGColor, 1.0f, 0);
    lpD3Ddevice7->BeginScene();
  }
  bRendering = 1;
  EnterNormalRenderingMode();
}

void EndScene() {
  if (lpD3Ddevice7) lpD3Ddevice7->EndScene();
  bRendering = 0;
  if (!lpDDSprimary) return;
  // Full screen swaps the front and back surfaces; in a window the back surface is copied to the
  // window's place on the primary one.
  if (bV3DFullScreen) {
    lpDDSprimary->Flip(nullptr, 0);
  } else {
    RECT r;
    GetScreenRect(&r);
    lpDDSprimary->Blt(&r, lpDDSback, nullptr, DDBLT_WAIT, nullptr);
  }
}

void GetScreenRect(RECT* r) {
  r->left = SCREEN_LEFT;
  r->top = SCREEN_TOP;
  r->right = r->left + SCREEN_X;
  r->bottom = r->top + SCREEN_Y;
}

int RestoreScreen() {
  // The mode comes before the surfaces, since DirectDraw cannot restore surfaces made for another
  // mode. Restore brings back their memory, not the pictures in it.
  if (bV3DFullScreen) SetDisplayMode(SCREEN_X, SCREEN_Y, COLOR);
  for (IDirectDrawSurface7* s : {lpDDSprimary, lpDDSback, lpDDSzbuffer})
    if (s) s->Restore();
  return 1;
}

// Opens a scene without the clearing, counter reset and mode change of BeginScene; EndRendering
// closes it without showing anything.
void BeginRendering() {
  if (lpD3Ddevice7) lpD3Ddevice7->BeginScene();
  bRendering = 1;
}

void EndRendering() {
  if (lpD3Ddevice7) lpD3Ddevice7->EndScene();
  bRendering = 0;
}

namespace {
// A colour component as a byte: 0 to 1 spans the byte; a component out of
// that range (the console's bgcolor takes any number, a ground file any
// value) is held at the nearer end rather than spilling into its
// neighbours, and one that is not a number counts as 0.
DWORD ColourByte(float v) {
  // Written this way round because a NaN fails the comparison: v <= 0 would let it through to the
  // cast.
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<DWORD>(v * 255);
}
}  // namespace

// Packs 0x00RRGGBB for the next BeginScene to clear with: (1, 0.5, 0) gives 0xFF7F00, as 127.5 is
// cut to 127.
void SetBackGround(float r, float g, float b) {
  dwBGColor = (ColourByte(r) << 16) | (ColourByte(g) << 8) | ColourByte(b);
}
