// CGUI_AnimationInfo: the colour pulse of drawn statics and bitmaps. The
// colour sweeps from A to B and back, each sweep lasting one period of frame
// time (dwV3DCurrentFrameTick), and restarts from the far end whenever a
// frame comes late.
#pragma once

#include "gui/framework/param.h"
#include "platform/system/types.h"

struct CGUI_AnimationInfo {
  unsigned char byA[4];        // R, G, B, A
  unsigned char byB[4];
  unsigned char byCurrent[4];
  float fPeriod;               // seconds
  DWORD dwLastTick = 0;
  bool bPhase = false;

  // The defaults: A = 255, 230, 167, 200; B = 255, 230, 167, 100; 1 s.
  CGUI_AnimationInfo();
  void SetDefaults();
  // Null: the defaults, true. Else eight INTEGERs (A's and B's R, G, B, A,
  // each kept as its low byte) and a FLOAT period; on failure the last error
  // is "invalid animation info : <script error>", values read before it stay.
  bool Read(const CGUI_ParamList* list);
  // One step at the frame tick: the current colour.
  void Update(DWORD tick);
  // The pulse starts again at the current frame tick.
  void Restart();
  // The current colour packed as ARGB.
  DWORD Current() const {
    return static_cast<DWORD>(byCurrent[3]) << 24 | static_cast<DWORD>(byCurrent[0]) << 16 |
           static_cast<DWORD>(byCurrent[1]) << 8 | byCurrent[2];
  }
};
