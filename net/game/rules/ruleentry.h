// What the game program calls of the server rule from its damage and
// pick-up paths (see ruleentry.cpp).
#pragma once

// An item pick-up of the slot's character on the host (ClientItem).
void NetRuleClientItem(int slot, int armor, int shield);
// A hit of the victim slot's character (ClientDamaged); attackerSlot 0 when
// there is no attacker, world for damage from the ground.
void NetRuleClientDamaged(int damage, int victimSlot, int attackerSlot, bool world);
