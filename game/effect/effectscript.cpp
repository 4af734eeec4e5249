// The pooled-effect scripts: a group of effect objects borrowed from a pool,
// shown at a point or a matrix, drawn while any of them is visible, and
// given back at the end.
#include "Engine/cache/objectresource.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/effectpools.h"
#include "game/effect/eventscript.h"

CES_Effect::CES_Effect(CObjectList* pool, __3DCOORD pos, DWORD frames)
    : m_pPool(pool), m_dwFrames(frames), m_dwStartTick(dwV3DCurrentFrameTick) {
  // Without a free group the effect borrows nothing, and its first step finds nothing visible and
  // ends it.
  if (!pool || pool->GetAvailableCount() == 0) return;
  m_pGroup = pool->GetObjectA(&m_dwCount);
  // Keeps the loops over the group from indexing a null pointer.
  if (!m_pGroup) m_dwCount = 0;
  for (unsigned long i = 0; i < m_dwCount; ++i) {
    OBJECT_PACKAGE& p = m_pGroup[i];
    p.world._41 = pos.x;
    p.world._42 = pos.y;
    p.world._43 = pos.z;
    if (p.objects) ObjectAppear(p.objects);
  }
}

CES_Effect::~CES_Effect() {
  // The pool is used here, so it must outlive every effect that borrowed from it.
  if (m_pGroup) m_pPool->ReturnObject(m_pGroup, m_dwCount);
}

DWORD CES_Effect::Step() {
  // A frame count of 0 sets no time limit. With 10, the objects are told to disappear once the gap
  // reaches 10, and clearing m_nState keeps that from being repeated. The effect still goes on
  // until every object carries the hidden flag.
  if (m_nState != 0 && m_dwFrames != 0 && GetFrameGap(m_dwStartTick, dwV3DCurrentFrameTick) >= int(m_dwFrames)) {
    for (unsigned long i = 0; i < m_dwCount; ++i)
      if (m_pGroup[i].objects) ObjectDisappear(m_pGroup[i].objects);
    m_nState = 0;
  }
  int visible = 0;
  for (unsigned long i = 0; i < m_dwCount; ++i) {
    OBJECT_PACKAGE& p = m_pGroup[i];
    if (!p.objects || (p.objects->state & OBJ_STATE_HIDDEN)) continue;
    ++visible;
    NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(&p),
                      reinterpret_cast<std::uintptr_t>(&p.world), 0, 0, 0);
  }
  return visible > 0 ? 2 : 0;
}

// The matrix is read at once and must not be null. The base class sets only the position; the loop
// then writes the full matrix, unless a followed matrix is given, in which case Step computes it.
CES_MatrixEffect::CES_MatrixEffect(CObjectList* pool, const D3DMATRIX* matrix, DWORD frames,
                                   const D3DMATRIX* followed)
    : CES_Effect(pool, __3DCOORD{matrix->_41, matrix->_42, matrix->_43}, frames),
      m_Local(*matrix),
      m_pFollowed(followed) {
  if (followed) return;
  for (unsigned long i = 0; i < m_dwCount; ++i) m_pGroup[i].world = *matrix;
}

DWORD CES_MatrixEffect::Step() {
  // Recomputed before each draw, so the effect keeps its offset from the moving matrix, which must
  // stay valid as long as the effect lives.
  if (m_pFollowed)
    for (unsigned long i = 0; i < m_dwCount; ++i) MultiplyMatrix(&m_Local, m_pFollowed, &m_pGroup[i].world);
  return CES_Effect::Step();
}

CES_BigBoom::CES_BigBoom(const __3DCOORD* pos, DWORD frames) : CES_Effect(pBigBoomList, pos, frames) {}
