// The message box: one of two layouts of the UI script ("MBOX_OK" with one
// button, "MESSAGEBOX2" with YES and NO), opened beside the dialog stack by
// GUI_MessageBox (gui.h) and closed by a button or GUI_CloseCurrentMessageBox.
// At most one box is open; a new one closes the old one without calling its
// callback.
#pragma once

#include "gui/framework/skindialog.h"
#include "gui/framework/skinpushbutton.h"

class CGUI_List;

using GUI_MESSAGEBOX_CALLBACK = bool (*)(unsigned long answer);

enum : unsigned long {
  GUI_MB_OK = 0x1,
  GUI_MB_CANCEL = 0x2,
  GUI_MB_YESNO = 0x4,
  GUI_MB_EXCLUSIVE = 0x1000,
};

class CMessageBoxDialog : public CGUI_SkinDialog {
 public:
  // Finds the text list, creates the dialog, puts it in the foreground.
  bool OnCreate() override;
  // A click on an arrow button (they pass their clicks up to the box)
  // scrolls the text by one row.
  bool OnLButtonUp() override;
  // Appends the text (white, wrapped, last rows in view); the arrow buttons
  // show only when the text has more rows than the list.
  virtual bool SetText(const char* text);
  // The OK button's caption and mouse, and the exclusive flag.
  void SetType(unsigned long type);
  void SetCallback(GUI_MESSAGEBOX_CALLBACK callback) { m_pCallback = callback; }
  unsigned long GetType() const { return m_dwType; }
  // The answer's button: calls back (or, without a callback, closes).
  bool Answer(unsigned long answer);

 private:
  GUI_MESSAGEBOX_CALLBACK m_pCallback = nullptr;
  CGUI_List* m_pTextList = nullptr;
  unsigned long m_dwType = 0;
};

// The single button: answers 1 with bit 0x1, else 2.
class CMessageOkButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CMessageYesButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CMessageNoButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

