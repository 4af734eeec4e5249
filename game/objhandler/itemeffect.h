// The running effect of a timed pick-up item on one robot: it times the
// power-up, drives the HUD indicator, repeats the effect of the repeating
// kinds, ends the power-up and shows a coloured shell around the robot.
#pragma once
#include "game/effect/eventscript.h"

class COH_Item;

// True for the timed kinds (27-31, 33).
bool IsTimedItemKind(DWORD kind);

class CES_ItemEffect : public CEventScript {
 public:
  CES_ItemEffect(CHARACTER* character, COH_Item* item, int sound);
  // Stops the sound and gives the shell back to its pool.
  ~CES_ItemEffect() override;
  DWORD Step() override;
  // False once the power-up is over (the kind's ending then ran) or the
  // robot is gone; on the deciding machine the repeating kinds give their
  // amount each interval.
  virtual bool IsActive();

  OBJECT_PACKAGE* GetGroup() const { return m_pGroup; }

 private:
  CHARACTER* m_pCharacter;
  // What the effect needs of the item, copied at the pick: the item may be
  // released with its arena while the effect still runs.
  int m_nDuration, m_nAmount, m_nInterval, m_nKept;
  DWORD m_dwColour, m_dwLastTick;
  int m_nSound;
  OBJECT_PACKAGE* m_pGroup = nullptr;
  unsigned long m_dwCount = 0;
  D3DMATRIX m_Placement = {};
  DWORD m_dwStartTick;
  DWORD m_dwKind;
};

// Starts the effect of the item on the robot (appended to its effect list).
void StartItemEffect(CHARACTER* character, COH_Item* item, int sound);
