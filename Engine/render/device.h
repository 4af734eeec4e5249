// The engine's link to the DirectDraw, Direct3D and DirectInput layer: driver
// and device choice by score, display mode with its fall-backs, the surface
// chain with its depth buffer, the device, the texture formats, the keyboard
// and mouse devices, and three small creation services.
#pragma once
#include "platform/graphics/d3dtypes.h"
#include "platform/graphics/ddraw.h"
#include "platform/graphics/gldevice.h"
#include "platform/window/input.h"

// One display mode as GetDisplayModes reports it.
struct _V3DDISPLAYMODE {
  DWORD width, height, bitsPerPixel, refreshRate;
  DWORD redMask, greenMask, blueMask, alphaMask;
};

extern IDirectDraw7* lpDD7;
extern int bHAL;
extern IDirectDrawSurface7* lpDDSprimary;
extern IDirectDrawSurface7* lpDDSback;
extern IDirectDrawSurface7* lpDDSzbuffer;
extern int ZBufferBitDepth;
extern IDirectDrawGammaControl* lpDDGammaControl;
extern IDirect3D7* lpD3D7;
extern IDirect3DDevice7* lpD3Ddevice7;
extern DWORD dwV3DMaxTextureStage;
extern DDSURFACEDESC2 TextureFormatRGBA;
extern DDSURFACEDESC2 TextureFormatRGB;
extern DDSURFACEDESC2 TextureFormatA;
extern int bRGBATextureFormatExist;
extern int bAlphaTextureFormatExist;
extern IDirectInput* lpDI;
extern IDirectInputDevice* lpDIKeyboard;
extern IDirectInputDevice* lpDIMouse;

// Display settings (the settings file puts them here before the start).
extern WORD SCREEN_X, SCREEN_Y, COLOR;
extern WORD SCREEN_X_OLD, SCREEN_Y_OLD, COLOR_OLD;
extern int bV3DFullScreen;

// Materials and the texture-target viewports set up with the device.
extern D3DMATERIAL7 DefaultMaterial;
extern D3DMATERIAL7 ShadowMaterial;
extern D3DVIEWPORT7 Mviewport;
extern D3DVIEWPORT7 Sviewport;

// The three start steps, in this order. Each logs every failing call and goes
// on with the next; each returns 1 when what the engine cannot run without
// was made, else 0: the DirectDraw object and the primary and back surfaces;
// the DirectInput object and the mouse and keyboard devices; the Direct3D
// object and a device drawing into the back surface. A refused display mode
// (after its fall-backs), a missing clipper, gamma control or depth buffer,
// and refused device properties are logged only.
int InitDirectDraw(HWND window, HINSTANCE instance);
int InitDirectInput(HWND window, HINSTANCE instance);
int InitDirect3D(HWND window, HINSTANCE instance);

// An off-screen 3D-device surface in the display's format; the caller owns it.
HRESULT CreateSurface(DWORD width, DWORD height, IDirectDrawSurface7** out);
IDirect3DVertexBuffer7* CreateVertexBuffer(DWORD fvf, DWORD vertexCount, int systemMemory, int writeOnly);
// Every mode of 16 bits or more, in enumeration order, into out (no bound:
// the caller's array must hold every mode the layer lists).
int GetDisplayModes(_V3DDISPLAYMODE* out);
// The same, stopping after `capacity` records (the options screen's array).
int GetDisplayModes(_V3DDISPLAYMODE* out, int capacity);

// Scores of the device set-up, exposed for tests.
int ScoreRGBATextureFormat(const DDPIXELFORMAT& f);
int ScoreRGBTextureFormat(const DDPIXELFORMAT& f);
int ScoreAlphaTextureFormat(const DDPIXELFORMAT& f);
