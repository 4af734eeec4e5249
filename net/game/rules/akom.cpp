/*
 * Runs the mark-taking mode on the host and on the clients. The host keeps a table of killing team
 * against victim slot; once a team's row covers every valid member of the victim's team, both
 * teams' scores change and those entries are cleared. Initiailze and Update refresh the cached
 * slot records that the kill handlers work from, so one of them must run before a kill can count.
 * Clients follow only their own team's row, through the rule messages, and use it to place marks
 * over enemies and icons in the score table.
 */
#include "net/game/rules/akom.h"

#include <cstdio>

#include "net/game/ccmessage.h"
#include "net/game/netrecords.h"
#include "net/game/rules/ruleworld.h"

CGRS_AKOM::CGRS_AKOM() { NET_GetRuleWorld()->SetRoomOpen(false); }

void CGRS_AKOM::Refresh() {
  CNetRuleWorld* w = NET_GetRuleWorld();
  for (int s = 0; s < 8; ++s) {
    m_Data[s].valid = w->IsValidClient(s) ? 1 : 0;
    // A slot without a valid client gets a null record, which is why the handlers test info before
    // using it. The pointers stay cached until the next refresh.
    m_Data[s].info = m_Data[s].valid ? w->GetServerClientInfo(s) : nullptr;
  }
}

bool CGRS_AKOM::Update() {
  Refresh();
  return true;
}

bool CGRS_AKOM::Initiailze() {
  InitScore(0, 0);
  BYTE msg[1] = {AKOM_MSG_INITIALIZE};
  WriteMsg(msg, sizeof msg, -1);
  for (auto& row : m_abyKilled)
    for (BYTE& k : row) k = 0;
  Refresh();
  return true;
}

// Notes the kill for the killer's whole team and announces it to the clients. Killing the same
// target again in one round changes nothing and sends nothing. The killer's record must not be
// null; ClientDestroyed checks that first.
void CGRS_AKOM::Write_Kill(int victim, int killer) {
  BYTE* row = Killed(m_Data[killer].info->dwTeam);
  if (!row || row[victim]) return;
  row[victim] = 1;
  BYTE msg[3] = {AKOM_MSG_KILL, static_cast<BYTE>(victim), static_cast<BYTE>(killer)};
  WriteMsg(msg, sizeof msg, -1);
}

// Progress belongs to the team, not to one player. If the victim's team holds slots 2 and 5 and
// the killer's row has only slot 2 set, the result is false; once any teammate of the killer gets
// slot 5, it is true. Empty slots are passed over, so they never block a mark.
bool CGRS_AKOM::CheckAllKilled(int victim, int killer) {
  SClientInfo* v = m_Data[victim].info;
  SClientInfo* k = m_Data[killer].info;
  BYTE* row = k ? Killed(k->dwTeam) : nullptr;
  if (!v || !row) return false;
  for (int s = 0; s < 8; ++s)
    if (m_Data[s].valid && m_Data[s].info && m_Data[s].info->dwTeam == v->dwTeam && !row[s]) return false;
  return true;
}

// Awards the mark: one death to the victim's team and one frag to the killer's. The two players'
// counters are raised first and then copied to their teammates, so each team shows a single score.
void CGRS_AKOM::ProcessAllKilled(int victim, int killer) {
  SClientInfo* v = m_Data[victim].info;
  SClientInfo* k = m_Data[killer].info;
  ++v->sDeaths;
  ++k->sKills;
  // Shared through the rule's records: the victim may be a player who has
  // just left and whom the server no longer lists.
  const short vKills = v->sKills, vDeaths = v->sDeaths, kKills = k->sKills, kDeaths = k->sDeaths;
  const DWORD vTeam = v->dwTeam, kTeam = k->dwTeam;
  int touched[8];
  int n = 0;
  for (int s = 0; s < 8; ++s) {
    SClientInfo* info = m_Data[s].valid ? m_Data[s].info : nullptr;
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
  // Sending waits until every record is updated; slots of other teams are left out.
  for (int i = 0; i < n; ++i) SendInfo(touched[i]);
  Write_Mark(victim, killer);
}

// Clears only the victim team's slots in the killer team's row, so that team's progress against
// other teams is kept. The message makes the clients clear their flags too.
void CGRS_AKOM::Write_Mark(int victim, int killer) {
  BYTE* row = Killed(m_Data[killer].info->dwTeam);
  DWORD team = m_Data[victim].info->dwTeam;
  for (int s = 0; s < 8; ++s)
    if (row && m_Data[s].valid && m_Data[s].info && m_Data[s].info->dwTeam == team) row[s] = 0;
  BYTE msg[3] = {AKOM_MSG_MARK, static_cast<BYTE>(victim), static_cast<BYTE>(killer)};
  WriteMsg(msg, sizeof msg, -1);
}

bool CGRS_AKOM::ClientDestroyed(int victim, int killer) {
  if (!HaveKillObjects(victim, killer)) return false;
  SClientInfo* v = m_Data[victim].info;
  SClientInfo* k = m_Data[killer].info;
  if (v && k && v->dwTeam != k->dwTeam) {
    Write_Kill(victim, killer);
    // The kill has to be entered before this test, or the last missing member would still look
    // alive to it.
    if (CheckAllKilled(victim, killer)) ProcessAllKilled(victim, killer);
  }
  // Runs for kills inside a team as well, which score nothing but still need the common handling.
  ProcessDefaultClientDestroyed(victim, killer);
  return true;
}

// Works from the cached record of the leaving player. Each valid player of another team stands in
// as the killer, and teams that already had this target are skipped. The entry is set directly,
// without a kill message.
bool CGRS_AKOM::ClientDeleted(int id) {
  if (!IsSlot(id) || !m_Data[id].info) return true;
  // A player who leaves counts as killed by every other team.
  DWORD team = m_Data[id].info->dwTeam;
  for (int s = 0; s < 8; ++s) {
    if (s == id || !m_Data[s].valid || !m_Data[s].info || m_Data[s].info->dwTeam == team) continue;
    BYTE* row = Killed(m_Data[s].info->dwTeam);
    if (!row || row[id]) continue;
    row[id] = 1;
    if (CheckAllKilled(id, s)) ProcessAllKilled(id, s);
  }
  return true;
}

CGRC_AKOM::CGRC_AKOM() { m_pMark = NET_GetRuleWorld()->LoadMarkTexture(); }

CGRC_AKOM::~CGRC_AKOM() {
  if (m_pMark) NET_GetRuleWorld()->ReleaseMarkTexture(m_pMark);
}

int CGRC_AKOM::CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) {
  int fa = a->info->sKills, fb = b->info->sKills;
  if (fa != fb) return fa > fb ? -1 : 1;
  // Teammates share one frag count, so ordering ties by team keeps them together: with teams 1 and
  // 2 both on 3 frags, all rows of team 1 come first.
  if (a->team != b->team) return a->team < b->team ? -1 : 1;
  return 0;
}

bool CGRC_AKOM::IsOpenEnemy(int id) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  SClientInfo* mine = w->GetClientInfo(w->GetLocalSlot());
  SClientInfo* info = IsSlot(id) ? w->GetClientInfo(id) : nullptr;
  // The flag is read last because a non-null info proves that id is a slot from 0 to 7.
  return mine && info && info->dwTeam != mine->dwTeam && !m_abyKilled[id];
}

bool CGRC_AKOM::DrawCharacterDecoration(int id) {
  // The label is drawn before any test, so it appears even when the mark texture is missing or no
  // mark is due.
  CHARACTER* c = DrawNameLabel(id);
  if (!c || !m_pMark || !IsOpenEnemy(id)) return true;
  CNetRuleWorld* w = NET_GetRuleWorld();
  w->DrawMark(c, m_pMark, w->GetTeamColor(w->GetCharacterTeam(c)), 0.033f, 0.044f);
  return true;
}

bool CGRC_AKOM::GetRankData(SNetRankData* data) {
  if (!data) return false;
  FillCounterColumns(data, "FRAG", nullptr);
  for (int i = 0; i < data->count; ++i)
    if (IsOpenEnemy(data->rows[i].id))
      std::snprintf(data->rows[i].icon, sizeof data->rows[i].icon, "headmark.tga");
  SortRankData(data);
  return true;
}

bool CGRC_AKOM::ReadMsg(CC_Message* port) { return ReadRuleMsg(Reliable(port)); }

// Returns false for a missing port, a message cut short or a slot number above 7, which would
// index past m_abyKilled. An unknown kind is accepted and ignored.
bool CGRC_AKOM::ReadRuleMsg(CNetReliable* port) {
  BYTE kind = 0;
  if (!port || port->ReadByte(&kind) < 0) return false;
  CNetRuleWorld* w = NET_GetRuleWorld();
  if (kind == AKOM_MSG_INITIALIZE) {
    for (BYTE& k : m_abyKilled) k = 0;
    w->SetPlayMark(nullptr, 0);
    return true;
  }
  if (kind != AKOM_MSG_MARK && kind != AKOM_MSG_KILL) return true;
  BYTE a = 0, b = 0;
  if (port->ReadByte(&a) < 0 || port->ReadByte(&b) < 0 || a >= 8 || b >= 8) return false;
  int local = w->GetLocalSlot();
  SClientInfo* mine = w->GetClientInfo(local);
  SClientInfo* victim = w->GetClientInfo(a);
  SClientInfo* killer = w->GetClientInfo(b);
  if (!mine || !victim || !killer) return true;
  // The field size serves as the precision of %.*s, so a name that fills szName without a
  // terminator is not read past its end.
  auto name = [](SClientInfo* info) { return static_cast<int>(sizeof info->szName); };
  char text[192];
  if (kind == AKOM_MSG_KILL) {
    // Kills by other teams are dropped, since m_abyKilled holds only the local team's progress.
    if (killer->dwTeam != mine->dwTeam) return true;
    m_abyKilled[a] = 1;
    if (b == local)
      std::snprintf(text, sizeof text, "You kill target %.*s", name(victim), victim->szName);
    else
      std::snprintf(text, sizeof text, "%.*s kills target %.*s", name(killer), killer->szName, name(victim),
                    victim->szName);
    w->EventMessage3(text, 3000, w->GetTeamColor(static_cast<int>(victim->dwTeam)));
    return true;
  }
  if (killer->dwTeam == mine->dwTeam) {
    // The victim team's players become open enemies again, so their marks reappear for the next
    // round.
    for (int s = 0; s < 8; ++s)
      if (SClientInfo* info = w->GetClientInfo(s); info && info->dwTeam == victim->dwTeam) m_abyKilled[s] = 0;
    int team = static_cast<int>(victim->dwTeam);
    std::snprintf(text, sizeof text, "Your team get a %s mark", w->GetTeamColorName(team));
    w->EventMessage3(text, 3000, w->GetTeamColor(team));
  } else if (victim->dwTeam == mine->dwTeam) {
    int team = static_cast<int>(killer->dwTeam);
    std::snprintf(text, sizeof text, "%s team takes your team mark", w->GetTeamColorName(team));
    w->EventMessage3(text, 3000, w->GetTeamColor(team));
  }
  return true;
}
