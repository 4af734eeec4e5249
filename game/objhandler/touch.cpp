#include "game/objhandler/touch.h"

#include <cmath>

#include "Engine/collision/aabbbsp.h"
#include "Engine/object/object.h"
#include "Engine/sound/sound.h"
#include "Engine/sprite/sprite.h"
#include "Engine/timing/frameclock.h"
#include "game/objhandler/initblock.h"
#include "game/objhandler/types.h"
#include "game/effect/eventscript.h"
#include "net/game/netquarn.h"
#include "game/world/character.h"
#include "game/world/damage.h"
#include "game/world/queries.h"
#include "game/world/worldglobals.h"

namespace {

// The object's place: its matrix's translation.
__3DCOORD ObjectPosition(OBJECT* o) {
  if (o && o->matrix) return {o->matrix->_41, o->matrix->_42, o->matrix->_43};
  return {0, 0, 0};
}

// A knock-back: here in a local game; in a network game the deciding machine
// sends it to the character's own machine.
void KnockBack(CHARACTER* c, __3DCOORD* push, int frames) {
  if (!NET_bInitialized)
    AddES_Splash(c, push, frames);
  else if (bServerSystem)
    // The message carries the length in one byte.
    NET_Effect_KnockBack(c, push, static_cast<unsigned char>(frames & 0xFF));
}

}  // namespace

bool TOUCH_GUARD::First(CHARACTER* c) {
  if (valid && last == c && tick == dwV3DCurrentFrameTick) return false;
  valid = true;
  last = c;
  tick = dwV3DCurrentFrameTick;
  return true;
}

// ---- COH_OwnerTrap ---------------------------------------------------------

COH_OwnerTrap::COH_OwnerTrap(OBJECT* object) : CObjectHandler(object, OHT_OWNER_TRAP, 0) { m_bCollide = 1; }

int COH_OwnerTrap::Collide(int kind, void* who, FACE* face) {
  auto* c = static_cast<CHARACTER*>(who);
  if (kind != 1 || !c || c->armor <= 0 || !m_pOwnerFlags || *m_pOwnerFlags != 2) return 1;
  if (!m_Guard.First(c)) return 1;
  __3DCOORD at = ObjectPosition(m_pObject);
  if (m_nSound >= 0) {
    __3DCOORD point = face ? __3DCOORD{face->cx, face->cy, face->cz} : __3DCOORD{0, 0, 0};
    PlaySoundA(m_nSound, at.x + point.x, at.y + point.y, at.z + point.z);
  }
  if (bServerSystem) {
    float dx = c->position.x - at.x, dz = c->position.z - at.z;
    float len = std::sqrt(dx * dx + dz * dz);
    // A character right above the trap is pushed straight up.
    float k = len > 0 ? kPush / len : 0;
    __3DCOORD push{dx * k, kLift, dz * k};
    KnockBack(c, &push, kFrames);
    *m_pOwnerFlags = 3;
  }
  return 0;
}

// ---- COH_DamageZone --------------------------------------------------------

COH_DamageZone::COH_DamageZone(OBJECT* object) : CObjectHandler(object, OHT_DAMAGE_ZONE, 0), m_Overlay{} {
  m_bCollide = 1;
  Init2DAnimate(101, &m_Overlay, 0, 0, 0);
}

int COH_DamageZone::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  return b.Int(0, &m_nDamage) ? 1 : 0;
}

int COH_DamageZone::Collide(int kind, void* who, FACE*) {
  auto* c = static_cast<CHARACTER*>(who);
  if (kind != 1 || !c || c->armor <= 0 || !m_Guard.First(c)) return 1;
  if (bServerSystem) CharacterDamage(c, m_nDamage, c, true);
  if (c == pControlCharacter && Process2DAnimate(&m_Overlay, 1)) ShowFrameBitmap(&m_Overlay);
  return 1;
}

// ---- COH_JumpPad -----------------------------------------------------------

COH_JumpPad::COH_JumpPad(OBJECT* object) : CObjectHandler(object, OHT_JUMP_PAD, 0) { m_bCollide = 1; }

int COH_JumpPad::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  return b.Int(4, &m_nFrames) ? 1 : 0;
}

int COH_JumpPad::Collide(int kind, void* who, FACE* face) {
  auto* c = static_cast<CHARACTER*>(who);
  if (kind != 1 || !c || c->armor < 1) return 1;
  __3DCOORD push{face ? face->nx : 0.0f, 1.0f, face ? face->nz : 0.0f};
  KnockBack(c, &push, m_nFrames);
  return 0;
}

// ---- COH_Elevator ----------------------------------------------------------

COH_Elevator::COH_Elevator(OBJECT* object) : CObjectHandler(object, OHT_ELEVATOR, 0) { m_bCollide = 1; }

int COH_Elevator::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  if (!b.Float(0, &m_Direction.x) || !b.Float(4, &m_Direction.y) || !b.Float(8, &m_Direction.z) ||
      !b.Float(12, &m_fTop) || !b.Float(16, &m_fRise) || !b.Float(20, &m_fFall) || !b.Int(24, &m_nHold))
    return 0;
  // Moved every frame by its own matrix, as the ground loader does with
  // pick-up items.
  if (m_pObject && m_pObject->owner) EnableObjectTransformable(m_pObject->owner, 1);
  m_fValue = 0;
  m_nPhase = IDLE;
  return 1;
}

int COH_Elevator::Collide(int kind, void* who, FACE* face) {
  auto* c = static_cast<CHARACTER*>(who);
  if (kind != 1 || !c || c->armor <= 0) return 1;
  if (m_nPhase == IDLE || m_nPhase == FALLING) m_nPhase = RISING;
  // Standing on its top (an upward face): ride along with its next step.
  if (face && face->ny > 0.7f && m_nRiders < kRiders) {
    bool known = false;
    for (int i = 0; i < m_nRiders; ++i) known = known || m_apRider[i] == c;
    if (!known) m_apRider[m_nRiders++] = c;
  }
  // The move goes on against the body, so the character stands on it rather
  // than stopping short of it and falling through once it moves.
  return 1;
}

DWORD COH_Elevator::Handler() {
  const float before = m_fValue;
  switch (m_nPhase) {
    case RISING:
      m_fValue += m_fRise;
      if (m_fValue > m_fTop) {
        m_fValue = m_fTop;
        m_nPhase = HOLDING;
        m_nHeld = 0;
      }
      break;
    case HOLDING:
      if (++m_nHeld > m_nHold) m_nPhase = FALLING;
      break;
    case FALLING:
      m_fValue += m_fFall;
      if (m_fValue < 0) {
        m_fValue = 0;
        m_nPhase = IDLE;
      }
      break;
    default:
      break;
  }
  if (m_pObject && m_pObject->matrix) {
    m_pObject->matrix->_41 = m_fValue * m_Direction.x;
    m_pObject->matrix->_42 = m_fValue * m_Direction.y;
    m_pObject->matrix->_43 = m_fValue * m_Direction.z;
  }
  // The riders move by the same step; one released meanwhile is skipped.
  const float step = m_fValue - before;
  for (int i = 0; i < m_nRiders; ++i) {
    CHARACTER* c = m_apRider[i];
    if (step == 0 || !IsValidCharacter(c)) continue;
    c->position.x += step * m_Direction.x;
    c->position.y += step * m_Direction.y;
    c->position.z += step * m_Direction.z;
  }
  m_nRiders = 0;
  return 1;
}

