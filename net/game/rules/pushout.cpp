/*
 * Here sKills is a stock of points that begins at the frag limit, and the match ends at the time
 * limit or as soon as one player's stock is 0. The server passes on only world damage and books
 * each destruction in the records before the default handling runs. The client sorts by the stock
 * and shows it.
 */
#include "net/game/rules/pushout.h"

#include <cstring>

#include "net/game/netrecords.h"
#include "net/game/rules/ruleworld.h"

namespace {
// Resource message id of "%s was destroyed.".
constexpr int kMsgDestroyed = 67;
}  // namespace

CGRS_PushOut::CGRS_PushOut() {
  CNetRuleWorld* w = NET_GetRuleWorld();
  w->SetRoomOpen(false);
  w->SetSpawnGauges(100, 100);
}

bool CGRS_PushOut::Initiailze() {
  return InitScore(static_cast<short>(NET_GetRuleWorld()->GetFragLimit()), 0);
}

bool CGRS_PushOut::ClientDamaged(int damage, int victim, int attacker, bool world) {
  // Weapons only push: only damage from the ground counts.
  if (!world) return true;
  return CNetGameRuleServer::ClientDamaged(damage, victim, attacker, world);
}

bool CGRS_PushOut::ClientDestroyed(int victim, int killer) {
  if (!HaveKillObjects(victim, killer)) return false;
  CNetRuleWorld* w = NET_GetRuleWorld();
  SClientInfo* v = w->GetServerClientInfo(victim);
  SClientInfo* k = w->GetServerClientInfo(killer);
  ++v->sDeaths;
  // From a stock of 5, a loss with no other killer leaves 4. If another player is credited, the
  // victim stays at 5 and the killer goes up by one.
  if (victim == killer)
    --v->sKills;
  else
    ++k->sKills;
  SendInfo(victim);
  if (killer != victim) SendInfo(killer);
  ProcessDefaultClientDestroyed(victim, killer);
  return true;
}

bool CGRS_PushOut::CheckObjective() {
  if (CheckTimeLimit()) return true;
  CNetRuleWorld* w = NET_GetRuleWorld();
  // With a limit of 0 the stocks start at 0, and the loop below would end the match immediately.
  if (w->GetFragLimit() == 0) return false;
  for (int s = 0; s < 8; ++s) {
    if (!w->IsValidClient(s)) continue;
    if (SClientInfo* info = w->GetServerClientInfo(s); info && info->sKills == 0) return true;
  }
  return false;
}

CGRC_PushOut::CGRC_PushOut() { NET_GetRuleWorld()->SetPlayMark(nullptr, 0); }

int CGRC_PushOut::CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) {
  int fa = a->info->sKills, fb = b->info->sKills;
  if (fa != fb) return fa > fb ? -1 : 1;
  // Equal stocks keep their slot order, because SortRankData moves a row only on 1.
  return 0;
}

bool CGRC_PushOut::DrawCharacterDecoration(int id) {
  DrawNameLabel(id);
  return true;
}

bool CGRC_PushOut::GetRankData(SNetRankData* data) {
  if (!data) return false;
  FillCounterColumns(data, "LIFE", nullptr);
  SortRankData(data);
  return true;
}

bool CGRC_PushOut::OnKilled(int victim, int killer) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  w->SetScreenMsgColor(static_cast<int>(0xFFFF0000u));
  // The colour is set before this exit, so it changes even when no text follows.
  if (victim == w->GetLocalSlot() || victim != killer) return true;
  SClientInfo* v = IsSlot(victim) ? w->GetClientInfo(victim) : nullptr;
  // Names from the network may fill their field without a terminator.
  char name[sizeof v->szName + 1] = {};
  // The buffer is zeroed and one byte longer than the field, so a full-length name still ends in a
  // terminator.
  if (v) std::memcpy(name, v->szName, sizeof v->szName);
  char text[256];
  // The null second argument makes the formatter demand exactly one %s.
  if (NET_FormatRuleText(kMsgDestroyed, text, sizeof text, name, nullptr)) w->ScreenMessage(text);
  return true;
}
