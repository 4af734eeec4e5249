#include "tests/game/shell/consolesession.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "tests/game/shell/gamewindow.h"
#include "tests/patience.h"

namespace gamewindow {

int Changed(const xscreen::Image& s, const xscreen::Image& base, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint32_t a = s.At(x, y), b = base.At(x, y);
      int d = 0;
      for (int shift : {16, 8, 0})
        d = std::max(d, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
      n += d > 40;
    }
  return n;
}

void Type(xscreen::Server& x, const std::string& text) {
  for (char c : text) {
    if (c == '_' || c == '|' || (c >= 'A' && c <= 'Z')) {
      x.KeyDown(XK_Shift_L, true);
      x.Key(c == '_' ? XK_underscore : c == '|' ? XK_bar : static_cast<unsigned long>(c));
      x.KeyDown(XK_Shift_L, false);
    } else {
      x.Key(static_cast<unsigned long>(static_cast<unsigned char>(c)));  // Latin-1 keysyms are the characters
    }
  }
}

ConsoleSession::ConsoleSession(const std::string& name) : x(kWidth, kHeight), game(name) {}

bool ConsoleSession::ToMainMenu() {
  EXPECT_TRUE(x.Ok()) << "Xvfb did not start";
  if (!x.Ok()) return false;
  Display* d = XOpenDisplay(x.Name().c_str());
  EXPECT_NE(d, nullptr) << "no connection to " << x.Name();
  if (!d) return false;
  XAutoRepeatOff(d);
  XCloseDisplay(d);
  std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n[project tesmar]\r\nDEBUG=1\r\n"
                                              "[NETWORK]\r\nnet_make_logfile=1\r\n";
  bool started = game.Start(XEnvironment(x));
  EXPECT_TRUE(started) << game.Terminal();
  if (!started) return false;
  EXPECT_TRUE(game.WaitForLog("Movie : movie\\wemba.mpg (")) << game.Log();
  x.KeyDown(XK_Escape, true);
  bool skipped = game.WaitForLog("Movie : movie\\duvo.mpeg skipped");
  x.KeyDown(XK_Escape, false);
  EXPECT_TRUE(skipped) << game.Log();
  menu = WaitForScreen(x, game,
                       [](const xscreen::Image& s) { return MainMenuShown(s, RECT{0, 0, kWidth, kHeight}); });
  EXPECT_GT(menu.width, 0) << "no main menu\n" << game.Log();
  return menu.width > 0;
}

xscreen::Image ConsoleSession::HoldUntilTopChanges(unsigned long keysym) {
  xscreen::Image before = x.Capture();
  x.KeyDown(keysym, true);
  xscreen::Image after = WaitForScreen(
      x, game, [&](const xscreen::Image& s) { return Changed(s, before, 0, 0, kWidth, kHeight / 4) > 2000; },
      quarntest::Patience(60));
  x.KeyDown(keysym, false);
  return after;
}

bool ConsoleSession::OpenConsole() {
  opened = HoldUntilTopChanges(XK_grave);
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
  xscreen::Image closed = HoldUntilTopChanges(XK_Escape);
  EXPECT_GT(closed.width, 0) << "the console did not close\n" << game.Log();
  return closed.width > 0;
}

void ConsoleSession::Command(const std::string& line) {
  Type(x, line);
  x.Key(XK_Return);
}

bool ConsoleSession::WaitForConsole(const std::string& text) {
  return game.WaitForFile("net_log.txt", text, quarntest::Patience(60));
}

std::string ConsoleSession::Console() const { return gameprocess::ReadText(game.folder / "net_log.txt"); }

}  // namespace gamewindow
