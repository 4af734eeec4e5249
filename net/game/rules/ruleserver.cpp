// The server half of the rule framework: the shared bodies of the modes'
// operations and the helpers they score with.
#include <cstring>

#include "net/game/rules/gamerule.h"
#include "net/game/rules/ruleworld.h"
#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/csmanager.h"
#include "net/game/csmessage.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netrecords.h"
#include "net/game/portmap.h"

// Null on a machine that runs no server rule; the entry functions test for that before they call
// through it.
CNetGameRuleServer* NET_GR_server = nullptr;

bool CNetGameRuleServer::ClientCreated(int) { return true; }

bool CNetGameRuleServer::ClientDeleted(int) { return true; }

bool CNetGameRuleServer::ClientItem(int id, int armor, int shield) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  if (CHARACTER* c = IsSlot(id) ? w->GetServerCharacter(id) : nullptr) w->ApplyItem(c, armor, shield);
  return true;
}

// Applies a hit and reports the death it causes. A victim whose armour is already below 1 takes no
// further damage, so several hits on a wreck cannot destroy it again. An attacker number that is
// no slot gives a null attacker, and the damage still applies.
bool CNetGameRuleServer::ClientDamaged(int damage, int victim, int attacker, bool) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  CHARACTER* v = IsSlot(victim) ? w->GetServerCharacter(victim) : nullptr;
  if (!v || w->GetArmor(v) < 1) return true;
  CHARACTER* a = IsSlot(attacker) ? w->GetServerCharacter(attacker) : nullptr;
  w->ApplyDamage(v, a, static_cast<float>(damage));
  // The armour has to be read again, because ApplyDamage may have lowered it since the test above.
  if (w->GetArmor(v) <= 0) ClientDestroyed(victim, attacker);
  return true;
}

bool CNetGameRuleServer::ResetClient(int id) {
  ProcessDefaultResetClient(id);
  return true;
}

bool CNetGameRuleServer::CanStart() { return true; }

bool CNetGameRuleServer::CanRespawn(int) { return true; }

// A limit of 0 switches its check off, so with both limits at 0 this never reports an end.
bool CNetGameRuleServer::CheckObjective() { return CheckTimeLimit() || CheckFragLimit(); }

bool CNetGameRuleServer::Update() { return true; }

// Sends to one slot, or to all when target is -1. The result is true even if no port was open, so
// it does not prove delivery.
bool CNetGameRuleServer::WriteMsg(void* data, int len, int target) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  if (target == -1) {
    for (int s = 0; s < 8; ++s) {
      if (!w->IsValidClient(s) || !w->IsMessagePortOpen(s)) continue;
      SClientInfo* info = w->GetServerClientInfo(s);
      if (info && info->byKind == 2) continue;  // computer players share the host's world
      w->WriteGameRule(s, data, len);
    }
  } else if (IsSlot(target) && w->IsMessagePortOpen(target)) {
    w->WriteGameRule(target, data, len);
  }
  return true;
}

void CNetGameRuleServer::MarkClient(int id, bool on) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  CHARACTER* c = IsSlot(id) ? w->GetServerCharacter(id) : nullptr;
  if (!c) return;
  // Only bit 0 is the mark; the other bits of the flag are read and written back unchanged. A flag
  // that cannot be read counts as 0.
  unsigned long value = 0;
  if (!w->GetOptionFlag(c, OPTFLAG_RULE_MARK, &value)) value = 0;
  value = on ? (value | 1u) : (value & ~1ul);
  w->SetOptionFlag(c, OPTFLAG_RULE_MARK, value);
}

bool CNetGameRuleServer::IsClientMarked(int id) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  CHARACTER* c = IsSlot(id) ? w->GetServerCharacter(id) : nullptr;
  unsigned long value = 0;
  return c && w->GetOptionFlag(c, OPTFLAG_RULE_MARK, &value) && (value & 1u);
}

// Moves a playing slot into the dead state. False means nothing was changed: the number is no
// slot, the player is not playing, or the slot is already dead. The dead bit thus keeps one death
// from being announced twice.
bool CNetGameRuleServer::ProcessDefaultClientDestroyed(int victim, int killer) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  if (!IsSlot(victim) || !w->IsPlaying(victim)) return false;
  BYTE mask = w->GetStatusMask(victim);
  if (mask & CHRSTATUS_DEAD) return false;
  if (CHARACTER* c = w->GetServerCharacter(victim)) w->ClearOverheat(c);
  w->SetDeathTime(victim, w->GetCurrentTime());
  // The mask is stored before WriteChrStatus, which receives only the slot and no mask of its own.
  w->SetStatusMask(victim, mask | CHRSTATUS_DEAD);
  w->WriteChrStatus(victim);
  w->WritePlayerKilled(victim, killer);
  return true;
}

// Restores the spawn gauges for a living character too, but clears the status bits and announces a
// spawn only when the slot was dead.
bool CNetGameRuleServer::ProcessDefaultResetClient(int id) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  if (!IsSlot(id)) return false;
  if (CHARACTER* c = w->GetServerCharacter(id)) w->SetArmorShield(c, w->GetSpawnArmor(), w->GetSpawnShield());
  BYTE mask = w->GetStatusMask(id);
  if (mask & CHRSTATUS_DEAD) {
    w->SetStatusMask(id, mask & ~(CHRSTATUS_DEAD | CHRSTATUS_OVERHEATED));
    w->WriteChrStatus(id);
    w->WritePlayerSpawned(id);
  }
  return true;
}

bool CNetGameRuleServer::CheckTimeLimit() {
  CNetRuleWorld* w = NET_GetRuleWorld();
  int limit = w->GetTimeLimit();
  if (limit == 0) return false;
  // Compares whole seconds. A limit of 10 minutes is 600 seconds: 599999 ms divides down to 599
  // and play goes on, 600000 ms ends it.
  return static_cast<long long>(w->GetElapsedTime() / 1000) >= static_cast<long long>(limit) * 60;
}

bool CNetGameRuleServer::CheckFragLimit() {
  CNetRuleWorld* w = NET_GetRuleWorld();
  int limit = w->GetFragLimit();
  if (limit == 0) return false;
  // Starts far below zero because kill counts can go negative through team kills. With no valid
  // client it stays there, so no positive limit is met.
  int best = -9999;
  for (int s = 0; s < 8; ++s) {
    if (!w->IsValidClient(s)) continue;
    if (SClientInfo* info = w->GetServerClientInfo(s); info && info->sKills > best) best = info->sKills;
  }
  return best >= limit;
}

// Compares each valid client with the one found before it. With one client or none there is
// nothing to differ, and the result is true.
bool CNetGameRuleServer::CheckAllTheSameTeam() {
  CNetRuleWorld* w = NET_GetRuleWorld();
  bool any = false;
  DWORD team = 0;
  for (int s = 0; s < 8; ++s) {
    if (!w->IsValidClient(s)) continue;
    SClientInfo* info = w->GetServerClientInfo(s);
    if (!info) continue;
    if (any && info->dwTeam != team) return false;
    team = info->dwTeam;
    any = true;
  }
  return true;
}

bool CNetGameRuleServer::InitScore(short frags, short deaths) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  for (int s = 0; s < 8; ++s) {
    if (!w->IsValidClient(s) || !w->IsMessagePortOpen(s)) continue;
    SClientInfo* info = w->GetServerClientInfo(s);
    if (!info) continue;
    info->sKills = frags;
    info->sDeaths = deaths;
    w->WriteClientInfo(s);
  }
  return true;
}

// CountTeamKill uses both records without a null test, so this has to hold before it is called.
bool CNetGameRuleServer::HaveKillObjects(int victim, int killer) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  return IsSlot(victim) && IsSlot(killer) && w->HasClient(victim) && w->HasClient(killer) &&
         w->HasMessagePort(victim) && w->GetServerClientInfo(victim) && w->GetServerClientInfo(killer);
}

void CNetGameRuleServer::SendInfo(int slot) { NET_GetRuleWorld()->WriteClientInfo(slot); }

// Scores a kill and spreads it over the teams. A kill inside one team, a suicide included, costs
// the victim a kill and gives the killer nothing: 3 kills and 1 death become 2 and 2. Between
// teams the killer gains one, so 4 becomes 5.
void CNetGameRuleServer::CountTeamKill(int victim, int killer) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  SClientInfo* v = w->GetServerClientInfo(victim);
  SClientInfo* k = w->GetServerClientInfo(killer);
  ++v->sDeaths;
  if (v->dwTeam == k->dwTeam)
    --v->sKills;
  else
    ++k->sKills;
  ShareTeamScores(victim, killer);
}

// A team's score lives as equal copies in its members' records. The victim's team is tested first,
// so when both are on one team everyone, the killer too, receives the victim's counters.
void CNetGameRuleServer::ShareTeamScores(int victim, int killer) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  SClientInfo* v = w->GetServerClientInfo(victim);
  SClientInfo* k = w->GetServerClientInfo(killer);
  if (!v || !k) return;
  // The two sources' counters as they stand before the walk: copying into
  // a teammate must not change what the next teammate copies.
  const short vKills = v->sKills, vDeaths = v->sDeaths, kKills = k->sKills, kDeaths = k->sDeaths;
  const DWORD vTeam = v->dwTeam, kTeam = k->dwTeam;
  int touched[8];
  int n = 0;
  for (int s = 0; s < 8; ++s) {
    if (!w->IsValidClient(s)) continue;
    SClientInfo* info = w->GetServerClientInfo(s);
    if (!info) continue;
    if (info->dwTeam == vTeam) {
      info->sKills = vKills;
      info->sDeaths = vDeaths;
    } else if (info->dwTeam == kTeam) {
      info->sKills = kKills;
      info->sDeaths = kDeaths;
    } else {
      continue;
    }
    touched[n++] = s;
  }
  // Sending waits until the walk is over, so all records hold their final values before the first
  // one goes out.
  for (int i = 0; i < n; ++i) w->WriteClientInfo(touched[i]);
}
