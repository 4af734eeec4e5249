// The fixed-step frame clock: every simulated frame advances game time by the
// same gap, whatever the real time between frames.
#pragma once
#include "platform/system/types.h"

enum V3DFRAMERATE { V3DFRAMERATE_NONE = 0, V3DFRAMERATE_ONTIME = 1, V3DFRAMERATE_LATE = 2 };

extern int FPS;
extern float fFrameGapTick;
extern DWORD dwFrameGap;
extern DWORD dwV3DCurrentFrameTick;
extern DWORD dwV3DPreviousFrameTick;
extern DWORD dwV3DSimulFrameTick;
extern DWORD dwV3DFrameCount;
extern int bV3DFrameSkip;

// The multimedia timer in milliseconds.
DWORD GetRealTime();
void SetFrameRate(DWORD fps);
V3DFRAMERATE SimulateFrameRate(DWORD lastFrameTime, DWORD now);
int GetFrameGap(DWORD from, DWORD to);
float GetFrameGapFloat(DWORD from, DWORD to);
// Sets the three ticks to one timer reading and the rate to 30 (engine start).
void ResetFrameClock(DWORD now);
