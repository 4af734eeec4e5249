// One pass of the main loop in the game (frame clock, network steps, input,
// scripts, characters, drawing) and the drawing of one frame.
#pragma once
#include "Engine/math/vector.h"
#include "platform/system/types.h"

extern int bSceneActive, bSceneReleased;
extern int bSystemMenu, bConsole, bChatInputMode, bMouseCursor;
extern bool ShowInterface;
extern int OnDebug;
extern __3DCOORD ExternalForce;
extern int nDebugFrameCount;
extern DWORD dwDebugFrameTime;

// 1 to go on, 0 to end the main loop.
int UpdateGameFrame();
void RenderGameFrame();
void DrawDebugInfo();
