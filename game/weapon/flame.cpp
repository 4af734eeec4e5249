/*
 * Fires a stream of flame particles and burns what they touch. InputHandler turns the aim into a
 * pitch for the controller and, while the fire command is held, reaches Fire, which adds particles
 * to the list m_pParticles. Handler walks that list for hits and removes particles that burned a
 * victim, and Update draws the rest. The list belongs to this object and is shared by all three
 * steps.
 */
#include "game/weapon/flame.h"

#include <cmath>
#include <new>

#include "Engine/camera/camera.h"
#include "Engine/collision/collision.h"
#include "Engine/math/angle.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/particle/particle.h"
#include "Engine/sound/sound.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pdummygraph.h"
#include "game/controls/commandbits.h"
#include "game/effect/crosshairs.h"
#include "game/effect/eventscript.h"
#include "game/input/input.h"
#include "game/objhandler/initblock.h"
#include "net/game/netquarn.h"
#include "game/weapon/weaponkinds.h"
#include "game/weapon/weaponrules.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/damage.h"
#include "game/world/queries.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"
#include "net/game/weaponkind.h"

using namespace weaponrules;

CWeaponHandler* NewFlameHandler(_WEAPON* weapon) { return new (std::nothrow) CWH_Flame(weapon); }

CWH_Flame::CWH_Flame(_WEAPON* weapon) : CWeaponHandler(weapon, WEAPON_KIND_FLAME), m_pOwner(m_pCharacter) {
  m_pCrosshairs = new CCrosshairs(weapon);
}

CWH_Flame::~CWH_Flame() {
  DeleteParticleTail(&m_pParticles);
  delete m_pCrosshairs;
}

int CWH_Flame::Initialize(void* data) {
  CInitBlock b(data, GetInitDataSize());
  int animation = 0;
  DWORD part = 0;
  float spreadValue = 0;
  if (!b.Int(0, &animation) || !b.Dword(4, &part) || !b.Float(8, &m_fSpeed) || !b.Float(12, &spreadValue) ||
      !b.Int(16, &m_nDamage) || !b.Float(20, &m_fHeat) || !b.Float(24, &m_fVictimHeat))
    return 0;
  m_fSpread = spreadValue;
  for (int i = 0; i < 6; ++i)
    if (!b.Int(28 + 4 * i, &m_nKindWords[i])) return 0;
  // An animation number outside 16 bits becomes 0xFFFF; a plain cast would wrap 65600 to 64,
  // another animation.
  Init2DAnimate(static_cast<WORD>(animation < 0 || animation > 0xFFFF ? 0xFFFF : animation), &m_FlameAnimation, 0, 0,
                0);
  m_pPart = GetCharacterObject(m_pCharacter, part);
  if (!m_pPart) return 0;
  char line[DATA_TEXT_LINE_MAX];
  int at = 52;
  int used = b.Name(at, line);
  SetName(0, line);
  // The nozzle's name starts where the weapon's name ends, so its offset is known only after the
  // first is read.
  at += used;
  if (!used || !b.Name(at, line)) return 0;
  m_pNozzle = m_pPart->objects ? FindPointDummyByName(m_pPart->objects, line) : nullptr;
  return m_pNozzle ? 1 : 0;
}

DWORD CWH_Flame::InputHandler() {
  __3DCOORD out = {0, 0, 0};
  _AABB_BSP* leaf = m_pCrosshairs->Aim(&out);
  // Without a leaf, out is read as a direction and its y is already the sine of the pitch; with
  // one, out is a point, and the offset from the body gives the sine: (0, 3, 4) has length 5 and
  // sine 0.6.
  float s = out.y;
  if (leaf) {
    OBJECT_PACKAGE* body = GetCharacterObject(m_pCharacter, 1);
    if (body) {
      __3DCOORD d = {out.x - body->world._41, out.y - body->world._42, out.z - body->world._43};
      float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      s = l > 0 ? d.y / l : 0;
    }
  }
  // Rounding could leave the value just past 1, where no arc sine exists.
  if (s > 1) s = 1;
  if (s < -1) s = -1;
  if (m_pController && m_pController->IsReady(ROBOT_AIM))
    m_pController->Action(ROBOT_AIM, GetV3DDegree(static_cast<int>(GetArcSin(s))), 1440 - ViewP);
  if ((dwCurrentFrameKey & CMD_FIRE) && IsReady(0)) {
    if (NET_bInitialized)
      NET_FireNoData(this);
    else
      Fire();
  }
  return 1;
}

int CWH_Flame::IsReady(int, ...) {
  if (m_pController && !m_pController->IsReady(ROBOT_WEAPON_READY)) return 0;
  return QueryGauge(m_pController, m_fHeat, 0);
}

int CWH_Flame::Fire(...) {
  if (!m_pCharacter || !m_pPart) return 0;
  OBJECT_PACKAGE* body = GetCharacterObject(m_pCharacter, 1);
  if (!body) body = GetCharacterObject(m_pCharacter, 0);
  __3DCOORD nozzle = MuzzlePoint(m_pPart, m_pNozzle);
  __3DCOORD velocity;
  if (!body || body->world._32 >= 0) {
    // Level or upwards: a horizontal stream along the robot's facing.
    const D3DMATRIX& w = m_pCharacter->world;
    velocity = {-w._31 * m_fSpeed, 0, -w._33 * m_fSpeed};
  } else {
    // Only here does the stream get a vertical part: _32 of -0.5 at speed 2 gives y = 1.
    velocity = {-body->world._31 * m_fSpeed, -body->world._32 * m_fSpeed, -body->world._33 * m_fSpeed};
  }
  // A negative animation length is passed as 0, since the cast would turn it into a huge unsigned
  // number.
  AddParticleTail(&m_pParticles, &nozzle, &velocity, static_cast<int>(m_fSpread), 1.0f,
                  static_cast<DWORD>(m_FlameAnimation.animate.length > 0 ? m_FlameAnimation.animate.length : 0), 2,
                  &m_FlameAnimation.animate);
  // Held fire comes here again and again, so the sound restarts only when the frame gap exceeds 3.
  if (GetFrameGap(m_dwLastSound, dwV3DCurrentFrameTick) > 3) {
    if (m_nKindWords[4] > 0) PlaySoundA(m_nKindWords[4], nozzle.x, nozzle.y, nozzle.z);
    m_dwLastSound = dwV3DCurrentFrameTick;
  }
  QueryGauge(m_pController, m_fHeat, bServerSystem);
  return 1;
}

DWORD CWH_Flame::Handler() {
  int position = 0;
  // The variable at points to the link that leads to the current particle, so removing the head
  // needs no special case.
  for (_PARTICLE** at = &m_pParticles; *at; ++position) {
    _PARTICLE* p = *at;
    // Positions 0, 2, 4 and so on are tested, which halves the collision work; the count also
    // advances past a removed particle.
    if (position % 2 == 0) {
      _BOUNDBOX box = {p->anim.x - 1.0f, p->anim.x + 1.0f, p->anim.y - 1.0f,
                       p->anim.y + 1.0f, p->anim.z - 1.0f, p->anim.z + 1.0f};
      _AABB_BSP* leaf = IsCollideAABBBSPWithBoundBox(pGroundBSP, &box, m_pCharacter ? &m_pCharacter->leaf : nullptr);
      CHARACTER* victim = LeafCharacter(leaf);
      if (victim && !CheckAllyRelation(victim, m_pCharacter)) {
        if (bServerSystem) CharacterDamage(victim, m_nDamage, m_pCharacter, false);
        victim->eventHandlers.AddTail(new CES_CharacterColor(victim, 40, 1.0f, 0.1f, 0.1f, 1.0f, 1.0f, 1.0f, 40, 0));
        QueryGauge(victim->controller, m_fVictimHeat, 1);
        PlayHitSound(m_nKindWords, leaf, victim->position);
        // Each particle burns once.
        *at = p->next;
        delete p;
        continue;
      }
    }
    at = &p->next;
  }
  return 1;
}

int CWH_Flame::Update() {
  if (!bServerSystem) Handler();
  ShowParticleTail(&m_pParticles, nullptr, nullptr, 0, 0, 0, 0, nullptr);
  return 1;
}

int CWH_Flame::Select() { return SetCharacterAimmingMode(m_pCharacter); }
