/*
 * Here sKills counts lives: it starts at the frag limit, falls by one per death, and at 0 puts the
 * player out. The server then sends the order in which players went out, and the client keeps it
 * in m_nOutOrder to rank players with equal lives. Respawning and the end of the match are both
 * decided from the same counter. With a frag limit of 0, only the time limit ends the match.
 */
#include "net/game/rules/lms.h"

#include <cstdio>

#include "net/game/rules/ruleworld.h"
#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/csmanager.h"
#include "net/game/csmessage.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netrecords.h"
#include "net/game/portmap.h"

CGRS_LMS::CGRS_LMS() { NET_GetRuleWorld()->SetRoomOpen(false); }

bool CGRS_LMS::Initiailze() {
  InitScore(static_cast<short>(NET_GetRuleWorld()->GetFragLimit()), 0);
  BYTE msg[1] = {LMS_MSG_INITIALIZE};
  WriteMsg(msg, sizeof msg, -1);
  m_nOutCount = 0;
  return true;
}

bool CGRS_LMS::ClientDestroyed(int victim, int killer) {
  if (!HaveKillObjects(victim, killer)) return false;
  CNetRuleWorld* w = NET_GetRuleWorld();
  SClientInfo* v = w->GetServerClientInfo(victim);
  --v->sKills;
  SendInfo(victim);
  if (killer != victim) SendInfo(killer);
  // With a frag limit of 0 the first death takes the count to -1, which passes this test by, so
  // nobody is put out. The message carries the count before it is raised: the first player out
  // gets 0, the next 1.
  if (v->sKills == 0) {
    BYTE msg[3] = {LMS_MSG_OUT, static_cast<BYTE>(victim), static_cast<BYTE>(m_nOutCount)};
    WriteMsg(msg, sizeof msg, -1);
    ++m_nOutCount;
  }
  ProcessDefaultClientDestroyed(victim, killer);
  return true;
}

bool CGRS_LMS::CanRespawn(int id) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  if (!IsSlot(id) || !w->IsValidClient(id)) return true;
  SClientInfo* info = w->GetServerClientInfo(id);
  // Negative counts pass on purpose: with a frag limit of 0 a player stands at -1 after the first
  // death and must still come back.
  return !info || info->sKills != 0;
}

bool CGRS_LMS::CheckObjective() {
  if (CheckTimeLimit()) return true;
  CNetRuleWorld* w = NET_GetRuleWorld();
  // Without this exit a match with no lives to lose would find nobody alive and end at once.
  if (w->GetFragLimit() == 0) return false;
  int alive = 0;
  for (int s = 0; s < 8; ++s) {
    if (!w->IsValidClient(s)) continue;
    if (SClientInfo* info = w->GetServerClientInfo(s); info && info->sKills > 0) ++alive;
  }
  // Fewer than two also covers the last players falling together, which leaves none.
  return alive < 2;
}

CGRC_LMS::CGRC_LMS() {
  NET_GetRuleWorld()->SetPlayMark(nullptr, 0);
  // Eight players go out with orders 0 to 7, so 8 places a player who is still in above them all.
  for (int& order : m_nOutOrder) order = 8;
}

int CGRC_LMS::CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) {
  int la = a->info->sKills, lb = b->info->sKills;
  if (la != lb) return la > lb ? -1 : 1;
  int oa = GetOutOrder(a->id), ob = GetOutOrder(b->id);
  if (oa != ob) return oa > ob ? -1 : 1;
  return 0;
}

bool CGRC_LMS::DrawCharacterDecoration(int id) {
  DrawNameLabel(id);
  return true;
}

bool CGRC_LMS::GetRankData(SNetRankData* data) {
  if (!data) return false;
  FillCounterColumns(data, "LIFE", nullptr);
  SortRankData(data);
  return true;
}

// The out order splits ties that the base class lets stand: lives 2, 0, 0 with orders 8, 1, 0 give
// ranks 1, 2, 3. Both comparisons are strict, so a slot does not count itself.
int CGRC_LMS::GetRank(int id) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  SClientInfo* my = IsSlot(id) ? w->GetClientInfo(id) : nullptr;
  int lives = my ? my->sKills : 0;
  int order = GetOutOrder(id);
  int rank = 1;
  for (int s = 0; s < 8; ++s) {
    SClientInfo* info = w->GetClientInfo(s);
    if (!info) continue;
    if (info->sKills > lives || (info->sKills == lives && GetOutOrder(s) > order)) ++rank;
  }
  return rank;
}

bool CGRC_LMS::ReadMsg(CC_Message* port) { return ReadRuleMsg(Reliable(port)); }

bool CGRC_LMS::ReadRuleMsg(CNetReliable* port) {
  // A message that ends early or names a slot outside the table is
  // malformed: nothing is stored and the caller stops trusting the sender.
  BYTE kind = 0;
  if (!port || port->ReadByte(&kind) < 0) return false;
  CNetRuleWorld* w = NET_GetRuleWorld();
  if (kind == LMS_MSG_INITIALIZE) {
    for (int& order : m_nOutOrder) order = 8;
    w->SetPlayMark(nullptr, 0);
  } else if (kind == LMS_MSG_OUT) {
    BYTE victim = 0, order = 0;
    if (port->ReadByte(&victim) < 0 || port->ReadByte(&order) < 0 || victim >= 8) return false;
    m_nOutOrder[victim] = order;
    // The local player gets no text here about its own end.
    if (victim != w->GetLocalSlot()) {
      SClientInfo* info = w->GetClientInfo(victim);
      char text[128];
      std::snprintf(text, sizeof text, "%.*s is OVER", info ? static_cast<int>(sizeof info->szName) : 0,
                    info ? info->szName : "");
      w->EventMessage3(text, 3000, 0xFFFFFFFFu);
    }
  }
  return true;
}
