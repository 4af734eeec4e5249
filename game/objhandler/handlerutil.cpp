/*
 * Lets object handlers look up parts of an object by name and change how its polygons look, with
 * the null and range tests kept in one place. The lookups answer a missing object, name or match
 * with null or an empty list, and the pointers they return lead into the engine's own data, not to
 * copies. SetPolygonAlpha and SetLayerMatrix use their polygon untested, so a FindPolygonByTexture
 * result must be checked for null first.
 */
#include "game/objhandler/handlerutil.h"

#include "Engine/anim2d/anim2d.h"
#include "Engine/material/material.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pointdummy.h"
#include "platform/system/text.h"

namespace objh {

int FramesSince(DWORD tick) { return GetFrameGap(tick, dwV3DCurrentFrameTick); }

std::vector<POINT_DUMMY*> FindDummies(OBJECT* object, const char* name) {
  std::vector<POINT_DUMMY*> found;
  if (!object || !name) return found;
  for (auto* n = object->dummies.GetHead(); n; n = n->next)
    if (n->value && n->value->name && plat::EqualNoCase(n->value->name, name)) found.push_back(n->value);
  return found;
}

POINT_DUMMY* FindDummy(OBJECT* object, const char* name) {
  std::vector<POINT_DUMMY*> found = FindDummies(object, name);
  return found.empty() ? nullptr : found.front();
}

__3DCOORD DummyWorldPosition(OBJECT* object, const POINT_DUMMY* dummy) {
  // Works on a copy, so the dummy keeps its untransformed position for the next call.
  __3DCOORD p = dummy->position;
  if (object && object->matrix) VectorTransform(&p, object->matrix, &p);
  return p;
}

std::vector<D3DMATRIX> MatrixPowers(const D3DMATRIX& m, int n) {
  std::vector<D3DMATRIX> powers;
  if (n < 1) return powers;
  // Sized once before the loop, so the element pointers stay valid. For n = 3 the entries become
  // M, M*M and (M*M)*M.
  powers.resize(static_cast<std::size_t>(n));
  powers[0] = m;
  for (int k = 1; k < n; ++k) MultiplyMatrix(&powers[static_cast<std::size_t>(k - 1)], &m, &powers[static_cast<std::size_t>(k)]);
  return powers;
}

void SetPolygonAlpha(POLYGON* polygon, float alpha) {
  D3DMATERIAL7& m = polygon->material.material;
  m.dcvDiffuse.a = alpha;
  m.dcvAmbient.a = alpha;
  m.dcvEmissive.a = alpha;
}

void SetObjectAlpha(OBJECT* object, float alpha) {
  if (!object) return;
  for (WORD i = 0; i < object->polygonCount; ++i) SetPolygonAlpha(&object->polygons[i], alpha);
}

POLYGON* FindPolygonByTexture(OBJECT* object, const char* name) {
  if (!object || !name) return nullptr;
  for (WORD i = 0; i < object->polygonCount; ++i) {
    _V3DMATERIAL& m = object->polygons[i].material;
    // A polygon without a named texture in layer 0 is passed over; further layers are not looked
    // at.
    if (m.layerCount < 1 || !m.layers || !m.layers[0].texture || !m.layers[0].texture->name) continue;
    if (plat::EqualNoCase(m.layers[0].texture->name, name)) return &object->polygons[i];
  }
  return nullptr;
}

void SetLayerMatrix(POLYGON* polygon, D3DMATRIX* matrix) {
  _V3DMATERIAL& m = polygon->material;
  if (m.layerCount < 1 || !m.layers) return;
  // Stores the pointer, not the values, so the caller's matrix must outlive its use by the
  // polygon.
  m.layers[0].matrix = matrix;
  m.layers[0].hasMatrix = matrix ? 1 : 0;
}

ANIMATE* AnimationByNumber(int number) {
  if (!pAnimate || number < 0 || number >= wAnimateCount) return nullptr;
  return &pAnimate[number];
}

}  // namespace objh
