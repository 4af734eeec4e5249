// Steering: one decision per frame that turns a goal point into a walking
// action of the character's controller, as a player's input would.
#include <cstdint>

#include "Engine/handler/eventhandler.h"
#include "Engine/math/floathelp.h"
#include "Engine/math/vector.h"
#include "event/ai/aiservices.h"
#include "event/ai/target.h"

namespace {

// The walking codes in the order they are tried: four straight, then the
// four diagonals.
constexpr int kWalkCodes[8] = {0x4,        0x1,        0x2,        0x8,
                               0x10000001, 0x10000004, 0x10000002, 0x10000008};
constexpr int kJump = 0x1000;
constexpr int kJumpMotion = 17;
constexpr int kDescentMotion = 18;

struct SGoal {
  float dx, dy, dz;
  float h;  // horizontal distance
};

SGoal GoalFrom(CEventTarget* self, float x, float y, float z) {
  float px = 0.0f, py = 0.0f, pz = 0.0f;
  self->GetPosition(&px, &py, &pz);
  SGoal g{x - px, y - py, z - pz, 0.0f};
  g.h = fastsqrt(g.dx * g.dx + g.dz * g.dz);
  return g;
}

// The code among the first n whose move direction best matches the goal
// horizontally (a tie keeps the earlier one), handed to the controller when
// it accepts it now.
void PickWalkCode(CHARACTER* character, const SGoal& g, int n) {
  float best = -999999.0f;
  int code = kWalkCodes[0];
  for (int i = 0; i < n; ++i) {
    __3DCOORD v = {0, 0, 0};
    GetChrMoveVector(character, kWalkCodes[i], &v);
    float dot = v.x * g.dx + v.z * g.dz;
    if (dot > best) {
      best = dot;
      code = kWalkCodes[i];
    }
  }
  CCharacterHandler* controller = GetAICharacterController(character);
  if (controller && controller->IsReady(code)) controller->Action(code);
}

}  // namespace

void CEventCharacterTarget::MoveTo(float x, float y, float z) {
  SGoal g = GoalFrom(this, x, y, z);
  SAICharacterInfo info;
  if (!GetAICharacterInfo(m_pCharacter, &info)) return;
  // A jump already under way is not asked for again.
  bool jumping = info.bJumping && GetMotionID(m_pCharacter) == kJumpMotion;
  if (!jumping && g.dy < 50.0f && g.dy > g.h) {
    if (CCharacterHandler* controller = GetAICharacterController(m_pCharacter)) controller->Action(kJump);
  }
  if (g.h < 5.0f) return;
  PickWalkCode(m_pCharacter, g, 8);
}

void CEventLandingTarget::MoveTo(float x, float y, float z) {
  SGoal g = GoalFrom(this, x, y, z);
  if (g.h < 5.0f) return;
  PickWalkCode(m_pCharacter, g, 4);
}

void CEventFlyingTarget::MoveTo(float x, float y, float z) {
  SGoal g = GoalFrom(this, x, y, z);
  if (g.dy > 10.0f) {
    if (GetMotionID(m_pCharacter) == kJumpMotion) SetCharacterMotion(m_pCharacter, kJumpMotion, 1, nullptr, 1);
    return;
  }
  if (g.dy < -10.0f) {
    if (GetMotionID(m_pCharacter) == kDescentMotion) SetCharacterMotion(m_pCharacter, kDescentMotion, 1, nullptr, 1);
    return;
  }
  if (g.h <= 5.0f) return;
  PickWalkCode(m_pCharacter, g, 4);
}
