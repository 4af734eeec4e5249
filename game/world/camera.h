// The game's camera modes: behind the controlled character (placed each
// frame by its controller), following another character as a spectator, or
// flying a camera motion; the mouse's turn of the view; and the counted
// mouse-cursor mode.
#pragma once
#include "game/controls/commandbits.h"

struct CHARACTER;

// The tilt stays within 90 degrees of level (5760).
constexpr int VIEW_TILT_MIN = 5040;
constexpr int VIEW_TILT_MAX = 6480;

// Sets ViewT/ViewP (wrapped), moves the look-at target by blend towards the
// character (box centre in x and z, feet + height in y) and places the
// camera distance behind it, stopped by the ground when camera collision
// (dwClipFlag 0x100) is on. Nothing for a null character.
void SetCameraToCharacterPosition(CHARACTER* character, int tilt, int pan, float distance, float height, float blend);
// Moves the camera towards a point distance behind the character: 0.2 of
// the way, or all of it when within 1 unit.
void SetCameraFollowCharacterPosition(CHARACTER* character, float distance, float height);
// Turns the mouse movement and the view command bits of this frame into a
// new tilt (clamped to VIEW_TILT_MIN..VIEW_TILT_MAX) and pan (wrapped).
void GetAngleFromMouseMovement(int dx, int dy, int* tilt, int* pan);
// Hands the local player's control to the character; null leaves the
// player a free spectator camera.
void ChangeControlCharacter(CHARACTER* character);
// Leaves control and follows the character with the spectator camera
// (nothing more than leaving control for a null character).
void EnterFollowingMode(CHARACTER* character);
// Replaces the camera-motion handler by one playing motion at (x, y, z);
// loop makes the camera character repeat it.
void SetCameraMotionHandler(int motion, float x, float y, float z, bool loop);
// Counted: the first enter shows the mouse cursor (bMouseCursor), the leave
// that brings the count to 0 hides it; the count never goes below 0.
void EnterMouseCursorMode();
void LeaveMouseCursorMode();
int GetMouseCursorCount();
// The character the spectator camera follows; null when it follows none.
CHARACTER* GetFollowedCharacter();
// Called before a character is freed: a follow camera on it is finished
// and forgotten, so nothing uses the freed record.
void ForgetCameraCharacter(CHARACTER* character);
