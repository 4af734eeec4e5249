// Message boxes. With a display they are SDL message boxes, shown by a small
// host program beside this one (quarn_msgbox) while the caller keeps watching
// its window: closing the game window or ending the program (SIGTERM) closes
// the box, and the box's call returns at once. Headless (no display, SDL's
// offscreen/dummy driver, or QUARN_HEADLESS=1) the box is written to the
// terminal and the log sink and the default button is answered at once.
#pragma once

namespace plat {

// Button sets and answers keep their Windows values.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Shows a box; returns the pressed button's id. A box closed because the
// program is ending answers ClosedAnswer(type); so does every box asked for
// after that, without being shown.
int MessageBoxA(const char* text, const char* caption, unsigned type);

// The host program's file name, in the program's folder.
inline constexpr char kMessageBoxHost[] = "quarn_msgbox";
// The box shown in this process (blocks until it is answered); the pressed
// button's id, -1 when no box could be shown. The host program's work.
int ShowMessageBoxHere(const char* text, const char* caption, unsigned type);
// The answer of a box closed without a button: Cancel, No or Abort where
// the box has one, else OK.
int ClosedAnswer(unsigned type);

// True when boxes are not shown but logged: a headless run was asked for,
// or there is no display to show them on.
bool IsHeadless();
// A headless run was asked for: QUARN_HEADLESS set (not "0"), or SDL's
// offscreen or dummy video driver chosen.
bool HeadlessRequested();
// A display to open windows on is named (DISPLAY or WAYLAND_DISPLAY).
bool DisplayPresent();

// Where headless boxes are written (besides stderr); nullptr for none.
using MessageLogSink = void (*)(const char* line);
void SetMessageBoxLogSink(MessageLogSink sink);

// The answer a headless box gives for a type (its default button).
int DefaultAnswer(unsigned type);

}  // namespace plat
