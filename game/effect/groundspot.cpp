/*
 * Moves a fixed stock of decal objects between two places: the ring m_Free, from which AddSpot()
 * takes a spot for each face it tries, and the list m_Active, which Handler() ages and draws. A
 * spot returns to the ring when its life is over, when the projection yields no vertices, or
 * through DeleteAllSpot(). Each spot must be in exactly one of the two, because the destructor
 * first returns the active ones and then frees what the ring holds.
 */
#include "game/effect/groundspot.h"

#include "Engine/anim2d/anim2d.h"
#include "Engine/collision/collision.h"
#include "Engine/collision/objecttree.h"
#include "Engine/decal/decal.h"
#include "Engine/material/material.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/object/vertexarray.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/objhandler/fade.h"
#include "game/world/worldglobals.h"
#include "platform/graphics/d3dconst.h"
#include "platform/graphics/gldevice.h"

CGroundSpot* pGroundSpot = nullptr;

namespace {

// Scenery packages and faces one impact may touch; more are left out.
constexpr DWORD kMaxPackages = 256;
constexpr DWORD kMaxFaces = 1024;

}  // namespace

CGroundSpot::CGroundSpot(int count) : m_Free(count) {
  // One slot stays unused, because equal read and write indices mean a full ring and an empty one
  // needs a different state.
  for (int i = 0; i < m_Free.GetCapacity() - 1; ++i) {
    auto* spot = new SPOT{};
    spot->object = new OBJECT;
    ClearObject(spot->object);
    InitShadowObject(spot->object, &EffectTexture, "dummy_name");
    spot->fader = new COH_FadeOut(spot->object, 250, 60);
    spot->object->handlers.AddTail(spot->fader);
    m_OwnTexture[spot] = spot->object->polygons[0].material.layers[0].texture;
    Push(spot);
  }
  LoadTexture(&EffectTexture, TEXTURE_COMPRESS);
}

CGroundSpot::~CGroundSpot() {
  DeleteAllSpot();
  while (!IsEmpty()) {
    SPOT* spot = Pop();
    spot->object->polygons[0].material.layers[0].texture = m_OwnTexture[spot];
    // Releases the fader with the object's handlers.
    ReleaseObject(spot->object);
    delete spot->object;
    delete spot;
  }
}

// The read index stands one slot before the oldest free spot. The added capacity lifts a negative
// remainder: capacity 8, read 6 and write 2 give -5, then 3, for the slots 7, 0 and 1.
int CGroundSpot::GetFreeCount() const {
  int cap = m_Free.GetCapacity();
  return ((m_Free.GetWriteIndex() - m_Free.GetReadIndex() - 1) % cap + cap) % cap;
}

bool CGroundSpot::IsEmpty() const {
  return m_Free.GetWriteIndex() == (m_Free.GetReadIndex() + 1) % m_Free.GetCapacity();
}

// Does not test for an empty ring; callers check IsEmpty() first.
CGroundSpot::SPOT* CGroundSpot::Pop() {
  int read = (m_Free.GetReadIndex() + 1) % m_Free.GetCapacity();
  m_Free.SetReadIndex(read);
  return m_Free.At(read);
}

void CGroundSpot::Push(SPOT* spot) {
  // Never over the oldest: the ring holds every spot there is.
  if (m_Free.GetWriteIndex() == m_Free.GetReadIndex()) return;
  m_Free.At(m_Free.GetWriteIndex()) = spot;
  m_Free.SetWriteIndex((m_Free.GetWriteIndex() + 1) % m_Free.GetCapacity());
}

unsigned long CGroundSpot::AddSpot(__3DCOORD* position, const __3DCOORD* direction, float size, TEXTURE* texture,
                                   unsigned long hold, unsigned long fade, SPOT_TYPE type, _AABB_BSP* leaf,
                                   unsigned long srcBlend, unsigned long dstBlend) {
  if (!bBulletMark || IsEmpty() || !position || !direction) return 0;
  _BOUNDBOX box{position->x - size, position->x + size, position->y - size,
                position->y + size, position->z - size, position->z + size};
  OBJECT_PACKAGE* packages[kMaxPackages];
  DWORD packageCount = GetCollisionObjectList(pGroundBSP, packages, &box, kMaxPackages);
  if (packageCount == 0) return 1;

  __3DCOORD point = *position, normal = *direction, u;
  // With a face leaf, the centre moves along the direction onto the plane of that face. The face
  // normal is negated so that it points the way of the projection, like the direction that stands
  // in for it otherwise.
  if (leaf && leaf->leafKind == BSP_LEAF_FACE && leaf->face) {
    GetLinePlaneIntersection(position, direction, leaf->face, &point);
    normal = {-leaf->face->nx, -leaf->face->ny, -leaf->face->nz};
  }
  MakeProjectUVector(direction, &u);

  // Static storage keeps 1024 records off the stack, but all calls share the buffer, so AddSpot()
  // must not run in two threads at once.
  static _AABB_COLLISION faces[kMaxFaces];
  for (DWORD p = 0; p < packageCount; ++p) {
    OBJECT* object = packages[p]->objects;
    // Scenery not seen in the previous frame takes no decals.
    if (!object || !object->bsp || object->lastDrawnTick < dwV3DPreviousFrameTick) continue;
    DWORD faceCount = GetCollisionList(faces, object->bsp, &box, nullptr, kMaxFaces);
    for (DWORD f = 0; f < faceCount; ++f) {
      if (IsEmpty()) return 1;
      SPOT* spot = Pop();
      // Stays 0 for another spot type, a face without a node or a failed lock; the spot then goes
      // straight back to the ring.
      DWORD made = 0;
      V3DVERTEX_ARRAY* vertices = &spot->object->polygons[0].vertices;
      if ((type == SPOT_BULLET || type == SPOT_EXPLOSION) && faces[f].node && faces[f].node->face) {
        // The count may still be a smaller one from the spot's last use, so it is raised to the
        // full 10 before writing and set to the real number afterwards.
        vertices->count = kSpotVertices;
        if (LockVertexArray(vertices)) {
          auto* out = static_cast<V3DVERTEX*>(VERTEX_ACCESS(vertices, 0));
          made = MakeProjectedShadow(1, &faces[f], out, 3, &point, &normal, &u, size);
          UnlockVertexArray(vertices);
        }
      }
      if (made == 0) {
        Push(spot);
        continue;
      }
      vertices->count = made;
      POLYGON& polygon = spot->object->polygons[0];
      // Only the pointer is stored, so the texture has to stay loaded for as long as the spot is
      // shown.
      if (polygon.material.layerCount > 0 && polygon.material.layers) polygon.material.layers[0].texture = texture;
      polygon.material.srcBlend = srcBlend;
      polygon.material.dstBlend = dstBlend;
      ObjectAppear(spot->object);
      spot->fader->SetTimes(hold, fade);
      // Hold 250 and fade 60 give 320: the spot is still drawn at a gap of 320 frames and given
      // back at 321.
      spot->life = hold + 10 + fade;
      spot->start = dwV3DCurrentFrameTick;
      spot->package = packages[p];
      m_Active.AddTail(spot);
    }
  }
  return 1;
}

unsigned long CGroundSpot::AddSpot(__3DCOORD* position, const __3DCOORD* direction, float size, ANIMATE* animation,
                                   unsigned long hold, unsigned long fade, SPOT_TYPE type, _AABB_BSP* leaf) {
  if (!animation || animation->frameCount == 0 || !animation->frames) return 0;
  const __2DTEXTURE& first = animation->frames[0].tex;
  return AddSpot(position, direction, size, first.texture, hold, fade, type, leaf, first.srcBlend, first.dstBlend);
}

DWORD CGroundSpot::Handler() {
  if (lpD3Ddevice7) {
    // Clamping keeps the picture from repeating across the face, and the depth bias lifts the
    // decal off the surface it shares a plane with. Without depth writes, decals do not hide what
    // is drawn later.
    lpD3Ddevice7->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ZBIAS, 8);
  }
  D3DMATRIX identity;
  InitializeMatrix(&identity);
  // The identity matrix means that the vertices AddSpot() fills in must already be in world
  // coordinates.
  SetWorldMatrix(&identity);
  m_Active.Begin();
  while (auto* node = m_Active.NextNode()) {
    SPOT* spot = node->value;
    if (static_cast<DWORD>(GetFrameGap(spot->start, dwV3DCurrentFrameTick)) > spot->life) {
      m_Active.RemoveNode(node);
      Push(spot);
    } else if (bBulletMark) {
      // Spots go on ageing while bBulletMark is off; just the drawing stops.
      DrawObject(spot->object, 0, 0);
    }
  }
  // These are fixed values, not the saved earlier ones, so later drawing starts from them whatever
  // was set before.
  if (lpD3Ddevice7) {
    lpD3Ddevice7->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ZBIAS, 0);
  }
  return 1;
}

DWORD CGroundSpot::DeleteAllSpot() {
  m_Active.Begin();
  while (auto* node = m_Active.NextNode()) {
    SPOT* spot = node->value;
    m_Active.RemoveNode(node);
    Push(spot);
  }
  return 1;
}

void CreateGroundSpot(int count) {
  delete pGroundSpot;
  pGroundSpot = new CGroundSpot(count);
}

void DeleteGroundSpot() {
  delete pGroundSpot;
  // Cleared so that a repeated call, or the delete in CreateGroundSpot(), meets null and does
  // nothing.
  pGroundSpot = nullptr;
}
