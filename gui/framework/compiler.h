// The UI script compiler: scans and parses the UI script with the Strov
// engine (tables generated from tools/strovgen/grammars/ui.strov) and, while
// evaluating the parse tree, builds every dialog and control through the
// class registry. The result is a dialog set: dialog id -> dialog window.
//
// The script in short: a sequence of
//   DIALOG "caption" ID [FLAG|FLAG...] x, y, w, h BEGIN <controls> END
// where each control is
//   CLASSWORD "caption" ID [FLAG|...] x, y, w, h [PARAM v, v, ...]...
// Region numbers are FLOATs (0.5, 1.0); PARAM values are INTEGER, FLOAT or
// "STRING". Comments (// and /* */) and line breaks may stand between tokens.
#pragma once

#include <map>
#include <string>

class CGUI_Window;

// The compiled dialog set. It owns its dialog windows (each owns its
// controls); none of them is created when the set is made.
struct CGUI_DialogSet {
  std::map<std::string, CGUI_Window*> Dialogs;
};

class CGUI_ScriptCompiler {
 public:
  virtual ~CGUI_ScriptCompiler() = default;
  // A new set for the text, or null with the script error text set. The
  // text must be zero-terminated. Scanner, parser and tree are gone when it
  // returns.
  CGUI_DialogSet* CompileText(const char* text);
  CGUI_DialogSet* Compile(const char* text);
  // The dialog with that id, or null with the script error text
  // "dlg_id'<id>' not found".
  CGUI_Window* FindDialog(CGUI_DialogSet* set, const std::string& id);
  // Destroys the created dialogs of the set, deletes all of them and the set.
  void Release(CGUI_DialogSet* set);
};

// The script error text (4096 bytes with the terminator), separate from the
// library's last error. Longer texts are cut.
void GUI_SetScriptError(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* GUI_GetScriptError();

// Flag words of the script, applied in written order; other words are
// ignored. ApplyControlFlag runs ApplyWindowFlag first.
void ApplyWindowFlag(CGUI_Window* window, const std::string& word);
void ApplyControlFlag(CGUI_Window* control, const std::string& word);
