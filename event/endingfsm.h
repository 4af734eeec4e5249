// The script type `ending`: a full-screen sequence of pictures, texts, a
// scrolling credit text and sounds, drawn after the GUI (the draw group)
// until it ends or the player presses Escape. It runs the game at 75 frames
// a second, stands on the dialog stack behind a null entry and owns the one
// text label its text built-ins draw with.
#pragma once

#include "event/fsm.h"

class CV3DText;

class CEventEndingFSM : public CEventFSM {
 public:
  CEventEndingFSM();
  ~CEventEndingFSM() override;

  bool Start(CEventScheduler* scheduler, float delay, float duration) override;
  // The states (group 0), then the ending built-ins (group 1); true when
  // Escape is down this frame.
  bool Update(DWORD count) override;
  void Finish() override;

  // Each does nothing without a label. Positions and the measured size are
  // fractions of the screen.
  void SetTextPosition(float x, float y);
  void SetTextColor(DWORD argb);
  void SetTextSize(float width, float height);
  void DrawText(const char* text);
  void MeasureText(const char* text, float* width, float* height);
  CV3DText* GetText() const { return m_pText; }

 private:
  CV3DText* m_pText = nullptr;
};
