// The HUD radar "IDC_CUSTOM_RADAR": a background disc, an overlay turned
// with the camera heading and one dot per visible character in range,
// coloured by team. GUI_SetRadarState (gui/framework/gui.h) jams it (a
// looping jam animation and sound, no dots), sets its range, and hides or
// shows single characters. Range, jam bit and marks are kept across matches.
#pragma once

#include "Engine/anim2d/anim2d.h"
#include "gui/framework/control.h"
#include "platform/system/types.h"

struct TEXTURE;
struct CHARACTER;

class CRadarBox : public CGUI_Custom {
 public:
  static constexpr int MARK_SLOTS = 64;
  static constexpr float DEFAULT_RANGE = 400.0f;

  CRadarBox() = default;
  ~CRadarBox() override;

  // Radar pointer = this; the dot and jam animations; the two textures.
  bool OnCreate() override;
  // Releases the two textures.
  bool OnDestroy() override;
  bool OnDraw() override;

  // Mode 1 jam bit, 2 range (bits of a float times 400), 3 hide / 4 show a
  // character (a CHARACTER*); other modes nothing.
  void SetState(unsigned long mode, unsigned long value);
  // Whether c gets a dot when own is the controlled character.
  bool IsShown(const CHARACTER* c, const CHARACTER* own) const;

  _ANIMATEEX dot{};
  _ANIMATEEX jam{};
  TEXTURE* pOverlay = nullptr;
  TEXTURE* pBackground = nullptr;
  float fRange = DEFAULT_RANGE;
  DWORD dwFlags = 0;  // bit 0: jammed
  BYTE abyHidden[MARK_SLOTS] = {};
};

// Where a dot lands: dx, dz the world offset from the controlled character,
// (cx, cy) the radar's centre and width w in pixels, (c, s) the heading's
// cosine and sine. False (no dot) at or beyond the range.
bool RadarDotPosition(float dx, float dz, float range, float cx, float cy, float w, float c, float s, float* x,
                      float* y);
// Whether the looping jam sound of length ms starts again at now: 20 ms
// before the play that began at lastStart would end.
bool JamSoundDue(DWORD now, DWORD lastStart, int lengthMs);
// The radar of the HUD once created, else null.
CRadarBox* GetRadarBox();
// The heading index into the engine's 11520-entry cosine and sine tables,
// wrapped into one turn (2880 units) so any heading reads inside them.
int RadarHeadingIndex(int heading);
