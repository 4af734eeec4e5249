/*
 * Players are linked into a ring of targets, a kill is scored by whether it hit the killer's own
 * target, and the ring is closed again when somebody leaves. The server keeps the whole ring in
 * m_Data and sends each link through ChangeTarget. A client keeps one link, its own, in
 * m_nMyTarget, which drives the mark, the score table icon and the kill text. A kill leaves the
 * ring as it is. The initialize message goes first because it clears the client's target.
 */
#include "net/game/rules/huntingtarget.h"

#include <cstdio>

#include "net/game/ccmessage.h"
#include "net/game/netrecords.h"
#include "net/game/rules/ruleworld.h"

CGRS_HuntingTarget::CGRS_HuntingTarget() { NET_GetRuleWorld()->SetRoomOpen(false); }

void CGRS_HuntingTarget::Refresh() {
  CNetRuleWorld* w = NET_GetRuleWorld();
  for (int s = 0; s < 8; ++s) {
    m_Data[s].valid = w->IsValidClient(s) ? 1 : 0;
    if (m_Data[s].valid) m_Data[s].info = w->GetServerClientInfo(s);
  }
}

bool CGRS_HuntingTarget::Update() {
  Refresh();
  return true;
}

void CGRS_HuntingTarget::ChangeTarget(int hunter, int target) {
  m_Data[hunter].target = target;
  BYTE msg[3] = {HT_MSG_TARGET, static_cast<BYTE>(hunter), static_cast<BYTE>(target)};
  WriteMsg(msg, sizeof msg, -1);
}

bool CGRS_HuntingTarget::Initiailze() {
  InitScore(0, 0);
  BYTE msg[1] = {HT_MSG_INITIALIZE};
  WriteMsg(msg, sizeof msg, -1);
  for (SHuntingTargetData& d : m_Data) {
    d.valid = 0;
    // The empty value is -1 because 0 is a real slot.
    d.target = -1;
  }
  Refresh();
  // A ring in slot order: each player hunts the one before it, the first
  // one the last (with a single player, itself).
  int first = -1, previous = -1;
  // With slots 1, 3 and 6 taken, 3 gets target 1 and 6 gets target 3; the step after the loop
  // closes the ring by giving 1 the target 6.
  for (int s = 0; s < 8; ++s) {
    if (!m_Data[s].valid) continue;
    if (first < 0)
      first = s;
    else
      ChangeTarget(s, previous);
    previous = s;
  }
  // With no valid slot, first is still -1 and no link is sent.
  if (first >= 0) ChangeTarget(first, previous);
  return true;
}

bool CGRS_HuntingTarget::ClientDestroyed(int victim, int killer) {
  if (!HaveKillObjects(victim, killer)) return false;
  CNetRuleWorld* w = NET_GetRuleWorld();
  SClientInfo* v = w->GetServerClientInfo(victim);
  SClientInfo* k = w->GetServerClientInfo(killer);
  ++v->sDeaths;
  // The self kill is tested first: a lone player's target is its own slot, and it has to lose a
  // frag here, not gain 5.
  if (victim == killer)
    --k->sKills;
  else if (m_Data[killer].target == victim)
    k->sKills += 5;
  else
    ++k->sKills;
  SendInfo(victim);
  if (killer != victim) SendInfo(killer);
  ProcessDefaultClientDestroyed(victim, killer);
  return true;
}

bool CGRS_HuntingTarget::ClientDeleted(int id) {
  if (!IsSlot(id)) return true;
  // If 1 hunts 6, 3 hunts 1 and 6 hunts 3, then slot 3 leaving gives 6 the target 1. The search
  // stops at the first match because the ring has one hunter per target. The leaver's own entry is
  // not reset; the valid test drops it once Refresh has found the slot empty.
  for (int s = 0; s < 8; ++s)
    if (m_Data[s].valid && m_Data[s].target == id) {
      // A leaver without a target leaves its hunter hunting nobody: the
      // hunter's own slot, which every client reads as no target.
      ChangeTarget(s, m_Data[id].target >= 0 ? m_Data[id].target : s);
      break;
    }
  return true;
}

CGRC_HuntingTarget::CGRC_HuntingTarget() { m_pMark = NET_GetRuleWorld()->LoadMarkTexture(); }

CGRC_HuntingTarget::~CGRC_HuntingTarget() {
  if (m_pMark) NET_GetRuleWorld()->ReleaseMarkTexture(m_pMark);
}

int CGRC_HuntingTarget::CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) {
  int fa = a->info->sKills, fb = b->info->sKills;
  if (fa != fb) return fa > fb ? -1 : 1;
  if (a->team != b->team) return a->team < b->team ? -1 : 1;
  return 0;
}

bool CGRC_HuntingTarget::ClientDestroyed(int victim, int killer) {
  ProcessDefaultClientDestroyed(victim, killer);
  CNetRuleWorld* w = NET_GetRuleWorld();
  // Without a target m_nMyTarget is -1, so the last test keeps a victim of -1 from passing as a
  // match.
  if (killer == w->GetLocalSlot() && victim == m_nMyTarget && victim >= 0)
    w->EventMessage3("You killed your target", 3000, 0xFFFFFFFFu);
  return true;
}

bool CGRC_HuntingTarget::DrawCharacterDecoration(int id) {
  CHARACTER* c = DrawNameLabel(id);
  if (!c || !m_pMark || id != m_nMyTarget) return true;
  CNetRuleWorld* w = NET_GetRuleWorld();
  w->DrawMark(c, m_pMark, w->GetTeamColor(w->GetCharacterTeam(c)), 0.033f, 0.044f);
  return true;
}

bool CGRC_HuntingTarget::GetRankData(SNetRankData* data) {
  if (!data) return false;
  FillCounterColumns(data, "SCORE", nullptr);
  // Row ids are slots from 0 to 7, so a target of -1 marks no row. The icon is set before the sort
  // so that it travels with its row.
  for (int i = 0; i < data->count; ++i)
    if (data->rows[i].id == m_nMyTarget)
      std::snprintf(data->rows[i].icon, sizeof data->rows[i].icon, "headmark.tga");
  SortRankData(data);
  return true;
}

bool CGRC_HuntingTarget::ReadMsg(CC_Message* port) { return ReadRuleMsg(Reliable(port)); }

bool CGRC_HuntingTarget::ReadRuleMsg(CNetReliable* port) {
  BYTE kind = 0;
  if (!port || port->ReadByte(&kind) < 0) return false;
  CNetRuleWorld* w = NET_GetRuleWorld();
  if (kind == HT_MSG_INITIALIZE) {
    m_nMyTarget = -1;
    w->SetPlayMark(nullptr, 0);
    return true;
  }
  // An unknown kind is accepted unread, so it does not count as malformed.
  if (kind != HT_MSG_TARGET) return true;
  BYTE hunter = 0, target = 0;
  if (port->ReadByte(&hunter) < 0 || port->ReadByte(&target) < 0 || hunter >= 8 || target >= 8) return false;
  if (hunter == target) {
    m_nMyTarget = -1;
  } else if (hunter == w->GetLocalSlot()) {
    m_nMyTarget = target;
    SClientInfo* info = w->GetClientInfo(target);
    char text[128];
    // The precision stops the copy at the field's size, since a name may fill it without a
    // terminator; without a record it is 0 and the name stays empty.
    std::snprintf(text, sizeof text, "Your target is %.*s", info ? static_cast<int>(sizeof info->szName) : 0,
                  info ? info->szName : "");
    w->EventMessage3(text, 3000, 0xFFFFFFFFu);
  }
  return true;
}
