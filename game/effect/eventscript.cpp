// The event-script base, the script factory, and the small scripts: the
// spark, the knock-back, the item respawn, the motion rate, the return to
// the menu.
#include "game/effect/eventscript.h"

#include "Engine/anim2d/anim2d.h"
#include "Engine/object/object.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/eventhandlers.h"
#include "game/world/camera.h"
#include "game/world/chrobjects.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "gui/framework/gui.h"

namespace {

// The spark's trail.
constexpr int kTrailAnim = 64;
constexpr float kTrailSpread = 0.2f;
constexpr int kTrailCount = 2;
constexpr float kTrailSpeed = 0.5f;
constexpr int kTrailFrames = 6;
// Steps after the first in which the spark's own work goes on.
constexpr int kPathEffectSteps = 10;
constexpr unsigned short kKnockBackMotion = 31;

}  // namespace

// ---- the base ----------------------------------------------------------------

CEventScript::~CEventScript() {
  CEventHandler* child = nullptr;
  for (m_Running.Begin(); m_Running.Next(&child);) delete child;
  for (m_Finished.Begin(); m_Finished.Next(&child);) delete child;
}

CEventHandler* CEventScript::AddChild(CEventHandler* child) {
  if (child) m_Running.AddTail(child);
  return child;
}

// A child that answers 0 moves to the finished list instead of being deleted, so a pointer the
// script kept to it stays valid until the script itself is destroyed.
void CEventScript::RunChildren() {
  m_Running.Begin();
  while (auto* node = m_Running.NextNode()) {
    CEventHandler* child = node->value;
    if (child->Handler() != 0) continue;
    child->Finish();
    m_Running.RemoveNode(node);
    m_Finished.AddHead(child);
  }
}

DWORD CEventScript::Handler() {
  if (IsFinished()) return 0;
  DWORD r = Step();
  // The children run after the step, so a child added by Step() gets its first call in the same
  // frame.
  RunChildren();
  // A running child outweighs a 0 from Step(), which is then called again next frame and has to
  // cope with that.
  return m_Running.GetCount() > 0 ? 1 : r;
}

CEventScript* GetEventScript(int id) {
  switch (id) {
    case 0:
      return new CES_Nothing();
    // The constructor does all the work, so the menu switch has happened before the caller gets
    // the pointer.
    case 10:
      return new CES_ReturnToMenu();
    default:
      return nullptr;
  }
}

// ---- return to the menu --------------------------------------------------------

CES_ReturnToMenu::CES_ReturnToMenu() {
  EnterMouseCursorMode();
  if (GUI_Compile()) GUI_NextDialog("MAINMENU");
}

// ---- spark ------------------------------------------------------------------------

CES_PathEffect::CES_PathEffect(const __3DCOORD* pos, const __3DCOORD* dir, int anim)
    : m_pPath(new CPH_Point(pos, dir)), m_nAnim(anim) {}

// The path goes first and the base destructor deletes the trail after it. This order works because
// the trail was made with ownsPath 0, so its destructor does not touch the path.
CES_PathEffect::~CES_PathEffect() { delete m_pPath; }

DWORD CES_PathEffect::Step() {
  if (m_nState == -1) {
    const __3DCOORD& p = m_pPath->m_Point;
    const __3DCOORD& d = m_pPath->m_Vector;
    const auto anim = static_cast<unsigned short>(m_nAnim);
    AddChild(new CEH_Animate2D(anim, p.x, p.y, p.z));
    AddChild(new CEH_Animate2D(anim, p.x - d.x, p.y - d.y, p.z - d.z));
    // A particle lives one frame less than the trail animation has frames.
    const int life = pAnimate && kTrailAnim < wAnimateCount ? pAnimate[kTrailAnim].frameCount - 1 : 0;
    // With 16 animation frames the life is 15 and the trail ends on its call 6 + 15 + 1 = 22,
    // which keeps the script alive well past its own 10 steps.
    AddChild(new CEH_ParticleTail(kTrailAnim, kTrailSpread, life, kTrailCount, kTrailSpeed, kTrailFrames, m_pPath, 0));
    m_nState = 0;
    return 2;
  }
  ++m_nCounter;
  return m_nCounter >= kPathEffectSteps ? 0 : 2;
}

// ---- knock-back -------------------------------------------------------------------

CES_Splash::CES_Splash(CHARACTER* character, const __3DCOORD* push, int frames)
    : m_pCharacter(character), m_Push(*push), m_nFrames(frames) {}

DWORD CES_Splash::Step() {
  CHARACTER* c = m_pCharacter;
  if (!c) return 0;
  if (m_nState == -1) {
    c->canAct = 0;
    // An old ground contact would end the knock-back at the very next step, so the flags start
    // empty.
    c->collisionFlags = 0;
    // The vertical speed is replaced, while the horizontal push is added: velocity.x 2 and push x
    // 3 give 5.
    c->verticalSpeed = m_Push.y;
    c->velocity.x += m_Push.x;
    c->velocity.z += m_Push.z;
    SetCharacterMotion(c, kKnockBackMotion, 1, nullptr, 1);
    m_nCounter = 0;
    m_nState = 0;
    return 2;
  }
  ++m_nCounter;
  if (m_nCounter >= m_nFrames || (c->collisionFlags & CHR_ON_GROUND)) {
    c->canAct = 1;
    return 0;
  }
  return 2;
}

void AddES_Splash(CHARACTER* c, __3DCOORD* push, int frames) {
  if (!c || !push || c->kinematic || c->isStatic || c->alignToGround) return;
  c->effectHandlers.AddTail(new CES_Splash(c, push, frames));
}

// ---- item respawn --------------------------------------------------------------------

DWORD CES_ItemRespawn::Step() {
  // With 3 frames, three steps count down and the fourth respawns; with 0 the first step respawns.
  if (m_dwFrames > 0) {
    --m_dwFrames;
    return 2;
  }
  RespawnObject(m_pPackage);
  return 0;
}

// ---- motion rate ------------------------------------------------------------------------

CES_MotionRate::CES_MotionRate(int flagId, CHARACTER* character, float rate, DWORD ms)
    : m_nFlagId(flagId), m_pCharacter(character), m_dwDuration(ms), m_dwStartTick(dwV3DCurrentFrameTick) {
  m_dwHandle = character->motionFrame.Add_Tail(rate);
  Publish();
}

void CES_MotionRate::Publish() {
  CHARACTER* c = m_pCharacter;
  // Taken anew from the whole list after each change, so rates that other scripts added to the
  // same character stay in effect when this one is deleted.
  c->motionRate = c->motionFrame.GetMotionRate();
  if (c->optionFlags) c->optionFlags->SetFlag(OPTFLAG_MOTION_RATE, static_cast<unsigned long>(c->motionRate), 1);
}

DWORD CES_MotionRate::Step() {
  // The unsigned difference stays right when the tick wraps: start 0xFFFFFFF0 and now 0x10 give
  // 32.
  if (dwV3DCurrentFrameTick - m_dwStartTick < m_dwDuration) return 1;
  m_pCharacter->motionFrame.Delete(m_dwHandle);
  Publish();
  if (m_pCharacter->optionFlags) m_pCharacter->optionFlags->SetFlag(static_cast<BYTE>(m_nFlagId), 0, 1);
  return 0;
}
