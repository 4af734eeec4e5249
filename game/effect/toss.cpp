#include "game/effect/toss.h"

#include <cmath>

#include "Engine/collision/aabbbsp.h"
#include "Engine/collision/collision.h"
#include "Engine/math/matrixops.h"
#include "game/world/worldglobals.h"

namespace {

// Box-face normals in the order the faces are tested.
constexpr __3DCOORD kBoxFaceNormals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
// Reach of the line cast; t is measured in units of the velocity.
constexpr float kTossCastLength = 999999.0f;
// Leaves the path can hit: the solid ones.
constexpr DWORD kTossMask = 4;

}  // namespace

int CToss::Initialize(const __3DCOORD* position, const __3DCOORD* velocity, const __3DCOORD* acceleration,
                      float bounce, _AABB_BSP* skip) {
  m_Position = *position;
  m_Velocity = *velocity;
  m_Acceleration = *acceleration;
  m_fBounce = bounce;
  m_pSkip = skip;
  m_LastNormal = {0, 0, 0};
  return 1;
}

void CToss::TakeNormal(const _AABB_BSP* leaf) {
  if (leaf->leafKind == BSP_LEAF_BOX) {
    // A moving leaf keeps its box relative to its owner's translation.
    __3DCOORD p = m_Position;
    if (leaf->world) p = {p.x - leaf->world->_41, p.y - leaf->world->_42, p.z - leaf->world->_43};
    const _BOUNDBOX& b = leaf->box;
    const float distance[6] = {std::fabs(p.x - b.minx), std::fabs(p.x - b.maxx), std::fabs(p.y - b.miny),
                               std::fabs(p.y - b.maxy), std::fabs(p.z - b.minz), std::fabs(p.z - b.maxz)};
    // The first face strictly nearer than every earlier one wins, so a
    // corner takes the earliest of its faces.
    int best = 0;
    for (int i = 1; i < 6; ++i)
      if (distance[i] < distance[best]) best = i;
    m_LastNormal = kBoxFaceNormals[best];
  } else if (leaf->leafKind == BSP_LEAF_FACE && leaf->face) {
    m_LastNormal = {leaf->face->nx, leaf->face->ny, leaf->face->nz};
  }
}

_AABB_BSP* CToss::Handler() {
  float t = kTossCastLength;
  _AABB_BSP* leaf = GetCollideLineAABBBSP(pGroundBSP, &m_Position, &m_Velocity, kTossCastLength, &t, m_pSkip, kTossMask);
  if (!leaf || leaf == m_pSkip || t > 1.0f) {
    m_Position = {m_Position.x + m_Velocity.x, m_Position.y + m_Velocity.y, m_Position.z + m_Velocity.z};
    m_Velocity = {m_Velocity.x + m_Acceleration.x, m_Velocity.y + m_Acceleration.y,
                  m_Velocity.z + m_Acceleration.z};
    return nullptr;
  }
  m_Position = {m_Position.x + t * m_Velocity.x, m_Position.y + t * m_Velocity.y, m_Position.z + t * m_Velocity.z};
  TakeNormal(leaf);
  float speed = std::sqrt(m_Velocity.x * m_Velocity.x + m_Velocity.y * m_Velocity.y + m_Velocity.z * m_Velocity.z);
  if (speed == 0.0f) {
    // Nothing to mirror: a resting path stays at rest.
    m_Velocity = {0, 0, 0};
    return leaf;
  }
  // The rotation that turns the incoming direction (reversed) into the
  // normal turns the normal into the outgoing direction.
  const __3DCOORD back = {-m_Velocity.x / speed, -m_Velocity.y / speed, -m_Velocity.z / speed};
  D3DMATRIX turn;
  InitializeMatrix(&turn);
  MakeRotationMatrixAsVector(&back, &m_LastNormal, &turn);
  __3DCOORD out;
  VectorTransform(&m_LastNormal, &turn, &out);
  const float k = speed * m_fBounce;
  m_Velocity = {out.x * k, out.y * k, out.z * k};
  return leaf;
}

void MakeGlobalTossList(int count) {
  for (int i = 0; i < count; ++i) {
    auto* toss = new CToss();
    if (!GlobalTossList.Push(toss)) {
      delete toss;
      break;
    }
  }
}

void ReleaseGlobalTossList() {
  CToss* toss = nullptr;
  while (GlobalTossList.Pop(&toss)) delete toss;
}

int GetGlobalTossCount() { return GlobalTossList.GetCount(); }
