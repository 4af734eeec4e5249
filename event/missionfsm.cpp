#include "event/missionfsm.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "event/gameaccount.h"
#include "net/game/gameloaders.h"
#include "event/message.h"
#include "event/services.h"
#include "tavrix/tavrix.h"

namespace {

// The mission's first update (and the start of its clock) comes this long
// after the start, behind the loading screen.
constexpr float kStartDelay = 3.0f;
constexpr char kTimeLimitKey[] = "timer_time limit";

// The option id of the GUI option record at index - 1; `left` picks the
// record's right id (both hold the option's id). -1 when there is none.
int OptionId(int index, bool left) {
  SGUI_OptionInfo* info = index >= 1 ? GUI_GetOptionInfo(index - 1) : nullptr;
  if (!info) return -1;
  return left ? info->nRightId : info->nLeftId;
}

}  // namespace

SMissionAchievement* CEventMissionFSM::CurrentAchievement() {
  CMissionAccount* account = GetCurAccount();
  CMission* mission = account ? account->GetCurMission() : nullptr;
  const char* name = mission ? mission->GetName() : nullptr;
  if (!name) return nullptr;
  if (SMissionAchievement* record = account->GetMissionAchievement(name)) return record;
  SMissionAchievement* record = account->CreateMissionAchievement();
  if (record) std::snprintf(record->szMissionName, sizeof record->szMissionName, "%s", name);
  return record;
}

float CEventMissionFSM::GetElapsed() const { return GetScriptTime() - m_fStartTime; }

bool CEventMissionFSM::Start(CEventScheduler* scheduler, float delay, float duration) {
  bool ok = CEventFSM::Start(scheduler, delay + kStartDelay, duration);
  m_pPlayer = nullptr;
  SMissionAchievement* record = CurrentAchievement();
  m_bRefused = record == nullptr;
  if (m_bRefused) {
    EventMessage("mission '%s' needs a pilot account with a chosen mission", GetDescription());
    m_dwResult = RESULT_RUNNING;
    RequestStop();
    return false;
  }
  GUI_NextDialog(nullptr);
  StopBGM();
  m_dwResult = RESULT_RUNNING;
  ++record->dwCounter;
  GUI_CreateDialog("MISSIONLOADING");
  return ok;
}

CHARACTER* CEventMissionFSM::LoadPlayer(CMissionAccount* account) {
  int index = account->GetChrID();
  if (index == 0) index = NET_GetRandomChrID();
  int left = account->GetLeftOptionID();
  int right = account->GetRightOptionID();
  // Each random side is one draw; the draws themselves never repeat the
  // previous one, so two random sides differ, while a random side may match
  // the option the pilot chose for the other.
  if (left == 0) left = NET_GetRandomOptWeaponID();
  if (right == 0) right = NET_GetRandomOptWeaponID();
  CLoadCharacter loader(GetCharacterID(index), 0, OptionId(left, true), OptionId(right, false));
  if (!loader.Load()) return nullptr;
  return loader.m_pCharacter;
}

bool CEventMissionFSM::CheckTimeLimit() {
  CEventDictionary* names = GetOwnScheduler()->GetDictionary();
  if (!names->Contains(kTimeLimitKey)) {
    GUI_TimerMessage(1, 0);
    return false;
  }
  float now = GetScriptTime();
  float expiry = CEventDictionary::ToFloat(names->Lookup(kTimeLimitKey));
  float left = expiry - now;
  LogAddNewLine("left%f, limit%f, current%f", left, expiry, now);
  if (left < 0.0f) {
    GUI_TimerMessage(2, 0);
    return true;
  }
  GUI_TimerMessage(3, static_cast<int>(left));
  return false;
}

bool CEventMissionFSM::Update(DWORD count) {
  // A mission that was told to stop runs no more of its states, so an end
  // built-in in an UPDATE list acts once.
  if (m_bRefused || IsStopRequested()) return true;
  if (count == 0) {
    CMissionAccount* account = GetCurAccount();
    m_pPlayer = account ? LoadPlayer(account) : nullptr;
    if (m_pPlayer) {
      SelectFirstWeapon(m_pPlayer);
      SetCharacterName(m_pPlayer, account->GetName());
    } else {
      // The script goes on without the player's robot: nothing uses the
      // missing character, and no defeat is counted for it.
      EventMessage("mission '%s': the pilot's robot cannot be loaded", GetDescription());
    }
  }
  if (CheckTimeLimit()) {
    m_dwResult = RESULT_LOST;
    return true;
  }
  if (m_pPlayer && GetCharacterArmor(m_pPlayer) <= 0) {
    m_dwResult = RESULT_LOST;
    return true;
  }
  return CEventFSM::Update(count);
}

void CEventMissionFSM::Finish() {
  if (m_bRefused) {
    m_bRefused = false;
    CEventFSM::Finish();
    return;
  }
  bool stopRequested = IsStopRequested();
  CMissionAccount* account = GetCurAccount();
  if (account) {
    // The account keeps milliseconds; the clock starts at the first update.
    float elapsed = GetElapsed();
    std::uint32_t ms = elapsed > 0.0f ? static_cast<std::uint32_t>(elapsed * 1000.0f) : 0;
    account->SetTotalPlayTime(account->GetTotalPlayTime() + ms);
    account->Write();
  }
  GUI_PumpDialog();
  GUI_DestroyDialog("MISSIONLOADING");
  StopBGM();
  CMission* mission = account ? account->GetCurMission() : nullptr;
  const char* name = mission && mission->GetName() ? mission->GetName() : "";
  switch (m_dwResult) {
    case RESULT_WON:
      ReleaseScene();
      GUI_PrevDialog(1, false);
      GUI_NextDialog(strcasecmp(name, "LAST ESCAPE") == 0 ? "MISSIONENDINGMENU" : "STATISTICSMENU");
      break;
    case RESULT_LOST:
      if (m_pPlayer) ShowChrLostGesture(m_pPlayer);
      GUI_PrevDialog(1, false);
      GUI_NextDialog("MISSIONFAILEDMENU");
      break;
    default:
      ReleaseScene();
      GUI_PrevDialog(1, true);
      if (stopRequested) PlayMainBGM();
      break;
  }
  m_pPlayer = nullptr;
  CEventFSM::Finish();
}
