// Object handlers that animate a matrix from precomputed powers of the
// block's matrices: texture transforms (types 3, 11, 17) and the object's
// world matrix (types 6, 18, 25).
#pragma once
#include <vector>

#include "Engine/handler/eventhandler.h"
#include "Engine/math/matrix.h"

struct POLYGON;

// One phase of a sequence: a frame count and the powers M^1 ... M^count.
struct SEQUENCE_PHASE {
  int count = 0;
  D3DMATRIX m{};
  std::vector<D3DMATRIX> powers;
  // Reads the count at offset and the matrix after it; false when the block
  // is short or the count is negative or too long.
  bool Read(const class CInitBlock& block, int offset);
  // M^k for k from 1 to count.
  const D3DMATRIX& Power(int k) const { return powers[static_cast<std::size_t>(k - 1)]; }
};

// Base of the texture-transform handlers: the polygons' first layers point
// at m_Matrix while the handler lives.
class COH_TextureMatrix : public CObjectHandler {
 public:
  COH_TextureMatrix(OBJECT* object, unsigned long type);
  ~COH_TextureMatrix() override;
  D3DMATRIX m_Matrix;

 protected:
  void Attach(POLYGON* polygon);
  std::vector<POLYGON*> m_Polygons;
};

// Type 3: every polygon's texture transform loops through M^1 ... M^n.
// Block: +0 n, +4 M.
class COH_TextureAnimation : public COH_TextureMatrix {
 public:
  explicit COH_TextureAnimation(OBJECT* object, unsigned long type = 3);
  DWORD Handler() override;
  using CEventHandler::Initialize;
  int Initialize(void* data) override;
  int Appear() override;

  SEQUENCE_PHASE m_Loop;
  DWORD m_dwTick;
};

// Type 17: as type 3 for the one polygon whose first texture has the name.
// Block: +0 n, +4 M, +68 texture name.
class COH_PolygonTextureAnimation : public COH_TextureAnimation {
 public:
  explicit COH_PolygonTextureAnimation(OBJECT* object);
  using CEventHandler::Initialize;
  int Initialize(void* data) override;
};

// Type 11: texture transform in three phases (arrive, loop, leave).
// Block: +0 c1, +4 M1, +68 c2, +72 M2, +136 c3, +140 M3.
class COH_TextureSequence : public COH_TextureMatrix {
 public:
  explicit COH_TextureSequence(OBJECT* object);
  DWORD Handler() override;
  using CEventHandler::Initialize;
  int Initialize(void* data) override;
  int Appear() override;
  int Disappear() override;

  SEQUENCE_PHASE m_Phase[3];
  DWORD m_dwTick;
  int m_nLoopStart = 0;  // frames from the tick at which the loop began
};

// Type 6: world-matrix animation in three phases; the chosen matrix times
// the object's world matrix is set as the world matrix. Same block as 11.
class COH_TransformSequence : public CObjectHandler {
 public:
  explicit COH_TransformSequence(OBJECT* object);
  DWORD Handler() override;
  using CEventHandler::Initialize;
  int Initialize(void* data) override;
  int Appear() override;
  int Disappear() override;

  SEQUENCE_PHASE m_Phase[3];
  D3DMATRIX m_Current;  // the matrix chosen last
  D3DMATRIX m_World;    // what was set as the world matrix last
  DWORD m_dwTick;
  int m_nLoopStart = 0;
};

// Type 18: while shown the world matrix is M^(1 + f mod n) times the
// object's; at Disappear the last one is kept in the object. Block: +0 n,
// +4 M.
class COH_MatrixLoop : public CObjectHandler {
 public:
  explicit COH_MatrixLoop(OBJECT* object);
  DWORD Handler() override;
  using CEventHandler::Initialize;
  int Initialize(void* data) override;
  int Appear() override;
  int Disappear() override;

  SEQUENCE_PHASE m_Loop;
  D3DMATRIX m_World;
  DWORD m_dwTick;
};

// Type 25: every frame the object's world matrix becomes M times itself.
// Block: +4 M.
class COH_Spin : public CObjectHandler {
 public:
  explicit COH_Spin(OBJECT* object);
  DWORD Handler() override;
  using CEventHandler::Initialize;
  int Initialize(void* data) override;
  int Disappear() override;

  D3DMATRIX m_Step;
};
