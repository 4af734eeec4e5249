#include "Engine/timing/frameclock.h"

#include "platform/system/clock.h"

int FPS = 30;
float fFrameGapTick = static_cast<float>(1000.0 / 30);
DWORD dwFrameGap = 33;
DWORD dwV3DCurrentFrameTick = 0;
DWORD dwV3DPreviousFrameTick = 0;
DWORD dwV3DSimulFrameTick = 0;
DWORD dwV3DFrameCount = 0;
int bV3DFrameSkip = 1;

namespace {
// a < b on the wrapping 32-bit tick circle.
bool Before(DWORD a, DWORD b) { return static_cast<std::int32_t>(a - b) < 0; }
}  // namespace

DWORD GetRealTime() { return plat::TimeGetTime(); }

void SetFrameRate(DWORD fps) {
  // A rate of 0 would divide by zero; it is treated as 1 frame per second.
  if (fps == 0) fps = 1;
  FPS = static_cast<int>(fps);
  fFrameGapTick = static_cast<float>(1000.0 / fps);
  dwFrameGap = static_cast<DWORD>(fFrameGapTick);
}

V3DFRAMERATE SimulateFrameRate(DWORD lastFrameTime, DWORD now) {
  // Elapsed real time in wrapping arithmetic: the 32-bit timer rolls over
  // every 49.7 days and the loop must keep running across it. A timer that
  // went back counts as no time.
  DWORD elapsed = Before(now, lastFrameTime) ? 0 : now - lastFrameTime;
  // Ticks are compared through their signed difference so that the clock
  // keeps its pace when the 32-bit timer wraps.
  if (Before(dwV3DSimulFrameTick + elapsed, dwV3DCurrentFrameTick + dwFrameGap)) return V3DFRAMERATE_NONE;
  DWORD cap = dwFrameGap > 200 ? dwFrameGap : 200;
  if (elapsed > cap) elapsed = cap;
  DWORD oldCurrent = dwV3DCurrentFrameTick;
  dwV3DSimulFrameTick += elapsed;
  dwV3DPreviousFrameTick = dwV3DCurrentFrameTick;
  dwV3DCurrentFrameTick += dwFrameGap;
  dwV3DFrameCount += 1;
  return Before(oldCurrent + 2 * dwFrameGap, dwV3DSimulFrameTick) ? V3DFRAMERATE_LATE : V3DFRAMERATE_ONTIME;
}

int GetFrameGap(DWORD from, DWORD to) {
  if (dwFrameGap == 0) return 0;
  return static_cast<int>((dwFrameGap + to - from - 1) / dwFrameGap);
}

float GetFrameGapFloat(DWORD from, DWORD to) { return static_cast<float>(to - from) / fFrameGapTick; }

void ResetFrameClock(DWORD now) {
  dwV3DCurrentFrameTick = dwV3DPreviousFrameTick = dwV3DSimulFrameTick = now;
  dwV3DFrameCount = 0;
  SetFrameRate(30);
}
