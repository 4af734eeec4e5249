// Pick-up items: arena objects a robot collects by touching them (armour,
// shield, cooling, timed power-ups). Each item object carries one item
// handler (handler type 20) made from its mesh file's types 21, 23, 24 and
// 27-34, of the kind's own class. The deciding machine picks an item and
// brings it back after its respawn time; other machines follow the server's
// item messages through Action(1, character). Also the web object (type
// 100), which slows down a robot caught in it.
#pragma once
#include "Engine/collision/aabbbsp.h"
#include "Engine/handler/eventhandler.h"
#include "game/objhandler/touchbase.h"

struct CHARACTER;
class CInitBlock;

// The handler type of every item kind (the ground loader finds items by it).
constexpr DWORD OHT_ITEM = 20;

enum : DWORD {
  OHT_ITEM_COOLING = 21,
  OHT_ITEM_ARMOR = 23,
  OHT_ITEM_SHIELD = 24,
  OHT_ITEM_FULL_SHIELD = 27,
  OHT_ITEM_ARMOR_RESTORATION = 28,
  OHT_ITEM_COOLING_DURATION = 29,
  OHT_ITEM_INSULATION = 30,
  OHT_ITEM_REINFORCED = 31,
  OHT_ITEM_MAGAZINE = 32,
  OHT_ITEM_INVINCIBLE = 33,
  OHT_ITEM_PLAIN = 34,
  OHT_WEB = 100,
};

// The common part of every item kind; the kinds (itemkinds.h) add their
// block layout, pick condition and effect.
class COH_Item : public COH_Touch {
 public:
  // Takes the leaf out of the ground BSP and the package out of the object
  // tree when the item is shown.
  ~COH_Item() override;

  DWORD Handler() override { return 1; }
  using CEventHandler::Initialize;
  // The kind's block (32-bit words, laid out as each kind's class says); a
  // block too short for its kind keeps the defaults of the words it lacks.
  int Initialize(void* data) override;
  int Appear() override;
  int Disappear() override;
  // Code 1: Picked with the CHARACTER* of the arguments (a pick the server
  // announced). Other codes answer 0.
  int Action(int code, char* args) override;

  // Run by a touch of kind 1 (at most once per frame and character) by a
  // character with armour left while the item is shown. The kind's pick
  // condition; picks when it holds. Here: picks on the deciding machine.
  virtual void Touched(CHARACTER* c);
  // The pick: each kind applies its effect and shows its message, then ends
  // with this common part.
  virtual void Picked(CHARACTER* c);

  DWORD GetKind() const { return m_dwKind; }
  void SetIndex(int index) { m_nIndex = index; }
  int GetIndex() const { return m_nIndex; }
  int GetAmount() const { return m_nAmount; }
  int GetPickSound() const { return m_nPickSound; }
  int GetDuration() const { return m_nDuration; }
  int GetInterval() const { return m_nInterval; }
  DWORD GetColour() const { return m_dwColour; }
  DWORD GetPickTick() const { return m_dwPickTick; }
  // The kept shield of a full-shield item, the last tick of a repeating one.
  int m_nKept = 0;
  DWORD m_dwLastTick = 0;

 protected:
  // kind: the mesh file's type (21..34); colour: its HUD text's.
  COH_Item(OBJECT* object, DWORD kind, DWORD colour);
  // Reads the kind's words of the block (and sets the pick sound when the
  // block is not empty).
  virtual void ReadBlock(const CInitBlock& block) = 0;

  int m_nPickSound = -1;
  int m_nDuration = 0;
  int m_nRespawn = 0;
  int m_nAmount = 100;
  int m_nInterval = 0;  // interval (28, 29) or shield cost (33)

 private:
  // The touch callback: hands a touch of a shown item to Touched.
  static void OnTouch(void* user, OBJECT* object, int kind, CHARACTER* c);
  void RebuildLeaf();

  DWORD m_dwKind;
  _AABB_BSP* m_pNode = nullptr;
  _AABB_BSP m_Leaf = {};
  DWORD m_dwColour;
  bool m_bFirstAppear = true;
  DWORD m_dwPickTick = 0;
  int m_nIndex = -1;
};

// Type 100: a character touching the web is slowed to a quarter of its
// motion rate for 10 s, unless it is already caught (option flag 60).
class COH_Web : public CObjectHandler {
 public:
  explicit COH_Web(OBJECT* object);
  DWORD Handler() override { return 1; }
  int Collide(int kind, void* who, FACE* face) override;
};

// A new item handler for the kind (21, 23, 24, 27-34), or the web (100);
// null for other types.
CObjectHandler* NewItemHandler(OBJECT* object, DWORD type);
// Gives an item handler its item number (its index on the network);
// nothing for other handlers.
void SetItemHandlerIndex(CObjectHandler* handler, int index);
