// The base of every weapon kind (and of the special equipment), the weapon
// factory, and kind 0, the weapon that fires nothing.
#pragma once
#include "Engine/handler/eventhandler.h"
#include "Engine/math/vector.h"
#include "net/game/weaponkind.h"
#include "platform/system/types.h"

struct _WEAPON;
struct CHARACTER;
struct _AABB_BSP;
class CCharacterHandler;

// A projectile of a handler as the network follows it.
struct SShotState {
  int ended;          // exploded or gone
  CHARACTER* victim;  // the character it ended on, else null
  int placed;         // position and velocity are valid (it has left the tube)
  __3DCOORD position;
  __3DCOORD velocity;
};

class CWeaponHandler : public CEventHandler {
 public:
  CWeaponHandler(_WEAPON* weapon, int type);
  ~CWeaponHandler() override = default;

  DWORD Handler() override = 0;
  using CEventHandler::Initialize;
  virtual DWORD InputHandler() = 0;
  // Called after every input step; every kind returns 1.
  virtual int EnableInput(bool enabled);
  // One shot; the base plays the fire motion when the kind has one.
  virtual int Fire(...);
  virtual int IsReady(int, ...);
  virtual int QueryFire(int, ...);
  virtual int Update();
  virtual int Select();
  virtual int Deselect();
  virtual int Reset();

  // The projectiles the network follows (missiles, grenades, rockets), the
  // objects equipment places in the arena and the effects it runs
  // (NET_IsTrackedKind); the
  // base kind has none. GetShot: the back-th newest projectile
  // still held (0 the newest), null past the end. GetShotState: false (out
  // untouched) when the handler no longer holds the shot; the pointer is
  // only compared then, never read. EndShot: the shot ends now (on the
  // victim when not null) unless it has ended already. PlaceShot: moves a
  // flying shot.
  virtual void* GetShot(int back);
  virtual bool GetShotState(void* shot, SShotState* out);
  virtual void EndShot(void* shot, CHARACTER* victim);
  virtual void PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity);

  // Marks the handler named and copies name (when not null) into it.
  void SetName(int, const char* name);
  // The leaf between the body and point, or null.
  _AABB_BSP* CheckLineOfFire(const __3DCOORD* point);
  const char* GetName() const { return m_szName; }
  int GetType() const { return m_nType; }

  _WEAPON* m_pWeapon;
  int m_nType;
  CHARACTER* m_pCharacter;
  CCharacterHandler* m_pController;
  int m_nFireMotion = 0;
  int m_bNamed = 0;
  char m_szName[148] = {};
  int m_nKindWords[6] = {};
};

// Kind 0: mounted like any weapon, fires nothing.
class CWH_Empty : public CWeaponHandler {
 public:
  explicit CWH_Empty(_WEAPON* weapon) : CWeaponHandler(weapon, WEAPON_KIND_NONE) {}
  DWORD Handler() override { return 0; }
  DWORD InputHandler() override { return 0; }
};

// A new handler of the weapon kind; null for a kind without a class.
CWeaponHandler* CreateWeaponHandler(_WEAPON* weapon, unsigned long type);

// The weapons' part of the input step for the controlled character (after
// its controller's): with armour left, the selected weapon and every
// always-active weapon take input while the character can act; every other
// weapon is told input is off.
void WeaponInputStep(CHARACTER* character);
// The weapons' part of a character's frame: Handler where this machine
// decides the game, then Update, for every weapon of both lists.
void WeaponFrameStep(CHARACTER* character);
