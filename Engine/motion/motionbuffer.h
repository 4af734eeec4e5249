// One entry of a model's motion buffer: the local transform state of one
// object package, ordered by the package's unique id. The motion code fills
// it from motion tracks; SetMatrix(D3DMATRIX*, MOTION_BUFFER*) turns the
// angles and position into a local matrix.
#pragma once
#include <cstddef>

#include "Engine/math/matrix.h"
#include "Engine/math/vector.h"
#include "platform/system/types.h"

// Flag bits of MOTION_BUFFER::dwFlags read by the world-matrix walk.
constexpr DWORD MB_BUILD_LOCAL = 0x10;            // local matrix from the angles and position
constexpr DWORD MB_LOCAL_TIMES_PARENT = 0x10000;  // world = local x parent world
constexpr DWORD MB_PARENT_TIMES_LOCAL = 0x20000;  // world = parent world x local
constexpr DWORD MB_OWN_ORIENTATION = 0x40000;     // only the position follows the parent

struct MOTION_BUFFER {
  DWORD dwFlags;
  DWORD dwUID;  // the package's unique id
  DWORD dwUser[2];
  int nKeyIndex;  // -1 when no track drives the entry
  __3DCOORD Position;
  WORD wAngle[3];
  DWORD dwWork[6];
  float fAngleX;  // engine angle units; a negative angle means angle + 2880
  float fAngleY;
  float fAngleZ;
  D3DMATRIX LocalMatrix;  // used when MB_BUILD_LOCAL is clear
};

static_assert(sizeof(MOTION_BUFFER) == 140, "a motion buffer entry is 140 bytes");
static_assert(offsetof(MOTION_BUFFER, fAngleX) == 64, "angles follow the work words");
