// Calls of the effect scripts into camera control and the character
// queries, until those are linked into this branch.
#pragma once

struct CHARACTER;
struct OBJECT_PACKAGE;

void EnterMouseCursorMode();
void GetAngleFromMouseMovement(int dx, int dy, int* tilt, int* pan);
void SetCameraToCharacterPosition(CHARACTER* character, int tilt, int pan, float distance, float height, float blend);
void SetCharacterMaterialColor(CHARACTER* character, float r, float g, float b);
void SetCharacterMaterialAlpha(CHARACTER* character, float alpha);
void SetCharacterMaterialAlphaAnimMode(CHARACTER* character, bool on);
void RespawnObject(OBJECT_PACKAGE* package);
