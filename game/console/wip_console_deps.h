// Calls the console makes into camera control and the world's queries,
// declared here with minimal weak versions until those are linked in.
#pragma once

struct CHARACTER;

// Hands the local player's control to the character (null: none). Its
// minimal version is in game/shell/pending.cpp.
void ChangeControlCharacter(CHARACTER* character);
// Leaves control and watches the character as a spectator.
void EnterFollowingMode(CHARACTER* character);
// The counted mouse-cursor mode (bMouseCursor).
void EnterMouseCursorMode();
void LeaveMouseCursorMode();
// The 32 debug switches; n outside 0..31 is ignored (GetDebugFlag: 0).
void SetDebugFlag(int n, bool on);
bool GetDebugFlag(int n);
void ToggleDebugFlag(int n);
// The material colour of every object package of the character.
void SetCharacterMaterialColor(CHARACTER* character, float r, float g, float b);
