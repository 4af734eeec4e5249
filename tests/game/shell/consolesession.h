// The game program with DEBUG=1 in an 800 x 600 window of a private X
// server, driven through its script console as a developer drives it: the
// main menu reached with the company movies skipped, the console opened and
// closed with the keys a player presses, lines typed into it, and its lines
// read back from the process log. Tests that look at a screen compare
// pictures with Changed (gamewindow.h).
#pragma once

#include <string>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"

namespace gamewindow {

class ConsoleSession {
 public:
  static constexpr int kWidth = 800, kHeight = 600;

  // An X server of kWidth x kHeight and a fresh game folder named `name`;
  // nothing runs yet, so a test may change the folder before ToMainMenu.
  explicit ConsoleSession(const std::string& name);

  // Writes velko3d.ini (no intro, DEBUG=1, the process log on, then
  // `settings`), turns key repeat off (a held key would repeat into the
  // command line), starts the game, skips the company movies with a held
  // Escape and waits for the main menu, kept in `menu`. False (with a gtest
  // failure where a step failed) when the menu does not come.
  bool ToMainMenu(const std::string& settings = "");
  // Holds the grave key until the console panel shows (ConsoleShown); the
  // first picture with it open is kept in `opened`.
  bool OpenConsole();
  // ToMainMenu and OpenConsole, then the arena mission run from the console
  // (the Foundry with the player's robot) and the main menu closed from
  // it, so the scene is in view once the console closes.
  bool ToArena();
  // Holds Escape until the panel has gone.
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
  // Holds `keysym` until the console is shown (`open`) or gone.
  xscreen::Image HoldUntilConsole(unsigned long keysym, bool open);
};

}  // namespace gamewindow
