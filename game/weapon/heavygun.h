// CWH_HeavyGun (WEAPON_KIND_HEAVY_GUN): explosive shells drawn as 2D sprites. A
// shell flies straight and bursts on the first surface, when a character
// comes into a box around its next position, or in the air after a fixed
// number of frames. The burst damages and pushes every character within
// the blast radius, leaves a scorch mark on a visible surface and plays a
// pooled explosion. Ten shell records are used in turn.
#pragma once
#include "Engine/anim2d/anim2d.h"
#include "Engine/collision/collision.h"
#include "game/weapon/aimedshot.h"
#include "platform/graphics/d3dtypes.h"

struct OBJECT_PACKAGE;
struct POINT_DUMMY;
class CObjectList;

class CWH_HeavyGun : public CAimedShotHandler {
 public:
  static constexpr int kShells = 10;
  enum { SHELL_FREE = 0, SHELL_FLYING = 1, SHELL_BURSTING = 2, SHELL_SPENT = 4 };
  struct SHELL {
    int visible;
    int state;
    int spare;
    __3DCOORD position;
    __3DCOORD velocity;
    int steps;
    _ANIMATEEX animation;
    D3DMATRIX burst;
  };

  explicit CWH_HeavyGun(_WEAPON* weapon);
  // Releases the flash package and the pool (the base frees the crosshairs).
  ~CWH_HeavyGun() override;

  using CWeaponHandler::Initialize;
  // Reads the block; 0 (the weapon fails) for a missing part or muzzle, or
  // a blast radius that is not above 0.
  int Initialize(void* data) override;
  // The shell record of the shared index, whatever
  // it holds; 0 without a target.
  int FireAt(const __3DCOORD* target) override;
  int Update() override;

  SHELL& Shell(int i) { return m_Shells[i]; }
  // The shell record the next shot of any heavy gun uses (0 to 9).
  static int NextShellIndex() { return s_nNextShell; }
  static void SetNextShellIndex(int i) { s_nNextShell = i >= 0 && i < kShells ? i : 0; }

  DWORD m_dwSecondSoundLength = 0;
  int m_nMaxDamage = 0;
  float m_fRadius = 0;
  float m_fSpeed = 0;
  int m_nFlightFrames = 0;
  int m_nShellAnimation = 0;
  OBJECT_PACKAGE* m_pPart = nullptr;
  OBJECT_PACKAGE* m_pFlash = nullptr;
  POINT_DUMMY* m_pMuzzle = nullptr;
  CObjectList* m_pExplosionPool = nullptr;
  SHELL m_Shells[kShells] = {};
  _AABB_COLLISION m_Collisions[100] = {};
  float m_fProximity[3] = {};

 private:
  void Fly(SHELL& s);
  void Burst(SHELL& s);
  // Shared by every heavy gun: the record of the next shot, and the
  // material sound index of the leaf that a shell's line test found last
  // (-1 for none). The index is kept rather than the leaf itself, which
  // may belong to a character or ground released before the burst.
  static int s_nNextShell;
  static int s_nLastLeafSound;
};
