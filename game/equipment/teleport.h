// TELEPORT (id 57): drops a return beacon from the pole, and later brings
// the robot back to it with a fade-and-stretch animation. Holding the key
// past the hold limit with a beacon set drops it anew where the robot
// stands.
#pragma once
#include <memory>

#include "game/equipment/option.h"
#include "game/equipment/optuse.h"

class CObjectList;

class COPT_Teleport : public COPT_Option {
 public:
  // States: 0 beacon carried, 5 just dropped, 1 beacon growing, 2 beacon
  // set, 4 teleporting.
  enum { CARRIED = 0, GROWING = 1, SET = 2, TELEPORTING = 4, DROPPED = 5 };
  // Kinds of use.
  enum { USE_DROP = 0, USE_RESET = 1, USE_TELEPORT = 2 };

  explicit COPT_Teleport(_WEAPON* weapon);
  ~COPT_Teleport() override;

  DWORD Handler() override { return 1; }
  // Press, hold and release of the item's key.
  DWORD InputHandler() override;
  // Fire (int type, const __3DCOORD* position): drop, reset or teleport;
  // 1, 0 when not ready, -1 for another type.
  int Fire(...) override;
  // IsReady (int type) and QueryFire (int type).
  int IsReady(int, ...) override;
  int QueryFire(int, ...) override;
  int Update() override;
  int Reset() override;
  // Capacity, interval (frames), animation length (frames), a decimal not
  // used, hold limit (frames), beacon model, a model loaded and not used,
  // field model, pole model, sounds beacon dropped and teleport. 0 without
  // the pole or its "muzzle" point.
  int LoadParam(COPT_ParamList* params, unsigned long side) override;
  int GetMaxCount() override { return m_Stock.capacity; }
  int AddCount(int n) override;

  int State() const { return m_nState; }
  int Held() const { return m_nHeld; }
  const COPT_Stock& Stock() const { return m_Stock; }
  const __3DCOORD& ReturnPosition() const { return m_Return; }
  const D3DMATRIX& BeaconMatrix() const { return m_Beacon; }

 private:
  int UseType() const;
  void Queue(bool field);
  void BeaconAtMuzzle();
  void Scale(float x, float y, float z);

  COPT_Stock m_Stock;
  int m_nInterval = 0, m_nLength = 1, m_nHoldLimit = 1;
  int m_nSoundDrop = 0, m_nSoundTeleport = 0;
  int m_nState = CARRIED;
  std::unique_ptr<CObjectList> m_pBeaconList, m_pUnusedList, m_pFieldList;
  OBJECT_PACKAGE* m_pBeaconPkg = nullptr;
  unsigned long m_dwBeaconCount = 0;
  OBJECT_PACKAGE* m_pFieldPkg = nullptr;
  unsigned long m_dwFieldCount = 0;
  D3DMATRIX m_Beacon = {};
  __3DCOORD m_Return = {0, 0, 0}, m_Release = {0, 0, 0};
  D3DMATRIX m_SavedDraw = {};
  int m_nHeld = 0;
  int m_bReleased = 0;
  int m_nCounter = 0;
  DWORD m_dwLastUse = 0;
};
