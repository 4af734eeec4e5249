/*
 * Works on the packages of a character's model. The material setters visit them through
 * ForEachObject, while the option weapon functions find a mount by its key in activeWeapons.
 * Adding or removing an option weapon ends with MakeCharacterDependency, because the set of parts
 * has changed. A motion container is sized by objectCount, so the parts have to be in place before
 * it is made.
 */
#include "game/world/chrobjects.h"

#include <cstdarg>

#include "Engine/handler/eventhandler.h"
#include "Engine/material/material.h"
#include "Engine/motion/motion.h"
#include "Engine/object/object.h"
#include "Engine/waypoint/pdummygraph.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/charweapon.h"
#include "game/world/queries.h"

namespace {

template <class F>
void ForEachObject(CHARACTER* c, F f) {
  if (!c || !c->objects) return;
  for (WORD i = 0; i < c->objectCount; ++i)
    if (c->objects[i] && c->objects[i]->objects) f(c->objects[i]->objects);
}

// The key must equal the weapon's whole flags value, and the first match in list order wins.
_WEAPON* OptionWeapon(CHARACTER* c, bool left) {
  if (!c) return nullptr;
  DWORD key = left ? 273 : 274;
  for (auto* n = c->activeWeapons.GetHead(); n; n = n->next)
    if (n->value && n->value->flags == key) return n->value;
  return nullptr;
}

}  // namespace

void SetCharacterMaterialColor(CHARACTER* c, float r, float g, float b) {
  ForEachObject(c, [&](OBJECT* o) { SetObjectMaterialColor(o, r, g, b); });
}

void SetCharacterMaterialAlpha(CHARACTER* c, float alpha) {
  ForEachObject(c, [&](OBJECT* o) { SetObjectMaterialAlpha(o, alpha); });
}

void SetCharacterMaterialAlphaAnimMode(CHARACTER* c, bool on) {
  ForEachObject(c, [&](OBJECT* o) { SetObjectMaterialAlphaAnimMode(o, on); });
}

int AddOptionWeapon(CHARACTER* c, OBJECT_PACKAGE* pole, unsigned long right) {
  if (!c || !pole) return 0;
  OBJECT_PACKAGE* aim = GetCharacterObject(c, 1);
  if (!aim || !aim->objects) return 0;
  POINT_DUMMY* d = FindPointDummyByName(aim->objects, right ? "rightoptionpole" : "leftoptionpole");
  if (!d) return 0;
  pole->uid = right ? 107 : 106;
  LinkObjectPackageToParent(pole, aim, d->position.x, d->position.y, d->position.z);
  // Counted before the rebuild, so MakeCharacterDependency runs with the new total.
  ++c->objectCount;
  MakeCharacterDependency(c);
  return 1;
}

CWeaponHandler* GetOptionWeapon(CHARACTER* c, bool left) {
  _WEAPON* w = OptionWeapon(c, left);
  return w ? w->handler : nullptr;
}

void RemoveOptionWeapon(CHARACTER* c, bool left) {
  _WEAPON* w = OptionWeapon(c, left);
  if (!w) return;
  // The weapon leaves the list before it is deleted, so activeWeapons is not left with a dangling
  // pointer.
  c->activeWeapons.Remove(w);
  DeleteWeapon(c, w);
  MakeCharacterDependency(c);
}

void RemoveObjectFromCharacter(CHARACTER* c, OBJECT_PACKAGE* p) {
  if (!c || !p) return;
  OBJECT_PACKAGE* parent = p->parent;
  if (!parent) return;
  // at holds the address of the pointer that leads to the current link, so the first link and a
  // later one are cut out by the same assignment.
  for (OBJECT_LINK** at = &parent->links; *at; at = &(*at)->next)
    if ((*at)->child == p) {
      OBJECT_LINK* dead = *at;
      *at = dead->next;
      delete dead;
      --parent->linkCount;
      break;
    }
  p->parent = nullptr;
  if (c->objectCount > 0) --c->objectCount;
}

MOTION_CONTAINER* AddMotionContainer(CHARACTER* c, int motion) {
  if (!c || c->objectCount == 0 || motion < 0) return nullptr;
  MOTION_CONTAINER* ct = MakeMotionContainer(c->objectCount);
  // The container shares the character's motions and is in the list before the motion starts.
  ct->motions = c->motions;
  c->containers.AddTail(ct);
  SetCharacterMotion(c, static_cast<unsigned short>(motion), 0, ct, 0);
  return ct;
}

void RespawnObject(OBJECT_PACKAGE* p) {
  if (p && p->objects) ObjectAppear(p->objects);
}

int ActionToObjectPackage(OBJECT_PACKAGE* p, int code, ...) {
  // Every handler receives code 1, whatever the caller names.
  (void)code;
  if (!p || !p->objects) return 1;
  va_list args;
  va_start(args, code);
  for (auto* n = p->objects->handlers.GetHead(); n; n = n->next) {
    // Reading a va_list uses it up, so each handler gets a fresh copy that starts at the first
    // argument.
    va_list copy;
    va_copy(copy, args);
    if (n->value) n->value->Action(1, reinterpret_cast<char*>(&copy));
    va_end(copy);
  }
  va_end(args);
  return 1;
}
