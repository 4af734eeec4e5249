// Moving an axis-aligned box through a BSP along a motion vector: the leaves
// the move can touch are gathered once, the box is swept against them, stops
// at the first contact and slides or stops by its kind, may step up onto a
// low obstacle, lets ground objects react through their handlers, and
// reports the contact normal and whether it stands on ground.
//
// Every record's candidate list and leaf array point into the same static
// tables: one move at a time, main thread only.
#pragma once
#include "Engine/collision/collision.h"
#include "Engine/container/ring.h"

// Mode bits.
constexpr DWORD SCP_MODE_STEP_UP = 0x1;
constexpr DWORD SCP_MODE_LISTS_FILLED = 0x2;
// Input and output flag bits.
constexpr DWORD SCP_IO_RESPONSE = 0x2;
constexpr DWORD SCP_IO_POINTER = 0x100;
// Result flag: standing on ground, or restored from the history.
constexpr DWORD SCP_RESULT_GROUND = 0x1000000;
// Size of the static candidate and leaf tables.
constexpr int SCP_TABLE_SIZE = 1000;
constexpr int SCP_HISTORY = 128;
// Longer motions are cut to this length (their squared length would
// overflow); a motion that is not a number is no motion.
constexpr float SCP_MAX_MOTION = 1.0e6f;

struct SCollisionParam {
  SCollisionParam();
  ~SCollisionParam();
  SCollisionParam(const SCollisionParam&) = delete;
  SCollisionParam& operator=(const SCollisionParam&) = delete;

  DWORD mode;        // bit 0 allows stepping up; bit 1: lists already filled
  DWORD kind;        // 0, 3 stop; 1 slides unless on ground; 2 slides
  DWORD inputFlags;  // bit 1 runs the response; bit 8 takes the box from pBox
  _BOUNDBOX box;
  _BOUNDBOX* pBox;
  DWORD outputFlags;  // bit 8 writes the result to pResult
  _BOUNDBOX result;
  _BOUNDBOX* pResult;
  CRing<_BOUNDBOX>* history;  // free positions the caller records
  CRing<__3DCOORD>* history2;  // kept for the caller
  DWORD reserved;
  __3DCOORD velocity;
  __3DCOORD normal;  // contact normal; (0, 1, 0) when nothing was hit
  float stepHeight;
  void* user;  // handed to the object handlers' Collide (the moving character)
  _AABB_BSP* root;
  _AABB_BSP* skip;
  DWORD* resultFlags;  // receives SCP_RESULT_GROUND
  DWORD mask;
  int candidateCount;
  int leafCount;
  int hitCount;
  _AABB_COLLISION* candidates;
  _AABB_BSP** leaves;
  _AABB_BSP* current;
  _AABB_BSP* hitLeaf;
  int hitIndex;
};

// 0 when the input or output flags have neither bit 0 nor bit 1 or the kind
// is above 3. Otherwise gathers the candidates (unless mode bit 1) and, with
// input bit 1, runs the response and returns 1; without it returns 0.
int DetectCollision(SCollisionParam* cp);
// Fills the candidate list and leaf array from a box covering the whole
// motion; both counts 0 without a root.
void FindPotentialColliders(SCollisionParam* cp);

// The camera's record.
extern SCollisionParam CameraCP;
