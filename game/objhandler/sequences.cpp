/*
 * Turns elapsed frames into matrices. SEQUENCE_PHASE::Read precomputes the powers of a block's
 * matrix, and most handlers look one up by the frames since their stored tick, so a late call
 * lands on the right power instead of slowing the motion. The texture handlers write the result
 * into m_Matrix, which the attached polygons' layers already point at; the world-matrix handlers
 * set it on the device. The spin handler keeps no tick and multiplies the object's own matrix once
 * per call. In the three-phase handlers m_nState is 0 arriving, 1 looping, 2 leaving, 3 finished.
 */
#include "game/objhandler/sequences.h"

#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/render/renderstate.h"
#include "Engine/timing/frameclock.h"
#include "game/objhandler/handlerutil.h"
#include "game/objhandler/initblock.h"
#include "game/objhandler/types.h"

using objh::FramesSince;

namespace {

D3DMATRIX Identity() {
  D3DMATRIX m;
  InitializeMatrix(&m);
  return m;
}

// chosen times the object's world matrix, set on the device; kept in out.
void SetChosenWorld(OBJECT* object, const D3DMATRIX& chosen, D3DMATRIX* out) {
  if (object && object->matrix)
    MultiplyMatrix(&chosen, object->matrix, out);
  else
    *out = chosen;
  SetWorldMatrix(out);
}

// The loop phase's matrix f frames into the loop; identity for a loop of
// no frames.
D3DMATRIX LoopMatrix(const SEQUENCE_PHASE& loop, int f) {
  if (loop.count <= 0) return Identity();
  // The remainder of a negative f is negative, so it is lifted back into range. With a count of 4,
  // f = 5 gives k = 1 and M^2, and f = -1 gives k = 3 and M^4.
  int k = f % loop.count;
  if (k < 0) k += loop.count;
  return loop.Power(1 + k);
}

}  // namespace

bool SEQUENCE_PHASE::Read(const CInitBlock& block, int offset) {
  int n = 0;
  D3DMATRIX matrix;
  if (!block.Int(offset, &n) || !block.Matrix(offset + 4, &matrix)) return false;
  // Members are written only after both checks, so a failed read leaves the phase as it was. A
  // count of 0 is accepted and has no powers, so callers must test count before they call Power.
  if (n < 0 || n > OBJH_MAX_SEQUENCE_FRAMES) return false;
  count = n;
  m = matrix;
  powers = objh::MatrixPowers(m, n);
  return true;
}

// ---- COH_TextureMatrix -----------------------------------------------------

COH_TextureMatrix::COH_TextureMatrix(OBJECT* object, unsigned long type)
    : CObjectHandler(object, type, 0), m_Matrix(Identity()) {}

// Only a first layer that still points at this m_Matrix is cleared; one that was given another
// matrix since keeps it.
COH_TextureMatrix::~COH_TextureMatrix() {
  // The object's polygons outlive their handlers; leave no layer pointing
  // here.
  for (POLYGON* p : m_Polygons)
    if (p->material.layerCount > 0 && p->material.layers && p->material.layers[0].matrix == &m_Matrix)
      objh::SetLayerMatrix(p, nullptr);
}

// The layer holds the address of m_Matrix, so later writes to it show without attaching again. The
// polygon is remembered for the destructor.
void COH_TextureMatrix::Attach(POLYGON* polygon) {
  objh::SetLayerMatrix(polygon, &m_Matrix);
  m_Polygons.push_back(polygon);
}

// ---- COH_TextureAnimation --------------------------------------------------

COH_TextureAnimation::COH_TextureAnimation(OBJECT* object, unsigned long type)
    : COH_TextureMatrix(object, type), m_dwTick(dwV3DCurrentFrameTick) {
  // Type 17 derives from this class but passes its own type, so it skips this loop and attaches
  // its single polygon in Initialize, once the name is known.
  if (type == OHT_TEXTURE_ANIMATION && object)
    for (WORD i = 0; i < object->polygonCount; ++i) Attach(&object->polygons[i]);
}

int COH_TextureAnimation::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  if (!m_Loop.Read(b, 0)) return 0;
  m_dwTick = dwV3DCurrentFrameTick;
  return 1;
}

int COH_TextureAnimation::Appear() {
  m_dwTick = dwV3DCurrentFrameTick;
  return CObjectHandler::Appear();
}

DWORD COH_TextureAnimation::Handler() {
  // A loop without frames leaves m_Matrix untouched.
  if (m_Loop.count > 0) m_Matrix = LoopMatrix(m_Loop, FramesSince(m_dwTick));
  return 1;
}

COH_PolygonTextureAnimation::COH_PolygonTextureAnimation(OBJECT* object)
    : COH_TextureAnimation(object, OHT_POLYGON_TEXTURE_ANIMATION) {}

int COH_PolygonTextureAnimation::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  char name[DATA_TEXT_LINE_MAX];
  // The name follows the 4-byte count and the 64-byte matrix, hence offset 68.
  if (!m_Loop.Read(b, 0) || !b.Name(68, name)) return 0;
  m_dwTick = dwV3DCurrentFrameTick;
  POLYGON* p = objh::FindPolygonByTexture(m_pObject, name);
  if (!p) return 0;
  Attach(p);
  return 1;
}

// ---- COH_TextureSequence ---------------------------------------------------

COH_TextureSequence::COH_TextureSequence(OBJECT* object)
    : COH_TextureMatrix(object, OHT_TEXTURE_SEQUENCE), m_dwTick(dwV3DCurrentFrameTick) {
  if (object)
    for (WORD i = 0; i < object->polygonCount; ++i) Attach(&object->polygons[i]);
}

int COH_TextureSequence::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  // Each phase takes 68 bytes, so they start at 0, 68 and 136. A short block fails at its first
  // incomplete phase, after the earlier ones have been replaced.
  for (int i = 0; i < 3; ++i)
    if (!m_Phase[i].Read(b, 68 * i)) return 0;
  m_dwTick = dwV3DCurrentFrameTick;
  return 1;
}

int COH_TextureSequence::Appear() {
  m_nState = 0;
  m_dwTick = dwV3DCurrentFrameTick;
  m_nLoopStart = 0;
  return 0;
}

int COH_TextureSequence::Disappear() {
  m_nState = 2;
  m_dwTick = dwV3DCurrentFrameTick;
  return 0;
}

// With an arrive phase of 10 frames, f = 0 to 9 shows M1^1 to M1^10. At f = 10 the state changes
// and the same call goes on into the loop with M2^1, so no frame lacks a matrix.
DWORD COH_TextureSequence::Handler() {
  int f = FramesSince(m_dwTick);
  if (m_nState == 0) {
    if (f < m_Phase[0].count) {
      m_Matrix = m_Phase[0].Power(1 + f);
      return 1;
    }
    m_nState = 1;
    // The loop starts at the phase's count, not at f, so a call that comes late still finds the
    // loop in step.
    m_nLoopStart = m_Phase[0].count;
  }
  if (m_nState == 1) {
    m_Matrix = LoopMatrix(m_Phase[1], f - m_nLoopStart);
  } else if (m_nState == 2) {
    // Once this phase runs out, m_Matrix keeps the last power written.
    if (f < m_Phase[2].count)
      m_Matrix = m_Phase[2].Power(1 + f);
    else
      m_nState = 3;
  }
  return 1;
}

// ---- COH_TransformSequence -------------------------------------------------

COH_TransformSequence::COH_TransformSequence(OBJECT* object)
    : CObjectHandler(object, OHT_TRANSFORM_SEQUENCE, 0),
      m_Current(Identity()),
      m_World(Identity()),
      m_dwTick(dwV3DCurrentFrameTick) {}

int COH_TransformSequence::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  for (int i = 0; i < 3; ++i)
    if (!m_Phase[i].Read(b, 68 * i)) return 0;
  m_dwTick = dwV3DCurrentFrameTick;
  return 1;
}

int COH_TransformSequence::Appear() {
  m_nState = 0;
  m_dwTick = dwV3DCurrentFrameTick;
  m_nLoopStart = 0;
  return 0;
}

int COH_TransformSequence::Disappear() {
  m_nState = 2;
  m_dwTick = dwV3DCurrentFrameTick;
  return 0;
}

DWORD COH_TransformSequence::Handler() {
  int f = FramesSince(m_dwTick);
  if (m_nState == 0) {
    if (f < m_Phase[0].count) {
      // Counts down to M1^1: the object settles into its place.
      m_Current = m_Phase[0].Power(m_Phase[0].count - f);
    } else {
      m_nState = 1;
      m_nLoopStart = m_Phase[0].count;
    }
  }
  if (m_nState == 1) {
    m_Current = LoopMatrix(m_Phase[1], f - m_nLoopStart);
  } else if (m_nState == 2) {
    // The finishing call and those after it answer 0 and set no world matrix.
    if (f >= m_Phase[2].count) {
      m_nState = 3;
      return 0;
    }
    D3DMATRIX next;
    // Leaving builds on the matrix chosen last, so the object departs from the pose it had when
    // Disappear was called. One step is multiplied in per call, while the tick decides when the
    // phase ends.
    MultiplyMatrix(&m_Current, &m_Phase[2].m, &next);
    m_Current = next;
  } else if (m_nState == 3) {
    return 0;
  }
  SetChosenWorld(m_pObject, m_Current, &m_World);
  return 1;
}

// ---- COH_MatrixLoop --------------------------------------------------------

COH_MatrixLoop::COH_MatrixLoop(OBJECT* object)
    : CObjectHandler(object, OHT_MATRIX_LOOP, 0), m_World(Identity()), m_dwTick(dwV3DCurrentFrameTick) {}

int COH_MatrixLoop::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  if (!m_Loop.Read(b, 0)) return 0;
  m_dwTick = dwV3DCurrentFrameTick;
  // If the object disappears before its first loop frame, Handler writes m_World back; starting
  // from the object's own matrix makes that harmless.
  if (m_pObject && m_pObject->matrix) m_World = *m_pObject->matrix;
  return 1;
}

int COH_MatrixLoop::Appear() {
  m_dwTick = dwV3DCurrentFrameTick;
  return CObjectHandler::Appear();
}

int COH_MatrixLoop::Disappear() {
  // This only marks the end; the next Handler call stores the final matrix in the object.
  m_nState = 2;
  return 0;
}

DWORD COH_MatrixLoop::Handler() {
  if (m_nState == 2) {
    // The object stays where the loop left it.
    if (m_pObject && m_pObject->matrix) *m_pObject->matrix = m_World;
    m_nState = 3;
    return 0;
  }
  if (m_nState == 3) return 0;
  // The object's matrix is only read here, so each frame starts from the same base and the loop
  // does not accumulate.
  SetChosenWorld(m_pObject, LoopMatrix(m_Loop, FramesSince(m_dwTick)), &m_World);
  return 1;
}

// ---- COH_Spin --------------------------------------------------------------

COH_Spin::COH_Spin(OBJECT* object) : CObjectHandler(object, OHT_SPIN, 0), m_Step(Identity()) {}

int COH_Spin::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  return b.Matrix(4, &m_Step) ? 1 : 0;
}

int COH_Spin::Disappear() {
  m_nState = 2;
  return 0;
}

DWORD COH_Spin::Handler() {
  if (m_nState == 3) return 0;
  if (m_pObject && m_pObject->matrix) {
    D3DMATRIX next;
    // The product goes into a separate matrix because the object's matrix is one of its factors.
    MultiplyMatrix(&m_Step, m_pObject->matrix, &next);
    *m_pObject->matrix = next;
    SetWorldMatrix(m_pObject->matrix);
  }
  // The first call after Disappear still turns the object once more before it answers 0.
  if (m_nState == 2) {
    m_nState = 3;
    return 0;
  }
  return 1;
}
