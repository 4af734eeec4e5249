// Object handler type 14: the vertices of the object's first vertex array
// swing around their loaded places on a sine, each axis with its own phase.
#pragma once
#include <vector>

#include "Engine/handler/eventhandler.h"
#include "Engine/math/vector.h"

struct V3DVERTEX_ARRAY;

// Block: +0 speed (engine angle units per frame), +4 amplitude x, y, z.
class COH_VertexWave : public CObjectHandler {
 public:
  explicit COH_VertexWave(OBJECT* object);
  DWORD Handler() override;
  using CEventHandler::Initialize;
  int Initialize(void* data) override;

  int m_nSpeed = 0;
  __3DCOORD m_Amplitude{};
  V3DVERTEX_ARRAY* m_pArray = nullptr;
  std::vector<__3DCOORD> m_Rest;  // each vertex as loaded
  std::vector<int> m_Phase;       // three per vertex, 0 to 2879
  DWORD m_dwTick;
};
