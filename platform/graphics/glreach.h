// Which triangles of a recorded draw can leave a fragment. A filled
// triangle makes fragments only at the pixel centres it covers, so one whose
// box on the target holds no pixel centre of the viewport gives no pixel,
// whatever the rest of the state; most triangles of small, distant objects
// are such. Nor does one that GL culls for its facing. Corners are widened
// by a bound on how far GL's own rounding of the transforms (and its
// snapping to sub-pixels) can move them, so a triangle is left out only when
// GL would draw nothing of it either.
// Internal to the platform layer.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/graphics/glinternal.h"

namespace plat::gldev {

// How a draw's positions land on the target.
struct ScreenMap {
  D3DMATRIX toClip{};  // world x view x projection
  // The largest entry of each row of |world| x |view| x |projection|: the
  // terms of a position p's clip coordinates are no larger than |p|'s x, y
  // and z and 1 times these.
  float scale[4] = {};
  float halfWidth = 0, halfHeight = 0;  // of the viewport
  float left = 0, top = 0;              // its first pixel centre
  float right = 0, bottom = 0;          // its last pixel centre
  float snap = 0;                       // pixels GL's sub-pixel grid may move a corner, twice over
};

// The matrix of the entries' absolute values.
D3DMATRIX Abs(const D3DMATRIX& a);

// The map for a draw with this world matrix; viewProjection is view x
// projection, absViewProjection |view| x |projection|; GL places corners on
// a grid of 2^-subpixelBits pixels.
ScreenMap MakeScreenMap(const D3DMATRIX& world, const D3DMATRIX& viewProjection, const D3DMATRIX& absViewProjection,
                        const D3DVIEWPORT7& viewport, int subpixelBits);

// Working memory kept between calls.
struct ReachScratch {
  std::vector<float> boxes;   // per vertex: its box, place and margin on the screen
  std::vector<DWORD> number;  // a vertex's number among the kept triangles' vertices
};

// The triangles of a list (given by idx, every number below count, or
// consecutive vertices when idx is null) that may cover a pixel centre and
// that GL does not surely cull: cull is 1 when GL leaves out triangles whose
// corners run clockwise on the screen, -1 counter-clockwise ones, 0 none.
// The vertices they use go to `order` (their numbers in v, in the order the
// kept triangles first use them), the kept triangles to `kept` (three
// numbers into `order` each, in the draw's order).
void TrianglesReachingPixels(const ScreenMap& s, const FvfLayout& l, const BYTE* v, DWORD count, const WORD* idx,
                             DWORD icount, int cull, ReachScratch& scratch, std::vector<DWORD>& order,
                             std::vector<DWORD>& kept);

}  // namespace plat::gldev
