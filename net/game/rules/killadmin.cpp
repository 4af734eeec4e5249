/*
 * A frag is earned only by destroying slot 0, while each death is counted for whoever died. The
 * server updates the records and sends them; the client sorts and shows them.
 */
#include "net/game/rules/killadmin.h"

#include "net/game/netrecords.h"
#include "net/game/rules/deathmatch.h"
#include "net/game/rules/ruleworld.h"

namespace {
constexpr int kAdminSlot = 0;
}  // namespace

bool CGRS_KillAdmin::Initiailze() { return InitScore(0, 0); }

bool CGRS_KillAdmin::ClientDestroyed(int victim, int killer) {
  if (!HaveKillObjects(victim, killer)) return false;
  CNetRuleWorld* w = NET_GetRuleWorld();
  ++w->GetServerClientInfo(victim)->sDeaths;
  // The second test keeps the admin's self kill from earning a frag; it adds a death only.
  if (victim == kAdminSlot && killer != kAdminSlot) ++w->GetServerClientInfo(killer)->sKills;
  SendInfo(victim);
  // In a self kill both slots share one record, which has just been sent.
  if (killer != victim) SendInfo(killer);
  ProcessDefaultClientDestroyed(victim, killer);
  return true;
}

CGRC_KillAdmin::CGRC_KillAdmin() { NET_GetRuleWorld()->SetPlayMark(nullptr, 0); }

int CGRC_KillAdmin::CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) {
  return CompareFragsThenDeaths(a, b);
}

bool CGRC_KillAdmin::DrawCharacterDecoration(int id) {
  DrawNameLabel(id);
  return true;
}

bool CGRC_KillAdmin::GetRankData(SNetRankData* data) {
  if (!data) return false;
  // Giving a second title switches on the deaths column.
  FillCounterColumns(data, "FRAG", "KILLED");
  SortRankData(data);
  return true;
}
