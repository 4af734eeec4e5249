// TIME BOMB (id 50): drops a bomb from the option pole whose fuse the player
// sets by holding the key; the bomb lands, ticks and explodes, damaging and
// knocking away every robot near it.
#pragma once
#include <memory>
#include <vector>

#include "game/equipment/droppedoption.h"

class COPT_TimeBomb : public COPT_DroppedOption {
 public:
  static constexpr int kId = 50;
  enum { FALLING = 0, ARMED = 1, LANDED = 2, EXPLODE = 3, FINISHED = 4 };

  // A bomb in the arena, in firing order.
  struct SBomb : SDropped {
    DWORD fireTime = 0;
    int fuse = 0;  // frames
    DWORD lastTick = 0;
  };

  explicit COPT_TimeBomb(_WEAPON* weapon);
  ~COPT_TimeBomb() override;

  DWORD Handler() override;
  DWORD InputHandler() override;
  int EnableInput(bool) override { return 0; }
  // Fire (int presses): drops a bomb with a fuse of presses x 3 + 50 frames.
  int Fire(...) override;
  int Update() override;
  int Select() override;
  int Reset() override;
  int LoadParam(COPT_ParamList* params, unsigned long side) override;
  // The dropped bombs as the network follows them (see CWeaponHandler): a
  // bomb ends when it explodes; one ended from outside explodes in its next
  // frame where it is; only a falling bomb can be moved.
  void* GetShot(int back) override;
  bool GetShotState(void* shot, SShotState* out) override;
  void EndShot(void* shot, CHARACTER* victim) override;
  void PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) override;

  int DropBomb(int presses);
  const std::vector<std::unique_ptr<SBomb>>& Bombs() const { return m_Bombs; }
  int Presses() const { return m_nPresses; }

 private:
  void UpdateHud();
  void EndBomb(SBomb* bomb);
  SBomb* Held(void* shot) const;

  int m_nDamage = 0;
  float m_fRadius = 0;
  int m_nPressLimit = 1;
  int m_nDecalAnim = 0;
  float m_fDecalSize = 0;
  int m_nDecalHold = 0, m_nDecalFade = 0;
  int m_nSoundExplosion = 0, m_nSoundLanding = 0, m_nSoundTick = 0, m_nSoundDrop = 0;
  DWORD m_dwTickLength = 0;  // ms between fuse ticks
  int m_nPresses = 0;
  bool m_bHolding = false;
  std::vector<std::unique_ptr<SBomb>> m_Bombs;
};
