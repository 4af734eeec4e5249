// What the 2D drawing code uses of the device, the textures and the file
// service, in one place: blend factors, the screen and world fans, stage-0
// addressing, the text stage set-up, the font surface's copy onto the back
// surface, and whole-file reads through the file service.
#pragma once
#include <cstdint>
#include <string>

#include "Engine/camera/camera.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/render/scenedata.h"
#include "Engine/texture/texture.h"
#include "platform/graphics/d3dconst.h"

// Source and destination blend factors on the device.
void SetBlendFactors(DWORD src, DWORD dst);
// Four transformed vertices as a triangle fan / strip; four untransformed
// ones as a fan.
void DrawScreenFan(V3DTLVERTEX* v);
void DrawScreenStrip(V3DTLVERTEX* v);
void DrawWorldFan(V3DVERTEX* v);
// Stage 0 texture addressing: wrap, or clamp.
void SetStage0Addressing(bool wrap);
// The state set of bitmap text: default material; stage 0 colour and alpha
// = texture x current, coordinate set 0; source alpha / inverse source alpha.
void SetupTextStages();
void SetWorldTransform(D3DMATRIX* m);
void SetViewTransform(D3DMATRIX* m);
void SetDeviceViewport(D3DVIEWPORT7* vp);
// Clears the device viewport (colour 0, depth 0.0, stencil 0).
void ClearDevice(DWORD flags);

// An off-screen plain surface with black as its source colour key; null on
// failure.
IDirectDrawSurface7* CreatePlainSurface(DWORD width, DWORD height, bool blackKey);
// Writes w x h pixels of a 0x00RRGGBB image (pitch in pixels) into the
// surface's top-left corner in its own pixel format.
void CopyToSurface(IDirectDrawSurface7* surface, const std::uint32_t* pixels, int pitch, int w, int h);
// Copies w x h pixels from the top-left of the surface onto the back surface
// at (x, y) with the source colour key, cut to the back surface.
void BlitKeyed(IDirectDrawSurface7* surface, int w, int h, int x, int y);

// The whole file through the file service (mode 0: the data archive);
// false when it cannot be opened or read.
bool ReadDataFile(const char* file, int mode, std::string* out);
// Size of the texture's top level, 0 x 0 when it has none.
void TextureSize(const TEXTURE* tex, float* w, float* h);
// Mirror planes are the same when their normal and point are equal.
bool SamePlane(const PLANE& a, const PLANE& b);
