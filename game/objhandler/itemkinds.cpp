/*
 * Gives each pick-up kind its block layout, pick condition and effect on top of COH_Item.
 * ReadBlock fills the fields, and a read that does not fit the block leaves its field as it was.
 * Touched tests the condition on the machine with bServerSystem set and calls Picked;
 * COH_Item::Action also calls Picked directly, so Picked does not repeat the test. Each Picked
 * here ends in COH_Item::Picked, which hides the item, plays its sound and, on the deciding
 * machine, arranges its return. The timed kinds leave their running and ending to StartItemEffect.
 */
#include "game/objhandler/itemkinds.h"

#include <cstdarg>
#include <cstdio>

#include "Engine/timing/frameclock.h"
#include "game/equipment/option.h"
#include "game/objhandler/initblock.h"
#include "game/objhandler/itemeffect.h"
#include "game/weapon/gauge.h"
#include "game/world/character.h"
#include "game/world/charweapon.h"
#include "game/world/damage.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"
#include "gui/framework/gui.h"

namespace {

constexpr DWORD kItemMessageMs = 3000;
// A weapon without this bit in its flags is passed over by the magazine pick.
constexpr DWORD kMagazineFlag = 0x100;

// The type test is what makes the static_cast valid; any other controller, or none, gives null.
CCH_Robot* ItemRobot(CHARACTER* c) {
  return c && c->controller && c->controller->m_dwType == 2 ? static_cast<CCH_Robot*>(c->controller) : nullptr;
}

// The pick's HUD message; shown for the local player only.
void ItemMessage(CHARACTER* c, DWORD colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
void ItemMessage(CHARACTER* c, DWORD colour, const char* format, ...) {
  if (c != pControlCharacter) return;
  char text[64];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 63 characters and the end mark.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  GUI_EventMessage2(text, kItemMessageMs, colour);
}

// Pick sounds by amount: the largest from 100, the smallest below 50.
int AmountSound(int amount, int base) { return amount >= 100 ? base + 2 : amount < 50 ? base : base + 1; }

}  // namespace

// ---- COH_CoolingItem --------------------------------------------------------

COH_CoolingItem::COH_CoolingItem(OBJECT* object) : COH_Item(object, OHT_ITEM_COOLING, 0xff3ed8de) {}

void COH_CoolingItem::ReadBlock(const CInitBlock& b) {
  b.Int(0, &m_nAmount);
  b.Int(4, &m_nRespawn);
  // The more negative the amount, the higher the sound number: -1000 takes 20022, -500 takes 20021
  // and -499 takes 20020. An empty block leaves the sound as it was.
  if (b.Size() > 0) m_nPickSound = m_nAmount < -999 ? 20022 : m_nAmount < -499 ? 20021 : 20020;
}

void COH_CoolingItem::Touched(CHARACTER* c) {
  if (!bServerSystem) return;
  CCH_Robot* r = ItemRobot(c);
  // A robot with nothing to cool leaves the item in place for a later touch.
  if (!r || !r->GetGauge() || r->GetGauge()->GetGauge() <= 0) return;
  Picked(c);
}

void COH_CoolingItem::Picked(CHARACTER* c) {
  if (c) {
    c->coolingRaised = dwV3DCurrentFrameTick;
    if (CCH_Robot* r = ItemRobot(c)) r->QueryWeaponGauge(static_cast<float>(m_nAmount), bServerSystem);
    // The amount counts tenths of a percent with the sign turned: -500 shows as COOLING 50%.
    ItemMessage(c, GetColour(), "COOLING %d%%", m_nAmount / -10);
  }
  COH_Item::Picked(c);
}

// ---- COH_ArmorItem ----------------------------------------------------------

COH_ArmorItem::COH_ArmorItem(OBJECT* object) : COH_Item(object, OHT_ITEM_ARMOR, 0xffffc664) {}

void COH_ArmorItem::ReadBlock(const CInitBlock& b) {
  b.Int(0, &m_nAmount);
  b.Int(4, &m_nRespawn);
  // An amount of 75 gives 20031, and 100 gives 20032.
  if (b.Size() > 0) m_nPickSound = AmountSound(m_nAmount, 20030);
}

void COH_ArmorItem::Touched(CHARACTER* c) {
  if (bServerSystem && c->armor < GetCharacterMaxArmor()) Picked(c);
}

void COH_ArmorItem::Picked(CHARACTER* c) {
  if (c) {
    // CharacterItem is passed the new totals, not the gain: armour 300 with amount 100 passes 400,
    // and the shield goes along unchanged.
    CharacterItem(c, c->armor + m_nAmount, c->shield);
    ItemMessage(c, GetColour(), "ARMOR +%d", m_nAmount);
  }
  COH_Item::Picked(c);
}

// ---- COH_ShieldItem ---------------------------------------------------------

COH_ShieldItem::COH_ShieldItem(OBJECT* object) : COH_Item(object, OHT_ITEM_SHIELD, 0xff56e96a) {}

void COH_ShieldItem::ReadBlock(const CInitBlock& b) {
  b.Int(0, &m_nAmount);
  b.Int(4, &m_nRespawn);
  // An amount of 20 gives 20040, and 50 gives 20041.
  if (b.Size() > 0) m_nPickSound = AmountSound(m_nAmount, 20040);
}

void COH_ShieldItem::Touched(CHARACTER* c) {
  if (bServerSystem && c->shield < 100) Picked(c);
}

void COH_ShieldItem::Picked(CHARACTER* c) {
  if (c) {
    CharacterItem(c, c->armor, c->shield + m_nAmount);
    ItemMessage(c, GetColour(), "SHIELD +%d", m_nAmount);
  }
  COH_Item::Picked(c);
}

// ---- COH_FullShieldItem -----------------------------------------------------

COH_FullShieldItem::COH_FullShieldItem(OBJECT* object) : COH_Item(object, OHT_ITEM_FULL_SHIELD, 0xff56e96a) {}

void COH_FullShieldItem::ReadBlock(const CInitBlock& b) {
  b.Int(0, &m_nDuration);
  b.Int(4, &m_nRespawn);
  if (b.Size() > 0) m_nPickSound = 20100;
}

void COH_FullShieldItem::Touched(CHARACTER* c) {
  // A second pick during a run would store the filled 100 as the kept shield, and the ending would
  // then take nothing back.
  if (bServerSystem && !c->fullShield) Picked(c);
}

void COH_FullShieldItem::Picked(CHARACTER* c) {
  if (c) {
    // Must come before the fill overwrites the shield and before StartItemEffect copies m_nKept: a
    // shield of 40 is filled to 100 and ends at 40 or less.
    m_nKept = c->shield;
    c->shield = 100;
    c->fullShield = true;
    StartItemEffect(c, this, 20102);
    ItemMessage(c, GetColour(), "FULL SHIELD");
  }
  COH_Item::Picked(c);
}

// ---- COH_ArmorRestorationItem -----------------------------------------------

COH_ArmorRestorationItem::COH_ArmorRestorationItem(OBJECT* object)
    : COH_Item(object, OHT_ITEM_ARMOR_RESTORATION, 0xffffc664) {}

void COH_ArmorRestorationItem::ReadBlock(const CInitBlock& b) {
  // The duration comes first in this layout; the amount, which the instant kinds have at offset 0,
  // is at 4.
  b.Int(0, &m_nDuration);
  b.Int(4, &m_nAmount);
  b.Int(8, &m_nInterval);
  b.Int(12, &m_nRespawn);
  if (b.Size() > 0) m_nPickSound = 20090;
}

// This kind has no condition of its own, so COH_Item::Touched picks it even at full armour. The
// pick itself adds nothing: the effect gives the first amount once more than one interval has
// passed.
void COH_ArmorRestorationItem::Picked(CHARACTER* c) {
  if (c) {
    m_dwLastTick = dwV3DCurrentFrameTick;
    StartItemEffect(c, this, 20092);
    ItemMessage(c, GetColour(), "ARMOR RESTORATION");
  }
  COH_Item::Picked(c);
}

// ---- COH_CoolingDurationItem ------------------------------------------------

COH_CoolingDurationItem::COH_CoolingDurationItem(OBJECT* object)
    : COH_Item(object, OHT_ITEM_COOLING_DURATION, 0xff52d8de) {}

void COH_CoolingDurationItem::ReadBlock(const CInitBlock& b) {
  b.Int(0, &m_nDuration);
  b.Int(4, &m_nAmount);
  b.Int(8, &m_nInterval);
  b.Int(12, &m_nRespawn);
  if (b.Size() > 0) m_nPickSound = 20110;
}

void COH_CoolingDurationItem::Picked(CHARACTER* c) {
  if (c) {
    m_dwLastTick = dwV3DCurrentFrameTick;
    // The effect cools only a character with a robot controller; for another one the time runs
    // without any cooling.
    StartItemEffect(c, this, 20111);
    ItemMessage(c, GetColour(), "COOLING DURATION");
  }
  COH_Item::Picked(c);
}

// ---- COH_InsulationItem -----------------------------------------------------

COH_InsulationItem::COH_InsulationItem(OBJECT* object) : COH_Item(object, OHT_ITEM_INSULATION, 0xff0078ff) {}

void COH_InsulationItem::ReadBlock(const CInitBlock& b) {
  b.Int(0, &m_nDuration);
  b.Int(4, &m_nRespawn);
  if (b.Size() > 0) m_nPickSound = 20060;
}

void COH_InsulationItem::Touched(CHARACTER* c) {
  // Keeps two effects from overlapping, since the first to end would clear the flag while the
  // other still had time left.
  if (bServerSystem && !c->insulation) Picked(c);
}

void COH_InsulationItem::Picked(CHARACTER* c) {
  if (c) {
    // Set here, but cleared in CES_ItemEffect::IsActive when the time is up; a new flag of this
    // sort needs both places.
    c->insulation = true;
    StartItemEffect(c, this, 20061);
    ItemMessage(c, GetColour(), "INSULATION");
  }
  COH_Item::Picked(c);
}

// ---- COH_ReinforcedItem -----------------------------------------------------

COH_ReinforcedItem::COH_ReinforcedItem(OBJECT* object) : COH_Item(object, OHT_ITEM_REINFORCED, 0xffff1e33) {}

void COH_ReinforcedItem::ReadBlock(const CInitBlock& b) {
  b.Int(0, &m_nDuration);
  b.Int(4, &m_nRespawn);
  if (b.Size() > 0) m_nPickSound = 20070;
}

void COH_ReinforcedItem::Touched(CHARACTER* c) {
  // As with insulation, one shared flag allows one running effect at a time.
  if (bServerSystem && !c->reinforced) Picked(c);
}

void COH_ReinforcedItem::Picked(CHARACTER* c) {
  if (c) {
    c->reinforced = true;
    // The effect copies the duration and colour now, so later changes to the item do not reach it.
    StartItemEffect(c, this, 20071);
    ItemMessage(c, GetColour(), "REINFORCED");
  }
  COH_Item::Picked(c);
}

// ---- COH_MagazineItem -------------------------------------------------------

COH_MagazineItem::COH_MagazineItem(OBJECT* object) : COH_Item(object, OHT_ITEM_MAGAZINE, 0xffff1e1e) {}

void COH_MagazineItem::ReadBlock(const CInitBlock& b) {
  b.Int(0, &m_nRespawn);
  if (b.Size() > 0) m_nPickSound = 20080;
}

// The refill depends on the local player, but the base call runs for each picker, so the item also
// vanishes when another character takes it.
void COH_MagazineItem::Picked(CHARACTER* c) {
  // Each machine refills its own player's magazines.
  if (c && c == pControlCharacter) {
    for (auto* n = c->activeWeapons.GetHead(); n; n = n->next) {
      // The flag alone does not prove the handler's class, so the dynamic_cast below skips
      // handlers that are not a COPT_Option.
      _WEAPON* w = n->value;
      if (w && (w->flags & kMagazineFlag) && w->handler)
        if (auto* item = dynamic_cast<COPT_Option*>(w->handler)) item->AddCount(0);
    }
    ItemMessage(c, GetColour(), "MAGAZINE SUPPLY");
  }
  COH_Item::Picked(c);
}

// ---- COH_InvincibleItem -----------------------------------------------------

COH_InvincibleItem::COH_InvincibleItem(OBJECT* object) : COH_Item(object, OHT_ITEM_INVINCIBLE, 0xffff9600) {}

void COH_InvincibleItem::ReadBlock(const CInitBlock& b) {
  b.Int(0, &m_nDuration);
  // Offset 4 is skipped. The value at 8 travels in m_nInterval, but the effect subtracts it from
  // the shield at the end and does not use it as a time.
  b.Int(8, &m_nInterval);
  b.Int(12, &m_nRespawn);
  if (b.Size() > 0) m_nPickSound = 20050;
}

void COH_InvincibleItem::Touched(CHARACTER* c) {
  // Two overlapping effects would each charge the shield cost at their end.
  if (bServerSystem && !c->invincible) Picked(c);
}

void COH_InvincibleItem::Picked(CHARACTER* c) {
  if (c) {
    c->invincible = true;
    // The shield is left as it is at the pick; the cost falls due when the effect runs out.
    StartItemEffect(c, this, 20051);
    ItemMessage(c, GetColour(), "INVINCIBLE");
  }
  COH_Item::Picked(c);
}

// ---- COH_PlainItem ----------------------------------------------------------

COH_PlainItem::COH_PlainItem(OBJECT* object) : COH_Item(object, OHT_ITEM_PLAIN, 0) {}

// Chooses no pick sound, so m_nPickSound keeps its starting value; touch and pick are COH_Item's
// own.
void COH_PlainItem::ReadBlock(const CInitBlock& b) { b.Int(0, &m_nRespawn); }
