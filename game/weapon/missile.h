// WEAPON_KIND_MISSILE, the multi-tube launcher of homing missiles. While the
// player aims it locks on to up to four enemies that pass under the
// crosshair and marks them; a shot fires one missile from each tube (point
// dummies "hole1", "hole2", ... on the launcher part), spread over the
// locks and launched one after another. A missile turns towards its target
// by a limit that shrinks with its age, and explodes on the first thing it
// touches or when its life runs out.
#pragma once
#include <vector>

#include "Engine/container/list.h"
#include "game/weapon/aimedshot.h"

struct OBJECT_PACKAGE;
struct POINT_DUMMY;

// The target slot of each tube when `locks` characters are held (their
// slots in lock-slot order): the tubes go in runs of tubes / locks (at least
// one) to each held character in turn, from the first again when the runs
// outnumber the locks.
void SpreadTubesOverLocks(int tubes, const int* held, int locks, unsigned char* targets);

class CWH_Missile : public CAimedShotHandler {
 public:
  static constexpr int kBlockHead = 80;
  static constexpr int kDamage = 30;
  static constexpr int kModelSets = 10;
  static constexpr int kFlightRecords = 20;
  static constexpr int kLockSlots = 4;
  enum { HIT_CHARACTER = 0, HIT_SOLID = 1 };

  // One missile. The fields keep this order: the network library reads and
  // writes positions and hit marks of the records a shot made.
  struct FLIGHT {
    int visible;
    int state;  // 0 flying, 1 exploded
    int hitMark;
    int hitKind;  // HIT_SOLID (or expired), HIT_CHARACTER
    CHARACTER* victim;
    _AABB_BSP* hitLeaf;
    __3DCOORD position;
    __3DCOORD direction;  // unit
    CHARACTER* target;
    POINT_DUMMY* tube;
    int targetSlot;
    OBJECT_PACKAGE* models;  // a model set, or null
    int launched;
    const float* targetPoint;  // the target's world translation
    DWORD launchTick;
    DWORD lastFlightSound;
  };

  explicit CWH_Missile(_WEAPON* weapon);
  ~CWH_Missile() override;

  // Flight steps of the launched missiles (damage only where this machine
  // decides the game); 1.
  DWORD Handler() override;
  using CWeaponHandler::Initialize;
  // Numbers, then the display name and the missile model package. 0 when
  // the block is short, the part or its first tube is missing, or the
  // package does not load ("Cannot Load weapon").
  int Initialize(void* data) override;
  // Lock-on marks and fire.
  DWORD InputHandler() override;
  // Fire(int count, const unsigned char* slots): one missile per tube, tube
  // i at the character of slots[i]. Only the first count tubes (at most the
  // launcher's) fire.
  int Fire(...) override;
  int Update() override;
  // The projectiles the network follows (see CWeaponHandler).
  void* GetShot(int back) override;
  bool GetShotState(void* shot, SShotState* out) override;
  void EndShot(void* shot, CHARACTER* victim) override;
  void PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) override;

  int TubeCount() const { return static_cast<int>(m_Tubes.size()); }
  int LockCount() const { return m_nLockCount; }
  int LockSlot(int i) const { return m_nLock[i]; }
  CList<FLIGHT*>& Flying() { return m_Flying; }
  const CList<FLIGHT*>& Finishing() const { return m_Finishing; }
  int FreeModelSets() const { return m_FreeModels.GetCount(); }
  int FreeRecords() const { return m_FreeRecords.GetCount(); }

  DWORD m_dwFlightSoundLength = 0;
  int m_nLife = 300;
  float m_fTurnStart = 8.0f;
  float m_fTurnDecrease = 0.1f;
  int m_nExplosionAnimation = 59;
  int m_nDecalAnimation = 0;
  int m_nDecalHold = 0;
  int m_nDecalFade = 0;
  float m_fSpeed = 3.5f;
  float m_fReserved = 1.0f;
  float m_fDecalSize = 0;
  int m_nStagger = 0;

 private:
  void ReleaseAll();
  void Explode(FLIGHT* f, int kind, CHARACTER* victim, _AABB_BSP* leaf);
  void Launch(FLIGHT* f);
  void Steer(FLIGHT* f);
  void ShowModel(FLIGHT* f);
  void Finish(FLIGHT* f);
  bool LockVisible(int slot, __3DCOORD* screen);

  OBJECT_PACKAGE* m_pPart = nullptr;
  CList<FLIGHT*> m_Flying, m_Finishing;
  CList<OBJECT_PACKAGE*> m_FreeModels;
  CList<FLIGHT*> m_FreeRecords;
  std::vector<OBJECT_PACKAGE*> m_AllModels;  // every model set, for release
  int m_nObjectsPerSet = 0;
  __3DCOORD m_Reference = {0, 1, 0};
  std::vector<POINT_DUMMY*> m_Tubes;
  int m_nLock[kLockSlots] = {-1, -1, -1, -1};
  int m_nLockCount = 0;
};

// The launcher's tube count: the size of the target-slot block its Fire
// reads; 1 for any other handler.
int GetMissileTubeCount(CWeaponHandler* handler);
