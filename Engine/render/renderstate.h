// The Direct3D device's state between draws: transforms, viewport, the fixed
// render states, gamma from brightness and contrast, fog, the start and end of
// a frame, the 3D ("normal") and 2D ("bitmap") state sets and the clear
// colour.
#pragma once
#include "platform/graphics/d3dtypes.h"

class IDirect3DDevice7;

extern D3DMATRIX matrix1;  // projection
extern D3DMATRIX matrix2;  // view (the camera writes it)
extern D3DMATRIX matrix3;  // world set by SetRenderState
extern D3DMATRIX EMatrix;  // identity, the world matrix of bitmap mode
extern float fHViewAngle, fVViewAngle, fFrontClippingDistance, fBackClippingDistance;
extern float fViewDistance, fBaseViewDistance;
extern D3DVIEWPORT7 viewport;
extern DWORD dwBGColor;
extern int bRendering;
extern int ZBuffer;
extern int bWBuffer;
extern int bAlphaBlend, bSpecular, bTexturePerspective;
extern int bStippledAlpha, AntialiasMode;
extern int bFog, bDisableFog;
extern DWORD FogMode, FogColor;
extern float FogStart, FogEnd, FogDensity;
extern DWORD TextureMag, TextureMin, MipFilter;
extern int Brightness, Contrast;
extern WORD SCREEN_LEFT, SCREEN_TOP;
extern DWORD dwCurrentViewVertexCount, dwCurrentViewFaceCount;
// Count of object handlers deferred to the scene pass; reset by BeginScene.
extern DWORD dwDeferredObjectHandlerCount;

int SetWorldMatrix(D3DMATRIX* m);
void SetProjectionMatrix(float hAngle, float vAngle, float front, float back);
void SetRenderViewport(int x, int y, int width, int height);
void SetRenderState(IDirect3DDevice7* device);
void SetBrightness(int value);
void SetContrast(int value);
void UpdateGammaControl();
// The ramp UpdateGammaControl sets, for a brightness and contrast.
void MakeGammaRamp(int brightness, int contrast, DDGAMMARAMP* ramp);
void EnableFog(int on);
void BeginScene();
void EndScene();
void GetScreenRect(RECT* rect);
int RestoreScreen();
void BeginRendering();
void EndRendering();
void EnterNormalRenderingMode();
void EnterBitmapRenderingMode();
void SetBackGround(float r, float g, float b);
