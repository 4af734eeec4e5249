// Engine start and stop, the two error-log helpers and the small render
// helpers other parts call: single-point projection, the cursor ray, the
// mirror back-face test, colour packing, a transposed product, a moved box
// and the display-mode switch.
#pragma once
#include "Engine/math/boundbox.h"
#include "Engine/math/vector.h"
#include "Engine/render/v3dvertex.h"
#include "platform/graphics/d3dtypes.h"

extern HWND hXWnd;
extern char sV3DINIFileName[256];
extern int bV3DInitialized;
// The single input vertex (position first) and the single projected vertex.
extern V3DVERTEX* pIvertex;
extern V3DTLVERTEX* pOvertex;
extern RECT MirrorRect, D3DMirrorRect, ShadowRect, D3DShadowRect;
extern D3DMATERIAL7 Material;

class CDVA_Manager;
// Points the engine's file layer at a root path inside an archive.
void InitV3DFileService(char* rootPath, CDVA_Manager* archive);
int InitVelko3D(HWND window, HINSTANCE instance, const char* settingsPath);
void DestroyVelko3D();

void V3DError(int code, const char* text);
void F_ERROR(const char* format, ...) __attribute__((format(printf, 1, 2)));

void TransformSingleVertex(__3DCOORD* point);
void GetCursorRay(int x, int y, __3DCOORD* dir);
int IsFaceVisible(D3DMATRIX* view, D3DVERTEX* pointOnFace, __3DCOORD* normal);
DWORD GetPixelColor(BYTE r, BYTE g, BYTE b, BYTE a, DDPIXELFORMAT* format);
// The four channels as GetPixelColor packed them last.
extern DWORD dwPackedRed, dwPackedGreen, dwPackedBlue, dwPackedAlpha;
void MultiplyVectorMatrixReversal(__3DCOORD* in, D3DMATRIX* m, __3DCOORD* out);
void CopyBoundBoxMoved(_BOUNDBOX* from, _BOUNDBOX* to, __3DCOORD* offset);
DWORD SetDisplayMode(int width, int height, int colourDepth);

// The plain-text font system (Engine/text); the engine start and stop call them.
bool InitFontSystem();
bool ReleaseFontSystem();
