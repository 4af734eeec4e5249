// Damage, armour and shield, and the pick-up items that restore them. Alone
// the game applies them here; in a network game the game-rules server
// decides and calls ApplyDamageToChr and ApplyItemToChr.
#pragma once

struct CHARACTER;

// The match's maximum armour in a network game, else 100.
int GetCharacterMaxArmor();
int CharacterItem(CHARACTER* character, int armor, int shield);
void ApplyItemToChr(CHARACTER* character, int armor, int shield);
int CharacterDamage(CHARACTER* victim, int damage, CHARACTER* attacker, bool flag);
void KillCharacter(CHARACTER* victim, CHARACTER* killer);
void ApplyDamageToChr(CHARACTER* victim, CHARACTER* attacker, float damage);
void ShowChrDestroyedEffect(CHARACTER* character);
void ShowChrRespawnEffect(CHARACTER* character);
void ShowChrWinGesture(CHARACTER* character);
void ShowChrLostGesture(CHARACTER* character);
void ShowChrDamagedEffect(CHARACTER* character);
// The hurt sound of a character id; 0 for ids outside the table.
int GetCharacterHurtSound(int characterId);
