/*
 * Drives a running game with synthetic key presses and judges each step by what the game shows or
 * logs. Screen pictures tell whether the main menu or the console is up, while command results are
 * read from net_log.txt. The menu must come first, then the console, before commands are typed.
 */
#include "tests/game/shell/consolesession.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "tests/patience.h"

namespace gamewindow {

ConsoleSession::ConsoleSession(const std::string& name) : x(kWidth, kHeight), game(name) {}

bool ConsoleSession::ToMainMenu(const std::string& settings) {
  EXPECT_TRUE(x.Ok()) << "Xvfb did not start";
  // `settings` lands after [NETWORK], so bare keys join that section; keys for another section
  // need their own header.
  menu = StartToMainMenu(x, game, "[project tesmar]\r\nDEBUG=1\r\n[NETWORK]\r\nnet_make_logfile=1\r\n" + settings);
  EXPECT_GT(menu.width, 0) << "no main menu\n" << game.Terminal() << game.Log();
  return menu.width > 0;
}

xscreen::Image ConsoleSession::HoldUntilConsole(unsigned long keysym, bool open) {
  x.KeyDown(keysym, true);
  xscreen::Image after = WaitForScreen(
      x, game, [&](const xscreen::Image& s) { return ConsoleShown(s) == open; }, quarntest::Patience(60));
  // Released after a timeout too, so a failed wait leaves no key down for later steps.
  x.KeyDown(keysym, false);
  return after;
}

bool ConsoleSession::OpenConsole() {
  opened = HoldUntilConsole(XK_grave, true);
  EXPECT_GT(opened.width, 0) << "the console did not open\n" << game.Log();
  return opened.width > 0;
}

bool ConsoleSession::ToArena() {
  if (!ToMainMenu() || !OpenConsole()) return false;
  Command("s_exe data/script/mission/arena_drive.txt");
  EXPECT_TRUE(WaitForConsole(":arena ready")) << Console() << "\n" << game.Log();
  Command("ui_destroy MAINMENU");
  bool closed = WaitForConsole("Destroying 'MAINMENU' was successed");
  EXPECT_TRUE(closed) << Console();
  return closed;
}

bool ConsoleSession::CloseConsole() {
  xscreen::Image closed = HoldUntilConsole(XK_Escape, false);
  EXPECT_GT(closed.width, 0) << "the console did not close\n" << game.Log();
  return closed.width > 0;
}

void ConsoleSession::Command(const std::string& line) {
  Type(x, line);
  x.Key(XK_Return);
}

bool ConsoleSession::WaitForConsole(const std::string& text) {
  // The whole file is searched, so a line printed before this call also matches at once.
  return game.WaitForFile("net_log.txt", text, quarntest::Patience(60));
}

std::string ConsoleSession::Console() const { return gameprocess::ReadText(game.folder / "net_log.txt"); }

}  // namespace gamewindow
