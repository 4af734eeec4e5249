// The script console "SCRIPTCONSOLE": a panel over the top quarter of the
// screen with a numbered list of every GUI_ScriptMessage line and a command
// edit whose lines go to the game program's ExecuteCommand. The game program
// opens it (grave key, debug switch on) with GUI_CreateDialog and closes it
// on Esc; it is never put on the dialog stack.
#pragma once

#include <string>

#include "gui/framework/gui.h"
#include "gui/framework/skinedit.h"
#include "gui/framework/skinpushbutton.h"
#include "gui/screens/menubase.h"

class CGUI_List;

class CScriptConsoleDialog : public CSystemMenuDialog {
 public:
  // The console list is its child: it is forgotten with the dialog, so a
  // later message after the dialog set is released goes nowhere.
  ~CScriptConsoleDialog() override;
  // Console list known from now on, numbering from 1, menu mode without
  // the mouse cursor, foreground, focus to the command edit (none when the
  // layout has no edit).
  bool OnCreate() override;
  bool OnDestroy() override;
};

// Base click first; on true the console closes (bConsole = 0).
class CScriptConsoleCloseButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

class CScriptCommandEdit : public CGUI_SkinEdit {
 public:
  // Empty text, then the skinned edit's creation.
  bool OnCreate() override;
  // '`' is never inserted; Enter takes the line ("show" also toggles a
  // created room dialog), keeps it as the last command, empties the edit and
  // then sends it: the command may recompile the UI script and so delete
  // this edit, which is not touched afterwards.
  bool OnChar(char c) override;
  // Up brings back the last command; every key then goes to the edit.
  bool OnKeyDown(int key) override;

  const std::string& LastCommand() const { return m_strLastCommand; }

 private:
  std::string m_strLastCommand;
};

// The console's message list (null before the console was first created, or
// when its layout has none) and the number of the last line.
CGUI_List* GUI_GetScriptConsoleList();
int GUI_GetScriptConsoleLineCount();
// Counts one more line and returns its number.
int GUI_NextScriptConsoleLine();

// The exports GUI_ScriptMessage and GUI_ShowScriptPanel are declared in
// gui/framework/gui.h (scriptmessage.cpp).
