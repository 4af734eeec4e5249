// Queries against an AABB BSP, above all the ground's tree pGroundBSP: which
// leaves a box touches, which leaf a line hits first, whether a segment is
// blocked, which leaves lie in a frustum; and the primitives they use.
//
// Box leaves collide by their box, face leaves through their triangle;
// outline and package-tree leaves are never reported. Boxes overlap
// inclusively. Before a node's box is compared, the query's box or line
// origin is moved by minus the translation of the node's world matrix (not
// for the frustum, custom-box and object queries). A mask selects the leaves
// whose type bits share a bit with it; 0x1000 is the geometry that blocks
// sight.
//
// Degenerate input has a defined answer: a line of zero direction only meets
// what contains its origin and never a face; NaN coordinates meet nothing;
// a triangle without area is never hit. The walks keep 1000-entry static
// stacks and queues (main thread only, not reentrant) and never push past
// them.
#pragma once
#include "Engine/collision/aabbbsp.h"
#include "Engine/math/plane.h"

// The ground's tree (null while no ground is loaded).
extern _AABB_BSP* pGroundBSP;

// The mask of the geometry that blocks sight.
constexpr DWORD COLLISION_MASK_SIGHT = 0x1000;
// The distance a ray reports when it enters nothing.
constexpr float COLLISION_FAR = 999999.0f;
// The default bound of a collision list: none (the caller's array must hold
// every leaf that can match).
constexpr DWORD COLLISION_LIST_UNBOUNDED = 0xFFFFFFFFu;

// One entry of a collision list.
struct _AABB_COLLISION {
  _AABB_BSP* node;
};

// The box face a ray enters by.
enum BOUNDBOX_FACE : int {
  BBF_NONE = 0,
  BBF_MIN_X = 1,
  BBF_MAX_X = 2,
  BBF_MIN_Y = 3,
  BBF_MAX_Y = 4,
  BBF_MIN_Z = 5,
  BBF_MAX_Z = 6,
};

// 1 when the face's plane passes through the box (meets one of its twelve
// edges). With highest given it receives the highest such point's y unless
// one of the points, seen as a ray from the origin, hits the triangle.
int IsBoundBoxCollideFace(FACE* face, _BOUNDBOX* box, float* highest, _AABB_COLLISION*);
// The first leaf other than skip that collides with the box (depth first,
// last child first); null for a null root or none.
_AABB_BSP* IsCollideAABBBSPWithBoundBox(_AABB_BSP* root, _BOUNDBOX* box, _AABB_BSP* skip);
// The owner of the first leaf of that node kind colliding with the box (world
// coordinates), or null.
void* IsCollideCustomAABBBSPWithBoundBox(_AABB_BSP* root, _BOUNDBOX* box, int kind);
// Every leaf other than skip colliding with the box, breadth first, written
// from out[0] on (at most capacity entries); the count.
DWORD GetCollisionList(_AABB_COLLISION* out, _AABB_BSP* root, _BOUNDBOX* box, _AABB_BSP* skip,
                       DWORD capacity = COLLISION_LIST_UNBOUNDED);
// The same for leaves whose type bits meet mask; an inner node with type
// bits that are not 0 and miss the mask is not entered.
DWORD GetCustomCollisionList(_AABB_COLLISION* out, _AABB_BSP* root, _BOUNDBOX* box, _AABB_BSP* skip, DWORD mask,
                             DWORD capacity = COLLISION_LIST_UNBOUNDED);
// Box leaves and face leaves inside the planes (world coordinates); the count.
DWORD GetFrustumCollisionList(_AABB_COLLISION* out, _AABB_BSP* root, int planeCount, PLANE_EQUATION* planes,
                              DWORD capacity = COLLISION_LIST_UNBOUNDED);
// The nearest leaf hit by from + s * dir with 0 <= s < length (mask, skip
// node or list); *t gets the nearest s, length when nothing is hit.
_AABB_BSP* GetCollideLineAABBBSP(_AABB_BSP* root, const __3DCOORD* from, const __3DCOORD* dir, float length,
                                 float* t, _AABB_BSP* skip, DWORD mask);
_AABB_BSP* GetCollideLineAABBBSP2(_AABB_BSP* root, const __3DCOORD* from, const __3DCOORD* dir, float length,
                                  float* t, int skipCount, _AABB_BSP** skipList, DWORD mask);
// True when the segment hits a leaf of pGroundBSP whose type bits meet mask.
bool RayCasting(__3DCOORD* from, __3DCOORD* to, DWORD mask);
// Not RayCasting(a, b, 0x1000).
bool IsVisiblePosition(__3DCOORD* a, __3DCOORD* b);

// The ray against the face's plane, front side only: false (nothing written)
// for rays parallel to it or from behind; else t, the barycentric u and v
// and the hit point (each may be null). The caller checks the ranges.
bool CollideWithPlane(const __3DCOORD* o, const __3DCOORD* dir, FACE* face, float* t, float* u, float* v,
                      __3DCOORD* hit);
// Whether the barycentric u and v of a plane hit lie on the triangle. Its
// edges and corners belong to it, so a point on an edge that two faces share
// lies on both and a ray onto it cannot slip between them.
inline bool IsOnTriangle(float u, float v) { return u >= 0 && v >= 0 && u + v <= 1; }
// 1 when the segment o + t * dir, t in [0, 1], hits the triangle's front.
int IsLineCollideFace(__3DCOORD* o, __3DCOORD* dir, FACE* face);
// The segment o + t * dir, t in [0, 1], against the triangle (from either
// side unless frontOnly), against the box, and the triangle against the box.
bool CheckIntersection(FACE* face, __3DCOORD* o, __3DCOORD* dir, bool frontOnly);
bool CheckIntersection(_BOUNDBOX* box, __3DCOORD* o, __3DCOORD* dir);
bool CheckIntersection(_BOUNDBOX* box, FACE* face);
// Where the line p + s * dir meets the plane (into out); s. A line parallel
// to the plane gives COLLISION_FAR with out = p.
float GetLinePlaneIntersection(const __3DCOORD* p, const __3DCOORD* dir, FACE* face, __3DCOORD* out);
float GetLinePlaneIntersection(__3DCOORD* p, __3DCOORD* dir, PLANE_EQUATION* plane, __3DCOORD* out);
// The ray's entry distance into the box and the face it enters by;
// COLLISION_FAR and BBF_NONE when it enters by none.
float GetCollideLineBoundBoxPosition(const __3DCOORD* o, const __3DCOORD* dir, _BOUNDBOX* box, BOUNDBOX_FACE* face);
// 1 when the ray o + s * dir, s > 0, meets one of the box's faces.
int IsCollideLineBoundBox(__3DCOORD* o, __3DCOORD* dir, _BOUNDBOX* box);
