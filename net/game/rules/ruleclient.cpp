// The client half of the rule framework: the score table, the lobby points
// of a finish, what a kill shows, and the shared bodies of the modes.
#include <cstdio>
#include <cstring>
#include <vector>

#include "net/game/rules/gamerule.h"
#include "net/game/rules/ruleworld.h"
#include "net/game/rules/scoretable.h"
#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/csmanager.h"
#include "net/game/csmessage.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netrecords.h"
#include "net/game/portmap.h"

CNetGameRuleClient* NET_GR_client = nullptr;

namespace {

// The score table's option value of an option id: -1 none, 0 drawn at
// random, else the id.
int RankOption(BYTE id) {
  // Ids 1 to 127 come back unchanged, while a set high bit means a random draw: 0x05 gives 5 and
  // 0x85 gives 0.
  if (id == 0) return -1;
  if (id & 0x80) return 0;
  return id;
}

// Resource message ids of the kill texts.
constexpr int kMsgKilledHimself = 17;  // "Player  %s killed himself/herself."
constexpr int kMsgDestroyedBy = 18;    // "%s was destroyed by  %s."

}  // namespace

// A message text formatted with its arguments, or nothing when the text
// cannot be loaded. The texts come from outside the program: only texts
// whose conversions are the expected number of plain %s are formatted.
bool NET_FormatRuleText(int id, char* out, int size, const char* a, const char* b) {
  char format[256];
  if (!NET_GetRuleWorld()->LoadString(id, format, sizeof format)) return false;
  int strings = 0;
  // A doubled percent sign is skipped as a pair, so "100%% %s" counts one string. Anything else
  // after a percent sign fails, including a width such as %5s and a lone percent sign at the end,
  // where p[1] is the terminator.
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    if (p[1] != 's') return false;
    ++strings;
  }
  // The count must match exactly, because a surplus %s would make snprintf read an argument that
  // was not passed.
  if (strings != (b ? 2 : 1)) return false;
  if (b)
    std::snprintf(out, size, format, a, b);
  else
    std::snprintf(out, size, format, a);
  return true;
}

CNetGameRuleClient::CNetGameRuleClient() {
  std::memset(&m_Font, 0, sizeof m_Font);
  InitFontParam(FONTPARAM_COLOR | FONTPARAM_ALIGN, &m_Font);
  // The colour is not chosen here; DrawNameLabel sets it anew for each label.
  m_Font.align = 2;
}

// Builds one row per occupied slot, packed from the front: with slots 0 and 3 taken, slot 3 lands
// in row 1. The row's id therefore keeps the slot. Its info points at the live client record
// rather than a copy, and the comparison methods and FillCounterColumns read the counters through
// it.
bool CNetGameRuleClient::InitRankData(SNetRankData* data) {
  if (!data) return false;
  std::memset(data, 0, sizeof *data);
  CNetRuleWorld* w = NET_GetRuleWorld();
  int local = w->GetLocalSlot();
  for (int s = 0; s < 8; ++s) {
    SClientInfo* info = w->GetClientInfo(s);
    if (!info) continue;
    SNetRankDataItem& row = data->rows[data->count++];
    // The row holds 31 characters of the 50 a name may have.
    std::size_t n = strnlen(info->szName, sizeof info->szName);
    // The last byte stays free, and the memset above has already made it the terminator.
    if (n > sizeof row.name - 1) n = sizeof row.name - 1;
    std::memcpy(row.name, info->szName, n);
    row.id = s;
    row.isLocal = s == local;
    row.team = static_cast<int>(info->dwTeam);
    row.grade = info->byKind == 2 ? -1 : info->byGrade;
    row.leftOption = RankOption(info->abyOptionIds[0]);
    row.rightOption = RankOption(info->abyOptionIds[1]);
    row.info = info;
  }
  return true;
}

// A stable insertion sort that leaves the order to the mode's CompareRankDataItem. A row moves
// only when the result is exactly 1, so an override must return 1 and not just some positive
// number. Kills of 3, 5, 5 in slots 0, 1, 2 of one team end in the order 1, 2, 0.
bool CNetGameRuleClient::SortRankData(SNetRankData* data) {
  if (!data) return false;
  int count = data->count < 0 ? 0 : (data->count > 8 ? 8 : data->count);
  for (int i = 1; i < count; ++i) {
    // The row is copied out first because the shifting below overwrites its place.
    SNetRankDataItem taken = data->rows[i];
    int j = i;
    while (j > 0 && CompareRankDataItem(&data->rows[j - 1], &taken) == 1) {
      data->rows[j] = data->rows[j - 1];
      --j;
    }
    data->rows[j] = taken;
  }
  return true;
}

// Players tied at one rank pool the points of the places they fill together. The pool is split
// evenly between the teams in the tie, and a team's part is divided by grade plus one. If the pool
// is 16 and belongs to one team with grades 0 and 2, the weights are 1 and 3 and the shares 4 and
// 12. GetRank is virtual, so a mode's own tie-break decides who shares.
int CNetGameRuleClient::CalcScore(int id) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  SClientInfo* my = IsSlot(id) ? w->GetClientInfo(id) : nullptr;
  if (!my) return 0;
  int rank = GetRank(id);
  int humans = 0;
  for (int s = 0; s < 8; ++s)
    if (SClientInfo* info = w->GetClientInfo(s); info && info->byKind != 2) ++humans;
  int position = rank;
  int total = 0, weight = 0;
  std::vector<DWORD> teams;
  for (int c = 0; c < 8; ++c) {
    SClientInfo* info = w->GetClientInfo(c);
    if (!info || info->byKind == 2 || GetRank(c) != rank) continue;
    bool known = false;
    for (DWORD t : teams) known = known || t == info->dwTeam;
    // Each team goes in once, so several tied teammates still count as one team in the split.
    if (!known) teams.push_back(info->dwTeam);
    if (info->dwTeam == my->dwTeam) weight += info->byGrade + 1;
    // Each tied human takes the next place: two at rank 1 add the points of places 1 and 2.
    total += NET_GetScore(humans, position);
    ++position;
  }
  // A computer player (not counted above) has no share of the points.
  if (teams.empty() || weight == 0) return 0;
  // The division is done in double and cut only at the end: a pool of 10 for one team, with weight
  // 2 of 3, gives 6.67 and pays 6.
  double share = static_cast<double>(total) / static_cast<double>(teams.size()) * (my->byGrade + 1) / weight;
  return static_cast<int>(share);
}

bool CNetGameRuleClient::ClientDestroyed(int victim, int killer) {
  ProcessDefaultClientDestroyed(victim, killer);
  return true;
}

bool CNetGameRuleClient::ClientDamaged(int, int victim, int) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  if (CHARACTER* c = IsSlot(victim) ? w->GetClientCharacter(victim) : nullptr) w->ShowDamagedEffect(c);
  return true;
}

bool CNetGameRuleClient::ResetClient(int id) {
  ProcessDefaultResetClient(id);
  return true;
}

bool CNetGameRuleClient::DrawCharacterDecoration(int) { return true; }

const char* CNetGameRuleClient::GetStartingDlgName() { return "PLAYTAB"; }

const char* CNetGameRuleClient::GetGameDlgName() { return nullptr; }

const char* CNetGameRuleClient::GetScoreDlgName() { return "PLAYTAB"; }

const char* CNetGameRuleClient::GetEndingDlgName() { return "MULTIPLAYGAMEOVER"; }

// Counts the players with strictly more kills, so equals share a rank and the next one is skipped:
// kills 5, 3, 3, 1 give 1, 2, 2, 4. A slot without a record is ranked as if it had 0 kills.
int CNetGameRuleClient::GetRank(int id) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  SClientInfo* my = IsSlot(id) ? w->GetClientInfo(id) : nullptr;
  int kills = my ? my->sKills : 0;
  int rank = 1;
  for (int s = 0; s < 8; ++s)
    if (SClientInfo* info = w->GetClientInfo(s); info && info->sKills > kills) ++rank;
  return rank;
}

// Kept apart from CalcScore so that a mode can replace the payout, as kill admin does with a
// constant 0.
int CNetGameRuleClient::GetScore(int id) { return CalcScore(id); }

// The default accepts a message without reading it, for modes that have none of their own.
bool CNetGameRuleClient::ReadMsg(CC_Message*) { return true; }

bool CNetGameRuleClient::OnKilled(int victim, int killer) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  w->SetScreenMsgColor(static_cast<int>(0xFFFF0000u));
  SClientInfo* v = IsSlot(victim) ? w->GetClientInfo(victim) : nullptr;
  SClientInfo* k = IsSlot(killer) ? w->GetClientInfo(killer) : nullptr;
  // Names from the network may fill their field without a terminator.
  char vName[sizeof v->szName + 1] = {}, kName[sizeof k->szName + 1] = {};
  if (v) std::memcpy(vName, v->szName, sizeof v->szName);
  if (k) std::memcpy(kName, k->szName, sizeof k->szName);
  int local = w->GetLocalSlot();
  char text[512];
  // The order of the cases matters. The local player's own death comes first, self-inflicted or
  // not, and goes to the death text. Another player's self kill comes next, then the local
  // player's kills, and what is left is a fight between others.
  if (victim == local) {
    if (victim == killer) {
      w->SetDeathText("You killed yourself");
    } else {
      std::snprintf(text, sizeof text, "Killed by %s", kName);
      w->SetDeathText(text);
    }
  } else if (victim == killer) {
    if (NET_FormatRuleText(kMsgKilledHimself, text, sizeof text, vName, nullptr)) w->ScreenMessage(text);
  } else if (killer == local) {
    std::snprintf(text, sizeof text, "You Killed %s", vName);
    w->EventMessage1(text, 3000, 0xFFFFFFFFu);
  } else if (NET_FormatRuleText(kMsgDestroyedBy, text, sizeof text, vName, kName)) {
    w->ScreenMessage(text);
  }
  return true;
}

bool CNetGameRuleClient::ProcessDefaultClientDestroyed(int victim, int) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  CHARACTER* c = IsSlot(victim) ? w->GetClientCharacter(victim) : nullptr;
  // The effect is limited to characters still in the player list.
  if (c && w->IsInPlayerList(c)) w->ShowDestroyedEffect(c);
  return true;
}

bool CNetGameRuleClient::ProcessDefaultResetClient(int id) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  if (CHARACTER* c = IsSlot(id) ? w->GetClientCharacter(id) : nullptr) {
    w->MarkAlive(c);
    w->ShowRespawnEffect(c);
  }
  return true;
}

// Returns the character so that a mode can draw its mark on it. Null means the slot has no record
// or no character, and then no label was drawn.
CHARACTER* CNetGameRuleClient::DrawNameLabel(int id) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  SClientInfo* info = IsSlot(id) ? w->GetClientInfo(id) : nullptr;
  CHARACTER* c = IsSlot(id) ? w->GetClientCharacter(id) : nullptr;
  if (!info || !c) return nullptr;
  m_Font.color = w->GetTeamColor(static_cast<int>(info->dwTeam));
  char name[sizeof info->szName + 1];
  // The precision keeps the read inside the field when a name fills it without a terminator.
  std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof info->szName), info->szName);
  w->DrawLabel(c, name, &m_Font);
  return c;
}

// Needs a non-null data, which the callers check first. It resets the whole table, so icons or
// other row changes have to follow it. The first column prints sKills under whatever title the
// mode gives, be it frags or lives.
void CNetGameRuleClient::FillCounterColumns(SNetRankData* data, const char* title1, const char* title2) {
  InitRankData(data);
  data->column1Shown = 1;
  std::snprintf(data->column1Title, sizeof data->column1Title, "%s", title1);
  if (title2) {
    data->column2Shown = 1;
    std::snprintf(data->column2Title, sizeof data->column2Title, "%s", title2);
  }
  for (int i = 0; i < data->count; ++i) {
    SNetRankDataItem& row = data->rows[i];
    row.column1Shown = 1;
    std::snprintf(row.column1, sizeof row.column1, "%d", row.info->sKills);
    if (title2) {
      row.column2Shown = 1;
      std::snprintf(row.column2, sizeof row.column2, "%d", row.info->sDeaths);
    }
  }
}

// The conversion to the base class keeps a null pointer null, which ReadRuleMsg relies on when it
// tests the port.
CNetReliable* CNetGameRuleClient::Reliable(CC_Message* port) { return port; }
