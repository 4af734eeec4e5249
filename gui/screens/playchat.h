// The in-match chat overlay "PLAYCHAT": incoming lines in a coloured list
// with a sound, rolled away one per second after five quiet seconds, and a
// one-line input the game's chat key switches on and off
// (GUI_EnterChatMode / GUI_LeaveChatMode in gui/framework/gui.h).
// The game calls them from its input step, before the frame's GUI_Update
// drains the queue of typed characters: both first hand the typing queued
// up to the chat key's Enter character to the window that had the focus
// when it was typed, so a line keeps the characters typed in the chat key's
// frame and a line just opened does not start with (and send) the keys
// typed before it.
#pragma once

#include "gui/framework/skinbitmap.h"
#include "gui/framework/skindialog.h"
#include "gui/framework/skinedit.h"
#include "gui/framework/skinlist.h"
#include "platform/system/types.h"

class CPlayChatDialog : public CGUI_SkinDialog {
 public:
  // Lines kept in the list; older ones leave from the top, so a flood of
  // messages during a match cannot grow the list without end.
  static constexpr int MAX_LINES = 128;

  // Finds the message box (hidden), the list and the input (54 characters
  // at most); the quiet time starts now.
  bool OnCreate() override;
  // The quiet-time roll: after 5000 ms without a line, one blank line per
  // whole second; emptied once more seconds than visible lines have passed.
  bool OnDraw() override;
  // While the chat input is open the overlay stands in front of the other
  // dialogs, so the line being typed is seen over a score table.
  bool OnUpdate() override;

  // Wrapped into the list ("sender : text" when sender is not null), sound
  // 60010; the message box shown when no network game runs.
  void AddPlayChatLine(unsigned long argb, const char* text, const char* sender);
  // Focus to the input (on) or to nothing.
  void SetInputFocus(bool on);

  CGUI_SkinBitmap* pMessageBox = nullptr;
  CGUI_SkinList* pChatList = nullptr;
  CGUI_SkinEdit* pInput = nullptr;
  DWORD dwLastLineTick = 0;
  int nLinesScrolledOut = 0;
};

class CPlayChatInputEdit : public CGUI_SkinEdit {
 public:
  // Caret on; the input mark shown.
  bool OnSetFocus() override;
  // Caret off; the text emptied; the input mark hidden.
  bool OnKillFocus() override;
  // Enter sends a typed line (chat mode stays on); Esc empties the input
  // and leaves chat mode. A bitmap font takes no byte of 0x80 or above.
  bool OnChar(char c) override;
};

// The open chat overlay, or null.
CPlayChatDialog* FindPlayChat();
