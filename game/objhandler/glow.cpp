/*
 * Draws 2D effects at an object's named point dummies and keeps them in place as the object moves.
 * Initialize finds the dummies and makes one effect for each; Handler turns each dummy's position
 * into a world position and draws the effect there. Dummies and effects are parallel lists matched
 * by index, so they must be rebuilt together.
 */
#include "game/objhandler/glow.h"

#include "Engine/object/object.h"
#include "Engine/sprite/sprite.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/effect/glowsprite.h"
#include "game/objhandler/handlerutil.h"
#include "game/objhandler/initblock.h"
#include "game/objhandler/types.h"

namespace {

// Copies the bit pattern instead of converting the value: 1.0f gives 0x3F800000, not 1. The
// sprite's constructor is handed its float settings in this form.
DWORD FloatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

}  // namespace

// ---- COH_Glow --------------------------------------------------------------

COH_Glow::COH_Glow(OBJECT* object, const char*, float size, int animation, float second)
    : CObjectHandler(object, OHT_GLOW, 1), m_fSize(size), m_nAnimation(animation), m_fSecond(second) {}

// Defined here because the header only declares CEH_GlowSprite, and destroying the unique_ptrs
// needs the full class.
COH_Glow::~COH_Glow() = default;

// Can be called again: the old glows are dropped first. Size, animation and second value are
// passed at creation, so they must be set before the call.
int COH_Glow::AttachToDummies(const char* name) {
  m_Glows.clear();
  m_Dummies = objh::FindDummies(m_pObject, name);
  for (POINT_DUMMY* d : m_Dummies)
    m_Glows.push_back(std::make_unique<CEH_GlowSprite>(d->position.x, d->position.y, d->position.z, m_fSize,
                                                       m_nAnimation, FloatBits(m_fSecond), FloatBits(20.0f)));
  return static_cast<int>(m_Glows.size());
}

int COH_Glow::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  char name[DATA_TEXT_LINE_MAX];
  if (!b.Float(0, &m_fSize) || !b.Int(4, &m_nAnimation) || !b.Float(8, &m_fSecond) || !b.Name(12, name)) return 0;
  AttachToDummies(name);
  return 1;
}

int COH_Glow::Appear() {
  m_nState = 1;
  return 0;
}

int COH_Glow::Disappear() {
  m_nState = 3;
  return 0;
}

DWORD COH_Glow::Handler() {
  // Only for an object drawn in this frame: a glow of an unseen object
  // stays dark.
  if (m_nState != 1 || !m_pObject || m_pObject->lastDrawnTick < dwV3DCurrentFrameTick) return 1;
  for (std::size_t i = 0; i < m_Glows.size(); ++i) {
    // Updated before drawing, or the glow would trail behind a moving object.
    m_Glows[i]->SetPosition(objh::DummyWorldPosition(m_pObject, m_Dummies[i]));
    m_Glows[i]->Handler();
  }
  return 1;
}

// ---- COH_DummyAnimation ----------------------------------------------------

COH_DummyAnimation::COH_DummyAnimation(OBJECT* object) : CObjectHandler(object, OHT_DUMMY_ANIMATION, 0) {}

int COH_DummyAnimation::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  char name[DATA_TEXT_LINE_MAX];
  if (!b.Int(0, &m_nAnimation) || !b.Name(8, name)) return 0;
  m_Dummies = objh::FindDummies(m_pObject, name);
  m_Instances.assign(m_Dummies.size(), _ANIMATEEX{});
  // A number that does not fit 16 bits becomes 0xFFFF instead of wrapping onto another animation:
  // 70000 would otherwise turn into 4464.
  WORD number = static_cast<WORD>(m_nAnimation < 0 || m_nAnimation > 0xFFFF ? 0xFFFF : m_nAnimation);
  for (std::size_t i = 0; i < m_Dummies.size(); ++i) {
    const __3DCOORD& p = m_Dummies[i]->position;
    // The start position is the dummy's own, relative to the object; Handler replaces it with the
    // world position before anything is drawn.
    Init2DAnimate(number, &m_Instances[i], p.x, p.y, p.z);
  }
  return 1;
}

// Unlike the glow, this checks neither the state nor whether the object was drawn in this frame.
DWORD COH_DummyAnimation::Handler() {
  for (std::size_t i = 0; i < m_Dummies.size(); ++i) {
    __3DCOORD p = objh::DummyWorldPosition(m_pObject, m_Dummies[i]);
    m_Instances[i].x = p.x, m_Instances[i].y = p.y, m_Instances[i].z = p.z;
    Show2DAnimate(&m_Instances[i]);
  }
  return 1;
}
