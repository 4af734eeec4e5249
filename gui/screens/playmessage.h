// The timed message lines of a match: a static that shows a text for a given
// time and then fades it out in half a second. The HUD holds lines 1 to 3,
// the chat overlay line 4, the game-over overlay the result line; the
// exported GUI_EventMessage1..5 set them (gui/framework/gui.h).
#pragma once

#include "gui/framework/skinstatic.h"
#include "platform/system/types.h"

class CPlayMessageStatic : public CGUI_SkinStatic {
 public:
  // No expiry, not fading; the skinned static's creation; then hidden.
  bool OnCreate() override;
  // Starts the fade once the expiry tick has passed, fades the text alpha
  // linearly to 0 over 500 ms and hides the static at the end.
  bool OnDraw() override;

  // Caption = text (null: empty); shown; duration 0 never expires; colour
  // is ARGB.
  void SetMessage(const char* text, unsigned long durationMs, unsigned long argb);

  // 0: does not expire; while fading, the tick at which fading started.
  DWORD dwExpiry = 0;
  BYTE byFading = 0;
  BYTE byFadeStartAlpha = 0;
};

// SetMessage on the static staticId of the dialog dialogId when that dialog
// is open, then the sound for a text that is not empty; nothing (and no
// sound) when the dialog is closed or has no such static.
void SendEventMessage(const char* dialogId, const char* staticId, int sound, const char* text,
                      unsigned long durationMs, unsigned long argb);
// Sets the colour components of a skinned static from an ARGB value.
void SetStaticColor(CGUI_SkinStatic* label, unsigned long argb);
