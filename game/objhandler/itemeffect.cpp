/*
 * Runs a timed power-up on one character from pick to end. The constructor copies the item's
 * values, starts the sound and HUD indicator for the local player and borrows shell objects from
 * pItemEffectList; the destructor gives them back. Each Step first asks IsActive, which measures
 * the time, gives the repeating amounts and carries out the kind's ending, and then places, fades
 * and queues the shell. Armour, shield and gauge change only where bServerSystem is set, while the
 * character's flags are cleared on each machine that runs the effect.
 */
#include "game/objhandler/itemeffect.h"

#include <cstring>

#include "Engine/cache/objectresource.h"
#include "Engine/material/material.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/sound/sound.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/effectpools.h"
#include "game/objhandler/items.h"
#include "gui/framework/gui.h"
#include "game/world/character.h"
#include "game/world/damage.h"
#include "game/world/queries.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"

bool IsTimedItemKind(DWORD kind) {
  // Relies on the kinds from full shield to reinforced being consecutive. The magazine kind, 32,
  // falls between the two tests.
  return (kind >= OHT_ITEM_FULL_SHIELD && kind <= OHT_ITEM_REINFORCED) || kind == OHT_ITEM_INVINCIBLE;
}

// A null item gives a duration of 0, so the first IsActive call finds the time already up.
CES_ItemEffect::CES_ItemEffect(CHARACTER* character, COH_Item* item, int sound)
    : m_pCharacter(character),
      m_nDuration(item ? item->GetDuration() : 0),
      m_nAmount(item ? item->GetAmount() : 0),
      m_nInterval(item ? item->GetInterval() : 0),
      m_nKept(item ? item->m_nKept : 0),
      m_dwColour(item ? item->GetColour() : 0),
      m_dwLastTick(dwV3DCurrentFrameTick),
      m_nSound(sound),
      m_dwStartTick(dwV3DCurrentFrameTick),
      m_dwKind(item ? item->GetKind() : 0) {
  const int kind = static_cast<int>(m_dwKind);
  if (character && character == pControlCharacter) {
    GUI_SetItemState(kind, 1, 1);
    GUI_SetItemState(kind, 2, 0);
    if (sound > 0) PlaySoundA(sound);
  }
  if (pItemEffectList && pItemEffectList->GetAvailableCount() > 0) {
    m_pGroup = pItemEffectList->GetObjectA(&m_dwCount);
    // A zero count keeps the loops here, in Step and in the destructor off a null group.
    if (!m_pGroup) m_dwCount = 0;
  }
  const DWORD colour = m_dwColour;
  // The colour's top byte is dropped: 0xffffc664 gives red 1.0, green 198/255 and blue 100/255.
  const float r = ((colour >> 16) & 0xFF) / 255.0f, g = ((colour >> 8) & 0xFF) / 255.0f, b = (colour & 0xFF) / 255.0f;
  for (unsigned long i = 0; i < m_dwCount; ++i)
    for (OBJECT* o = m_pGroup[i].objects; o; o = o->next) {
      SetObjectMaterialColor(o, r, g, b);
      SetObjectMaterialAlphaAnimMode(o, true);
      SetObjectMaterialAlpha(o, 1.0f);
      ObjectAppear(o);
    }
}

CES_ItemEffect::~CES_ItemEffect() {
  if (m_nSound > 0) StopSound(m_nSound);
  for (unsigned long i = 0; i < m_dwCount; ++i)
    for (OBJECT* o = m_pGroup[i].objects; o; o = o->next) {
      // Undone before the objects go back, as the pool may lend them to another effect.
      SetObjectMaterialAlphaAnimMode(o, false);
      ObjectDisappear(o);
    }
  if (m_pGroup) pItemEffectList->ReturnObject(m_pGroup, m_dwCount);
}

bool CES_ItemEffect::IsActive() {
  CHARACTER* c = m_pCharacter;
  // A character that is gone or hidden ends the effect here, without the kind's ending below.
  if (!c || !IsValidCharacter(c) || !c->shown) return false;
  const DWORD now = dwV3DCurrentFrameTick;
  const int duration = m_nDuration;
  // The unsigned difference stays right when the tick wraps. With 2500 of 10000 ms gone, x is
  // 0.25.
  const float x = duration > 0 ? static_cast<float>(now - m_dwStartTick) / static_cast<float>(duration) : 1.0f;
  if (x < 1.0f) {
    if (c == pControlCharacter) {
      unsigned long bits = 0;
      // The HUD call takes an integer, so the float's bits are passed; a plain conversion would
      // turn 0.25 into 0.
      std::memcpy(&bits, &x, sizeof x);
      GUI_SetItemState(static_cast<int>(m_dwKind), 2, bits);
    }
    if (bServerSystem && (m_dwKind == OHT_ITEM_ARMOR_RESTORATION || m_dwKind == OHT_ITEM_COOLING_DURATION) &&
        now - m_dwLastTick > static_cast<DWORD>(m_nInterval)) {
      if (m_dwKind == OHT_ITEM_ARMOR_RESTORATION)
        CharacterItem(c, c->armor + m_nAmount, c->shield);
      else if (c->controller && c->controller->m_dwType == 2)
        static_cast<CCH_Robot*>(c->controller)->QueryWeaponGauge(static_cast<float>(m_nAmount), bServerSystem);
      // The next interval counts from this frame: an interval of 1000 with frames every 300 ms
      // gives at 1200 and 2400.
      m_dwLastTick = now;
    }
    return true;
  }
  switch (m_dwKind) {
    case OHT_ITEM_FULL_SHIELD:
      c->fullShield = false;
      // Takes back the fill but restores no loss: with 40 kept, a shield of 70 drops to 40 and one
      // of 25 stays.
      if (bServerSystem && m_nKept < c->shield) c->shield = m_nKept;
      break;
    case OHT_ITEM_INSULATION: c->insulation = false; break;
    case OHT_ITEM_REINFORCED: c->reinforced = false; break;
    case OHT_ITEM_INVINCIBLE:
      c->invincible = false;
      if (bServerSystem) {
        // For this kind m_nInterval is the shield cost: 30 less 50 is -20, raised to 0 below. Each
        // call past the end would charge again, so IsActive must not be called after it has
        // returned false.
        c->shield -= m_nInterval;
        if (c->armor <= 0) c->armor = 1;
        if (c->shield <= 0) c->shield = 0;
      }
      break;
    default: break;
  }
  return false;
}

DWORD CES_ItemEffect::Step() {
  if (!IsActive()) {
    // The HUD shows the player's own effects: another robot's effect that
    // ends leaves the player's indicator of that kind alone.
    if (m_pCharacter && m_pCharacter == pControlCharacter) GUI_SetItemState(static_cast<int>(m_dwKind), 1, 0);
    return 0;
  }
  // With no shell from the pool the power-up still runs, only without being drawn.
  if (!m_pGroup) return 1;
  CHARACTER* c = m_pCharacter;
  const float w = c->localBox.maxx - c->localBox.minx;
  InitializeMatrix(&m_Placement);
  m_Placement._11 = m_Placement._22 = m_Placement._33 = 1.5f * w;
  m_Placement._41 = c->position.x;
  m_Placement._42 = c->position.y + w;
  m_Placement._43 = c->position.z;
  const long left = static_cast<long>(m_nDuration) - static_cast<long>(dwV3DCurrentFrameTick - m_dwStartTick);
  for (unsigned long i = 0; i < m_dwCount; ++i) {
    OBJECT_PACKAGE& p = m_pGroup[i];
    p.world = m_Placement;
    // The shell fades over the last 5000 ms: 2500 left gives 0.5, and the factor reaches 1.0 at
    // 5000, so the fade starts without a jump.
    if (left < 5000)
      for (OBJECT* o = p.objects; o; o = o->next)
        SetObjectMaterialAlpha(o, left > 0 ? static_cast<float>(left) * 0.0002f : 0.0f);
    NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(&p),
                      reinterpret_cast<std::uintptr_t>(&p.world), 0, 0, 0);
  }
  return 1;
}

void StartItemEffect(CHARACTER* character, COH_Item* item, int sound) {
  if (!character || !item) return;
  character->effectHandlers.AddTail(new CES_ItemEffect(character, item, sound));
}
