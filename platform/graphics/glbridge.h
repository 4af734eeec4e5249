// What the surfaces ask of the OpenGL device (gldevice.cpp). Internal to the
// platform layer.
#pragma once
#include "platform/graphics/d3dtypes.h"

class IDirectDrawSurface7;

namespace plat::gl {

// Sends the draws the device still holds, before a surface is read, written
// or presented.
void FinishDraws();
// The same before the surface's memory is locked: only when the held draws
// use the surface.
void FinishDrawsFor(IDirectDrawSurface7* surface);
// Before a present: the held frame is sent as far as it differs from the
// picture on the back surface.
void FinishFrame();
// A 1:1 copy from a CPU surface into the back surface while a frame is held
// is kept with the frame; false when it must be done now.
bool HoldBlt(IDirectDrawSurface7* dst, const RECT& dr, IDirectDrawSurface7* src, const RECT& sr, bool keyed);
// Deletes the GL objects of a surface (only in the context that made them).
void ReleaseSurfaceObjects(IDirectDrawSurface7* surface);
// Copies a GPU-drawn surface into its CPU memory (in its pixel format).
bool ReadBackToMemory(IDirectDrawSurface7* surface);
// Uploads CPU memory of a GPU-drawn surface after it was written by a lock.
void WriteMemoryToTarget(IDirectDrawSurface7* surface);
// Presents the back surface on the window (gamma lookup, scaling).
bool Present(IDirectDrawSurface7* back);
// Draws src (rectangle sr) into the render target dst (rectangle dr).
bool BltToTarget(IDirectDrawSurface7* dst, const RECT& dr, IDirectDrawSurface7* src, const RECT& sr, bool keyed);
// Fills a rectangle of a render target with 0xAARRGGBB.
bool FillTarget(IDirectDrawSurface7* dst, const RECT& r, DWORD argb);
// Input or a window event came: the next `frames` frames are drawn and
// presented whole, even when they repeat the picture on the window.
void DrawWholeFrames(int frames = 4);
// The gamma ramp used by the present pass.
void SetGammaRamp(const DDGAMMARAMP& ramp);
void GetGammaRamp(DDGAMMARAMP& ramp);

}  // namespace plat::gl
