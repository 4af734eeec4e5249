// Frames that repeat the one already on the back surface. A menu draws the
// same quads frame after frame, with perhaps one of them pulsing: drawing all
// of it again and presenting it again costs a software rasterizer most of a
// processor for a picture that did not change.
//
// A frame that starts with a clear of the whole back surface and records all
// its draws before the end of the scene is compared, draw group by draw
// group, with the frame that put the picture on the surface: the same states,
// vertices, indices and textures (each texture by identity and by the count
// of its changes). Then
// - nothing differs: nothing is sent and nothing presented; the picture stays;
// - only groups of transformed (screen-space) triangles or copies differ:
//   the clear and every draw are sent again with the scissor on each of the
//   rectangles those groups covered in either frame (a few, merged where
//   they meet), and only those parts of the window are drawn again where the
//   window keeps its picture between presents;
// - anything else: the frame is drawn and presented whole.
// Pixels inside the rectangle come out as a whole frame would draw them
// (the scissor is a per-pixel test), and pixels outside are those of the
// same draws in the frame before. Whatever else writes into the back surface
// meanwhile (a copy, a movie, a lock) moves its write count and makes the
// next frame whole; input and window events ask for a few whole frames.
// Internal to the platform layer.
#pragma once
#include "platform/graphics/glinternal.h"
#include "platform/graphics/glrecord.h"

namespace plat::gldev {

// Draw calls of the last frame from which on a scene's clear is handed to
// the driver before the scene's draws are recorded (the main menu makes
// about 50); only below it is a frame's clear held back for the comparison.
constexpr unsigned long long kEarlyClearFrameDraws = 64;

// Holds back a clear of the whole back surface made before a frame's first
// draw; true when it was held (it is sent with the frame's draws).
bool DeferFrameClear(IDirect3DDevice7* d, DWORD count, const D3DRECT* rects, DWORD flags, DWORD color, float z,
                     DWORD stencil);
// At the end of a scene: sends the recorded draws as the comparison allows
// (all of them, those inside the changed rectangle, or none).
void FlushFrame(IDirect3DDevice7* d);

enum class FrameOutcome { kWhole, kPart, kSame };
// For the present pass of `back`: what the last frame changed (the changed
// rectangles in picture pixels for kPart). kWhole unless that frame's end
// left `back` as it is now. Taken once: the next call says kWhole.
FrameOutcome TakeFrameOutcome(IDirectDrawSurface7* back, ChangedParts* changed);
// True while input or a window event asked for whole frames; counts one
// present down.
bool WholeFrameWanted();

}  // namespace plat::gldev
