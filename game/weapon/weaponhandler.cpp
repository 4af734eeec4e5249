/*
 * Supplies the default behaviour of a weapon handler and drives the handlers a character carries.
 * The base answers yes to readiness and fire queries and holds no projectiles, so a kind overrides
 * just what it needs. CreateWeaponHandler picks the class. After that, WeaponInputStep feeds input
 * to the usable weapons and WeaponFrameStep advances both of the character's weapon lists.
 */
#include "game/weapon/weaponhandler.h"

#include <cstring>
#include <new>

#include "Engine/collision/collision.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "game/weapon/weaponkinds.h"
#include "game/world/robot.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/charweapon.h"
#include "game/world/worldglobals.h"

// The controller is read through m_pCharacter, so that member must stay declared before
// m_pController. A null weapon leaves both null.
CWeaponHandler::CWeaponHandler(_WEAPON* weapon, int type)
    : m_pWeapon(weapon),
      m_nType(type),
      m_pCharacter(weapon ? weapon->owner : nullptr),
      m_pController(m_pCharacter ? m_pCharacter->controller : nullptr) {}

int CWeaponHandler::EnableInput(bool) { return 1; }

int CWeaponHandler::Fire(...) {
  // The motion number is 21 plus the weapon index, so index 3 plays motion 24. The result is 1
  // whether or not a motion plays.
  if (m_nFireMotion && m_pCharacter && m_pWeapon) {
    // The weapon's fire motion plays on the controller's container for this
    // weapon; without one the body keeps its motion.
    if (MOTION_CONTAINER* c = GetWeaponMotionContainer(m_pController, m_pWeapon->index))
      SetCharacterMotion(m_pCharacter, static_cast<unsigned short>(21 + m_pWeapon->index), 0, c, 0);
  }
  return 1;
}

int CWeaponHandler::IsReady(int, ...) { return 1; }
int CWeaponHandler::QueryFire(int, ...) { return 1; }
int CWeaponHandler::Update() { return 1; }
int CWeaponHandler::Select() { return 0; }
int CWeaponHandler::Deselect() { return 0; }
int CWeaponHandler::Reset() { return 0; }
void* CWeaponHandler::GetShot(int) { return nullptr; }
bool CWeaponHandler::GetShotState(void*, SShotState*) { return false; }
void CWeaponHandler::EndShot(void*, CHARACTER*) {}
void CWeaponHandler::PlaceShot(void*, const __3DCOORD*, const __3DCOORD*) {}

void CWeaponHandler::SetName(int, const char* name) {
  // Set even for a null name, which leaves the stored text as it was.
  m_bNamed = 1;
  if (!name) return;
  std::strncpy(m_szName, name, sizeof m_szName - 1);
  // strncpy adds no terminator when the name fills the space; at most 147 characters are kept.
  m_szName[sizeof m_szName - 1] = 0;
}

_AABB_BSP* CWeaponHandler::CheckLineOfFire(const __3DCOORD* point) {
  CHARACTER* c = m_pCharacter;
  if (!c || !point || !c->partMap || !c->objects) return nullptr;
  // Map entry 1 is preferred, and entry 0 stands in when it is negative.
  int index = c->partMap[1] >= 0 ? c->partMap[1] : c->partMap[0];
  if (index < 0 || index >= c->objectCount) return nullptr;
  OBJECT_PACKAGE* part = c->objects[index];
  __3DCOORD centre = {(part->box.minx + part->box.maxx) * 0.5f, (part->box.miny + part->box.maxy) * 0.5f,
                      (part->box.minz + part->box.maxz) * 0.5f};
  __3DCOORD start;
  // The box centre is in the part's own space and must pass through its world matrix before it can
  // be compared with point.
  VectorTransform(&centre, &part->world, &start);
  // The step is the whole way to point, not a unit direction.
  __3DCOORD step = {point->x - start.x, point->y - start.y, point->z - start.z};
  float t = 0;
  _AABB_BSP* hit = GetCollideLineAABBBSP(pGroundBSP, &start, &step, 1.0f, &t, &c->leaf, 4);
  // The character's own leaf doesn't block its line of fire.
  if (!hit || hit == &c->leaf) return nullptr;
  return hit;
}

CWeaponHandler* CreateWeaponHandler(_WEAPON* weapon, unsigned long type) {
  switch (type) {
    case WEAPON_KIND_NONE:
      return new (std::nothrow) CWH_Empty(weapon);
    default:
      return CreateWeaponKindHandler(weapon, type);
  }
}

void WeaponInputStep(CHARACTER* c) {
  // With no armour left this returns before EnableInput, so the handlers aren't told that input is
  // off.
  if (!c || c->armor <= 0) return;
  for (auto* n = c->weapons.GetHead(); n; n = n->next) {
    CWeaponHandler* h = n->value ? n->value->handler : nullptr;
    if (!h) continue;
    if (n->value == c->currentWeapon && c->canAct) {
      h->InputHandler();
      h->EnableInput(true);
    } else {
      h->EnableInput(false);
    }
  }
  // These weapons need no selection; canAct alone decides.
  for (auto* n = c->activeWeapons.GetHead(); n; n = n->next) {
    CWeaponHandler* h = n->value ? n->value->handler : nullptr;
    if (!h) continue;
    if (c->canAct) {
      h->InputHandler();
      h->EnableInput(true);
    } else {
      h->EnableInput(false);
    }
  }
}

void WeaponFrameStep(CHARACTER* c) {
  if (!c) return;
  for (CList<_WEAPON*>* list : {&c->weapons, &c->activeWeapons})
    for (auto* n = list->GetHead(); n; n = n->next) {
      CWeaponHandler* h = n->value ? n->value->handler : nullptr;
      if (!h) continue;
      // Handler runs before Update and only on the server, while Update runs on every machine.
      if (bServerSystem) h->Handler();
      h->Update();
    }
}
