// The GUI library's exported interface (libquarn_gui.so): what the game
// program, the network library and the event library call. Every screen of
// the game is a dialog of the UI script "data/script/ui/ui_script.txt",
// built into windows by GUI_Compile and shown by id.
//
// Order of use: GUI_Initialize (classes and bindings) -> GUI_Compile ->
// per frame GUI_MouseMove, GUI_Update, GUI_Draw (input queued in between) ->
// GUI_DestroyAllDialog -> GUI_Release. All on the main thread.
//
// How to add a control class
//   1. Derive from the built-in class whose behaviour it shares (CGUI_Control,
//      CGUI_Static, CGUI_Button, CGUI_Edit, CGUI_List, CGUI_Slider; dialogs
//      from CGUI_Dialog). Pass the class word to the base constructor, keep
//      the base's handlers as the fall-back (call them), and draw in OnDraw
//      (a list draws its rows in DrawLine). Read the PARAM lines in OnCreate
//      with GetParamList(i) before calling the base OnCreate.
//   2. Register a factory for the class word with replace = true, so every
//      window of that type in the script is built as the new class:
//        GUI_GetClassRegistry()->RegisterType(new CGUI_TypeFactory<CMyEdit>, true);
//      The class word comes from the window's GetClassName.
// How to add a binding (a screen's behaviour for one id of the script)
//   Register a factory under the script's class word and the control or
//   dialog id; it wins over the type in every dialog where that id stands:
//     GUI_GetClassRegistry()->RegisterBinding(
//         new CGUI_TypeFactory<CMainExitButton>("PUSHBUTTON", "IDC_BUTTON_MAINEXIT"), true);
//   Dialogs bind under the class word "DIALOG". Both kinds are registered in
//   RegisterAllBindings, which GUI_Initialize calls after the built-in types.
#pragma once

#include <cstdint>

// ---- Start, input, frame, stop ------------------------------------------------

// Built-in classes, all bindings, then the option table.
void GUI_Initialize();
// Releases the current dialog set and compiles the UI script from the data
// archive. false with GUI_GetLastError set ("Compile Error : ...").
bool GUI_Compile();
// Handled at once: the hover window and its enter/leave/move handlers.
void GUI_MouseMove(float x, float y);
// Queued for the next GUI_Update.
void GUI_LButtonDown();
void GUI_LButtonUp();
void GUI_KeyDown(int key);
void GUI_Char(char c);
// The double-byte character being composed; (0, 0) ends the composition.
// The lead byte may also come whole with the trail as a 16-bit code.
void GUI_CompositionChar(char lead, char trail);
void GUI_FlushInput();
// Drains the queue into the windows, then the update pass.
void GUI_Update();
// Draws the created dialogs.
void GUI_Draw();
// Deletes the dialog set and every class factory.
void GUI_Release();

// ---- Errors and paths -----------------------------------------------------------

// printf-style into the last-error text (4096 bytes; longer texts are cut).
void GUI_ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* GUI_GetLastError();
// "menu/<name>" in a buffer that every call overwrites.
char* GUI_GetTexPath(const char* name);
// The focus window as an opaque handle for the wrappers; null when none.
void* GUI_GetFocusWindow();

// ---- Dialogs (ids of the UI script, case-sensitive) --------------------------

// Destroys it first when created, then creates it. false for an unknown id
// (last error "Error : dlg_id'<id>' not found") or no compiled set.
bool GUI_CreateDialog(const char* id);
// true when it is not created.
bool GUI_DestroyDialog(const char* id);
bool GUI_DestroyAllDialog();
bool GUI_IsDialogCreated(const char* id);
// Forward: destroys the stack's top (it stays on the stack), creates and
// pushes id; a null id pushes a marker.
bool GUI_NextDialog(const char* id);
// Back: pops and destroys the top, pops n - 1 more, re-creates the new top
// when reopen.
bool GUI_PrevDialog(int n, bool reopen);
// Pops and destroys down to a marker or the bottom.
bool GUI_PumpDialog();

// ---- Exports of the game screens that the game program calls ---------------
// The in-match chat (gui/screens/playchat.h): chat mode on (bChatInputMode
// set; the input of an open "PLAYCHAT" takes the keyboard) and off (a typed
// line not yet sent is sent first).
void GUI_EnterChatMode();
void GUI_LeaveChatMode();
// A chat line (ARGB; sender may be null): into an open "PLAYCHAT" while a
// scene is active (dropped when it is closed), else into an open game
// room's chat, else to the script console.
void GUI_ChatMessage(unsigned long argb, char* text, char* sender);
// The timed message lines (gui/screens/playmessage.h): text shown for
// durationMs (0: until replaced) in the colour, then faded out, with its
// sound when not empty; dropped while the line's dialog is closed. 1-3 on
// the HUD, 4 on the chat overlay, 5 on the game-over overlay.
void GUI_EventMessage1(char* text, unsigned long durationMs, unsigned long argb);
void GUI_EventMessage2(const char* text, unsigned long durationMs, unsigned long argb);
void GUI_EventMessage3(char* text, unsigned long durationMs, unsigned long argb);
void GUI_EventMessage4(char* text, unsigned long durationMs, unsigned long argb);
void GUI_EventMessage5(char* text, unsigned long durationMs, unsigned long argb);
// The HUD's time line from a mission timer: kind 1 "TIME UNLIMITED", 2
// "TIME OVER", 3 the seconds left; nothing while the HUD is closed.
void GUI_TimerMessage(int kind, int seconds);
// The HUD's play-mark picture in a tint (null clears the picture); kept
// while the HUD is closed, nothing before its first opening.
void GUI_SetPlayMark(char* texture, unsigned long argb);
// A timed item's icon (kinds 27-31, 33): mode 1 shows (value not 0) or
// hides it, 2 sets the elapsed part (the bits of a float; the icon shows the
// rest), 3 its fill colour (ARGB). Other kinds and modes do nothing.
void GUI_SetItemState(int kind, int mode, unsigned long value);
// The HUD radar (gui/screens/radarbox.h): mode 1 jams (value not 0) or
// clears, 2 sets the range (the bits of a float times 400), 3 hides and 4
// shows the character value points to. Nothing before the radar's first
// opening.
void GUI_SetRadarState(unsigned long mode, unsigned long value);
// The script console (gui/screens/scriptconsole.h). A printf-style line,
// numbered "%4d:" and cut at 1023 characters, appended to the console's list
// and logged as "console : <line>" in the process log; dropped before the
// console was first created.
void GUI_ScriptMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// true keeps (or brings) the console on screen as an output display and
// gives the keyboard back to the game; false closes it.
void GUI_ShowScriptPanel(bool show);
// The message box (gui/screens/messagebox.h): type bits 0x1 "O K", 0x2
// "CANCEL", 0x4 YES/NO layout, 0x1000 exclusive; the callback gets 1 or 2
// and closes the box by returning true (null: any button closes it).
bool GUI_MessageBox(char* text, char* caption, unsigned long type, bool (*callback)(unsigned long));
bool GUI_CloseCurrentMessageBox();

// ---- Wrappers: a window behind an opaque handle --------------------------------

class CGUI_Wrapper_Window {
 public:
  explicit CGUI_Wrapper_Window(void* window) : m_pWindow(window) {}
  virtual ~CGUI_Wrapper_Window();
  CGUI_Wrapper_Window(const CGUI_Wrapper_Window&) = default;
  CGUI_Wrapper_Window& operator=(const CGUI_Wrapper_Window&) = default;
  virtual bool SetCaption(char* text);
  // Copies min(size, caption length) bytes like strncpy: no terminator when
  // the caption fills the count.
  virtual bool GetCaption(char* buffer, int size);
  // Whether the window's class name is exactly "EDIT".
  virtual bool IsEditable();

 protected:
  void* m_pWindow;
};

// The handle must name an EDIT window.
class CGUI_Wrapper_Edit : public CGUI_Wrapper_Window {
 public:
  explicit CGUI_Wrapper_Edit(void* window) : CGUI_Wrapper_Window(window) {}
  CGUI_Wrapper_Edit(const CGUI_Wrapper_Edit&) = default;
  CGUI_Wrapper_Edit& operator=(const CGUI_Wrapper_Edit&) = default;
  virtual bool SetCursor(int position);
  virtual int GetCursor();
  // True when the edit's text is drawn with a plain (GDI-kind) font, the
  // case in which it takes double-byte and IME input.
  virtual bool IsCompositionAvailable();
  // The maximum length, or 0 when it is above 1024.
  virtual int GetMaxNumChar();
};
