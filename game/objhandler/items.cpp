#include "game/objhandler/items.h"

#include <cstdarg>
#include <cstdio>

#include "Engine/collision/objecttree.h"
#include "Engine/object/object.h"
#include "Engine/sound/sound.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/eventscript.h"
#include "game/objhandler/initblock.h"
#include "game/objhandler/itemeffect.h"
#include "net/game/netquarn.h"
#include "gui/framework/gui.h"
#include "game/weapon/gauge.h"
#include "game/world/character.h"
#include "game/world/charweapon.h"
#include "game/world/damage.h"
#include "game/world/ground.h"
#include "game/world/optionflag.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"
#include "game/equipment/option.h"

namespace {

constexpr int kAppearSound = 20010;
constexpr DWORD kMessageMs = 3000;
constexpr int kLeafKindObject = 8;
constexpr DWORD kMagazineFlag = 0x100;

CCH_Robot* Robot(CHARACTER* c) {
  return c && c->controller && c->controller->m_dwType == 2 ? static_cast<CCH_Robot*>(c->controller) : nullptr;
}

void Message(DWORD colour, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Message(DWORD colour, const char* format, ...) {
  char text[64];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  GUI_EventMessage2(text, kMessageMs, colour);
}

// Pick sounds by amount: the largest from 100, the smallest below 50.
int AmountSound(int amount, int base) { return amount >= 100 ? base + 2 : amount < 50 ? base : base + 1; }

}  // namespace

COH_Item::COH_Item(OBJECT* object, DWORD kind) : CObjectHandler(object, OHT_ITEM, 0), m_dwKind(kind) {
  m_bCollide = 1;
  // Items start gone; the loader (or the server's message) shows them.
  m_nState = 3;
  m_Leaf.leafKind = kLeafKindObject;
  m_Leaf.nodeKind = kLeafKindObject;
  m_Leaf.owner = object;
  m_Leaf.mask2 = 0xFFFF;
  switch (kind) {
    case OHT_ITEM_COOLING: m_dwColour = 0xff3ed8de; break;
    case OHT_ITEM_ARMOR: m_dwColour = 0xffffc664; break;
    case OHT_ITEM_SHIELD: m_dwColour = 0xff56e96a; break;
    case OHT_ITEM_FULL_SHIELD: m_dwColour = 0xff56e96a; break;
    case OHT_ITEM_ARMOR_RESTORATION: m_dwColour = 0xffffc664; break;
    case OHT_ITEM_COOLING_DURATION: m_dwColour = 0xff52d8de; break;
    case OHT_ITEM_INSULATION: m_dwColour = 0xff0078ff; break;
    case OHT_ITEM_REINFORCED: m_dwColour = 0xffff1e33; break;
    case OHT_ITEM_MAGAZINE: m_dwColour = 0xffff1e1e; break;
    case OHT_ITEM_INVINCIBLE: m_dwColour = 0xffff9600; break;
    default: break;
  }
}

COH_Item::~COH_Item() { Disappear(); }

int COH_Item::Initialize(void* data) {
  CInitBlock b(data, m_nInitDataSize);
  switch (m_dwKind) {
    case OHT_ITEM_COOLING:
      b.Int(0, &m_nAmount);
      b.Int(4, &m_nRespawn);
      if (b.Size() > 0) m_nPickSound = m_nAmount < -999 ? 20022 : m_nAmount < -499 ? 20021 : 20020;
      break;
    case OHT_ITEM_ARMOR:
    case OHT_ITEM_SHIELD:
      b.Int(0, &m_nAmount);
      b.Int(4, &m_nRespawn);
      if (b.Size() > 0) m_nPickSound = AmountSound(m_nAmount, m_dwKind == OHT_ITEM_ARMOR ? 20030 : 20040);
      break;
    case OHT_ITEM_FULL_SHIELD:
    case OHT_ITEM_INSULATION:
    case OHT_ITEM_REINFORCED:
      b.Int(0, &m_nDuration);
      b.Int(4, &m_nRespawn);
      break;
    case OHT_ITEM_ARMOR_RESTORATION:
    case OHT_ITEM_COOLING_DURATION:
      b.Int(0, &m_nDuration);
      b.Int(4, &m_nAmount);
      b.Int(8, &m_nInterval);
      b.Int(12, &m_nRespawn);
      break;
    case OHT_ITEM_INVINCIBLE:
      b.Int(0, &m_nDuration);
      b.Int(8, &m_nInterval);
      b.Int(12, &m_nRespawn);
      break;
    case OHT_ITEM_MAGAZINE:
    case OHT_ITEM_PLAIN: b.Int(0, &m_nRespawn); break;
    default: break;
  }
  if (b.Size() > 0) {
    switch (m_dwKind) {
      case OHT_ITEM_FULL_SHIELD: m_nPickSound = 20100; break;
      case OHT_ITEM_ARMOR_RESTORATION: m_nPickSound = 20090; break;
      case OHT_ITEM_COOLING_DURATION: m_nPickSound = 20110; break;
      case OHT_ITEM_INSULATION: m_nPickSound = 20060; break;
      case OHT_ITEM_REINFORCED: m_nPickSound = 20070; break;
      case OHT_ITEM_MAGAZINE: m_nPickSound = 20080; break;
      case OHT_ITEM_INVINCIBLE: m_nPickSound = 20050; break;
      default: break;
    }
  }
  // A negative respawn time would never bring the item back.
  if (m_nRespawn < 0) m_nRespawn = 0;
  if (m_nDuration < 0) m_nDuration = 0;
  if (IsTimedItemKind(m_dwKind)) {
    GUI_SetItemState(static_cast<int>(m_dwKind), 1, 0);
    GUI_SetItemState(static_cast<int>(m_dwKind), 3, m_dwColour);
  }
  return 1;
}

int COH_Item::Collide(int kind, void* who, FACE*) {
  auto* c = static_cast<CHARACTER*>(who);
  // A second touch by the same character in the same frame changes nothing.
  if (m_bTouched && m_pLastToucher == c && m_dwLastTouch == dwV3DCurrentFrameTick) return 1;
  m_bTouched = true;
  m_pLastToucher = c;
  m_dwLastTouch = dwV3DCurrentFrameTick;
  if (kind == 1 && c && c->armor > 0 && m_nState != 3) Touched(c);
  return 1;
}

void COH_Item::Touched(CHARACTER* c) {
  if (!bServerSystem) return;
  switch (m_dwKind) {
    case OHT_ITEM_COOLING: {
      CCH_Robot* r = Robot(c);
      if (!r || !r->GetGauge() || r->GetGauge()->GetGauge() <= 0) return;
      break;
    }
    case OHT_ITEM_ARMOR:
      if (c->armor >= GetCharacterMaxArmor()) return;
      break;
    case OHT_ITEM_SHIELD:
      if (c->shield >= 100) return;
      break;
    case OHT_ITEM_FULL_SHIELD:
      if (c->fullShield) return;
      break;
    case OHT_ITEM_INSULATION:
      if (c->insulation) return;
      break;
    case OHT_ITEM_REINFORCED:
      if (c->reinforced) return;
      break;
    case OHT_ITEM_INVINCIBLE:
      if (c->invincible) return;
      break;
    default: break;
  }
  Picked(c);
}

void COH_Item::Picked(CHARACTER* c) {
  if (!c) return;
  const bool local = c == pControlCharacter;
  switch (m_dwKind) {
    case OHT_ITEM_COOLING:
      c->coolingRaised = dwV3DCurrentFrameTick;
      if (CCH_Robot* r = Robot(c)) r->QueryWeaponGauge(static_cast<float>(m_nAmount), bServerSystem);
      if (local) Message(m_dwColour, "COOLING %d%%", m_nAmount / -10);
      break;
    case OHT_ITEM_ARMOR:
      CharacterItem(c, c->armor + m_nAmount, c->shield);
      if (local) Message(m_dwColour, "ARMOR +%d", m_nAmount);
      break;
    case OHT_ITEM_SHIELD:
      CharacterItem(c, c->armor, c->shield + m_nAmount);
      if (local) Message(m_dwColour, "SHIELD +%d", m_nAmount);
      break;
    case OHT_ITEM_FULL_SHIELD:
      m_nKept = c->shield;
      c->shield = 100;
      c->fullShield = true;
      StartItemEffect(c, this, 20102);
      if (local) Message(m_dwColour, "FULL SHIELD");
      break;
    case OHT_ITEM_ARMOR_RESTORATION:
      m_dwLastTick = dwV3DCurrentFrameTick;
      StartItemEffect(c, this, 20092);
      if (local) Message(m_dwColour, "ARMOR RESTORATION");
      break;
    case OHT_ITEM_COOLING_DURATION:
      m_dwLastTick = dwV3DCurrentFrameTick;
      StartItemEffect(c, this, 20111);
      if (local) Message(m_dwColour, "COOLING DURATION");
      break;
    case OHT_ITEM_INSULATION:
      c->insulation = true;
      StartItemEffect(c, this, 20061);
      if (local) Message(m_dwColour, "INSULATION");
      break;
    case OHT_ITEM_REINFORCED:
      c->reinforced = true;
      StartItemEffect(c, this, 20071);
      if (local) Message(m_dwColour, "REINFORCED");
      break;
    case OHT_ITEM_MAGAZINE:
      if (local) {
        for (auto* n = c->activeWeapons.GetHead(); n; n = n->next) {
          _WEAPON* w = n->value;
          if (w && (w->flags & kMagazineFlag) && w->handler)
            if (auto* item = dynamic_cast<COPT_Option*>(w->handler)) item->AddCount(0);
        }
        Message(m_dwColour, "MAGAZINE SUPPLY");
      }
      break;
    case OHT_ITEM_INVINCIBLE:
      c->invincible = true;
      StartItemEffect(c, this, 20051);
      if (local) Message(m_dwColour, "INVINCIBLE");
      break;
    default: break;
  }
  CommonPick(c);
}

void COH_Item::CommonPick(CHARACTER* c) {
  if (m_pObject) ObjectDisappear(m_pObject);
  if (bServerSystem) {
    OBJECT_PACKAGE* package = m_pObject ? m_pObject->owner : nullptr;
    if (package) GlobalScriptList.AddTail(new CES_ItemRespawn(package, static_cast<DWORD>(m_nRespawn)));
    if (NET_bInitialized) Server_ItemPicked(m_nIndex, c->slot);
  }
  if (m_nPickSound != -1) PlaySoundA(m_nPickSound, m_Leaf.box.minx, m_Leaf.box.miny, m_Leaf.box.minz);
  m_dwPickTick = dwV3DCurrentFrameTick;
}

void COH_Item::RebuildLeaf() {
  if (!m_pObject) return;
  const _BOUNDBOX& b = m_pObject->box;
  const D3DMATRIX* at = m_pObject->matrix;
  const float x = at ? at->_41 : 0, y = at ? at->_42 : 0, z = at ? at->_43 : 0;
  m_Leaf.box = {b.minx + x, b.maxx + x, b.miny + y, b.maxy + y, b.minz + z, b.maxz + z};
}

int COH_Item::Appear() {
  if (m_nState == 3) {
    RebuildLeaf();
    if (pGroundBSP) {
      m_pNode = GetEnclosingAABBBSP(pGroundBSP, &m_Leaf.box);
      if (m_pNode) AddAABBBSPLeaf(m_pNode, &m_Leaf);
    }
    OBJECT_PACKAGE* package = m_pObject ? m_pObject->owner : nullptr;
    if (package && aGObject && !package->treeParent) AddObjectToTree(aGObject, package, &package->world);
    m_nState = 1;
    if (bServerSystem && NET_bInitialized) Server_ItemSpawned(m_nIndex);
    if (!m_bFirstAppear) PlaySoundA(kAppearSound, m_Leaf.box.minx, m_Leaf.box.miny, m_Leaf.box.minz);
  }
  m_bFirstAppear = false;
  return 1;
}

int COH_Item::Disappear() {
  if (m_nState == 1) {
    if (m_pNode) DeleteAABBBSPLeaf(m_pNode, &m_Leaf);
    m_pNode = nullptr;
    OBJECT_PACKAGE* package = m_pObject ? m_pObject->owner : nullptr;
    if (package && package->treeParent) {
      RemoveObjectFromTree(package, 0);
      // The tree keeps the parent; the next Appear must see the item out.
      package->treeParent = nullptr;
    }
  }
  m_nState = 3;
  return 1;
}

int COH_Item::Action(int code, char* args) {
  if (code != 1 || !args) return 0;
  va_list& list = *reinterpret_cast<va_list*>(args);
  CHARACTER* c = va_arg(list, CHARACTER*);
  if (!c) return 0;
  Picked(c);
  return 1;
}

COH_Web::COH_Web(OBJECT* object) : CObjectHandler(object, OHT_WEB, 0) { m_bCollide = 1; }

int COH_Web::Collide(int kind, void* who, FACE*) {
  auto* c = static_cast<CHARACTER*>(who);
  if (kind != 1 || !c || !c->optionFlags) return 1;
  unsigned long caught = 0;
  if (c->optionFlags->GetFlag(OPTFLAG_WEB_SLOWED, &caught) && caught != 0) return 1;
  c->eventHandlers.AddTail(new CES_MotionRate(OPTFLAG_WEB_SLOWED, c, 0.25f, 10000));
  c->optionFlags->SetFlag(OPTFLAG_WEB_SLOWED, 1, 1);
  return 1;
}

CObjectHandler* NewItemHandler(OBJECT* object, DWORD type) {
  switch (type) {
    case OHT_ITEM_COOLING:
    case OHT_ITEM_ARMOR:
    case OHT_ITEM_SHIELD:
    case OHT_ITEM_FULL_SHIELD:
    case OHT_ITEM_ARMOR_RESTORATION:
    case OHT_ITEM_COOLING_DURATION:
    case OHT_ITEM_INSULATION:
    case OHT_ITEM_REINFORCED:
    case OHT_ITEM_MAGAZINE:
    case OHT_ITEM_INVINCIBLE:
    case OHT_ITEM_PLAIN: return new COH_Item(object, type);
    case OHT_WEB: return new COH_Web(object);
    default: return nullptr;
  }
}

void SetItemHandlerIndex(CObjectHandler* handler, int index) {
  if (handler && handler->m_dwType == OHT_ITEM) static_cast<COH_Item*>(handler)->SetIndex(index);
}
