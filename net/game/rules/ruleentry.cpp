// The game program's damage and pick-up paths in a network game hand their
// decisions to the hosting machine's server rule; other machines have none
// and drop them.
#include "net/game/rules/ruleentry.h"

#include "net/game/rules/gamerule.h"

void NetRuleClientItem(int slot, int armor, int shield) {
  if (NET_GR_server) NET_GR_server->ClientItem(slot, armor, shield);
}

void NetRuleClientDamaged(int damage, int victimSlot, int attackerSlot, bool world) {
  if (NET_GR_server) NET_GR_server->ClientDamaged(damage, victimSlot, attackerSlot, world);
}
