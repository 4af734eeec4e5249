#include "game/objhandler/items.h"

#include <cstdarg>

#include "Engine/collision/objecttree.h"
#include "Engine/object/object.h"
#include "Engine/sound/sound.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/eventscript.h"
#include "game/objhandler/initblock.h"
#include "game/objhandler/itemeffect.h"
#include "game/objhandler/itemkinds.h"
#include "net/game/netquarn.h"
#include "gui/framework/gui.h"
#include "game/world/character.h"
#include "game/world/ground.h"
#include "game/world/optionflag.h"
#include "game/world/worldglobals.h"

namespace {

constexpr int kAppearSound = 20010;
// The type bit that a moving robot's sweep looks for (shots and thrown
// things look for others and pass).
constexpr DWORD kTouchedByRobots = 0x1;

}  // namespace

COH_Item::COH_Item(OBJECT* object, DWORD kind, DWORD colour)
    : COH_Touch(object, OHT_ITEM, 1), m_dwKind(kind), m_dwColour(colour) {
  SetCallback(&COH_Item::OnTouch, this);
  // Items start gone; the loader (or the server's message) shows them.
  m_nState = 3;
  // A box leaf of a ground object: a robot moving into it is swept against
  // its box and the object's handlers hear of the touch. With no bit of the
  // second mask the sweep then drops it and goes on: an item is taken in
  // passing, never a wall (not even one that a robot at full armour, or a
  // joined machine waiting for the host's word, would stand against).
  m_Leaf.leafKind = BSP_LEAF_BOX;
  m_Leaf.nodeKind = BSP_NODE_FILE;
  m_Leaf.typeBits = kTouchedByRobots;
  m_Leaf.owner = object;
  m_Leaf.mask2 = 0;
}

COH_Item::~COH_Item() { Disappear(); }

int COH_Item::Initialize(void* data) {
  ReadBlock(CInitBlock(data, m_nInitDataSize));
  // A negative respawn time would never bring the item back.
  if (m_nRespawn < 0) m_nRespawn = 0;
  if (m_nDuration < 0) m_nDuration = 0;
  if (IsTimedItemKind(m_dwKind)) {
    GUI_SetItemState(static_cast<int>(m_dwKind), 1, 0);
    GUI_SetItemState(static_cast<int>(m_dwKind), 3, m_dwColour);
  }
  return 1;
}

void COH_Item::OnTouch(void* user, OBJECT*, int kind, CHARACTER* c) {
  auto* item = static_cast<COH_Item*>(user);
  if (kind == 1 && c && c->armor > 0 && item->m_nState != 3) item->Touched(c);
}

void COH_Item::Touched(CHARACTER* c) {
  if (bServerSystem) Picked(c);
}

void COH_Item::Picked(CHARACTER* c) {
  if (!c) return;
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
    case OHT_ITEM_COOLING: return new COH_CoolingItem(object);
    case OHT_ITEM_ARMOR: return new COH_ArmorItem(object);
    case OHT_ITEM_SHIELD: return new COH_ShieldItem(object);
    case OHT_ITEM_FULL_SHIELD: return new COH_FullShieldItem(object);
    case OHT_ITEM_ARMOR_RESTORATION: return new COH_ArmorRestorationItem(object);
    case OHT_ITEM_COOLING_DURATION: return new COH_CoolingDurationItem(object);
    case OHT_ITEM_INSULATION: return new COH_InsulationItem(object);
    case OHT_ITEM_REINFORCED: return new COH_ReinforcedItem(object);
    case OHT_ITEM_MAGAZINE: return new COH_MagazineItem(object);
    case OHT_ITEM_INVINCIBLE: return new COH_InvincibleItem(object);
    case OHT_ITEM_PLAIN: return new COH_PlainItem(object);
    case OHT_WEB: return new COH_Web(object);
    default: return nullptr;
  }
}

void SetItemHandlerIndex(CObjectHandler* handler, int index) {
  if (handler && handler->m_dwType == OHT_ITEM) static_cast<COH_Item*>(handler)->SetIndex(index);
}
