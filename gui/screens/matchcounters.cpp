/*
 * Turns the client manager's match data into HUD captions. The statics read it again on each draw
 * or update and keep no copy, and the arithmetic sits in free functions without GUI or network
 * access. When no network game runs, the captions stay as last set, which leaves the time static
 * to whoever calls its Show methods from outside.
 */
#include "gui/screens/matchcounters.h"

#include <cstdio>

#include "gui/framework/infotables.h"
#include "gui/screens/playmessage.h"
#include "net/game/ccmanager.h"
#include "net/game/netquarn.h"

// 3725 seconds print as " 1: 2: 5" and become "01:02:05". Hours do not wrap into days, so 100
// hours take three digits.
std::string FormatRemainingTime(int seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%2d:%2d:%2d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  for (char* p = text; *p; ++p)
    if (*p == ' ') *p = '0';
  return text;
}

// The division drops the started second: with a limit of 1 minute, 60999 ms still gives 0, and
// 61000 ms gives the first negative value, -1.
int RemainingSeconds(int limitMinutes, int elapsedMs) { return limitMinutes * 60 - elapsedMs / 1000; }

int LeadingFragSlot(const short kills[8], const bool used[8]) {
  int best = -9999, slot = -1;
  for (int i = 0; i < 8; ++i)
    if (used[i] && kills[i] > best) {
      best = kills[i];
      slot = i;
    }
  return slot;
}

bool CPlayFirstPlayerFragStatic::OnDraw() {
  if (NET_bInitialized && client_manager) {
    short kills[8] = {};
    // Kept apart from kills so that a player with 0 frags differs from an empty slot.
    bool used[8] = {};
    for (int i = 0; i < 8; ++i)
      if (SClientInfo* info = client_manager->GetClientInfo(i)) {
        used[i] = true;
        kills[i] = info->sKills;
      }
    const int slot = LeadingFragSlot(kills, used);
    if (slot >= 0) {
      SClientInfo* info = client_manager->GetClientInfo(slot);
      SetCaption(std::to_string(info->sKills));
      SetStaticColor(this, GUI_GetTeamColorByID(static_cast<int>(info->dwTeam)));
    } else {
      // No record at all: "-9999" in no colour would mean nothing.
      SetCaption("");
    }
  }
  return CGUI_SkinStatic::OnDraw();
}

bool CPlayPlayerFragLimitStatic::OnDraw() {
  if (NET_bInitialized && client_manager && my_client) {
    SClientInfo* info = client_manager->GetClientInfo(my_client->m_slot);
    const int frags = info ? info->sKills : 0;
    const int limit = client_manager->m_ServerInfo.wFragLimit;
    char text[32];
    if (limit != 0)
      std::snprintf(text, sizeof text, "%d/%d", frags, limit);
    else
      std::snprintf(text, sizeof text, "%d", frags);
    SetCaption(text);
  }
  return CGUI_SkinStatic::OnDraw();
}

bool CPlayTimeLimitStatic::OnUpdate() {
  if (NET_bInitialized && client_manager) {
    const int limit = client_manager->m_ServerInfo.wTimeLimit;
    if (limit == 0) {
      ShowUnlimited();
    } else {
      const int remaining = RemainingSeconds(limit, client_manager->m_nGameElapsed);
      if (remaining < 0)
        ShowTimeOver();
      else
        ShowRemaining(remaining);
    }
  }
  return CGUI_SkinStatic::OnUpdate();
}

void CPlayTimeLimitStatic::ShowUnlimited() { SetCaption("TIME UNLIMITED"); }

void CPlayTimeLimitStatic::ShowTimeOver() { SetCaption("TIME OVER"); }

void CPlayTimeLimitStatic::ShowRemaining(int seconds) {
  if (seconds < 0) return;
  SetCaption(FormatRemainingTime(seconds));
  m_nR = 255;
  m_nA = 255;
  // 61 seconds are still white, 60 are red.
  m_nG = m_nB = seconds <= 60 ? 30 : 255;
}
