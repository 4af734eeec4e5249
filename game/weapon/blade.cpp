/*
 * Runs a swing from key combination to knock-back. InputHandler matches the buffered keys against
 * the character's combos and starts a motion through Fire, directly or over the network. Handler
 * then sweeps the blades and notes each victim in two lists: one lasts for the swing and stops
 * repeated hits, the other is used up by Update for the push, sound and effects. Update also shows
 * or hides the blades and ends the swing once the motion state no longer has 16 set.
 */
#include "game/weapon/blade.h"

#include <cstdarg>
#include <new>

#include "Engine/log/tolvlog.h"
#include "Engine/math/boundbox.h"
#include "Engine/math/matrixops.h"
#include "Engine/motion/motion.h"
#include "Engine/object/object.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/effectpools.h"
#include "game/effect/eventhandlers.h"
#include "game/effect/eventscript.h"
#include "game/input/input.h"
#include "game/objhandler/initblock.h"
#include "net/game/netquarn.h"
#include "game/weapon/shotsupport.h"
#include "game/weapon/weaponkinds.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/damage.h"
#include "game/world/queries.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"
#include "net/game/weaponkind.h"

using namespace weaponshot;

namespace {
constexpr DWORD kComboMask = 0xF00FF;
// The spark trail's 2D animation.
constexpr WORD kSparkAnimation = 64;

// A robot controller names its own body container; any other character uses the first in its list,
// and null means there is none.
MOTION_CONTAINER* BodyContainer(CHARACTER* c) {
  auto* robot = c ? dynamic_cast<CCH_Robot*>(c->controller) : nullptr;
  if (robot) return robot->GetBodyContainer();
  return c && c->containers.GetHead() ? c->containers.GetHead()->value : nullptr;
}
}  // namespace

CWeaponHandler* NewBladeHandler(_WEAPON* weapon) { return new (std::nothrow) CWH_Blade(weapon); }

CWH_Blade::CWH_Blade(_WEAPON* weapon) : CWeaponHandler(weapon, WEAPON_KIND_BLADE) {}

int CWH_Blade::Initialize(void*) {
  CInitBlock block(m_pInitData, m_nInitDataSize);
  int count = 0;
  if (!block.Int(0, &m_nDamage) || !block.Int(4, &count)) return 0;
  if (count < 0 || count > kMaxBlades) {
    TolvLog.WriteLog("blade: %d blade parts, at most %d\r\n", count, kMaxBlades);
    return 0;
  }
  // The part numbers start at 8 and the six words follow them: with two blades the parts are at 8
  // and 12 and the words at 16 to 36.
  if (!block.Has(8, 4 * count + 24)) return 0;
  m_nBladeCount = 0;
  for (int i = 0; i < count; ++i) {
    int part = -1;
    block.Int(8 + 4 * i, &part);
    CHARACTER* c = m_pCharacter;
    // Each failed condition yields -1, so the one range test below rejects a missing character, a
    // bad part number and a negative map entry alike.
    int index = c && c->partMap && c->objects && part >= 0 && part < CHARACTER_PART_COUNT ? c->partMap[part] : -1;
    if (index < 0 || index >= c->objectCount) return 0;
    m_pBlade[m_nBladeCount++] = c->objects[index];
  }
  ShowBlades(false);
  SetName(0, "BLADE");
  for (int i = 0; i < 6; ++i) block.Int(8 + 4 * count + 4 * i, &m_nKindWords[i]);
  return 1;
}

void CWH_Blade::ShowBlades(bool shown) {
  for (int i = 0; i < m_nBladeCount; ++i)
    for (OBJECT* o = m_pBlade[i]->objects; o; o = o->next) {
      if (shown) {
        ObjectAppear(o);
      } else {
        // Blades are model parts without fade handlers: hide them now.
        ObjectDisappear(o);
        o->state |= OBJ_STATE_HIDDEN;
      }
    }
}

DWORD CWH_Blade::InputHandler() {
  CHARACTER* c = m_pCharacter;
  if (!c) return 1;
  DWORD word = dwCurrentFrameKey & kComboMask;
  // Stored before the checks below, so keys pressed while no swing can start are still offered to
  // the buffer.
  StoreKeyBuffer(word);
  MOTION_CONTAINER* body = BodyContainer(c);
  bool moving = body && (body->previousSwitch || (body->key && (body->key->flags & MOTION_KEY_MOVES_ALLOWED)));
  // "Queued" is the character's queued mark, which every try clears; the
  // motion record a match leaves behind stays set after the swing it names
  // has started and would refuse every later combo.
  if (!moving || c->motionQueued || dwCurrentFrameKey == dwPreviousFrameKey || !(c->collisionFlags & CHR_ON_GROUND) ||
      !word || !IsReady(0))
    return 1;
  int length = BufferPointer + 1;
  for (int i = FinalList; i >= 0 && i < c->comboCount && c->combo; ++i) {
    const COMBO_ENTRY& e = c->combo[i];
    // Stopping here relies on the combo table being sorted by length: a shorter combo after a
    // longer one would not be reached.
    if (e.count > length) break;
    if (e.count != length || !e.values) continue;
    bool same = true;
    for (int k = 0; k < e.count && same; ++k) same = (e.values[k] & kComboMask) == (KeyBuffer[k] & kComboMask);
    if (!same) continue;
    if (c->motions && e.b < c->motionCount) c->queuedMotion = &c->motions[e.b];
    FinalList = i;
    if (NET_bInitialized)
      NET_FireByte(this, static_cast<unsigned char>(e.b));
    else
      Fire(static_cast<int>(e.b));
    break;
  }
  c->motionQueued = 0;
  BufferPointer = 0;
  FinalList = 0;
  return 1;
}

int CWH_Blade::IsReady(int, ...) { return m_pCharacter && m_pCharacter->motionState != 16 ? 1 : 0; }

int CWH_Blade::Fire(...) {
  va_list args;
  WEAPON_VA_START(args);
  int motion = va_arg(args, int);
  va_end(args);
  CHARACTER* c = m_pCharacter;
  // The motion number may come from the network, so it is checked against the character's motions
  // before use.
  if (!c || motion < 0 || motion >= c->motionCount) return 0;
  if (m_pController) m_pController->Action(ROBOT_STOP);
  SetCharacterNoAimmingMode(c);
  SetCharacterMotion(c, static_cast<unsigned short>(motion), 0, nullptr, 1);
  // State 16 makes IsReady refuse another swing, and Update takes its disappearance as the end of
  // this one.
  c->motionState = 16;
  m_nSwingHits = 0;
  m_bSwingActive = 1;
  PlayAt(m_nKindWords[4], c->position);
  return 1;
}

DWORD CWH_Blade::Handler() {
  if (!m_bSwingActive) return 1;
  for (int i = 0; i < m_nBladeCount; ++i) {
    const OBJECT_PACKAGE* p = m_pBlade[i];
    __3DCOORD local = {(p->box.minx + p->box.maxx) * 0.5f, (p->box.miny + p->box.maxy) * 0.5f,
                       (p->box.minz + p->box.maxz) * 0.5f};
    __3DCOORD centre;
    VectorTransform(&local, &p->world, &centre);
    // The box reaches 3 units from the blade's centre on every axis, whatever the blade's size: a
    // centre x of 10 covers 7 to 13.
    _BOUNDBOX box = {centre.x - 3, centre.x + 3, centre.y - 3, centre.y + 3, centre.z - 3, centre.z + 3};
    CHARACTER* found[MAX_CHARACTERS_IN_RANGE];
    int n = GetCharacterInBoundBox(found, &box, MAX_CHARACTERS_IN_RANGE);
    for (int k = 0; k < n; ++k) {
      CHARACTER* v = found[k];
      // The swinger stands in its own box; an NPC is nobody's ally.
      if (!v || v == m_pCharacter || CheckAllyRelation(v, m_pCharacter)) continue;
      bool seen = false;
      for (int j = 0; j < m_nSwingHits && !seen; ++j) seen = m_pSwingHit[j] == v;
      // A swing remembers ten victims; any further one is not hit by it.
      if (seen || m_nSwingHits >= kMaxSwingHits || m_nFrameHits >= kMaxFrameHits) continue;
      // Damage is dealt only where this machine decides the game; the hit is recorded either way,
      // so that Update can show it.
      if (bServerSystem) CharacterDamage(v, m_nDamage, m_pCharacter, false);
      m_pFrameHit[m_nFrameHits++] = v;
      m_pSwingHit[m_nSwingHits++] = v;
    }
  }
  return 1;
}

int CWH_Blade::Update() {
  CHARACTER* c = m_pCharacter;
  // Without bServerSystem the sweep runs from here and only collects hits for the effects below.
  if (!bServerSystem) Handler();
  MOTION_CONTAINER* body = BodyContainer(c);
  int show = body && body->key ? static_cast<int>(body->key->value2) : 0;
  // Acting only on a change avoids walking the blade objects every frame.
  if (!m_nShown && show) ShowBlades(true);
  if (m_nShown && !show) ShowBlades(false);
  m_nShown = show;
  for (int i = 0; i < m_nFrameHits && c; ++i) {
    CHARACTER* v = m_pFrameHit[i];
    __3DCOORD d = {v->position.x - c->position.x, 0, v->position.z - c->position.z};
    // A victim straight above or below is pushed up only.
    if (!Unit(&d)) d = {0, 0, 0};
    // A victim 3 away in x and 4 in z gives a direction of 0.6 and 0.8, hence a push of 1.8 and
    // 2.4 with 0.9 upwards.
    KnockBack(v, {3 * d.x, 0.9f, 3 * d.z}, 30);
    const D3DMATRIX& m = v->aimPart ? v->aimPart->world : v->world;
    __3DCOORD hit = {m._41, m._42, m._43};
    PlayHitSound(this, &v->leaf, c->position);
    // The push and sound above happen regardless; the effects are added only if the swinger was
    // last drawn no earlier than the previous frame.
    if (c->lastDrawn >= dwV3DPreviousFrameTick) {
      int life = pAnimate && kSparkAnimation < wAnimateCount ? pAnimate[kSparkAnimation].length : 0;
      c->eventHandlers.AddTail(
          new CEH_ParticleTail(kSparkAnimation, 0.5f, life, 10, 0.8f, 6, new CPH_Point(&hit, &d), 1));
      D3DMATRIX shock = TurnMatrix(AxisNegativeY, d, hit);
      c->eventHandlers.AddTail(new CES_MatrixEffect(pBladeShockList, &shock, 3, nullptr));
    }
  }
  m_nFrameHits = 0;
  if (m_bSwingActive && c && !(c->motionState & 16)) {
    m_bSwingActive = 0;
    if (m_pController) {
      m_pController->Action(ROBOT_SELECT_WEAPON, -1);
      m_pController->Action(ROBOT_SELECT_WEAPON, c->weaponIndex);
    }
  }
  return 1;
}

int CWH_Blade::Select() { return SetCharacterNoAimmingMode(m_pCharacter); }

int CWH_Blade::Reset() {
  m_bSwingActive = 0;
  ShowBlades(false);
  return 1;
}
