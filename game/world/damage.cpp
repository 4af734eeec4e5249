/*
 * Turns hits and pick-ups into changes of armour and shield. CharacterDamage and CharacterItem are
 * the entries: alone they go straight to the Apply functions, in a network game they pass the
 * character's slot to the rules code instead. Armour 0 means destroyed, and the Apply functions
 * leave such a character alone, so an item cannot bring it back.
 */
#include "game/world/damage.h"

#include <cmath>

#include "Engine/handler/eventhandler.h"
#include "Engine/sound/sound.h"
#include "Engine/timing/frameclock.h"
#include "net/game/netquarn.h"
#include "net/game/rules/ruleentry.h"
#include "game/world/character.h"
#include "game/world/worldglobals.h"

namespace {

// Hurt sounds by character id.
constexpr int kHurtSounds[] = {0, 30060, 30040, 30050, 30070, 30080, 30100, 30090, 30120, 30111};
DWORD g_dwLastHurtSound = 0;
// Lets the first sound play whatever the clock shows, which a last time of 0 could not ensure.
bool g_bHurtSoundPlayed = false;

void SendAction(CHARACTER* c, int code) {
  if (c && c->controller) c->controller->Action(code);
}

}  // namespace

int GetCharacterHurtSound(int id) {
  if (id < 0 || id >= static_cast<int>(sizeof kHurtSounds / sizeof kHurtSounds[0])) return 0;
  return kHurtSounds[id];
}

int GetCharacterMaxArmor() { return NET_bInitialized ? GetNetClientMaxArmor() : 100; }

int CharacterItem(CHARACTER* c, int armor, int shield) {
  if (!c) return 1;
  if (!NET_bInitialized)
    ApplyItemToChr(c, armor, shield);
  else if (bServerSystem)
    NetRuleClientItem(c->slot, armor, shield);
  return 1;
}

// armor and shield are the new totals, not amounts to add, so a value below the current one lowers
// it.
void ApplyItemToChr(CHARACTER* c, int armor, int shield) {
  if (!c || c->armor <= 0) return;
  int maxArmor = GetCharacterMaxArmor();
  if (armor < 0) armor = 0;
  if (armor > maxArmor) armor = maxArmor;
  if (shield < 0) shield = 0;
  if (shield > 100) shield = 100;
  // Both comparisons need the old values, so they come before the assignments.
  if (armor > c->armor) c->armorRaised = dwV3DCurrentFrameTick;
  if (shield > c->shield) c->shieldRaised = dwV3DCurrentFrameTick;
  c->armor = armor;
  c->shield = shield;
}

int CharacterDamage(CHARACTER* victim, int damage, CHARACTER* attacker, bool flag) {
  if (!victim || damage < 0 || !victim->shown) return 1;
  if (attacker && attacker->reinforced) damage *= 2;
  if (NET_bInitialized) {
    NetRuleClientDamaged(damage, victim->slot, attacker ? attacker->slot : 0, flag);
  } else if (victim->armor > 0) {
    ApplyDamageToChr(victim, attacker, static_cast<float>(damage));
    // Reached only by the hit that takes the last armour, since this branch needs armour above 0
    // beforehand.
    if (victim->armor == 0) ShowChrDestroyedEffect(victim);
  }
  if (victim == pControlCharacter) {
    DWORD now = GetRealTime();
    // The unsigned difference stays right when the clock wraps.
    if (!g_bHurtSoundPlayed || now - g_dwLastHurtSound >= 1000) {
      int sound = GetCharacterHurtSound(victim->characterId);
      if (sound > 0) PlaySoundA(sound);
      g_dwLastHurtSound = now;
      g_bHurtSoundPlayed = true;
    }
  }
  return 1;
}

void KillCharacter(CHARACTER* victim, CHARACTER* killer) {
  if (!victim) return;
  // Both flags go first: ApplyDamageToChr ignores an invincible victim and takes a single armour
  // point from one with fullShield, however large the damage.
  victim->invincible = false;
  victim->fullShield = false;
  CharacterDamage(victim, 999, killer, false);
}

void ApplyDamageToChr(CHARACTER* victim, CHARACTER* attacker, float damage) {
  if (!victim || victim->invincible || victim->armor == 0) return;
  if (victim->fullShield) {
    victim->armor -= 1;
  } else {
    float defence = victim->defence > 0 ? victim->defence : 1.0f;
    float e = damage / defence;
    if (e > 0 && std::isfinite(e)) {
      if (e > 1) {
        // The shield's percentage decides the split. Damage 50 against defence 2 gives e = 25;
        // with shield 50 the armour loses trunc(12.5) = 12 and the shield the remaining 13. A hit
        // with e of 1 or less costs one point, from the shield while there is any.
        int armorLoss = static_cast<int>(std::trunc(e * static_cast<float>(100 - victim->shield) * 0.01f));
        int shieldLoss = static_cast<int>(std::trunc(e - static_cast<float>(armorLoss)));
        victim->armor -= armorLoss;
        victim->shield -= shieldLoss;
      } else if (victim->shield > 0) {
        victim->shield -= 1;
      } else {
        victim->armor -= 1;
      }
    }
  }
  if (victim->armor <= 0) {
    victim->armor = 0;
    victim->shield = 0;
  }
  if (victim->shield < 0) victim->shield = 0;
  // Recorded even for a hit of 0 damage, which takes no points.
  victim->lastAttacker = attacker;
  victim->lastDamage = dwV3DCurrentFrameTick;
}

void ShowChrDestroyedEffect(CHARACTER* c) { SendAction(c, 0x1000000); }
void ShowChrRespawnEffect(CHARACTER* c) { SendAction(c, 0x2000000); }
void ShowChrWinGesture(CHARACTER* c) { SendAction(c, 0x8000000); }
void ShowChrLostGesture(CHARACTER* c) { SendAction(c, 0x9000000); }
void ShowChrDamagedEffect(CHARACTER* c) {
  if (c) c->lastDamage = dwV3DCurrentFrameTick;
}
