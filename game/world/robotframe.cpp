// The robot controller's frame: the gauge, the current action's motion or
// air movement, leaving the ground and landing, the booster flames and the
// control character's warning sounds.
#include <cmath>

#include "Engine/anim2d/anim2d.h"
#include "Engine/particle/particle.h"
#include "Engine/timing/frameclock.h"
#include "game/weapon/gauge.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/charsound.h"
#include "game/world/robot.h"
#include "game/effect/effectpools.h"
#include "game/effect/eventhandlers.h"
#include "game/effect/eventscript.h"
#include "game/effect/scriptlist.h"

namespace {

// Sounds of the control character.
constexpr int kOverheatSound = 30011;
constexpr int kLowArmorSound = 30020;
// Indexed by soundSet; sets 0 and 2 share a sound.
constexpr int kFirstControlSounds[3] = {30002, 30003, 30002};
constexpr DWORD kLowArmorSoundMs = 1000;
// Kept outside the class, so the greeting plays once per program run and not again for each new
// controller.
bool g_bFirstControlSoundPlayed = false;

}  // namespace

DWORD CCH_Robot::Handler() {
  CHARACTER* c = m_pCharacter;
  if (!c) return 1;
  // The gauge runs first and regardless of canAct, so a destroyed robot's gauge still moves.
  if (m_pGauge) m_pGauge->Handler();
  // Must precede MoveStep, or a move noted before the character was disabled would still be
  // carried out.
  if (!c->canAct) m_nAction = 0;
  MoveStep();
  if (!c->kinematic && !c->isStatic) AirStep();
  BoosterTail();
  if (c == pControlCharacter) ControlSounds();
  return 1;
}

void CCH_Robot::MoveStep() {
  CHARACTER* c = m_pCharacter;
  int motion = GetRobotActionMotion(m_nAction);
  if (IsRobotMoveAction(m_nAction)) {
    if (!m_bAirborne) {
      // Starting the motion only when it differs keeps a held key from restarting the walk every
      // frame.
      if (GetMotionID(c) != motion) {
        c->motionState = 1;
        BoosterOff();
        PlayMotion(motion, 3);
      }
      return;
    }
    // The world matrix's third row points backward, so forward is its negative. With a = 0, b = 1
    // and speed 2, forward gives (0, -2), left (2, 0) and forward-left (1.41, -1.41), again of
    // length 2.
    float a = c->world._31, b = c->world._33;
    float s = m_fSpeed, d = m_fDiagonalSpeed;
    float x = 0, z = 0;
    switch (m_nAction) {
      case ROBOT_MOVE_FORWARD:
        x = -a * s, z = -b * s;
        break;
      case ROBOT_MOVE_BACKWARD:
        x = a * s, z = b * s;
        break;
      case ROBOT_MOVE_LEFT:
        x = b * s, z = -a * s;
        break;
      case ROBOT_MOVE_RIGHT:
        x = -b * s, z = a * s;
        break;
      case ROBOT_MOVE_FORWARD_LEFT:
        x = (b - a) * d, z = (-a - b) * d;
        break;
      case ROBOT_MOVE_FORWARD_RIGHT:
        x = (-a - b) * d, z = (a - b) * d;
        break;
      case ROBOT_MOVE_BACKWARD_LEFT:
        x = (a + b) * d, z = (b - a) * d;
        break;
      case ROBOT_MOVE_BACKWARD_RIGHT:
        x = (a - b) * d, z = (a + b) * d;
        break;
      default:
        break;
    }
    // Only the horizontal parts are set. Without a move code this isn't reached, so the last air
    // velocity carries on until landing or Stop.
    c->velocity.x = x;
    c->velocity.z = z;
    return;
  }
  // Motion 0 means the dash or jump motion has run out. After a jump the boosters are left to
  // AirStep.
  if ((IsRobotDashAction(m_nAction) || m_nAction == ROBOT_JUMP) && GetMotionID(c) == 0) {
    if (IsRobotDashAction(m_nAction)) BoosterOff();
    m_nAction = 0;
  }
}

void CCH_Robot::AirStep() {
  CHARACTER* c = m_pCharacter;
  bool onGround = (c->collisionFlags & CHR_ON_GROUND) != 0;
  if (m_bJumpStarted) {
    // While motion 17 plays the ground flag is ignored, since the robot still stands on the ground
    // as the jump begins.
    if (GetMotionID(c) != 17) {
      BoosterOff();
      m_bJumpStarted = false;
      if (onGround) {
        m_bAirborne = false;
      } else {
        m_bLeftGround = true;
        // The fall is measured from where the jump motion ended, not from where the jump was
        // ordered.
        m_fTakeOffHeight = c->position.y;
        m_bAirborne = true;
        c->motionMode = 1;
        PlayMotion(18, 3);
      }
    }
    return;
  }
  if (!onGround) {
    if (!m_bAirborne) {
      m_bLeftGround = true;
      // Rewritten each frame until the robot counts as airborne, so the height is taken at the end
      // of the grace frames.
      m_fTakeOffHeight = c->position.y;
      // With m_nAirFrames at 10 the eleventh frame off the ground makes it airborne; small steps
      // and bumps don't break the walk.
      if (++m_nOffGroundCount > m_nAirFrames) {
        m_bAirborne = true;
        // A destroyed robot becomes airborne too but keeps its own motion.
        if (c->armor > 0) {
          c->motionMode = 1;
          c->motionState = 0;
          PlayMotion(18, 3);
        }
      }
    }
    return;
  }
  // Only the first ground frame after leaving it counts as a landing.
  if (!m_bLeftGround) return;
  c->motionMode = 2;
  // With a landing height of 10, falling from 50 to 38 is a hard landing; a drop of exactly 10 is
  // not.
  if (m_fTakeOffHeight - c->position.y > m_fLandingHeight) {
    PlayCharacterSound(c, GetCharacterMoveSound(CMS_LANDING, c->soundSet, GetCharacterMtlSoundIndex(c)));
    if (c->armor > 0) {
      unsigned long noLandingMotion = 0;
      // A non-zero option flag 47 skips the landing motion, and the current action goes on.
      if (c->optionFlags && c->optionFlags->GetFlag(47, &noLandingMotion) && noLandingMotion) {
        BoosterOff();
      } else {
        PlayMotion(19, 1);
        m_nAction = 0;
      }
    }
    c->eventHandlers.AddTail(new CES_Effect(pLandShockList, &c->position, 1));
  } else if (m_bAirborne) {
    // A soft landing returns to motion 0 only if the robot was airborne; a brief dip leaves the
    // walk running.
    PlayMotion(0, 3);
  }
  m_nOffGroundCount = 0;
  m_bLeftGround = m_bAirborne = false;
  c->velocity = {0, 0, 0};
  // A dash or jump still under way keeps its flames; MoveStep or AirStep turns them off later.
  if (!IsRobotDashAction(m_nAction) && m_nAction != ROBOT_JUMP) BoosterOff();
}

void CCH_Robot::BoosterTail() {
  CHARACTER* c = m_pCharacter;
  int motion = GetMotionID(c);
  bool dashing = motion >= 9 && motion <= 16;
  // An existing trail must still be run after the dash, or its particles would stay as they are.
  if (!dashing && !m_pTail) return;
  __3DCOORD at = {c->position.x, c->position.y + 1.0f, c->position.z};
  __3DCOORD down = {0, -1, 0};
  ANIMATE* anim =
      pAnimate && m_nTailAnimation >= 0 && m_nTailAnimation < wAnimateCount ? &pAnimate[m_nTailAnimation] : nullptr;
  if (!anim) return;
  // New particles only while dashing; the trail left behind fades out.
  ShowParticleTail(&m_pTail, &at, &down, 0.05f, 0.1f, static_cast<DWORD>(m_nTailParam[0] + 8),
                   dashing ? static_cast<DWORD>(m_nTailParam[1]) : 0, anim);
}

void CCH_Robot::ControlSounds() {
  CHARACTER* c = m_pCharacter;
  DWORD now = dwV3DCurrentFrameTick;
  // The unsigned difference stays right when the tick counter wraps round.
  if (IsOverheated() && now - m_dwLastOverheatSound >= 1000) {
    PlayCharacterSound(c, kOverheatSound);
    m_dwLastOverheatSound = now;
  }
  // The flag is set only for a valid sound set, so an invalid one does not use up the single
  // greeting.
  if (!g_bFirstControlSoundPlayed && c->soundSet >= 0 && c->soundSet < 3) {
    g_bFirstControlSoundPlayed = true;
    PlayCharacterSound(c, kFirstControlSounds[c->soundSet]);
  }
  // Armour 1 to 29 repeats the warning, at most once per kLowArmorSoundMs.
  if (c->armor > 0 && c->armor < 30 && now >= m_dwLowArmorSoundEnd) {
    PlayCharacterSound(c, kLowArmorSound);
    m_dwLowArmorSoundEnd = now + kLowArmorSoundMs;
  }
}
