// WEAPON_KIND_BLADE, the blade: swords or claws that are parts of the robot's
// own model. A swing is a motion picked by a key combination from the
// character's combo table; while it lasts the blade parts are swept for
// enemies, each hit at most once per swing, pushed away and marked with a
// spark trail and a shock effect. The blades show only while the playing
// motion's key asks for them.
#pragma once
#include "game/weapon/weaponhandler.h"
#include "game/world/keybuffer.h"

struct OBJECT_PACKAGE;

class CWH_Blade : public CWeaponHandler {
 public:
  static constexpr int kMaxBlades = 10;
  static constexpr int kMaxSwingHits = 10;
  static constexpr int kMaxFrameHits = 100;
  // The motion of the computer players' blow.
  static constexpr int kMeleeMotion = 40;

  explicit CWH_Blade(_WEAPON* weapon);

  // Sweeps the blades while a swing is active; 1.
  DWORD Handler() override;
  using CWeaponHandler::Initialize;
  // Damage, the blade part numbers (at most 10), four hit sounds and two
  // sounds. 0 when the block is short, names more than 10 parts or a part
  // the character lacks.
  int Initialize(void* data) override;
  // Matches the key combinations of the combo table.
  DWORD InputHandler() override;
  // Fire(int motion): starts the swing.
  int Fire(...) override;
  // 1 when no swing or gesture runs.
  int IsReady(int, ...) override;
  int Update() override;
  int Select() override;
  int Reset() override;

  int BladeCount() const { return m_nBladeCount; }
  OBJECT_PACKAGE* Blade(int i) const { return m_pBlade[i]; }
  int SwingHitCount() const { return m_nSwingHits; }
  bool SwingActive() const { return m_bSwingActive != 0; }

  int m_nDamage = 0;

 private:
  void ShowBlades(bool shown);

  [[maybe_unused]] int m_nSpare = 0;
  int m_nShown = 0;
  int m_nBladeCount = 0;
  OBJECT_PACKAGE* m_pBlade[kMaxBlades] = {};
  int m_nSwingHits = 0;
  CHARACTER* m_pSwingHit[kMaxSwingHits] = {};
  int m_nFrameHits = 0;
  CHARACTER* m_pFrameHit[kMaxFrameHits] = {};
  int m_bSwingActive = 0;
};
