// The script type `mission`: the state machine of a single-player mission
// with what every mission shares. Start puts the mission on the dialog
// stack behind the loading screen and counts a try; the first update loads
// the player's robot from the pilot account; each update checks the time
// limit (the timer "time limit") and the player's defeat; Finish records
// the play time, writes the account and opens the result screen.
#pragma once

#include "event/fsm.h"

struct CHARACTER;
class CMissionAccount;
struct SMissionAchievement;

class CEventMissionFSM : public CEventFSM {
 public:
  enum : DWORD { RESULT_WON = 1, RESULT_LOST = 2, RESULT_RUNNING = 3 };

  CEventMissionFSM() : CEventFSM("mission") {}

  // The script's first update comes 3 s after the start. A mission needs
  // the current pilot account and its current mission: without them it
  // says so on the console and stops without touching the screens.
  bool Start(CEventScheduler* scheduler, float delay, float duration) override;
  bool Update(DWORD count) override;
  void Finish() override;

  // Script seconds since the first update (negative before it).
  float GetElapsed() const;
  DWORD GetResult() const { return m_dwResult; }
  void SetResult(DWORD result) { m_dwResult = result; }
  CHARACTER* GetPlayer() const { return m_pPlayer; }

  // The current account's record of its current mission, made when the
  // account has none; null without an account or a current mission.
  static SMissionAchievement* CurrentAchievement();

 private:
  // Loads the account's robot with its options; null when it fails.
  CHARACTER* LoadPlayer(CMissionAccount* account);
  // One pass of the time limit; true when the time is over.
  bool CheckTimeLimit();

  DWORD m_dwResult = RESULT_WON;
  CHARACTER* m_pPlayer = nullptr;
  // Start refused the mission: Finish leaves the screens and account alone.
  bool m_bRefused = false;
};
