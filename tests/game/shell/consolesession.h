// The game program with DEBUG=1 in an 800 x 600 window of a private X
// server, driven through its script console as a developer drives it: the
// main menu reached with the company movies skipped, the console opened and
// closed with the keys a player presses, lines typed into it, and its lines
// read back from the process log. Tests that look at a screen compare
// pictures with Changed.
#pragma once

#include <string>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/xscreen.h"

namespace gamewindow {

// Pixels of the rectangle [x0, x1) x [y0, y1) whose colour differs from the
// same pixel of `base` by more than 40 in some channel (small changes of
// filtering or blending do not count).
int Changed(const xscreen::Image& s, const xscreen::Image& base, int x0, int y0, int x1, int y1);

// Types `text` with XTest on the server's US keymap: upper-case letters,
// '_' and '|' with Shift held, every other character as its Latin-1 keysym.
void Type(xscreen::Server& x, const std::string& text);

class ConsoleSession {
 public:
  static constexpr int kWidth = 800, kHeight = 600;

  // An X server of kWidth x kHeight and a fresh game folder named `name`;
  // nothing runs yet, so a test may change the folder before ToMainMenu.
  explicit ConsoleSession(const std::string& name);

  // Writes velko3d.ini (no intro, DEBUG=1, the process log on), turns key
  // repeat off (a held key would repeat into the command line), starts the
  // game, skips the company movies with a held Escape and waits for the main
  // menu, kept in `menu`. False (with a gtest failure where a step failed)
  // when the menu does not come.
  bool ToMainMenu();
  // Holds the grave key until the console panel covers the top quarter of
  // the screen; the first picture with it open is kept in `opened`.
  bool OpenConsole();
  // ToMainMenu and OpenConsole, then the arena mission run from the console
  // (the Foundry with the player's robot) and the main menu closed from
  // it, so the scene is in view once the console closes.
  bool ToArena();
  // Holds Escape until the panel has left the top quarter.
  bool CloseConsole();
  // Types one console line and presses Enter.
  void Command(const std::string& line);
  // Waits for a script-console line (each is copied into the process log).
  bool WaitForConsole(const std::string& text);
  // The process log so far: every console line.
  std::string Console() const;

  xscreen::Server x;
  gameprocess::Game game;
  xscreen::Image menu;
  xscreen::Image opened;

 private:
  // Holds `keysym` until the top quarter has changed from how it was.
  xscreen::Image HoldUntilTopChanges(unsigned long keysym);
};

}  // namespace gamewindow
