// Acting on a character's model: the material of all its parts, the
// special-equipment mounts, detaching an object, extra motion containers;
// and two helpers for ground objects.
#pragma once
#include "platform/system/types.h"

struct CHARACTER;
struct OBJECT_PACKAGE;
struct MOTION_CONTAINER;
class CWeaponHandler;

// Applied to the object of every package of the character's objects array.
void SetCharacterMaterialColor(CHARACTER* character, float r, float g, float b);
void SetCharacterMaterialAlpha(CHARACTER* character, float alpha);
void SetCharacterMaterialAlphaAnimMode(CHARACTER* character, bool on);
// Links the option pole under the aim part (part 1) at its point dummy
// "rightoptionpole" (the pole becomes part 107) or "leftoptionpole" (106)
// and rebuilds the character's dependencies: 1, or 0 (nothing linked) when
// the character has no aim part or the aim part no such dummy.
int AddOptionWeapon(CHARACTER* character, OBJECT_PACKAGE* pole, unsigned long right);
// The handler of the first always-active weapon of the left (key 273) or
// right (274) mount, or null.
CWeaponHandler* GetOptionWeapon(CHARACTER* character, bool left);
// Removes and deletes that weapon and rebuilds the character's dependencies.
void RemoveOptionWeapon(CHARACTER* character, bool left);
// Unlinks the package from its parent (the package is not freed) and lowers
// the character's object count.
void RemoveObjectFromCharacter(CHARACTER* character, OBJECT_PACKAGE* package);
// A new container for the character's objects, appended to its containers
// and started on the motion; null for a character without objects.
MOTION_CONTAINER* AddMotionContainer(CHARACTER* character, int motion);
// Makes the package's object appear.
void RespawnObject(OBJECT_PACKAGE* package);
// Every object handler of the package's object gets Action(1, args); 1.
int ActionToObjectPackage(OBJECT_PACKAGE* package, int code, ...);
