/*
 * Scores single players on the host and ranks them on the clients. ClientDestroyed changes the
 * counters in the server's records and sends each changed record, then runs the common kill
 * handling. The client rule fills two counter columns from the records and sorts the rows, frags
 * before deaths.
 */
#include "net/game/rules/deathmatch.h"

#include "net/game/rules/ruleworld.h"
#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/csmanager.h"
#include "net/game/csmessage.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netrecords.h"
#include "net/game/portmap.h"

bool CGRS_DeathMatch::Initiailze() { return InitScore(0, 0); }

bool CGRS_DeathMatch::ClientDestroyed(int victim, int killer) {
  if (!HaveKillObjects(victim, killer)) return false;
  CNetRuleWorld* w = NET_GetRuleWorld();
  SClientInfo* v = w->GetServerClientInfo(victim);
  SClientInfo* k = w->GetServerClientInfo(killer);
  // A self-kill raises deaths and lowers frags on the same record: 3 frags and 1 death become 2
  // and 2. Frags can fall below zero.
  ++v->sDeaths;
  if (victim == killer)
    --v->sKills;
  else
    ++k->sKills;
  SendInfo(victim);
  // After a self-kill the one record has already been sent.
  if (killer != victim) SendInfo(killer);
  ProcessDefaultClientDestroyed(victim, killer);
  return true;
}

// With 5 frags each and 4 deaths against 2, the result is 1, so b comes first. Both rows need a
// non-null info.
int CompareFragsThenDeaths(const SNetRankDataItem* a, const SNetRankDataItem* b) {
  int fa = a->info->sKills, fb = b->info->sKills;
  if (fa != fb) return fa > fb ? -1 : 1;
  int da = a->info->sDeaths, db = b->info->sDeaths;
  if (da != db) return da < db ? -1 : 1;
  return 0;
}

CGRC_DeathMatch::CGRC_DeathMatch() { NET_GetRuleWorld()->SetPlayMark(nullptr, 0); }

int CGRC_DeathMatch::CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) {
  return CompareFragsThenDeaths(a, b);
}

bool CGRC_DeathMatch::DrawCharacterDecoration(int id) {
  DrawNameLabel(id);
  return true;
}

bool CGRC_DeathMatch::GetRankData(SNetRankData* data) {
  if (!data) return false;
  FillCounterColumns(data, "FRAG", "KILLED");
  SortRankData(data);
  return true;
}
