// MINE (id 52): drops a mine from the option pole that arms where it lands
// and explodes shortly after an enemy robot comes near, or when its
// lifetime is over.
#pragma once
#include <memory>
#include <vector>

#include "Engine/collision/aabbbsp.h"
#include "game/equipment/droppedoption.h"

class COPT_Mine : public COPT_DroppedOption {
 public:
  static constexpr int kId = 52;
  enum { FALLING = 0, LANDED = 1, ARMED = 2, TRIGGERED = 3, EXPLODE = 4, FINISHED = 5 };
  // Armed mines look for enemies on every fifth frame since they were
  // dropped.
  static constexpr int kScanFrames = 5;

  struct SMine : SDropped {
    _AABB_BSP* node = nullptr;  // the ground BSP node holding its leaf
    DWORD time = 0;             // fire time, then trigger time
    __3DCOORD position = {0, 0, 0};
    _AABB_BSP leaf = {};
  };

  explicit COPT_Mine(_WEAPON* weapon);
  ~COPT_Mine() override;

  DWORD Handler() override;
  int Fire(...) override;  // Fire (0)
  int Update() override;
  int Reset() override;
  int LoadParam(COPT_ParamList* params, unsigned long side) override;
  // The dropped mines as the network follows them (see CWeaponHandler): a
  // mine ends when it explodes; one ended from outside explodes in its
  // next frame where it is; only a falling mine can be moved.
  void* GetShot(int back) override;
  bool GetShotState(void* shot, SShotState* out) override;
  void EndShot(void* shot, CHARACTER* victim) override;
  void PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) override;

  int DropMine();
  const std::vector<std::unique_ptr<SMine>>& Mines() const { return m_Mines; }

 private:
  void Clear(SMine* mine);
  bool EnemyNear(SMine* mine);
  SMine* Held(void* shot) const;

  int m_nDamage = 0;
  float m_fRadius = 0;
  int m_nTriggerDelay = 0;  // frames
  int m_nLifetime = 0;      // frames
  int m_nSoundLanding = 0, m_nSoundExplosion = 0, m_nSoundDrop = 0;
  std::vector<std::unique_ptr<SMine>> m_Mines;
};
