/*
 * Starts and stops the engine and offers small projection, visibility and colour helpers.
 * InitVelko3D builds the lookup tables, opens display, input and device, then presets matrices,
 * vertices, clock, camera and fonts; DestroyVelko3D releases the tables, input and display
 * objects. The helpers work from the shared view and projection matrices and the screen size.
 * TransformSingleVertex also needs InitVelko3D to have run, because pIvertex and pOvertex are null
 * until then.
 */
#include "Engine/render/engine.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Engine/camera/camera.h"
#include "Engine/file/fileservice.h"
#include "Engine/log/tolvlog.h"
#include "Engine/math/angle.h"
#include "Engine/math/floathelp.h"
#include "Engine/math/matrixops.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/render/scenedata.h"
#include "Engine/timing/frameclock.h"
#include "platform/graphics/d3dconst.h"

HWND hXWnd = nullptr;
char sV3DINIFileName[256];
int bV3DInitialized = 0;
namespace {
V3DVERTEX g_inputVertex;
V3DTLVERTEX g_outputVertex;
}  // namespace
V3DVERTEX* pIvertex = nullptr;
V3DTLVERTEX* pOvertex = nullptr;
RECT MirrorRect, D3DMirrorRect, ShadowRect, D3DShadowRect;
D3DMATERIAL7 Material;
DWORD dwPackedRed, dwPackedGreen, dwPackedBlue, dwPackedAlpha;

void InitV3DFileService(char* rootPath, CDVA_Manager* archive) {
  std::snprintf(FileService::sFS_GlobalFilePath, sizeof FileService::sFS_GlobalFilePath, "%s",
                rootPath ? rootPath : "");
  FileService::m_GlobalDVA = archive;
}

void V3DError(int code, const char* text) { TolvLog.WriteLog("** Velko3D Error %d - %s\r\n", code, text); }

// Cuts the message to 255 characters, logs it and returns: despite the log text, the program runs
// on.
void F_ERROR(const char* format, ...) {
  char text[256];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  TolvLog.WriteLog("!! Fatal Error : %s\r\n", text);
}

int InitVelko3D(HWND window, HINSTANCE instance, const char* settingsPath) {
  TolvLog.WriteLog("---- Velko3D system launched ----\r\n");
  hXWnd = window;
  std::snprintf(sV3DINIFileName, sizeof sV3DINIFileName, "%s", settingsPath ? settingsPath : "");
  // (COM needs no set-up here.)
  sin_ptr = MakeSinTable(8, 11520);
  cos_ptr = MakeCosTable(8, 11520);
  asin_ptr = MakeASinTable(2000);
  build_sqrt_table();

  TolvLog.WriteLog("Initialize DirectDraw\r\n");
  // A failed step returns 0 at once and leaves what is already made to DestroyVelko3D, which tests
  // each interface pointer before releasing it.
  if (!InitDirectDraw(window, instance)) return 0;
  TolvLog.WriteLog("Initialize DirectInput\r\n");
  if (!InitDirectInput(window, instance)) return 0;
  TolvLog.WriteLog("Initialize Direct3D\r\n");
  if (!InitDirect3D(window, instance)) return 0;

  SetProjectionMatrix(fHViewAngle, fVViewAngle, fFrontClippingDistance, fBackClippingDistance);
  PresetSceneData();

  IDirect3DVertexBuffer7* in = CreateVertexBuffer(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 1, 1, 0);
  IDirect3DVertexBuffer7* out =
      CreateVertexBuffer(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1, 1, 1, 0);
  if (!in || !out) {
    if (in) in->Release();
    if (out) out->Release();
    TolvLog.WriteLog("** Cannot create Vertex Buffers **\r\n");
    return 0;
  }
  for (IDirect3DVertexBuffer7* vb : {in, out}) {
    void* data = nullptr;
    vb->Lock(0, &data, nullptr);
    vb->Unlock();
  }
  // The single vertices live in the engine's own storage; the buffers only
  // prove the device can make them.
  in->Release();
  out->Release();
  pIvertex = &g_inputVertex;
  pOvertex = &g_outputVertex;

  InitializeMatrix(&matrix2);
  ViewT = ViewP = ViewR = 5760;
  MirrorRect = D3DMirrorRect = {0, 0, 128, 128};
  ShadowRect = D3DShadowRect = {1, 1, 126, 126};
  Material = DefaultMaterial;
  PresetTextVertices();

  DWORD now = GetRealTime();
  dwV3DCurrentFrameTick = dwV3DPreviousFrameTick = dwV3DSimulFrameTick = now;
  SetFrameRate(30);
  InitCameraCP();
  if (!InitFontSystem()) return 0;
  bV3DInitialized = 1;
  TolvLog.WriteLog("--- Velko3D system has been initialized successfully ---\r\n\r\n");
  return 1;
}

// Releases dependents first: device, Direct3D, gamma control and surfaces go before lpDD7, and
// they are looked at just when lpDD7 is set. Pointers are cleared after release, so a later call
// passes over them.
void DestroyVelko3D() {
  ReleaseFontSystem();
  if (lpDI) {
    lpDI->Release();  // the keyboard and mouse devices go with it
    lpDI = nullptr;
    lpDIKeyboard = nullptr;
    lpDIMouse = nullptr;
  }
  if (lpDD7) {
    if (bV3DFullScreen) {
      lpDD7->SetCooperativeLevel(hXWnd, DDSCL_NORMAL);
      lpDD7->FlipToGDISurface();
    }
    lpDD7->RestoreDisplayMode();
    // The device is released with the objects it was made from (it was never
    // given back otherwise, and held the back surface).
    if (lpD3Ddevice7) {
      lpD3Ddevice7->Release();
      lpD3Ddevice7 = nullptr;
    }
    if (lpD3D7) {
      lpD3D7->Release();
      lpD3D7 = nullptr;
    }
    if (lpDDGammaControl) {
      lpDDGammaControl->Release();
      lpDDGammaControl = nullptr;
    }
    if (lpDDSzbuffer) {
      lpDDSzbuffer->Release();
      lpDDSzbuffer = nullptr;
    }
    if (lpDDSback) {
      lpDDSback->Release();
      lpDDSback = nullptr;
    }
    if (lpDDSprimary) {
      lpDDSprimary->Release();
      lpDDSprimary = nullptr;
    }
    lpDD7->Release();
    lpDD7 = nullptr;
  }
  delete[] sin_ptr;
  sin_ptr = nullptr;
  delete[] cos_ptr;
  cos_ptr = nullptr;
  delete[] asin_ptr;
  asin_ptr = nullptr;
  bV3DInitialized = 0;
  TolvLog.WriteLog("--- Velko3D system has been released successfully ---\r\n");
}

// Takes the point through world, view and projection and writes screen position and rhw to
// pOvertex, leaving its colour and texture fields alone. A null p reuses the point already in
// pIvertex.
void TransformSingleVertex(__3DCOORD* p) {
  if (p) {
    pIvertex->x = p->x;
    pIvertex->y = p->y;
    pIvertex->z = p->z;
  }
  D3DMATRIX world;
  InitializeMatrix(&world);
  if (lpD3Ddevice7) lpD3Ddevice7->GetTransform(D3DTRANSFORMSTATE_WORLD, &world);
  auto mul = [](const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
  };
  D3DMATRIX M = mul(mul(world, matrix2), matrix1);
  __3DCOORD in = {pIvertex->x, pIvertex->y, pIvertex->z}, o;
  VectorTransform(&in, &M, &o);
  float w = M._14 * in.x + M._24 * in.y + M._34 * in.z + M._44;
  float r = 1.0f / w;
  // After the divide by w, -1 to 1 spans the screen: at width 640 an x of 0 gives 320 and 0.5
  // gives 480. Y is turned over because screen rows count downwards.
  pOvertex->sx = (r * o.x + 1) * SCREEN_X * 0.5f;
  pOvertex->sy = (1 - r * o.y) * SCREEN_Y * 0.5f;
  pOvertex->sz = r * o.z;
  pOvertex->rhw = r;
}

// Turns a cursor position into a world direction, not of unit length. The offset from the screen
// centre is divided by the view scales, then multiplied by the transposed view rotation, which
// undoes it. With W 640, x 480, f 1 and fHViewAngle 1.3, a is 320 / 832, about 0.385; the centre
// gives 0 for a and b.
void GetCursorRay(int x, int y, __3DCOORD* dir) {
  float W = SCREEN_X, H = SCREEN_Y, f = fFrontClippingDistance;
  float a = f * (2 * x - W) / (W * fHViewAngle);
  float b = f * (H - 2 * y) / (H * fVViewAngle * 1.3333334f);
  const D3DMATRIX& m = matrix2;
  dir->x = m._11 * a + m._12 * b + m._13 * f;
  dir->y = m._21 * a + m._22 * b + m._23 * f;
  dir->z = m._31 * a + m._32 * b + m._33 * f;
}

// Both tests must hold: the camera lies strictly in front of the face's plane, and the normal has
// no positive z in view space. Just the signs count, so n need not be unit length; a face seen
// exactly edge-on gives 0.
int IsFaceVisible(D3DMATRIX* view, D3DVERTEX* p, __3DCOORD* n) {
  float dot = (Camera.x - p->x) * n->x + (Camera.y - p->y) * n->y + (Camera.z - p->z) * n->z;
  float depth = n->x * view->_13 + n->y * view->_23 + n->z * view->_33;
  return dot > 0 && depth <= 0 ? 1 : 0;
}

namespace {
// Walks the mask from its top bit and drops the next highest bit of value into each set position.
// With mask 0xF800 the value 0xC8 gives its top five bits, 11001, so 0xC800. An empty mask gives
// 0, and mask bits beyond eight are filled with zeros.
DWORD PackChannel(BYTE value, DWORD mask) {
  DWORD v = value, result = 0;
  for (int bit = 31; bit >= 0; --bit) {
    result <<= 1;
    if (mask & (1u << bit)) {
      result |= (v >> 7) & 1;
      v = (v << 1) & 0xFF;
    }
  }
  return result;
}
}  // namespace

DWORD GetPixelColor(BYTE r, BYTE g, BYTE b, BYTE a, DDPIXELFORMAT* f) {
  dwPackedRed = PackChannel(r, f->dwRBitMask);
  dwPackedGreen = PackChannel(g, f->dwGBitMask);
  dwPackedBlue = PackChannel(b, f->dwBBitMask);
  dwPackedAlpha = PackChannel(a, f->dwRGBAlphaBitMask);
  return dwPackedRed | dwPackedGreen | dwPackedBlue | dwPackedAlpha;
}

// Multiplies by the transposed upper 3x3 part, which for a pure rotation is its inverse;
// translation is ignored. The input is copied first, so in and out may be the same vector.
void MultiplyVectorMatrixReversal(__3DCOORD* in, D3DMATRIX* m, __3DCOORD* out) {
  __3DCOORD i = *in;
  out->x = m->_11 * i.x + m->_12 * i.y + m->_13 * i.z;
  out->y = m->_21 * i.x + m->_22 * i.y + m->_23 * i.z;
  out->z = m->_31 * i.x + m->_32 * i.y + m->_33 * i.z;
}

void CopyBoundBoxMoved(_BOUNDBOX* from, _BOUNDBOX* to, __3DCOORD* o) {
  *to = *from;
  to->minx += o->x;
  to->maxx += o->x;
  to->miny += o->y;
  to->maxy += o->y;
  to->minz += o->z;
  to->maxz += o->z;
}

// Returns 1 when the display accepted the mode, otherwise 0, also when there is no lpDD7. The
// exclusive level is asked for before the mode change, and RestoreScreen later passes the kept
// size and depth back in.
DWORD SetDisplayMode(int width, int height, int depth) {
  // The requested mode is kept whatever the display answers.
  if (lpDD7) lpDD7->SetCooperativeLevel(hXWnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_FPUSETUP);
  SCREEN_X = static_cast<WORD>(width);
  SCREEN_Y = static_cast<WORD>(height);
  COLOR = static_cast<WORD>(depth);
  if (!lpDD7) return 0;
  return lpDD7->SetDisplayMode(width, height, depth, 0, 0) == DD_OK ? 1 : 0;
}
