// Which triangles of a recorded draw can leave a fragment. A filled
// triangle makes fragments only at the pixel centres it covers, so one whose
// box on the target holds no pixel centre of the viewport gives no pixel,
// whatever the rest of the state; most triangles of small, distant objects
// are such. The box is widened by a bound on how far GL's own rounding of
// the transforms (and its snapping to sub-pixels) can move a corner, so a
// triangle is left out only when GL would draw nothing of it either.
// Internal to the platform layer.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/glinternal.h"

namespace plat::gldev {

// How a draw's positions land on the target.
struct ScreenMap {
  D3DMATRIX toClip{};  // world x view x projection
  // |world| x |view| x |projection|: rows x, y, z, 1; columns clip x, y, w.
  // A position p's clip coordinates are sums of terms no larger than
  // |p| times these.
  float scale[4][3] = {};
  float halfWidth = 0, halfHeight = 0;  // of the viewport
  float left = 0, top = 0;              // its first pixel centre
  float right = 0, bottom = 0;          // its last pixel centre
};

// The matrix of the entries' absolute values.
D3DMATRIX Abs(const D3DMATRIX& a);

// The map for a draw with this world matrix; viewProjection is view x
// projection, absViewProjection |view| x |projection| (entry by entry).
ScreenMap MakeScreenMap(const D3DMATRIX& world, const D3DMATRIX& viewProjection, const D3DMATRIX& absViewProjection,
                        const D3DVIEWPORT7& viewport);

// Working memory kept between calls.
struct ReachScratch {
  std::vector<float> boxes;   // per 4 vertices: the boxes' left, right, top, bottom edges
  std::vector<DWORD> number;  // a vertex's number among the kept triangles' vertices
};

// The triangles of a list (given by idx, or consecutive vertices when idx
// is null) that may cover a pixel centre. The vertices they use go to
// `order` (their numbers in v, in the order the kept triangles first use
// them), the kept triangles to `kept` (three numbers into `order` each, in
// the draw's order).
void TrianglesReachingPixels(const ScreenMap& s, const FvfLayout& l, const BYTE* v, DWORD count, const WORD* idx,
                             DWORD icount, ReachScratch& scratch, std::vector<DWORD>& order, std::vector<DWORD>& kept);

}  // namespace plat::gldev
