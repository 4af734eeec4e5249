/*
 * Runs a continuous beam that is worked out anew on each frame it fires. IsReady decides whether
 * the gauge allows it, and FireAt tests the line, hurts an enemy, places the effects and stores
 * the muzzle, direction and length. Update draws the beam from those stored values and then shifts
 * the fired flags by one frame, so it is meant to run after FireAt. Comparing the two flags tells
 * the start of firing, when the glow appears, from its end, when beam and glow go. The sound
 * timers are static and shared by all hold lasers.
 */
#include "game/weapon/holdlaser.h"

#include <cmath>
#include <cstdarg>
#include <new>

#include "Engine/cache/objectresource.h"
#include "Engine/collision/collision.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/sound/sound.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pdummygraph.h"
#include "game/effect/crosshairs.h"
#include "game/effect/eventscript.h"
#include "game/effect/groundspot.h"
#include "game/input/input.h"
#include "game/objhandler/glow.h"
#include "game/objhandler/initblock.h"
#include "net/game/netquarn.h"
#include "game/weapon/shotsupport.h"
#include "game/weapon/weaponkinds.h"
#include "game/weapon/weaponrules.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "game/world/charmotion.h"
#include "game/world/damage.h"
#include "game/world/firing.h"
#include "game/world/queries.h"
#include "game/world/robot.h"
#include "game/world/scene.h"
#include "game/world/worldglobals.h"

using namespace weaponrules;

// Ticks are compared by unsigned subtraction, which stays right when the counter wraps: 50 minus
// 4294967246 gives 100.
DWORD CWH_HoldLaser::s_dwLastHitSound = 0;
DWORD CWH_HoldLaser::s_dwLastBeamSound = 0;
DWORD CWH_HoldLaser::s_dwBeamSoundLength = 0;
bool CWH_HoldLaser::s_bBeamSoundMeasured = false;

CWeaponHandler* NewHoldLaserHandler(_WEAPON* weapon) { return new (std::nothrow) CWH_HoldLaser(weapon); }

CWH_HoldLaser::CWH_HoldLaser(_WEAPON* weapon)
    : CAimedShotHandler(weapon, WEAPON_KIND_HOLD_LASER, EReadyRule::CONTROLLER, 20) {}

CWH_HoldLaser::~CWH_HoldLaser() {
  // The borrowed beam has to go back before its pool is deleted. The glow is left alone because
  // the part's handler list owns it.
  if (m_pBeam && m_pBeamPool) m_pBeamPool->ReturnObject(m_pBeam, m_dwBeamCount);
  delete m_pBeamPool;
  delete m_pHitPool;
}

// The block holds five numbers at offsets 0 to 19, six sound words from 20 to 43 and the text
// lines from 44. It can run again on the same weapon: the old beam and pools are given up before
// new ones are made.
int CWH_HoldLaser::Initialize(void* data) {
  CInitBlock b(data, GetInitDataSize());
  DWORD part = 0;
  if (!b.Dword(0, &part) || !b.Int(4, &m_nDamage) || !b.Int(8, &m_nReserved) || !b.Float(12, &m_fHeat) ||
      !b.Float(16, &m_fStartHeat))
    return 0;
  m_pPart = GetCharacterObject(m_pCharacter, part);
  m_pMuzzle = m_pPart && m_pPart->objects ? FindPointDummyByName(m_pPart->objects, "muzzle") : nullptr;
  if (!m_pMuzzle) return 0;
  // The glow belongs to the part's object from now on (its handler list
  // deletes it with the object).
  if (!m_pGlow) {
    // Made once, so a repeated Initialize does not add a second glow to the part.
    m_pGlow = new COH_Glow(m_pPart->objects, "muzzle", 4.0f, 97, 0.3f);
    m_pGlow->AttachToDummies("muzzle");
    m_pPart->objects->handlers.AddTail(m_pGlow);
  }
  HideGlow();
  for (int i = 0; i < 6; ++i)
    if (!b.Int(20 + 4 * i, &m_nKindWords[i])) return 0;
  char line[DATA_TEXT_LINE_MAX];
  // Name yields the length it used, which moves the offset on to the next line; 0 means there was
  // no line and fails the weapon.
  int at = 44, used = b.Name(at, line);
  SetName(0, line);
  at += used;
  if (!used || !(used = b.Name(at, line))) return 0;
  if (m_pBeam && m_pBeamPool) m_pBeamPool->ReturnObject(m_pBeam, m_dwBeamCount);
  delete m_pBeamPool;
  m_pBeamPool = new CObjectList(GetEffectPAKPath(line), &EffectTexture, 1);
  // This one group stays borrowed for as long as the weapon keeps the pool, and is stretched anew
  // for each frame's beam.
  m_pBeam = m_pBeamPool->GetObjectA(&m_dwBeamCount);
  if (!m_pBeam || m_dwBeamCount == 0) return 0;
  m_bShown = 0;
  at += used;
  if (!b.Name(at, line)) return 0;
  delete m_pHitPool;
  m_pHitPool = new CObjectList(GetEffectPAKPath(line), &EffectTexture, 10);
  return 1;
}

DWORD CWH_HoldLaser::InputHandler() {
  m_bInputSeen = 1;
  return CAimedShotHandler::InputHandler();
}

// Starting needs room for m_fStartHeat, keeping on just 1.0. With a start heat of 20, a beam that
// stopped on a full gauge has to wait for 20 units of room, which keeps it from flickering on and
// off at the limit.
int CWH_HoldLaser::IsReady(int, ...) {
  if (m_pController && !m_pController->IsReady(ROBOT_WEAPON_READY)) return 0;
  return QueryGauge(m_pController, m_bFiredLastFrame ? 1.0f : m_fStartHeat, 0);
}

int CWH_HoldLaser::FireAt(const __3DCOORD* target) {
  // The target may come from the network: a missing or broken one fires
  // nothing.
  if (!target || !std::isfinite(target->x) || !std::isfinite(target->y) || !std::isfinite(target->z) || !m_pCharacter ||
      !m_pBeam)
    return 0;
  // Set after the checks, so a refused target counts as not firing and lets Update end the beam.
  m_bFiredThisFrame = 1;
  m_Muzzle = MuzzlePoint(m_pPart, m_pMuzzle);
  __3DCOORD d = {target->x - m_Muzzle.x, target->y - m_Muzzle.y, target->z - m_Muzzle.z};
  float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // A target at the muzzle itself keeps the last direction.
  if (l > 0) m_Direction = {d.x / l, d.y / l, d.z / l};

  // The direction has length 1, so t comes back as a distance in units and can serve as the beam
  // length.
  float t = kReach;
  _AABB_BSP* leaf = GetCollideLineAABBBSP(pGroundBSP, &m_Muzzle, &m_Direction, kReach, &t, &m_pCharacter->leaf, 4);
  // An obstruction found here overrides the line test and puts the hit at the muzzle, giving a
  // beam of length 0.
  if (_AABB_BSP* wall = CheckLineOfFire(&m_Muzzle)) leaf = wall, t = 0;
  if (!leaf) {
    m_fBeamLength = kOpenLength;
  } else {
    m_fBeamLength = t;
    __3DCOORD hit = {m_Muzzle.x + t * m_Direction.x, m_Muzzle.y + t * m_Direction.y, m_Muzzle.z + t * m_Direction.z};
    D3DMATRIX effect;
    InitializeMatrix(&effect);
    effect._41 = hit.x, effect._42 = hit.y, effect._43 = hit.z;
    bool seen = IsBSPNodeVisible(leaf) != 0;
    if (seen) {
      if ((dwV3DFrameCount & 3) == 0) {
        __3DCOORD to = IsGroundFace(leaf) ? LeafNormal(leaf)
                                          : __3DCOORD{-m_Direction.x, -m_Direction.y, -m_Direction.z};
        effect = TurnMatrix(AxisY, to, hit);
      }
      if (IsGroundFace(leaf) && pGroundSpot)
        pGroundSpot->AddSpot(&hit, &m_Direction, 2.0f, FirstFrameTexture(197), 80, 50, CGroundSpot::SPOT_BULLET, leaf,
                             5, 6);
    }
    CHARACTER* victim = LeafCharacter(leaf);
    if (victim && !CheckAllyRelation(victim, m_pCharacter)) {
      m_pCharacter->eventHandlers.AddTail(new CES_MatrixEffect(m_pHitPool, &effect, 3, nullptr));
      // Damage is dealt per call: 2 points at 30 frames a second make 60 a second.
      if (bServerSystem) CharacterDamage(victim, m_nDamage, m_pCharacter, false);
      if (seen && victim->controller)
        victim->controller->Action(ROBOT_HIT_SPARK, static_cast<double>(hit.x), static_cast<double>(hit.y),
                                   static_cast<double>(hit.z));
    }
    int index = GetBSPMtlSoundIndex(leaf);
    // The first four sound words belong to the surface materials, hence the range test. More than
    // 100 ms must lie between two hit sounds, counted over all hold lasers together.
    if (index >= 0 && index < 4 && m_nKindWords[index] > 0 && dwV3DCurrentFrameTick - s_dwLastHitSound > 100) {
      PlaySoundA(m_nKindWords[index], hit.x, hit.y, hit.z);
      s_dwLastHitSound = dwV3DCurrentFrameTick;
    }
  }
  if (!s_bBeamSoundMeasured) {
    // Measured once, by the first hold laser that fires, and then used for all of them.
    s_dwBeamSoundLength = static_cast<DWORD>(GetPlayTime(m_nKindWords[4]));
    s_bBeamSoundMeasured = true;
  }
  if (m_nKindWords[4] > 0 && dwV3DCurrentFrameTick - s_dwLastBeamSound > s_dwBeamSoundLength) {
    PlaySoundA(m_nKindWords[4], m_Muzzle.x, m_Muzzle.y, m_Muzzle.z);
    // Setting the time back by half a length makes the sounds overlap: for a sound of 1000 ms the
    // next one may start after just over 500 ms.
    s_dwLastBeamSound = dwV3DCurrentFrameTick - s_dwBeamSoundLength / 2;
  }
  // The beam objects are told to appear once per start, not on each frame; Update clears the flag
  // when they have gone.
  if (!m_bShown) {
    for (unsigned long i = 0; i < m_dwBeamCount; ++i)
      if (m_pBeam[i].objects) ObjectAppear(m_pBeam[i].objects);
    m_bShown = 1;
  }
  QueryGauge(m_pController, m_fHeat, bServerSystem);
  // The flag still describes the previous frame here, so the glow starts on the first frame of
  // firing only.
  if (!m_bFiredLastFrame && m_pGlow) m_pGlow->Appear();
  return 1;
}

int CWH_HoldLaser::Update() {
  if (m_bShown && m_pBeam) {
    // The first object stands for the whole beam. Once it is hidden the flag is cleared, so that
    // the next shot makes the beam appear again.
    if (!m_pBeam[0].objects || (m_pBeam[0].objects->state & OBJ_STATE_HIDDEN)) {
      m_bShown = 0;
    } else {
      D3DMATRIX turn, scale;
      turn = TurnMatrix(AxisZ, m_Direction, m_Muzzle);
      InitializeMatrix(&scale);
      scale._33 = m_fBeamLength;
      for (unsigned long i = 0; i < m_dwBeamCount; ++i) {
        // Scale comes before turn, so the stretch follows the beam's own z axis; the other order
        // would stretch it along the world's z axis. At a length of 120, a model one unit long
        // reaches 120 units.
        MultiplyMatrix(&scale, &turn, &m_pBeam[i].world);
        NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(&m_pBeam[i]),
                          reinterpret_cast<std::uintptr_t>(&m_pBeam[i].world), 0, 0, 0);
      }
    }
  }
  // Fired last frame but not this one: the objects begin to disappear, and the block above keeps
  // drawing them until the first is hidden.
  if (m_bFiredLastFrame && !m_bFiredThisFrame) {
    for (unsigned long i = 0; m_pBeam && i < m_dwBeamCount; ++i)
      if (m_pBeam[i].objects) ObjectDisappear(m_pBeam[i].objects);
    HideGlow();
  }
  // Has to follow the test above, which needs both frames' values.
  m_bFiredLastFrame = m_bFiredThisFrame;
  m_bFiredThisFrame = 0;
  return 1;
}

void CWH_HoldLaser::HideGlow() {
  // The glow is the part's only handler: one marked gone (state 3) would
  // make the scene pass take the part itself for finished and hide it. So
  // the glow is only set leaving, which stops its drawing all the same.
  if (m_pGlow) m_pGlow->m_nState = 2;
}

int CWH_HoldLaser::Select() {
  CAimedShotHandler::Select();
  HideGlow();
  return 1;
}

// Takes away the glow alone; the beam goes in the next Update that finds no shot.
int CWH_HoldLaser::Deselect() {
  HideGlow();
  return 1;
}

int CWH_HoldLaser::Reset() {
  HideGlow();
  return 1;
}
