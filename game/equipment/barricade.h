// BARRICADE (id 51): throws a wall from the option pole that stands for a
// while where it lands and blocks robots, shots and thrown things.
#pragma once
#include <memory>
#include <vector>

#include "Engine/anim2d/anim2d.h"
#include "Engine/cache/objectresource.h"
#include "Engine/collision/aabbbsp.h"
#include "game/equipment/placedoption.h"

class CToss;

class COPT_Barricade : public COPT_PlacedOption {
 public:
  static constexpr int kId = 51;
  enum { FLYING = 0, LANDED = 1, STANDING = 2, VANISH = 3, VANISHING = 4 };
  // The 2D animation shown while a barricade flies.
  static constexpr WORD kFlightAnimation = 93;

  // One barricade, made with the item and reused: its own model copy,
  // path and collision leaf.
  struct SBarricade {
    int drawn = 1;
    int state = FLYING;
    DWORD setTime = 0;
    OBJECT_PACKAGE* package = nullptr;  // owned copy
    _AABB_BSP* node = nullptr;          // the ground BSP node holding the leaf while it stands
    std::unique_ptr<CToss> path;
    _ANIMATEEX flight = {};
    DWORD lastLoop = 0;
    int param7 = 0;
    _AABB_BSP leaf = {};
    unsigned generation = 0;
  };

  explicit COPT_Barricade(_WEAPON* weapon);
  ~COPT_Barricade() override;

  DWORD Handler() override;
  int Fire(...) override;  // Fire (0)
  int IsReady(int, ...) override;
  int Update() override;
  int Select() override { return 1; }
  int Reset() override;
  int LoadParam(COPT_ParamList* params, unsigned long side) override;
  // The thrown barricades as the network follows them (see
  // CWeaponHandler): one ends when it starts to vanish; one ended from
  // outside vanishes in its next frame; only a flying one can be moved.
  void* GetShot(int back) override;
  bool GetShotState(void* shot, SShotState* out) override;
  void EndShot(void* shot, CHARACTER* victim) override;
  void PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) override;

  int Throw();
  const std::vector<SBarricade*>& Live() const { return m_Live; }
  int FreeCount() const { return static_cast<int>(m_Free.size()); }

 private:
  void TakeDown(SBarricade* b);
  SBarricade* Held(void* shot) const;

  int m_nLifetime = 0;  // frames
  int m_nInterval = 0;  // frames
  int m_nParam7 = 0;
  int m_nSoundVanish = 0, m_nSoundSet = 0, m_nSoundThrow = 0, m_nSoundLoop = 0;
  DWORD m_dwLoopLength = 0;
  CResourceCache<PAK_OBJECTS>::Entry* m_pModelEntry = nullptr;
  std::vector<std::unique_ptr<SBarricade>> m_Records;
  std::vector<SBarricade*> m_Free;
  std::vector<SBarricade*> m_Live;  // in firing order
};
