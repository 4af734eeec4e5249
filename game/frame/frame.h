// One pass of the main loop in the game (frame clock, network steps, input,
// scripts, characters, drawing) and the drawing of one frame.
#pragma once
#include "Engine/math/vector.h"
#include "Engine/timing/frameclock.h"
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

// The three steps of UpdateGameFrame around its drawing, for a process that
// runs the game's frame without a player and without drawing (the server
// bench's host):
// The frame clock: false when no frame is due yet; otherwise the frame times
// (dwPreviousTime, dwCurrentTime) move on and `rate` says whether the frame
// is on time.
bool BeginGameFrame(V3DFRAMERATE* rate);
// The world and the network of one frame, in the game's order: the network's
// begin, the server frame, the client reading, with `player` the external
// force, the player's input, the controlled robot's debug line and its
// control, then the logic scripts, the characters, the world's handlers and
// the client writing. 1: go on to the drawing; 0: the frame ends here (a
// failed server frame released the network game); -1: the main loop ends.
int StepGameWorld(bool player);
// After the drawing (or its dropping): released textures and a released
// scene go, then the network's end. 1 to go on, 0 to end the main loop.
int EndGameFrame();
void RenderGameFrame();
// The debug overlay's lines as measured at `now`: frame rates, drawing
// counts, handler counts, the controlled character's clip state, position
// and script count (with a scene), flying parts and memory.
class CDebugTextList;
void BuildDebugInfo(CDebugTextList* list, DWORD now);
// Builds the overlay at the current time, draws it at (10, 10) and counts the
// overlay frame for the measured rate.
void DrawDebugInfo();
