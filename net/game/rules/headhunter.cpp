/*
 * The server rule names one head per team, reacts when a head is destroyed or leaves, and sends
 * each change as a short message from which the client rule rebuilds its own head table. On the
 * server m_Data holds the slots: Refresh, run by Update, keeps them current, and ChangeHead sets
 * the head flag. The client reads m_bHead for the overhead mark and for the score table icon. The
 * initialize message must go out before the first heads, because it wipes the client's table.
 */
#include "net/game/rules/headhunter.h"

#include <cstdio>

#include "net/game/ccmessage.h"
#include "net/game/netrecords.h"
#include "net/game/rules/ruleworld.h"

CGRS_HeadHunter::CGRS_HeadHunter() { NET_GetRuleWorld()->SetRoomOpen(false); }

void CGRS_HeadHunter::Refresh() {
  CNetRuleWorld* w = NET_GetRuleWorld();
  for (int s = 0; s < 8; ++s) {
    m_Data[s].valid = w->IsValidClient(s) ? 1 : 0;
    // A slot that has gone invalid keeps its last pointer, so valid, not info, tells whether the
    // slot is in use.
    if (m_Data[s].valid) m_Data[s].info = w->GetServerClientInfo(s);
  }
}

bool CGRS_HeadHunter::Update() {
  Refresh();
  return true;
}

bool CGRS_HeadHunter::Initiailze() {
  InitScore(0, 0);
  BYTE msg[1] = {HH_MSG_INITIALIZE};
  WriteMsg(msg, sizeof msg, -1);
  for (SHeadHunterData& d : m_Data) d.valid = d.isHead = 0;
  Refresh();
  // The first valid slot of each team is its head.
  for (int s = 0; s < 8; ++s) {
    if (!m_Data[s].valid || !m_Data[s].info) continue;
    bool teamHasHead = false;
    // Only lower slots need a look, since heads are given out in rising slot order. With teams 0,
    // 0 and 1 in slots 0 to 2, slots 0 and 2 become heads, and slot 1 finds slot 0 already chosen.
    for (int t = 0; t < s; ++t)
      teamHasHead = teamHasHead || (m_Data[t].valid && m_Data[t].info && m_Data[t].isHead &&
                                    m_Data[t].info->dwTeam == m_Data[s].info->dwTeam);
    if (!teamHasHead) ChangeHead(s, s);
  }
  return true;
}

void CGRS_HeadHunter::ChangeHead(int oldHead, int newHead) {
  // Clearing comes before setting because Initiailze passes the same slot twice; the other order
  // would leave that team without a head. The client applies the two slots in the same order.
  m_Data[oldHead].isHead = 0;
  m_Data[newHead].isHead = 1;
  MarkClient(oldHead, false);
  MarkClient(newHead, true);
  BYTE msg[3] = {HH_MSG_HEAD, static_cast<BYTE>(oldHead), static_cast<BYTE>(newHead)};
  WriteMsg(msg, sizeof msg, -1);
}

void CGRS_HeadHunter::PassHead(int from) {
  SClientInfo* info = m_Data[from].info;
  if (!info) return;
  // Eight steps go once round the table and end on the starting slot: from 6 the search visits 7,
  // 0, 1 and so on up to 6 itself.
  for (int i = 1; i <= 8; ++i) {
    int s = (from + i) % 8;
    if (!m_Data[s].valid || !m_Data[s].info || m_Data[s].info->dwTeam != info->dwTeam) continue;
    // Back at the victim: the team has nobody else, nothing changes.
    if (s != from) ChangeHead(from, s);
    return;
  }
}

bool CGRS_HeadHunter::ClientDestroyed(int victim, int killer) {
  if (!HaveKillObjects(victim, killer)) return false;
  if (IsHead(victim)) {
    // Only a head gets this far, so other kills reach just the default handling below. The kill
    // message precedes the one sent by PassHead, so a client learns of the loss before it learns
    // of the successor.
    CountTeamKill(victim, killer);
    BYTE msg[3] = {HH_MSG_HEAD_KILLED, static_cast<BYTE>(victim), static_cast<BYTE>(killer)};
    WriteMsg(msg, sizeof msg, -1);
    PassHead(victim);
  }
  ProcessDefaultClientDestroyed(victim, killer);
  return true;
}

bool CGRS_HeadHunter::ClientDeleted(int id) {
  // This relies on m_Data still listing the leaver: once a Refresh has found the slot empty,
  // IsHead is false and the head is not passed on.
  if (IsHead(id)) PassHead(id);
  return true;
}

CGRC_HeadHunter::CGRC_HeadHunter() { m_pMark = NET_GetRuleWorld()->LoadMarkTexture(); }

CGRC_HeadHunter::~CGRC_HeadHunter() {
  if (m_pMark) NET_GetRuleWorld()->ReleaseMarkTexture(m_pMark);
}

int CGRC_HeadHunter::CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) {
  int fa = a->info->sKills, fb = b->info->sKills;
  if (fa != fb) return fa > fb ? -1 : 1;
  if (a->team != b->team) return a->team < b->team ? -1 : 1;
  return 0;
}

bool CGRC_HeadHunter::DrawCharacterDecoration(int id) {
  CHARACTER* c = DrawNameLabel(id);
  if (!c || !m_pMark || !IsHead(id)) return true;
  CNetRuleWorld* w = NET_GetRuleWorld();
  w->DrawMark(c, m_pMark, w->GetTeamColor(w->GetCharacterTeam(c)), 0.033f, 0.044f);
  return true;
}

bool CGRC_HeadHunter::GetRankData(SNetRankData* data) {
  if (!data) return false;
  FillCounterColumns(data, "FRAG", nullptr);
  // Icons go in after FillCounterColumns, which clears the rows, and before the sort, which moves
  // each row whole. Empty slots have no row, so the test uses the row's id and not its index.
  for (int i = 0; i < data->count; ++i)
    if (IsHead(data->rows[i].id)) std::snprintf(data->rows[i].icon, sizeof data->rows[i].icon, "headmark.tga");
  SortRankData(data);
  return true;
}

bool CGRC_HeadHunter::ReadMsg(CC_Message* port) { return ReadRuleMsg(Reliable(port)); }

bool CGRC_HeadHunter::ReadRuleMsg(CNetReliable* port) {
  BYTE kind = 0;
  if (!port || port->ReadByte(&kind) < 0) return false;
  CNetRuleWorld* w = NET_GetRuleWorld();
  if (kind == HH_MSG_INITIALIZE) {
    for (BYTE& head : m_bHead) head = 0;
    w->SetPlayMark(nullptr, 0);
    return true;
  }
  if (kind != HH_MSG_HEAD && kind != HH_MSG_HEAD_KILLED) return true;
  BYTE a = 0, b = 0;
  if (port->ReadByte(&a) < 0 || port->ReadByte(&b) < 0 || a >= 8 || b >= 8) return false;
  int local = w->GetLocalSlot();
  SClientInfo* mine = w->GetClientInfo(local);
  char text[128];
  if (kind == HH_MSG_HEAD) {
    m_bHead[a] = 0;
    m_bHead[b] = 1;
    SClientInfo* head = w->GetClientInfo(b);
    // The table is already updated here, so a missing record costs only the announcement.
    if (!mine || !head) return true;
    DWORD colour = w->GetTeamColor(static_cast<int>(mine->dwTeam));
    if (b == local) {
      w->EventMessage3("You become HEAD", 3000, colour);
      w->SetPlayMark("headmark.tga", colour);
    } else if (head->dwTeam == mine->dwTeam) {
      std::snprintf(text, sizeof text, "HEAD is now %.*s", static_cast<int>(sizeof head->szName), head->szName);
      w->EventMessage3(text, 3000, colour);
      // This also takes the mark from a local player who has just lost the head. A change in
      // another team touches neither text nor mark.
      w->SetPlayMark(nullptr, 0);
    }
    return true;
  }
  SClientInfo* victim = w->GetClientInfo(a);
  SClientInfo* killer = w->GetClientInfo(b);
  // Only the killer's team sees this text, and a kill within one team gives none.
  if (mine && victim && killer && victim->dwTeam != killer->dwTeam && killer->dwTeam == mine->dwTeam) {
    int team = static_cast<int>(victim->dwTeam);
    std::snprintf(text, sizeof text, "Your team get a %s Mark", w->GetTeamColorName(team));
    w->EventMessage3(text, 3000, w->GetTeamColor(team));
  }
  return true;
}
