// The character fields the network game's rules read and write, exported
// to the network library (which cannot see the character's layout).
#include "net/game/rules/ruleservices.h"

#include "Engine/handler/eventhandler.h"
#include "game/weapon/gauge.h"
#include "game/world/character.h"
#include "game/world/optionflag.h"
#include "game/world/robot.h"

int GetNetCharacterArmor(CHARACTER* c) { return c ? c->armor : 0; }

int GetNetCharacterShield(CHARACTER* c) { return c ? c->shield : 0; }

void SetNetCharacterGauges(CHARACTER* c, int armor, int shield) {
  if (!c) return;
  c->armor = armor;
  c->shield = shield;
}

int GetNetCharacterTeam(CHARACTER* c) { return c ? c->team : 0; }

int GetNetCharacterSlot(CHARACTER* c) { return c ? c->slot : -1; }

void SetNetCharacterAlive(CHARACTER* c) {
  if (c) c->canAct = 1;
}

bool IsNetCharacterInScene(CHARACTER* c) {
  if (!c) return false;
  for (auto* n = PlayerList.GetHead(); n; n = n->next)
    if (n->value == c) return true;
  return false;
}

void ClearNetCharacterOverheat(CHARACTER* c) {
  if (!c || !c->controller || c->controller->m_dwType != CCH_ROBOT) return;
  if (COverheatGauge* gauge = static_cast<CCH_Robot*>(c->controller)->GetGauge()) gauge->SetGauge(0.0f, 0);
}

bool GetNetCharacterOptionFlag(CHARACTER* c, BYTE id, unsigned long* value) {
  return c && c->optionFlags && c->optionFlags->GetFlag(id, value) != 0;
}

bool SetNetCharacterOptionFlag(CHARACTER* c, BYTE id, unsigned long value, int dirty) {
  return c && c->optionFlags && c->optionFlags->SetFlag(id, value, dirty) != 0;
}

// The label sits above the character by its camera distance, the height
// the speech marks use too.
void GetNetCharacterLabelPosition(CHARACTER* c, float* x, float* y, float* z) {
  *x = c ? c->position.x : 0.0f;
  *y = c ? c->position.y + c->cameraDistance : 0.0f;
  *z = c ? c->position.z : 0.0f;
}
