/*
 * Damage and pick-ups take one path: the world changes the single character concerned, then
 * ShareGauges copies its armour and shield to the team. ClientDamaged reads the armour after that
 * and passes an empty one to ClientDestroyed.
 */
#include "net/game/rules/suddendeath.h"

#include "net/game/netrecords.h"
#include "net/game/rules/ruleworld.h"

void CGRS_SuddenDeath::ShareGauges(int id) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  CHARACTER* source = w->GetServerCharacter(id);
  SClientInfo* info = w->GetServerClientInfo(id);
  if (!source || !info) return;
  int armor = w->GetArmor(source), shield = w->GetShield(source);
  for (int s = 0; s < 8; ++s) {
    // A dead mate is passed over, so it is not given armour while it is down.
    if (s == id || !w->IsValidClient(s) || (w->GetStatusMask(s) & CHRSTATUS_DEAD)) continue;
    SClientInfo* mate = w->GetServerClientInfo(s);
    CHARACTER* c = w->GetServerCharacter(s);
    if (mate && c && mate->dwTeam == info->dwTeam) w->SetArmorShield(c, armor, shield);
  }
}

bool CGRS_SuddenDeath::ClientDamaged(int damage, int victim, int attacker, bool) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  CHARACTER* v = IsSlot(victim) ? w->GetServerCharacter(victim) : nullptr;
  // A victim already out of armour takes no further hit, so a late one does not count the team's
  // fall again.
  if (!v || w->GetArmor(v) < 1) return true;
  // An attacker that is no slot goes on as null, and the damage still applies.
  CHARACTER* a = IsSlot(attacker) ? w->GetServerCharacter(attacker) : nullptr;
  w->ApplyDamage(v, a, static_cast<float>(damage));
  ShareGauges(victim);
  if (w->GetArmor(v) <= 0) ClientDestroyed(victim, attacker);
  return true;
}

bool CGRS_SuddenDeath::ClientItem(int id, int armor, int shield) {
  CNetRuleWorld* w = NET_GetRuleWorld();
  CHARACTER* c = IsSlot(id) ? w->GetServerCharacter(id) : nullptr;
  if (!c) return true;
  w->ApplyItem(c, armor, shield);
  ShareGauges(id);
  return true;
}

bool CGRS_SuddenDeath::ClientDestroyed(int victim, int killer) {
  if (!HaveKillObjects(victim, killer)) return false;
  CNetRuleWorld* w = NET_GetRuleWorld();
  // Counted once, before the loop; inside it the killer would score for each member that falls.
  CountTeamKill(victim, killer);
  // The whole team falls together.
  const DWORD team = w->GetServerClientInfo(victim)->dwTeam;
  for (int s = 0; s < 8; ++s) {
    if (!w->IsValidClient(s)) continue;
    SClientInfo* info = w->GetServerClientInfo(s);
    if (info && info->dwTeam == team) ProcessDefaultClientDestroyed(s, killer);
  }
  return true;
}
