// Marks laid onto the ground: a decal is a square of a given size centred
// where a ray hits a face, clipped to the face's triangle and lifted 0.01
// off it; shadows lay such squares onto every opaque face under a
// character or cut by a sphere. The caller owns the vertex buffer and draws.
#pragma once
#include "Engine/collision/collision.h"
#include "Engine/render/v3dvertex.h"

// Output forms: a triangle list (3 (n - 2) vertices for a polygon of n) or,
// for any other value, a fan (n vertices). A decal polygon has at most 7
// corners: a list of at most 15 vertices.
constexpr DWORD DECAL_FORM_LIST = 1;
constexpr DWORD DECAL_FORM_FAN = 0;
constexpr int DECAL_MAX_LIST_VERTICES = 15;

// The decal of the ray center + t dir on the face, written to out (position
// and texture coordinates; normals are left as they were). The number of
// vertices written, 0 when the ray misses the face's front or the square
// misses the triangle.
DWORD MakeDecal(__3DCOORD* center, __3DCOORD* dir, float width, float height, __3DCOORD* up, FACE* face,
                V3DVERTEX* out, DWORD form);
// u = the unit vector of (0, 1, 0) x n; (1, 0, 0) when that is 0.001 long
// or less.
void MakeProjectUVector(const __3DCOORD* n, __3DCOORD* u);
// A 2 radius square along dir onto each opaque face leaf of the list (source
// blend one; faces with their own vertices have no material and count as
// opaque); the total vertex count. The caller's buffer must hold 15 per face.
DWORD MakeProjectedShadow(DWORD count, _AABB_COLLISION* list, V3DVERTEX* out, DWORD form, __3DCOORD* center,
                          __3DCOORD* dir, __3DCOORD* up, float radius);
// The round shadow of a sphere: onto each opaque face whose plane lies
// within radius of the center, a square as wide as the sphere's cut,
// straight down the face's normal (list form); the total vertex count.
DWORD MakeSphereShadow(_AABB_COLLISION* list, DWORD count, V3DVERTEX* out, __3DCOORD* center, float radius);
