// The robot controller's actions and the test whether one may start now.
#include <cstdarg>
#include <cstring>

#include "Engine/collision/aabbbsp.h"
#include "Engine/motion/motion.h"
#include "Engine/object/object.h"
#include "Engine/timing/frameclock.h"
#include "game/weapon/gauge.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/charsound.h"
#include "game/world/charweapon.h"
#include "game/world/chrobjects.h"
#include "game/world/robot.h"
#include "game/effect/effectpools.h"
#include "game/effect/eventhandlers.h"
#include "game/effect/eventscript.h"
#include "game/effect/scriptlist.h"

namespace {

struct ActionMotion {
  int code, motion;
};
// Motions 1 to 8 must stay the moves and 9 to 16 the dashes: IsRobotMoveAction, IsRobotDashAction
// and the frame step tell them apart by these ranges alone.
constexpr ActionMotion kActionMotions[] = {
    {ROBOT_MOVE_LEFT, 3},           {ROBOT_MOVE_RIGHT, 4},          {ROBOT_MOVE_FORWARD, 1},
    {ROBOT_MOVE_BACKWARD, 2},       {ROBOT_MOVE_FORWARD_LEFT, 5},   {ROBOT_MOVE_FORWARD_RIGHT, 8},
    {ROBOT_MOVE_BACKWARD_LEFT, 7},  {ROBOT_MOVE_BACKWARD_RIGHT, 6}, {ROBOT_DASH_LEFT, 11},
    {ROBOT_DASH_RIGHT, 12},         {ROBOT_DASH_FORWARD, 9},        {ROBOT_DASH_BACKWARD, 10},
    {ROBOT_DASH_FORWARD_LEFT, 13},  {ROBOT_DASH_FORWARD_RIGHT, 16}, {ROBOT_DASH_BACKWARD_LEFT, 15},
    {ROBOT_DASH_BACKWARD_RIGHT, 14}};

// Gesture sounds by character id.
constexpr int kWinSounds[] = {0, 30061, 30041, 30051, 30071, 30081, 30101, 30091, 30121};
// Both sound tables need nine entries, because Gesture admits character ids 0 to 8.
constexpr int kLostSounds[] = {0, 30062, 30042, 30052, 30072, 30082, 30102, 30092, 30122};

// An angle outside the tables comes back as one within a turn of level.
int WrapAngle(int a) { return (a < 1 || a > 11519) ? a % 2880 + 5760 : a; }

bool WasDrawnLastFrame(const CHARACTER* c) { return c->lastDrawn >= dwV3DPreviousFrameTick; }

}  // namespace

int GetRobotActionMotion(int code) {
  for (const ActionMotion& a : kActionMotions)
    if (a.code == code) return a.motion;
  // -1 lies outside both motion ranges, so an unknown code is neither a move nor a dash.
  return -1;
}

bool IsRobotMoveAction(int code) {
  int m = GetRobotActionMotion(code);
  return m >= 1 && m <= 8;
}

bool IsRobotDashAction(int code) {
  int m = GetRobotActionMotion(code);
  return m >= 9 && m <= 16;
}

void CCH_Robot::PlayMotion(int n, int blend) {
  // The test has to come before the cast, which would turn -1 into motion 65535.
  if (n >= 0) SetCharacterMotion(m_pCharacter, static_cast<unsigned short>(n), blend, nullptr, 1);
}

// The compiler can't check the variable arguments, so a caller must pass exactly the types the
// matching case of DoAction reads: ints for angles and the weapon index, doubles for the spark's
// point, a DWORD and an int for the gauge.
int CCH_Robot::Action(int code, ...) {
  va_list args;
  va_start(args, code);
  int result = DoAction(code, args);
  va_end(args);
  return result;
}

int CCH_Robot::DoAction(int code, va_list args) {
  CHARACTER* c = m_pCharacter;
  if (!c) return 0;
  if (IsRobotMoveAction(code)) {
    // A move is only noted here; MoveStep turns it into a motion or an air velocity at the next
    // Handler call. The answer is 1 even when the character can't act, since it says the code is
    // known, not that it took effect.
    if (c->canAct) m_nAction = code;
    return 1;
  }
  if (IsRobotDashAction(code)) {
    if (!c->canAct) return 1;
    c->motionMode = 2;
    c->motionState = 1;
    // Unlike a move, a dash starts its motion at once. MoveStep ends it when the body's motion is
    // back at 0.
    PlayMotion(GetRobotActionMotion(code), 1);
    m_nAction = code;
    BoosterOn();
    PlayCharacterSound(c, GetCharacterMoveSound(CMS_DASH, c->soundSet, GetCharacterMtlSoundIndex(c)));
    return 1;
  }
  switch (code) {
    case 0:
      return 1;
    case ROBOT_JUMP:
      if (c->canAct && !m_bJumpStarted && !m_bAirborne) {
        c->motionMode = 2;
        // The first flag makes AirStep wait for motion 17 to end; the second makes MoveStep steer
        // by velocity and bars another dash. Both also block a second jump until AirStep clears
        // them.
        m_bJumpStarted = m_bAirborne = true;
        PlayMotion(17, 0);
        m_nAction = ROBOT_JUMP;
        BoosterOn();
        PlayCharacterSound(c, GetCharacterMoveSound(CMS_JUMP, c->soundSet, GetCharacterMtlSoundIndex(c)));
      }
      return 1;
    case ROBOT_AIM: {
      int pitch = va_arg(args, int);
      int heading = va_arg(args, int);
      Aim(pitch, heading);
      return 1;
    }
    case ROBOT_SET_PITCH: {
      // WrapAngle keeps 1 to 11519 as it is; 12000 becomes 480 + 5760 = 6240 and -100 becomes
      // 5660.
      int pitch = WrapAngle(va_arg(args, int));
      if (!c->aimingMode) return 1;
      // The motion buffer is indexed by object, so an index at or past objectCount would write
      // outside it.
      if (c->aimPart && c->motionBuffer && c->aimPart->motionIndex < c->objectCount) {
        m_pAimEntry = &c->motionBuffer[c->aimPart->motionIndex];
        m_pAimEntry->fAngleX = static_cast<float>(pitch);
        // The present heading is written along with the pitch, so the aim part tilts without
        // turning away from the body.
        m_pAimEntry->fAngleY = static_cast<float>(c->heading);
        m_pAimEntry->fAngleZ = 5760.0f;
      }
      c->pitch = pitch;
      return 1;
    }
    case ROBOT_SET_HEADING: {
      int heading = WrapAngle(va_arg(args, int));
      // The low byte is 1 to 8 for moves, diagonals included, and 0 for standing or a jump, while
      // dashes have 16 to 128. So the character can turn in all of those states but keeps its
      // heading during a dash.
      if ((m_nAction & 0xFF) < 16 && !c->isStatic) SetCharacterDirection(c, heading);
      return 1;
    }
    case ROBOT_SELECT_WEAPON:
      SelectWeapon(va_arg(args, int));
      return 1;
    case ROBOT_QUERY_GAUGE: {
      // The heat arrives as the bits of a float.
      DWORD bits = va_arg(args, DWORD);
      int commit = va_arg(args, int);
      float heat;
      std::memcpy(&heat, &bits, sizeof heat);
      return QueryWeaponGauge(heat, commit);
    }
    case ROBOT_DESTROYED:
      Destroyed();
      return 1;
    case ROBOT_RESPAWN:
      Respawn();
      return 1;
    case ROBOT_HIT_SPARK: {
      // Declarators are initialised from left to right, which fixes the reading order; as
      // arguments of one call the three reads would have no set order.
      double x = va_arg(args, double), y = va_arg(args, double), z = va_arg(args, double);
      if (WasDrawnLastFrame(c)) {
        __3DCOORD point = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
        __3DCOORD up = {0, 0.4f, 0};
        // The list takes over the new handler: RunHandlers deletes it once its Handler answers 0.
        c->effectHandlers.AddTail(new CEH_ParticleTail(218, 0.2f, 1094, 2, 1.0f, 1, new CPH_Point(&point, &up), 1));
      }
      return 1;
    }
    case ROBOT_WIN_GESTURE:
    case ROBOT_LOST_GESTURE:
      Gesture(code);
      return 1;
    case ROBOT_STOP:
      Stop();
      return 1;
    default:
      return 0;
  }
}

void CCH_Robot::Aim(int pitch, int heading) {
  CHARACTER* c = m_pCharacter;
  // Motion state 16 is set by Gesture; the pose must not be disturbed by aiming.
  if (c->motionState == 16) return;
  pitch = WrapAngle(pitch);
  heading = WrapAngle(heading);
  if (c->aimPart && c->motionBuffer && c->aimPart->motionIndex < c->objectCount) {
    m_pAimEntry = &c->motionBuffer[c->aimPart->motionIndex];
    // Outside aiming mode the part's angles and the pitch stay as they are, but the heading below
    // is still applied.
    if (c->aimingMode) {
      m_pAimEntry->fAngleX = static_cast<float>(pitch);
      m_pAimEntry->fAngleY = static_cast<float>(heading);
      m_pAimEntry->fAngleZ = 5760.0f;
      c->pitch = pitch;
    }
  }
  if ((m_nAction & 0xFF) < 16 && !c->isStatic) SetCharacterDirection(c, heading);
}

void CCH_Robot::SelectWeapon(int index) {
  CHARACTER* c = m_pCharacter;
  // Selecting the same weapon again must not send its handler through Deselect and Select.
  if (index == c->weaponIndex) return;
  // An index that names no weapon (other than -1, none) changes nothing:
  // the weapon index must always name a weapon of the list or be -1.
  if (index < -1 || index >= c->weapons.GetCount()) return;
  // The old weapon is put away before the new one is taken up, and currentWeapon is cleared so
  // that index -1 ends with no weapon.
  if (_WEAPON* w = c->currentWeapon) {
    if (w->handler) w->handler->Deselect();
    w->selected = 0;
    c->currentWeapon = nullptr;
  }
  if (index >= 0) {
    // GetAt's node is used unchecked; the range test above is what guarantees it exists.
    _WEAPON* w = c->weapons.GetAt(index)->value;
    c->currentWeapon = w;
    if (w) {
      if (w->handler) w->handler->Select();
      w->selected = 1;
    }
    SetMotionBase(c, index);
  }
  c->weaponIndex = index;
}

void CCH_Robot::Destroyed() {
  CHARACTER* c = m_pCharacter;
  m_nAction = ROBOT_DESTROYED;
  BoosterOff();
  SetCharacterNoAimmingMode(c);
  SetCharacterMaterialColor(c, 0.1f, 0.1f, 0.1f);
  c->motionMode = 0;
  // Motion 42 is played only if the character's motion set reaches that far.
  if (GetMotionIndex(c, 42) < c->motionCount) PlayMotion(42, 1);
  if (!WasDrawnLastFrame(c)) {
    // Nobody saw the character, so it vanishes at once and leaves the collision tree; bspNode is
    // cleared so the leaf is not deleted twice. One that was on screen stays shown and gets the
    // destruction script instead.
    c->shown = 0;
    if (c->bspNode) DeleteAABBBSPLeaf(c->bspNode, &c->leaf);
    c->bspNode = nullptr;
  } else {
    PlayCharacterSound(c, 30030);
    c->effectHandlers.AddTail(new CES_ChrDestroyed(c));
  }
  // With canAct at 0, the next Handler call also resets m_nAction.
  c->canAct = 0;
}

void CCH_Robot::Respawn() {
  CHARACTER* c = m_pCharacter;
  m_bJumpStarted = m_bAirborne = m_bLeftGround = false;
  BoosterOff();
  // The head is read afresh each round, and every round must shorten the list or this would never
  // end.
  while (auto* head = c->effectHandlers.GetHead()) {
    // A handler the list does not give up is dropped from it all the same.
    if (!DestroyEventScript(&c->effectHandlers, head->value)) c->effectHandlers.RemoveNode(head);
  }
  SetCharacterMaterialColor(c, 1, 1, 1);
  SetCharacterMaterialAlphaAnimMode(c, false);
  if (m_pGauge) m_pGauge->SetGauge(0, 0);
  if (c->motionBuffer)
    for (WORD i = 0; i < c->objectCount; ++i) c->motionBuffer[i].dwFlags = 0x10011;
  SetCharacterNoAimmingMode(c);
  // Going through -1 first matters: if weapon 0 were still selected, selecting 0 alone would
  // return early and its handler would not be set up again. Without weapons the second call
  // changes nothing and the index stays -1.
  Action(ROBOT_SELECT_WEAPON, -1);
  Action(ROBOT_SELECT_WEAPON, 0);
  c->shown = 1;
  c->canAct = 1;
  c->motionMode = 2;
  c->motionState = 0;
  c->motionRate = 100;
  c->lastAttacker = nullptr;
  c->lastDamage = 0;
  c->velocity = {0, 0, 0};
  c->rootStep = {0, 0, 0};
  c->verticalSpeed = 0;
  c->invincible = c->noGauge = c->insulation = c->reinforced = c->fullShield = false;
  for (CList<_WEAPON*>* list : {&c->weapons, &c->activeWeapons})
    for (auto* n = list->GetHead(); n; n = n->next)
      if (n->value && n->value->handler) n->value->handler->Reset();
  if (c->optionFlags) {
    // The option flag repeats the motion rate of 100 set above, so the two must change together.
    c->optionFlags->SetFlag(90, static_cast<unsigned long>(c->motionRate), 1);
    c->optionFlags->SetFlag(56, 0, 1);
    c->optionFlags->SetFlag(55, 0, 1);
  }
  c->motionFrame.DeleteAll();
  // Added after the loop above has emptied effectHandlers; any earlier and the effect would be
  // destroyed with the rest.
  c->effectHandlers.AddTail(new CES_Effect(pRespawnEffectList, &c->position, 15));
  PlayCharacterSound(c, 30001);
}

void CCH_Robot::Gesture(int code) {
  CHARACTER* c = m_pCharacter;
  m_nAction = code;
  SetCharacterNoAimmingMode(c);
  // While this state lasts, Aim does nothing and CheckReady answers 0 for every code.
  c->motionState = 16;
  c->motionMode = 0;
  PlayMotion(code == ROBOT_WIN_GESTURE ? 25 : 42, 1);
  c->canAct = 0;
  if (c == pControlCharacter && c->characterId >= 0 && c->characterId < 9)
    PlayCharacterSound(c, code == ROBOT_WIN_GESTURE ? kWinSounds[c->characterId] : kLostSounds[c->characterId]);
}

void CCH_Robot::Stop() {
  CHARACTER* c = m_pCharacter;
  // In the air the body keeps its motion; AirStep picks the next one on landing.
  if (!m_bAirborne) PlayMotion(0, 1);
  m_nAction = 0;
  c->motionState = 0;
  c->velocity = {0, 0, 0};
  BoosterOff();
}

int CCH_Robot::IsReady(int code, ...) {
  va_list args;
  va_start(args, code);
  // Only the weapon selection reads its argument.
  int arg = code == ROBOT_SELECT_WEAPON ? va_arg(args, int) : 0;
  va_end(args);
  return CheckReady(code, arg);
}

int CCH_Robot::CheckReady(int code, int arg) {
  CHARACTER* c = m_pCharacter;
  // These conditions bar every code, so the cases below need not repeat them.
  if (!c || c->armor == 0 || !c->canAct || c->motionState == 16) return 0;
  MOTION_CONTAINER* body = GetBodyContainer();
  const MOTION_KEY* key = body ? body->key : nullptr;
  // Without a current key nothing is being interrupted, so the test is skipped.
  if (key && !(key->flags & MOTION_KEY_INTERRUPTIBLE)) return 0;
  // In the air a move only steers and needs no motion key; on the ground the current key must
  // allow it, and no key means no.
  if (IsRobotMoveAction(code)) return (m_bAirborne || (key && (key->flags & MOTION_KEY_MOVES_ALLOWED))) ? 1 : 0;
  if (IsRobotDashAction(code)) {
    if (m_bAirborne) return 0;
    int motion = GetMotionID(c);
    // A dash may start from standing (0) or walking (1 to 8), not from another dash or the jump's
    // motion 17.
    return (motion >= 0 && motion <= 8) ? 1 : 0;
  }
  switch (code) {
    case ROBOT_JUMP:
      return ((c->collisionFlags & CHR_ON_GROUND) && (m_nAction & 0xFF) < 16) ? 1 : 0;
    case ROBOT_SET_HEADING:
      return ((m_nAction & 0xFF) > 15 || c->isStatic) ? 0 : 1;
    case ROBOT_SELECT_WEAPON:
      // The same range SelectWeapon accepts, with -1 for no weapon.
      return (arg >= -1 && arg < c->weapons.GetCount()) ? 1 : 0;
    default:
      // ROBOT_WEAPON_READY and ROBOT_STOP end here: passing the common tests above is all they
      // need.
      return 1;
  }
}
