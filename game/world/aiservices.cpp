// The character fields the event library's AI built-ins read and write,
// exported to the library (which cannot see the character's layout).
#include "event/ai/aiservices.h"

#include "Engine/handler/eventhandler.h"
#include "Engine/math/matrixops.h"
#include "game/weapon/gauge.h"
#include "game/world/character.h"
#include "game/world/optionflag.h"
#include "game/world/robot.h"

namespace {

// The flag a mode sets on the characters it marks (the head to hunt, the
// target, the one all others chase); bit 0 is the mark.
constexpr BYTE kMarkFlag = 100;

// The type tag is checked before the static_cast, which checks nothing itself. c must not be null;
// both callers test it first.
CCH_Robot* Robot(CHARACTER* c) {
  return c->controller && c->controller->m_dwType == CCH_ROBOT ? static_cast<CCH_Robot*>(c->controller) : nullptr;
}

}  // namespace

bool GetAICharacterInfo(CHARACTER* c, SAICharacterInfo* info) {
  // On false, info is left untouched.
  if (!c || !info) return false;
  info->szName = c->name;
  info->nNPC = c->npc;
  info->nShown = c->shown;
  info->nArmor = c->armor;
  info->nShield = c->shield;
  info->dwAIFlag = static_cast<DWORD>(c->aiMark);
  info->pLastAttacker = c->lastAttacker;
  info->dwLastDamage = c->lastDamage;
  info->dwArmorPicked = c->armorRaised;
  info->dwShieldPicked = c->shieldRaised;
  info->dwCoolingPicked = c->coolingRaised;
  unsigned long mark = 0;
  // The mark counts only when the character has flags and GetFlag succeeds. Just bit 0 matters: a
  // value of 3 is marked, 2 is not.
  info->bMarked = c->optionFlags && c->optionFlags->GetFlag(kMarkFlag, &mark) && (mark & 1);
  CCH_Robot* robot = Robot(c);
  // A character without a robot controller or gauge reports action 0, heat 0 and not overheated,
  // so the caller needs no special case.
  COverheatGauge* gauge = robot ? robot->GetGauge() : nullptr;
  info->nAction = robot ? robot->m_nAction : 0;
  info->fGauge = gauge ? gauge->GetGauge() : 0.0f;
  info->bOverheated = gauge && gauge->IsOverheated();
  info->bJumping = robot && robot->m_bJumpStarted;
  const _BOUNDBOX& box = c->leaf.box;
  // The centre is the middle of the collision leaf's box, not the character's position.
  info->afCentre[0] = (box.minx + box.maxx) * 0.5f;
  info->afCentre[1] = (box.miny + box.maxy) * 0.5f;
  info->afCentre[2] = (box.minz + box.maxz) * 0.5f;
  __3DCOORD forward;
  // Characters face along negative Z in their own space, so that axis turned by the world matrix
  // is the forward direction.
  VertexRotate(&AxisNegativeZ, &c->world, &forward);
  info->afForward[0] = forward.x;
  info->afForward[1] = forward.y;
  info->afForward[2] = forward.z;
  return true;
}

bool IsAICharacterListed(CHARACTER* c) {
  if (!c) return false;
  // Only pointer values are compared and c is never read, so this can be asked about a character
  // that may be gone.
  for (auto* n = PlayerList.GetHead(); n; n = n->next)
    if (n->value == c) return true;
  return false;
}

void SetAICharacterFlag(CHARACTER* c, DWORD flag) {
  // GetAICharacterInfo casts this field back to DWORD, so the flag bits survive the signed
  // storage.
  if (c) c->aiMark = static_cast<int>(flag);
}

void SetAICharacterArmor(CHARACTER* c, int armor) {
  // Stored as given, with no clamping; the shield setter does the same.
  if (c) c->armor = armor;
}

void SetAICharacterShield(CHARACTER* c, int shield) {
  if (c) c->shield = shield;
}

void SetAICharacterOverheat(CHARACTER* c, float heat) {
  CCH_Robot* robot = c ? Robot(c) : nullptr;
  // A character without a gauge is silently skipped.
  if (COverheatGauge* gauge = robot ? robot->GetGauge() : nullptr) gauge->SetGauge(heat, 0);
}

void SetAICharacterMotionMode(CHARACTER* c, int mode) {
  if (c) c->motionMode = mode;
}

CCharacterHandler* GetAICharacterController(CHARACTER* c) { return c ? c->controller : nullptr; }
