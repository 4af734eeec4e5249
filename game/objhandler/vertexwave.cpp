/*
 * Swings the vertices of one array around their loaded places on a sine. The constructor picks the
 * array and records rest places and random phases, and Initialize reads speed and amplitudes from
 * the block. Handler then rebuilds the positions from those records and the frames counted since
 * m_dwTick.
 */
#include "game/objhandler/vertexwave.h"

#include "Engine/math/angle.h"
#include "Engine/object/object.h"
#include "Engine/object/vertexarray.h"
#include "Engine/timing/frameclock.h"
#include "game/objhandler/handlerutil.h"
#include "game/objhandler/initblock.h"
#include "game/objhandler/types.h"
#include "platform/system/crand.h"

COH_VertexWave::COH_VertexWave(OBJECT* object)
    : CObjectHandler(object, OHT_VERTEX_WAVE, 0), m_dwTick(dwV3DCurrentFrameTick) {
  if (!object) return;
  if (object->vertexArrayCount > 0 && object->vertexArrays)
    m_pArray = &object->vertexArrays[0];
  else if (object->polygonCount > 0 && object->polygons)
    m_pArray = &object->polygons[0].vertices;
  if (!m_pArray || !LockVertexArray(m_pArray)) {
    m_pArray = nullptr;
    return;
  }
  // Both vectors grow together, so vertex i owns phases 3i to 3i + 2 even if the loop stops early.
  for (DWORD i = 0; i < m_pArray->count; ++i) {
    const auto* v = static_cast<const float*>(VERTEX_ACCESS(m_pArray, static_cast<int>(i)));
    if (!v) break;
    m_Rest.push_back({v[0], v[1], v[2]});
    for (int k = 0; k < 3; ++k) m_Phase.push_back(plat::Rand() % V3D_ANGLE_TURN);
  }
  UnlockVertexArray(m_pArray);
}

int COH_VertexWave::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  if (!b.Int(0, &m_nSpeed) || !b.Float(4, &m_Amplitude.x) || !b.Float(8, &m_Amplitude.y) ||
      !b.Float(12, &m_Amplitude.z))
    return 0;
  return 1;
}

DWORD COH_VertexWave::Handler() {
  if (!m_pArray || !sin_ptr || m_Rest.empty() || !LockVertexArray(m_pArray)) return 1;
  long long base = static_cast<long long>(objh::FramesSince(m_dwTick)) * m_nSpeed;
  const float amplitude[3] = {m_Amplitude.x, m_Amplitude.y, m_Amplitude.z};
  for (std::size_t i = 0; i < m_Rest.size(); ++i) {
    auto* v = static_cast<float*>(VERTEX_ACCESS(m_pArray, static_cast<int>(i)));
    if (!v) break;
    const float rest[3] = {m_Rest[i].x, m_Rest[i].y, m_Rest[i].z};
    for (int k = 0; k < 3; ++k) {
      // The remainder keeps the sign of a negative sum. With 2880 units in a turn, -2900 gives
      // -20, and adding a turn gives 2860, a usable index into sin_ptr.
      long long a = (base + m_Phase[3 * i + static_cast<std::size_t>(k)]) % V3D_ANGLE_TURN;
      if (a < 0) a += V3D_ANGLE_TURN;
      // Starting from the rest place, not the current one, keeps the swing from drifting.
      v[k] = rest[k] + amplitude[k] * sin_ptr[a];
    }
  }
  UnlockVertexArray(m_pArray);
  return 1;
}
