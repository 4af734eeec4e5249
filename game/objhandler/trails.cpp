/*
 * Draws what objects leave behind them: particles along a nozzle's path, a ribbon swept by a
 * blade's edge, and particle streams from named dummies. Initialize looks the dummies up by name,
 * and Handler turns them into world positions on each call, then adds to and draws the trail. The
 * nozzle and blade handlers also remember earlier positions and fill the gap to the new one by
 * straight interpolation, so fast motion leaves no holes. Particle lists belong to their handler
 * and are deleted with it; the ribbon's texture is borrowed from an animation.
 */
#include "game/objhandler/trails.h"

#include <algorithm>
#include <cmath>

#include "Engine/anim2d/anim2d.h"
#include "Engine/material/material.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/objectdraw.h"
#include "Engine/object/vertexarray.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pointdummy.h"
#include "platform/graphics/d3dconst.h"
#include "game/objhandler/handlerutil.h"
#include "game/objhandler/initblock.h"
#include "game/objhandler/types.h"

using objh::FramesSince;

// ---- COH_NozzleTrail -------------------------------------------------------

COH_NozzleTrail::COH_NozzleTrail(OBJECT* object)
    : CObjectHandler(object, OHT_NOZZLE_TRAIL, 0), m_wPolygonCount(object ? object->polygonCount : 0) {
  m_pNozzle = objh::FindDummy(object, "nozzle");
}

COH_NozzleTrail::~COH_NozzleTrail() {
  // The object releases its polygons by its count.
  if (m_pObject) m_pObject->polygonCount = m_wPolygonCount;
  DeleteParticleTail(&m_pParticles);
}

int COH_NozzleTrail::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  if (!b.Int(0, &m_nAnimation) || !b.Float(4, &m_fSpacing) || !b.Float(8, &m_fSpread) || !b.Float(12, &m_fSpeed))
    return 0;
  // The dummies are complete by now whatever order the object was built in.
  m_pNozzle = objh::FindDummy(m_pObject, "nozzle");
  return 1;
}

int COH_NozzleTrail::Appear() {
  if (m_pObject) m_pObject->polygonCount = m_wPolygonCount;
  // With a matrix, the trail starts at the object's own translation and the first Emit fills the
  // way from there to the nozzle. Without one, the first Emit places a single particle at the
  // nozzle.
  m_bEmitted = false;
  if (m_pObject && m_pObject->matrix) {
    m_Last = {m_pObject->matrix->_41, m_pObject->matrix->_42, m_pObject->matrix->_43};
    m_bEmitted = true;
  }
  m_nState = 1;
  return 0;
}

int COH_NozzleTrail::Disappear() {
  // With no polygons the body is gone from view, while Handler goes on showing the particles
  // already emitted.
  if (m_pObject) m_pObject->polygonCount = 0;
  m_nState = 2;
  return 0;
}

int COH_NozzleTrail::CountParticles() const {
  int n = 0;
  for (const _PARTICLE* p = m_pParticles; p; p = p->next) ++n;
  return n;
}

void COH_NozzleTrail::Emit(const __3DCOORD& at) {
  ANIMATE* anim = objh::AnimationByNumber(m_nAnimation);
  if (!anim) return;
  __3DCOORD zero{0, 0, 0};
  // A negative length would turn into a huge unsigned lifetime, so it is raised to 0 first.
  DWORD life = static_cast<DWORD>(std::max(anim->length, 0));
  int spread = static_cast<int>(m_fSpread);
  if (!m_bEmitted) {
    __3DCOORD p = at;
    AddParticleTail(&m_pParticles, &p, &zero, spread, m_fSpeed, life, 1, anim);
  } else if (m_fSpacing > 0.01f) {
    __3DCOORD d{at.x - m_Last.x, at.y - m_Last.y, at.z - m_Last.z};
    float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A jump across the map would ask for any number of particles; the
    // trail never draws more than its limit anyway.
    float wanted = distance / m_fSpacing;
    // The limit is tested on the float, so a value too large for an int never reaches the cast.
    int n = wanted >= PARTICLE_DRAW_LIMIT ? PARTICLE_DRAW_LIMIT : static_cast<int>(wanted);
    for (int i = 1; i <= n; ++i) {
      // The steps are stretched so that the last particle lands exactly on the new position. For a
      // way of 10 and a spacing of 3, n is 3 and the particles sit at 3.33, 6.67 and 10.
      float k = static_cast<float>(i) / static_cast<float>(n);
      __3DCOORD p{m_Last.x + d.x * k, m_Last.y + d.y * k, m_Last.z + d.z * k};
      AddParticleTail(&m_pParticles, &p, &zero, spread, m_fSpeed, life, 1, anim);
    }
    // m_Last stays put here, so short moves add up: with a spacing of 3 and steps of 1, every
    // third call emits one particle.
    if (n == 0) return;  // too short a way: wait until it is long enough
  }
  m_Last = at;
  m_bEmitted = true;
}

DWORD COH_NozzleTrail::Handler() {
  if (!m_pNozzle) return 1;
  __3DCOORD at = objh::DummyWorldPosition(m_pObject, m_pNozzle);
  if (m_nState == 1) Emit(at);
  ANIMATE* anim = objh::AnimationByNumber(m_nAnimation);
  if (anim) {
    __3DCOORD zero{0, 0, 0};
    // The count of new particles is 0 because Emit has already added them; this call only carries
    // on and draws the list.
    ShowParticleTail(&m_pParticles, &at, &zero, m_fSpread, m_fSpeed, static_cast<DWORD>(std::max(anim->length, 0)), 0,
                     anim);
  }
  // A trail that is leaving finishes only when its list is empty.
  if (m_nState == 2 && !m_pParticles) m_nState = 3;
  return 1;
}

// ---- COH_BladeTail ---------------------------------------------------------

COH_BladeTail::COH_BladeTail(OBJECT* object)
    : CObjectHandler(object, OHT_BLADE_TAIL, 0), m_dwTick(dwV3DCurrentFrameTick) {
  InitializeMatrix(&m_Identity);
  // The destructor deletes the ribbon's name even if Initialize never built a ribbon, so the
  // object has to start out empty.
  ClearObject(&m_Ribbon);
}

COH_BladeTail::~COH_BladeTail() {
  if (m_bRibbon) {
    // The texture is the animation's: the ribbon holds no use of it.
    m_Ribbon.polygons[0].material.layers[0].texture = nullptr;
    ReleaseObject(&m_Ribbon);
  }
  delete[] m_Ribbon.name;
}

int COH_BladeTail::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  int animation = 0, n = 0;
  char first[DATA_TEXT_LINE_MAX], second[DATA_TEXT_LINE_MAX];
  if (!b.Int(0, &animation) || !b.Int(4, &n)) return 0;
  // Name answers how many bytes it used, or 0 on failure, which places the second name right after
  // the first.
  int used = b.Name(8, first);
  if (!used || !b.Name(8 + used, second)) return 0;
  // The count sizes both the vertex array and the pair list, so it is checked before either is
  // built. A rejected count leaves an existing ribbon as it was.
  if (n < kMinSegments || n > kMaxSegments) return 0;
  m_pEdge[0] = objh::FindDummy(m_pObject, first);
  m_pEdge[1] = objh::FindDummy(m_pObject, second);
  if (!m_pEdge[0] || !m_pEdge[1]) {
    // Without its edge the blade keeps no ribbon.
    m_pEdge[0] = m_pEdge[1] = nullptr;
    return 0;
  }
  if (m_bRibbon) {
    m_Ribbon.polygons[0].material.layers[0].texture = nullptr;
    ReleaseObject(&m_Ribbon);
  }
  m_nSegments = n;
  // Each segment has two vertices, one per edge dummy. A destination factor of one adds the ribbon
  // to what is behind it, so it brightens the picture.
  InitSingleTextureObject(&m_Ribbon, V3DFMT_LVERTEX, static_cast<DWORD>(2 * n), D3DBLEND_SRCALPHA, D3DBLEND_ONE,
                          nullptr, nullptr);
  static const char kName[] = "blade tail";
  m_Ribbon.name = new char[sizeof kName];
  std::copy(kName, kName + sizeof kName, m_Ribbon.name);
  m_bRibbon = true;
  POLYGON& p = m_Ribbon.polygons[0];
  p.meshType = V3DMESH_STRIP;
  ANIMATE* anim = objh::AnimationByNumber(animation);
  if (anim && anim->frameCount > 0 && anim->frames) p.material.layers[0].texture = anim->frames[0].tex.texture;
  // Colours and texture coordinates are written once here; WriteVertices later changes positions
  // only. For n = 4, u runs 0, 0.25, 0.5, 0.95 from the head to the tail.
  if (LockVertexArray(&p.vertices)) {
    for (int k = 0; k < n; ++k) {
      float u = k == n - 1 ? 0.95f : static_cast<float>(k) / static_cast<float>(n);
      for (int s = 0; s < 2; ++s) {
        auto* v = static_cast<D3DLVERTEX*>(VERTEX_ACCESS(&p.vertices, 2 * k + s));
        v->color = 0xFFFFFFFF;
        v->specular = 0;
        v->tu = u;
        v->tv = s == 0 ? 0.98f : 0.0f;
      }
    }
    UnlockVertexArray(&p.vertices);
  }
  m_Pairs.assign(static_cast<std::size_t>(2 * n), __3DCOORD{0, 0, 0});
  // Needs m_bRibbon set and m_Pairs sized, and replaces the zero positions, so the ribbon does not
  // stretch from the world's origin.
  Appear();
  return 1;
}

void COH_BladeTail::CurrentEdge(__3DCOORD* a, __3DCOORD* b) const {
  *a = objh::DummyWorldPosition(m_pObject, m_pEdge[0]);
  *b = objh::DummyWorldPosition(m_pObject, m_pEdge[1]);
}

int COH_BladeTail::Appear() {
  m_nState = 1;
  m_dwTick = dwV3DCurrentFrameTick;
  if (!m_bRibbon) return 0;
  __3DCOORD a, b;
  CurrentEdge(&a, &b);
  // All pairs fold onto the present edge, so a blade shown again draws no streak from where it was
  // last seen.
  for (int k = 0; k < m_nSegments; ++k) {
    m_Pairs[static_cast<std::size_t>(2 * k)] = a;
    m_Pairs[static_cast<std::size_t>(2 * k + 1)] = b;
  }
  return 0;
}

int COH_BladeTail::Disappear() {
  m_nState = 2;
  m_nLeaving = 0;
  m_dwTick = dwV3DCurrentFrameTick;
  return 0;
}

void COH_BladeTail::WriteVertices() {
  V3DVERTEX_ARRAY* a = &m_Ribbon.polygons[0].vertices;
  if (!LockVertexArray(a)) return;
  // Pair k fills vertices 2k and 2k + 1, the order in which the strip joins one pair to the next.
  for (std::size_t i = 0; i < m_Pairs.size(); ++i) {
    auto* v = static_cast<D3DLVERTEX*>(VERTEX_ACCESS(a, static_cast<int>(i)));
    if (!v) break;
    v->x = m_Pairs[i].x, v->y = m_Pairs[i].y, v->z = m_Pairs[i].z;
  }
  UnlockVertexArray(a);
}

DWORD COH_BladeTail::Handler() {
  if (!m_bRibbon) return 1;
  if (m_nState == 3) return 0;
  const int n = m_nSegments;
  int passed = FramesSince(m_dwTick);
  // The tick moves on with each call, so passed counts the frames since the previous call, and
  // m_nLeaving has to sum them up.
  m_dwTick = dwV3DCurrentFrameTick;
  if (m_nState == 2) {
    m_nLeaving += passed;
    if (m_nLeaving >= n) {
      m_nState = 3;
      return 0;
    }
  }
  // At most n - 1, so that at least the old head survives as the far end of the interpolation
  // below. With n = 5 and 9 frames passed, moved is 4.
  int moved = std::min(passed, n - 1);
  if (moved > 0) {
    // Runs from the tail down because source and target share one array; going up would overwrite
    // pairs not yet copied. With n = 5 and moved = 2, pair 4 takes 2, 3 takes 1 and 2 takes 0.
    for (int k = n - 1; k >= moved; --k) {
      m_Pairs[static_cast<std::size_t>(2 * k)] = m_Pairs[static_cast<std::size_t>(2 * (k - moved))];
      m_Pairs[static_cast<std::size_t>(2 * k + 1)] = m_Pairs[static_cast<std::size_t>(2 * (k - moved) + 1)];
    }
    // While leaving no new edge comes in: the ribbon runs into its head.
    __3DCOORD a, b;
    if (m_nState == 2) {
      a = m_Pairs[static_cast<std::size_t>(2 * moved)];
      b = m_Pairs[static_cast<std::size_t>(2 * moved + 1)];
    } else {
      CurrentEdge(&a, &b);
    }
    // The former head now sits at index moved.
    const __3DCOORD& ha = m_Pairs[static_cast<std::size_t>(2 * moved)];
    const __3DCOORD& hb = m_Pairs[static_cast<std::size_t>(2 * moved + 1)];
    for (int j = 0; j < moved; ++j) {
      // Spreads the skipped frames evenly between the new edge and the old head. With moved = 2,
      // pair 0 is the new edge and pair 1 lies halfway.
      float t = static_cast<float>(j) / static_cast<float>(moved);
      m_Pairs[static_cast<std::size_t>(2 * j)] = {a.x + (ha.x - a.x) * t, a.y + (ha.y - a.y) * t, a.z + (ha.z - a.z) * t};
      m_Pairs[static_cast<std::size_t>(2 * j + 1)] = {b.x + (hb.x - b.x) * t, b.y + (hb.y - b.y) * t,
                                                      b.z + (hb.z - b.z) * t};
    }
  } else if (m_nState != 2) {
    // Nothing has shifted, as on a second call in the same frame, so only the head follows the
    // blade.
    __3DCOORD a, b;
    CurrentEdge(&a, &b);
    m_Pairs[0] = a;
    m_Pairs[1] = b;
  }
  WriteVertices();
  // The vertices are already in world space, hence the identity matrix. The queue receives
  // addresses, so both are members rather than locals.
  NewPrimitiveQueue(STACK_OBJECT, reinterpret_cast<std::uintptr_t>(&m_Ribbon),
                    reinterpret_cast<std::uintptr_t>(&m_Identity), 0, 0, 0);
  return 1;
}

// ---- COH_DummyParticles ----------------------------------------------------

COH_DummyParticles::COH_DummyParticles(OBJECT* object) : CObjectHandler(object, OHT_DUMMY_PARTICLES, 0) {}

COH_DummyParticles::~COH_DummyParticles() {
  for (_PARTICLE*& list : m_Lists) DeleteParticleTail(&list);
}

int COH_DummyParticles::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  char name[DATA_TEXT_LINE_MAX];
  if (!b.Int(0, &m_nAnimation) || !b.Float(4, &m_Direction.x) || !b.Float(8, &m_Direction.y) ||
      !b.Float(12, &m_Direction.z) || !b.Float(16, &m_fSpread) || !b.Float(20, &m_fSpeed) ||
      !b.Int(24, &m_nPerFrame) || !b.Name(28, name))
    return 0;
  // A negative count would become a huge unsigned one when Handler casts it.
  m_nPerFrame = std::clamp(m_nPerFrame, 0, kMaxPerFrame);
  // The old lists are deleted before assign overwrites their only pointers. Afterwards list i
  // belongs to dummy i.
  for (_PARTICLE*& list : m_Lists) DeleteParticleTail(&list);
  m_Dummies = objh::FindDummies(m_pObject, name);
  m_Lists.assign(m_Dummies.size(), nullptr);
  return 1;
}

DWORD COH_DummyParticles::Handler() {
  ANIMATE* anim = objh::AnimationByNumber(m_nAnimation);
  if (!anim) return 1;
  DWORD life = static_cast<DWORD>(std::max(anim->length, 0));
  for (std::size_t i = 0; i < m_Dummies.size(); ++i) {
    // Both are local copies, so the transforms below leave the dummy and m_Direction in object
    // space for the next frame.
    __3DCOORD point = m_Dummies[i]->position;
    __3DCOORD direction = m_Direction;
    if (m_pObject && m_pObject->matrix) {
      VectorTransform(&point, m_pObject->matrix, &point);
      // The direction is only rotated, since the object's translation must not bend it.
      VertexRotate(&direction, m_pObject->matrix, &direction);
    }
    ShowParticleTail(&m_Lists[i], &point, &direction, m_fSpread, m_fSpeed, life, static_cast<DWORD>(m_nPerFrame), anim);
  }
  return 1;
}
