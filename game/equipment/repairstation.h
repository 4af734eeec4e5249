// REPAIR STATION (id 49): aimed like a weapon and thrown from the option
// pole. A direct hit on a robot repairs its armour at once; anywhere else
// it sets up a station that repairs every robot within its radius for a
// while.
#pragma once
#include <memory>
#include <vector>

#include "Engine/anim2d/anim2d.h"
#include "game/effect/crosshairs.h"
#include "game/equipment/optcharges.h"
#include "game/equipment/thrownoption.h"

class CObjectList;
class CToss;
class CEventHandler;

class COPT_RepairStation : public COPT_ThrownOption {
 public:
  static constexpr int kId = 49;
  enum { IDLE = 0, FLYING = 1, DIRECT_HIT = 2, SET = 3, WORKING = 4, ENDS = 5, BACK = 7 };

  explicit COPT_RepairStation(_WEAPON* weapon);
  ~COPT_RepairStation() override;

  DWORD Handler() override { return 1; }
  DWORD InputHandler() override;
  // Fire (__3DCOORD* start, __3DCOORD* direction).
  int Fire(...) override;
  int IsReady(int, ...) override;
  int QueryFire(int, ...) override;
  int Update() override;
  int Reset() override;
  int LoadParam(COPT_ParamList* params, unsigned long side) override;
  // The thrown device as the network follows it (see CWeaponHandler): one
  // at a time, held from the throw until it is back; it ends on the robot
  // it hit, or when its station ends. One ended from outside on a robot
  // hits it in its next frame; otherwise it ends where it is. Only a flying
  // device can be moved.
  void* GetShot(int back) override;
  bool GetShotState(void* shot, SShotState* out) override;
  void EndShot(void* shot, CHARACTER* victim) override;
  void PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) override;

  int Throw(const __3DCOORD& start, const __3DCOORD& direction);
  int State() const { return m_nState; }
  CHARACTER* Target() const { return m_pTarget; }
  OBJECT_PACKAGE* Station() const { return m_pStation; }
  int Radius() const { return m_nRadius; }
  // A hit effect lent from this item's pool has ended.
  void ForgetHitEffect(CEventHandler* effect);

 private:
  void UpdateHud();
  void ReturnStation();

  CCrosshairs m_Crosshairs;
  int m_nRecovery = 0;  // ms
  float m_fDirectArmour = 0;
  float m_fArmourPerSecond = 0;
  int m_nStationDuration = 0;  // ms
  int m_nRadius = 0;
  int m_nFlightAnim = 0;
  int m_nSoundThrow = 0, m_nSoundDirect = 0, m_nSoundWorking = 0, m_nSoundEnd = 0;
  POINT_DUMMY* m_pMuzzle = nullptr;
  std::unique_ptr<CToss> m_pPath;
  _ANIMATEEX m_Flight = {};
  CObjectList* m_pStationPool = nullptr;
  CObjectList* m_pHitPool = nullptr;
  OBJECT_PACKAGE* m_pStation = nullptr;  // lent by the pool while a station stands
  unsigned long m_dwStationCount = 0;
  CHARACTER* m_pTarget = nullptr;
  CHARACTER* m_pRepaired = nullptr;  // the robot the last throw hit, until it is back
  __3DCOORD m_Point = {0, 0, 0};
  __3DCOORD m_Normal = {0, 1, 0};
  int m_nState = IDLE;
  DWORD m_dwStationStart = 0;
  DWORD m_dwLastEnd = 0;
  // Hit effects still running in the owner's list; their objects belong to
  // this item's pool.
  std::vector<CEventHandler*> m_HitEffects;
};

// When any repair station last handed out armour (one stamp for all).
extern DWORD dwRepairHealTick;
