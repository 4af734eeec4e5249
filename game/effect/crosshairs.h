// CCrosshairs: the crosshair of a ranged weapon. Aim casts the aiming ray
// from the screen centre into the ground's tree, answers what it hits and
// draws the centre mark and four pieces, which open over empty space and
// close in over an enemy.
#pragma once
#include "Engine/math/vector.h"
#include "platform/system/types.h"

struct _WEAPON;
struct CHARACTER;
struct _AABB_BSP;

class CCrosshairs {
 public:
  // One piece: offsets from the screen centre as fractions of the screen
  // width and height, and its depth.
  struct PIECE {
    float x, y, z;
  };
  enum { TOP = 0, BOTTOM = 1, LEFT = 2, RIGHT = 3 };

  // For the weapon's owner; the pieces start closed (0.02 from the centre).
  explicit CCrosshairs(_WEAPON* weapon);

  // The leaf under the screen centre, or null. out receives the point hit,
  // or over nothing (or the owner's own leaf) the ray's direction itself.
  _AABB_BSP* Aim(__3DCOORD* out);

  // The colour Aim draws with: red while the owner is overheated.
  DWORD GetColor() const;
  const PIECE& GetPiece(int i) const { return m_Piece[i]; }

  CHARACTER* m_pCharacter;
  _WEAPON* m_pWeapon;
  PIECE m_Piece[4];

  // Shared by all crosshairs, set by the program's first Aim (pixels).
  static float s_fPieceWidth;
  static float s_fPieceLength;
  static bool s_bSized;

 private:
  void MoveToward(float top, float bottom, float left, float right);
  void Draw(DWORD color) const;
};
