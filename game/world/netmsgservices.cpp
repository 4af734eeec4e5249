// What the network game's message ports do to the program's world: the
// heat gauge of a status, pick-up items, the knock-back splash, the chat
// mark, and the end of a match (exported to the network library, which
// cannot see the character's layout).
#include "net/game/msgservices.h"

#include <cmath>

#include "game/effect/eventscript.h"
#include "game/weapon/gauge.h"
#include "game/world/camera.h"
#include "game/world/character.h"
#include "game/world/chrobjects.h"
#include "game/world/damage.h"
#include "game/world/ground.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"

namespace {
COverheatGauge* Gauge(CHARACTER* c) {
  if (!c || !c->controller || c->controller->m_dwType != CCH_ROBOT) return nullptr;
  return static_cast<CCH_Robot*>(c->controller)->GetGauge();
}

OBJECT_PACKAGE* Item(int item) {
  if (item < 0 || item >= MAX_ITEM_OBJECT || static_cast<DWORD>(item) >= dwItemCount) return nullptr;
  return &aItemObject[item];
}
}  // namespace

void GetNetCharacterHeat(CHARACTER* c, int* heat, bool* overheated) {
  COverheatGauge* gauge = Gauge(c);
  *heat = gauge ? static_cast<int>(gauge->GetGauge()) : 0;
  *overheated = gauge && gauge->IsOverheated();
}

void SetNetCharacterHeat(CHARACTER* c, int heat, bool overheated) {
  if (COverheatGauge* gauge = Gauge(c)) gauge->SetGauge(static_cast<float>(heat), overheated ? 1 : 0);
}

void PickNetItem(int item, CHARACTER* c) {
  if (OBJECT_PACKAGE* package = Item(item); package && c) ActionToObjectPackage(package, 1, c);
}

void RespawnNetItem(int item) {
  if (OBJECT_PACKAGE* package = Item(item)) RespawnObject(package);
}

void AddNetCharacterSplash(CHARACTER* c, const float* push, int frames) {
  if (!c || !push) return;
  __3DCOORD v = {push[0], push[1], push[2]};
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
  AddES_Splash(c, &v, frames);
}

void SetNetCharacterChatMode(CHARACTER* c, bool on) {
  if (c) c->sayMark = on;
}

bool GetNetCharacterChatMode(CHARACTER* c) { return c && c->sayMark; }

bool IsNetCharacterShown(CHARACTER* c) { return c && c->shown; }

void FollowNetCharacter(CHARACTER* c) {
  if (c) EnterFollowingMode(c);
}

void ShowNetCharacterEnding(CHARACTER* c, bool won) {
  if (!c) return;
  if (won)
    ShowChrWinGesture(c);
  else
    ShowChrLostGesture(c);
}
