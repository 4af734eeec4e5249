// Object handlers that leave something behind a moving object: the particle
// trail of a nozzle (type 2), the ribbon behind a blade's edge (type 7) and
// particle streams from named dummies (type 22).
#pragma once
#include <vector>

#include "Engine/handler/eventhandler.h"
#include "Engine/math/matrix.h"
#include "Engine/object/object.h"
#include "Engine/particle/particle.h"

struct POINT_DUMMY;

// Type 2: particles along the way of the point dummy "nozzle". Block:
// +0 2D animation, +4 spacing, +8 spread, +12 speed. Without a "nozzle"
// dummy the handler emits nothing and only lets the object be drawn.
class COH_NozzleTrail : public CObjectHandler {
 public:
  explicit COH_NozzleTrail(OBJECT* object);
  ~COH_NozzleTrail() override;
  DWORD Handler() override;
  using CEventHandler::Initialize;
  int Initialize(void* data) override;
  int Appear() override;
  int Disappear() override;
  // Particles alive in the trail.
  int CountParticles() const;

  int m_nAnimation = 0;
  float m_fSpacing = 0, m_fSpread = 0, m_fSpeed = 0;
  POINT_DUMMY* m_pNozzle = nullptr;
  _PARTICLE* m_pParticles = nullptr;
  __3DCOORD m_Last{};
  bool m_bEmitted = false;  // an emission point exists
  WORD m_wPolygonCount;     // the object's own count, restored on Appear

 private:
  void Emit(const __3DCOORD& at);
};

// Type 7: a ribbon between two point dummies (a blade's edge) over the last
// n frames. Block: +0 2D animation, +4 segments n, +8 first dummy name,
// then the second. Without both dummies Initialize answers 0 and the
// handler draws no ribbon.
class COH_BladeTail : public CObjectHandler {
 public:
  explicit COH_BladeTail(OBJECT* object);
  ~COH_BladeTail() override;
  DWORD Handler() override;
  using CEventHandler::Initialize;
  int Initialize(void* data) override;
  int Appear() override;
  int Disappear() override;

  // Ribbon length limits: a pair per segment end, 2n vertices.
  static constexpr int kMinSegments = 2;
  static constexpr int kMaxSegments = 1024;

  int m_nSegments = 0;
  POINT_DUMMY* m_pEdge[2] = {};
  OBJECT m_Ribbon{};  // "blade tail": one polygon, a strip of 2n vertices
  bool m_bRibbon = false;
  std::vector<__3DCOORD> m_Pairs;  // 2n points, pair k at 2k and 2k + 1
  DWORD m_dwTick;
  int m_nLeaving = 0;  // frames since Disappear
  D3DMATRIX m_Identity;

 private:
  void CurrentEdge(__3DCOORD* a, __3DCOORD* b) const;
  void WriteVertices();
};

// Type 22: a particle stream from every dummy with the block's name. Block:
// +0 2D animation, +4 direction x, y, z, +16 spread, +20 speed,
// +24 particles per frame, +28 dummy name.
class COH_DummyParticles : public CObjectHandler {
 public:
  explicit COH_DummyParticles(OBJECT* object);
  ~COH_DummyParticles() override;
  DWORD Handler() override;
  using CEventHandler::Initialize;
  int Initialize(void* data) override;

  // Particles one dummy may add in a frame.
  static constexpr int kMaxPerFrame = PARTICLE_DRAW_LIMIT;

  int m_nAnimation = 0;
  __3DCOORD m_Direction{};
  float m_fSpread = 0, m_fSpeed = 0;
  int m_nPerFrame = 0;
  std::vector<POINT_DUMMY*> m_Dummies;
  std::vector<_PARTICLE*> m_Lists;  // one per dummy
};
