// The per-frame processing of the scene's characters and the scene pass:
// ground, characters, deferred handlers, shadows, alpha stack and say
// marks; the controlled character's input; and the release of the scene.
#pragma once
#include "platform/graphics/d3dtypes.h"
#include "platform/system/types.h"

struct CHARACTER;
struct TEXTURE;
struct _AABB_BSP;
struct __3DCOORD;

// One frame of a character: its event and effect handlers, its controller
// (not for an NPC), and when shown its motion, position, pose, cloth,
// weapons and late handlers. Only the first argument is used.
void ProcessCharacter(CHARACTER* character, int, CHARACTER*, CHARACTER*);
// Every character of PlayerList (the cursor moves on before each call, so a
// character may be removed while it is processed).
void ProcessAllCharacters();
// The controlled character's controller and weapons take this frame's input.
void ControlCharacterInput();
// Name, armour and shield of the controlled character; false without one.
bool GetControlCharacterStatus(const char** name, int* armour, int* shield);
// Collision-state bits, position and event-handler count of the controlled
// character; false without one.
bool GetControlCharacterDebugStatus(DWORD* clipState, __3DCOORD* position, int* scriptCount);

// Draws the scene; the queues are flushed with !flag. The matrix is unused.
void RenderScene(int flag, D3DMATRIX* matrix);
// The shadow of one character drawn this frame (ShadowType 1).
void DrawCharacterShadow(CHARACTER* character);
// Clears the record and gives it a 128 x 128 texture of white pixels.
void InitShadowTexture(TEXTURE* texture);
// A character or object leaf: its owner was drawn in the previous frame or
// later; any other leaf: 1.
int IsBSPNodeVisible(_AABB_BSP* leaf);
// Moves the matrix's translation 0.2 toward the camera along the line from
// the point to the camera.
void RemoveFlimmering(__3DCOORD* point, D3DMATRIX* matrix);

// Asks for the scene's release at the end of this frame and drops what was
// queued for drawing.
void ReleaseScene();
// Releases the scene now: HUD and chat closed, control, scripts, characters,
// ground spots and ground released, background black.
void ReleaseSceneAtOnce();
// Empties the primitive queue, the alpha stack and the frame-bitmap stack.
void ClearRenderStuff();
// Restores the screen surfaces and re-acquires keyboard and mouse; 1.
int RestoreScene();
