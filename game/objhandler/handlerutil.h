// Shared pieces of the object handlers: frame counting from a stored tick,
// point dummies found by name, precomputed matrix powers and polygon alpha.
#pragma once
#include <vector>

#include "Engine/math/matrix.h"
#include "Engine/math/vector.h"
#include "platform/system/types.h"

struct OBJECT;
struct POLYGON;
struct POINT_DUMMY;
struct ANIMATE;

namespace objh {

// Frames of the frame clock from tick to now.
int FramesSince(DWORD tick);
// Every point dummy of the object named name (letter case ignored), in list
// order.
std::vector<POINT_DUMMY*> FindDummies(OBJECT* object, const char* name);
// The first dummy named name, or null.
POINT_DUMMY* FindDummy(OBJECT* object, const char* name);
// The dummy's position in world space: through the object's matrix when it
// has one.
__3DCOORD DummyWorldPosition(OBJECT* object, const POINT_DUMMY* dummy);
// Entries M^1 ... M^n (entry k is M^(k + 1)), each the previous entry times
// M; empty for n below 1.
std::vector<D3DMATRIX> MatrixPowers(const D3DMATRIX& m, int n);
// The polygon's alpha: the alpha of its material's diffuse, ambient and
// emissive colours.
void SetPolygonAlpha(POLYGON* polygon, float alpha);
void SetObjectAlpha(OBJECT* object, float alpha);
// The first polygon whose first texture layer's texture is named name
// (letter case ignored), or null.
POLYGON* FindPolygonByTexture(OBJECT* object, const char* name);
// Points the first texture layer of the polygon at matrix (null switches the
// transform off).
void SetLayerMatrix(POLYGON* polygon, D3DMATRIX* matrix);

// The 2D animation of that number, or null when the table has none.
ANIMATE* AnimationByNumber(int number);

}  // namespace objh
