// Aiming and firing for the player's crosshair and for computer players.
#pragma once

struct CHARACTER;
struct _AABB_BSP;
struct __3DCOORD;
class CCrosshairs;

// The leaf the crosshair's ray hits, or null. target and direction receive
// the hit point and the unit direction from the aim part to it; without a
// hit the camera's forward axis and a point 10000 along it. The character
// turns to the camera's view when its controller accepts the aim action.
_AABB_BSP* TryCharacterAimming(CHARACTER* character, CCrosshairs* crosshairs, __3DCOORD* target, __3DCOORD* direction,
                               int);
// One shot of the current weapon at the target point (computer players).
void FireWeapon(CHARACTER* character, __3DCOORD* target);
// One blow of the character's blade, when it has one that is ready.
void MeleeAttack(CHARACTER* character);
