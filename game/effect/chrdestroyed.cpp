// The wreck of a destroyed robot: a timed sequence of sparks and
// explosions, the robot broken into parts that fly on pooled paths, then a
// fade of its materials.
#include "Engine/cloth/cloth.h"
#include "Engine/collision/aabbbsp.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/math/matrixops.h"
#include "Engine/motion/motionbuffer.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "game/effect/effectpools.h"
#include "game/effect/eventhandlers.h"
#include "game/effect/eventscript.h"
#include "game/effect/toss.h"
#include "game/world/camera.h"
#include "game/world/chrobjects.h"
#include "game/world/character.h"
#include "game/world/worldglobals.h"
#include "platform/system/crand.h"

namespace {

// Steps of the sequence (m_nState).
enum : int {
  kFirst = -1,
  kBreak = 1,
  kSparks3 = 2,
  kSparks4 = 3,
  kSparks5 = 4,
  kFade = 5,
  kLanding = 6,
  kDone = 7,
};
constexpr int kSpark = 95, kFlare = 59;
constexpr float kFadeStep = 0.02f;
constexpr float kPartBounce = 0.5f;
// Piece slots whose re-show mark was never set.
constexpr int kNoReshow = -1;
// State of an object's first handler that BreakApart takes to mean the object was already gone
// before the break.
constexpr DWORD kObjectHandlerGone = 3;
// A part's motion entry while the motion drives it again.
constexpr DWORD kMotionDriven = 0x10011;

}  // namespace

// The marks start as never set, so a sequence that ends before BreakApart makes no part reappear.
// The alpha mode switched on here is switched off by the destructor.
CES_ChrDestroyed::CES_ChrDestroyed(CHARACTER* character) : m_pCharacter(character) {
  for (int& r : m_nReshow) r = kNoReshow;
  SetCharacterMaterialAlphaAnimMode(character, true);
}

CES_ChrDestroyed::~CES_ChrDestroyed() {
  CHARACTER* c = m_pCharacter;
  SetCharacterMaterialAlphaAnimMode(c, false);
  const int parts = PartCount();
  for (int i = 0; i < parts; ++i) {
    OBJECT_PACKAGE* part = c->objects[i];
    // Hands back to the motion the entries that BreakApart zeroed.
    if (part && c->motionBuffer && part->motionIndex < c->objectCount)
      c->motionBuffer[part->motionIndex].dwFlags = kMotionDriven;
  }
  for (CToss*& toss : m_pToss) {
    // A full pool cannot take it back; it is freed instead of lost.
    if (toss && !GlobalTossList.Push(toss)) delete toss;
    toss = nullptr;
  }
  // From here on the robot is made visible again, which is done only for a character still in
  // PlayerList.
  if (PlayerList.Find(c) < 0) return;
  for (int i = 0; i < parts; ++i) {
    OBJECT_PACKAGE* part = c->objects[i];
    // Only parts marked 1 reappear; a part that was already gone at the break has 0 and stays
    // hidden.
    if (part && part->objects && m_nReshow[i] != 0 && m_nReshow[i] != kNoReshow) ObjectAppear(part->objects);
  }
  // m_nSavedShown is filled in by BreakApart, so without a break there is nothing to restore.
  if (m_bBroken) c->shown = m_nSavedShown;
}

// Limits every part loop to kParts, so further packages of a larger robot are neither thrown nor
// restored. The answer 0 for a missing character or package array makes those loops do nothing.
int CES_ChrDestroyed::PartCount() const {
  const CHARACTER* c = m_pCharacter;
  if (!c || !c->objects) return 0;
  return c->objectCount < kParts ? c->objectCount : kParts;
}

// The offsets are added along the world axes and do not turn with the robot.
void CES_ChrDestroyed::Spark(float dx, float dy, float dz, int anim) {
  const __3DCOORD& p = m_pCharacter->position;
  const __3DCOORD at = {p.x + dx, p.y + dy, p.z + dz};
  const __3DCOORD dir = {0, 0, 1};
  AddChild(new CES_PathEffect(&at, &dir, anim));
}

// Waiting looks only at the newest timer, so each call starts the pause before the next step of
// the sequence.
void CES_ChrDestroyed::Wait(int frames) {
  m_pTimer = new CEH_Timer(frames);
  AddChild(m_pTimer);
}

bool CES_ChrDestroyed::Waiting() const { return m_pTimer && !m_pTimer->IsFinished(); }

// Hides the robot as a whole and gives each part its own path, which FlyParts then follows. The
// old shown value must be saved before it is cleared, as the destructor puts it back.
void CES_ChrDestroyed::BreakApart() {
  CHARACTER* c = m_pCharacter;
  m_nSavedShown = c->shown;
  m_bBroken = true;
  c->shown = 0;
  m_bFlying = true;
  const int parts = PartCount();
  for (int i = 0; i < parts; ++i) {
    OBJECT_PACKAGE* part = c->objects[i];
    if (!part) continue;
    // Takes the part away from the motion, so that its matrix can be set here and by FlyParts.
    if (c->motionBuffer && part->motionIndex < c->objectCount) c->motionBuffer[part->motionIndex].dwFlags = 0;
    SetMatrix(static_cast<WORD>(plat::Rand() % 2880), static_cast<WORD>(plat::Rand() % 2880), 5760, &part->world);
    __3DCOORD v = {0, 2.5f, 0};
    GetRandomVector(&v, 0.5f, &v);
    // With the pool empty the part gets no path: it stays where it is,
    // hidden with the rest of the robot.
    CToss* toss = nullptr;
    if (GlobalTossList.Pop(&toss) && toss) {
      const __3DCOORD at = {part->world._41, part->world._42, part->world._43};
      toss->Initialize(&at, &v, &ExternalForce, kPartBounce, &c->leaf);
      m_pToss[i] = toss;
    }
    if (part->objects) {
      auto* first = part->objects->handlers.GetHead();
      // The mark is taken before ObjectDisappear, so it records the state the object had before
      // this break hid it.
      m_nReshow[i] = first && DWORD(first->value->m_nState) == kObjectHandlerGone ? 0 : 1;
      ObjectDisappear(part->objects);
    } else {
      m_nReshow[i] = 0;
    }
  }
  // Takes the robot's box out of the tree, so queries of that tree no longer meet the wreck. The
  // node is cleared afterwards so it cannot be deleted a second time.
  if (c->bspNode) DeleteAABBBSPLeaf(c->bspNode, &c->leaf);
  c->bspNode = nullptr;
}

void CES_ChrDestroyed::FlyParts() {
  CHARACTER* c = m_pCharacter;
  const int parts = PartCount();
  for (int i = 0; i < parts; ++i) {
    OBJECT_PACKAGE* part = c->objects[i];
    // A part without a path does not fly and is not drawn.
    if (!part || !m_pToss[i]) continue;
    // The path is advanced first, then its position is copied into the matrix's translation,
    // leaving the rotation set by BreakApart. The part is queued directly because the robot itself
    // is no longer shown.
    m_pToss[i]->Handler();
    const __3DCOORD& p = m_pToss[i]->Position();
    part->world._41 = p.x;
    part->world._42 = p.y;
    part->world._43 = p.z;
    NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(part),
                      reinterpret_cast<std::uintptr_t>(&part->world), 0, 0, 0);
  }
}

// Flying comes before the timer test, so the parts keep moving during the pauses. Returns 2 while
// the sequence runs, 1 once it is done and 0 without a character.
DWORD CES_ChrDestroyed::Step() {
  CHARACTER* c = m_pCharacter;
  if (!c) return 0;
  if (m_bFlying) FlyParts();
  if (m_nState == kDone) return 1;
  if (Waiting()) return 2;
  const __3DCOORD& p = c->position;
  switch (m_nState) {
    case kFirst: {
      Spark(0, 3, 0, kSpark);
      Spark(2, 7, 1, kSpark);
      const __3DCOORD wave = {p.x, p.y + 5, p.z};
      AddChild(new CES_Effect(pBoomWaveList, &wave, 10));
      Wait(20);
      m_nState = kBreak;
      break;
    }
    case kBreak:
      Spark(2, 7, 1, kSpark);
      AddChild(new CES_BigBoom(&p, 7));
      // A robot that is already hidden is not broken up: no parts fly, and the destructor leaves
      // its shown value alone.
      if (c->shown) BreakApart();
      Wait(10);
      m_nState = kSparks3;
      break;
    case kSparks3:
      Spark(-3, 8, 1, kFlare);
      Spark(0.5f, 10, -1.5f, kSpark);
      Wait(5);
      m_nState = kSparks4;
      break;
    case kSparks4:
      Spark(0.5f, 10, -1.5f, kFlare);
      Wait(5);
      m_nState = kSparks5;
      break;
    case kSparks5:
      Spark(0.5f, 8, -3.5f, kSpark);
      m_nState = kFade;
      break;
    case kFade:
      // The alpha is applied before it is lowered, so a negative value never reaches the
      // materials. At 0.01, for example, 0.01 is applied, the value falls to -0.01 and the
      // 30-frame pause begins.
      SetCharacterMaterialAlpha(c, m_fFade);
      m_fFade -= kFadeStep;
      if (m_fFade < 0) {
        Wait(30);
        m_nState = kLanding;
      }
      break;
    case kLanding:
      // The parts flew on through that last pause; from now on they are neither moved nor drawn.
      m_bFlying = false;
      m_nState = kDone;
      return 1;
    default:
      break;
  }
  return 2;
}
