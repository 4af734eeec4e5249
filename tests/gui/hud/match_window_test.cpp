// The real game program in a window of a private X server, on the
// generated data: the arena mission gives the player a robot, and the HUD
// with its radar is drawn over the scene; Escape opens the pause menu,
// CONTINUE closes it, EXIT GAME asks, NO brings the menu back and YES ends
// the program. Screenshots of the HUD and the pause menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

using gamewindow::WaitForScreen;

constexpr int kW = 800, kH = 600;

// Pixels of the rectangle (fractions of the screen) whose colour is amber:
// strong red, middling green, little blue (the radar's tint, the HUD's
// accents, the pause menu's title).
int Amber(const xscreen::Image& s, float x0, float y0, float x1, float y1) {
  int n = 0;
  for (int y = static_cast<int>(y0 * kH); y < static_cast<int>(y1 * kH); ++y)
    for (int x = static_cast<int>(x0 * kW); x < static_cast<int>(x1 * kW); ++x) {
      std::uint32_t p = s.At(x, y);
      int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      n += r > 120 && g > 50 && g < r && b < g / 2 + 20;
    }
  return n;
}

// Pixels of the rectangle that differ clearly from the same pixels of base.
int Changed(const xscreen::Image& s, const xscreen::Image& base, float x0, float y0, float x1, float y1) {
  int n = 0;
  for (int y = static_cast<int>(y0 * kH); y < static_cast<int>(y1 * kH); ++y)
    for (int x = static_cast<int>(x0 * kW); x < static_cast<int>(x1 * kW); ++x) {
      std::uint32_t a = s.At(x, y), b = base.At(x, y);
      int d = 0;
      for (int shift : {16, 8, 0}) d = std::max(d, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
      n += d > 40;
    }
  return n;
}

// The pause menu's panel (0.3..0.7 wide, 0.18..0.84 high) covers the middle.
bool PauseMenuShown(const xscreen::Image& s) { return Amber(s, 0.35f, 0.21f, 0.65f, 0.25f) > 200; }
// The radar disc at the top right, tinted amber.
bool RadarShown(const xscreen::Image& s) { return Amber(s, 0.82f, 0.02f, 0.98f, 0.22f) > 500; }

class MatchSession {
 public:
  MatchSession() : x(kW, kH), game("hud_match") {}

  bool ToScene() {
    EXPECT_TRUE(x.Ok()) << "Xvfb did not start";
    if (!x.Ok()) return false;
    if (Display* d = XOpenDisplay(x.Name().c_str())) {
      XAutoRepeatOff(d);
      XCloseDisplay(d);
    }
    std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n[project tesmar]\r\nDEBUG=1\r\n"
                                                "[NETWORK]\r\nnet_make_logfile=1\r\n";
    if (!game.Start(gamewindow::XEnvironment(x))) return false;
    EXPECT_TRUE(game.WaitForLog("Movie : movie\\wemba.mpg (")) << game.Log();
    x.KeyDown(XK_Escape, true);
    bool skipped = game.WaitForLog("Movie : movie\\duvo.mpeg skipped");
    x.KeyDown(XK_Escape, false);
    EXPECT_TRUE(skipped) << game.Log();
    xscreen::Image menu = WaitForScreen(
        x, game, [](const xscreen::Image& s) { return gamewindow::MainMenuShown(s, RECT{0, 0, kW, kH}); });
    if (menu.width == 0) return false;
    xscreen::Image before = x.Capture();
    x.KeyDown(XK_grave, true);
    xscreen::Image open = WaitForScreen(
        x, game, [&](const xscreen::Image& s) { return Changed(s, before, 0, 0, 1, 0.25f) > 2000; },
        quarntest::Patience(60));
    x.KeyDown(XK_grave, false);
    if (open.width == 0) return false;
    Command("s_exe data/script/mission/arena_drive.txt");
    EXPECT_TRUE(WaitForConsole(":arena ready"));
    Command("ui_destroy MAINMENU");
    if (!WaitForConsole("Destroying 'MAINMENU' was successed")) return false;
    xscreen::Image withConsole = x.Capture();
    x.KeyDown(XK_Escape, true);
    xscreen::Image closed = WaitForScreen(
        x, game, [&](const xscreen::Image& p) { return Changed(p, withConsole, 0, 0, 1, 0.25f) > 2000; },
        quarntest::Patience(60));
    x.KeyDown(XK_Escape, false);
    return closed.width > 0;
  }

  void Command(const std::string& line) {
    for (char c : line) {
      if (c == '_' || (c >= 'A' && c <= 'Z')) {
        x.KeyDown(XK_Shift_L, true);
        x.Key(c == '_' ? XK_underscore : static_cast<unsigned long>(c));
        x.KeyDown(XK_Shift_L, false);
      } else {
        x.Key(static_cast<unsigned long>(static_cast<unsigned char>(c)));
      }
    }
    x.Key(XK_Return);
  }

  bool WaitForConsole(const std::string& text) {
    return game.WaitForFile("net_log.txt", text, quarntest::Patience(60));
  }

  // Clicks the centre of a rectangle given in screen fractions.
  void ClickAt(float fx, float fy) { x.Click(static_cast<int>(fx * kW), static_cast<int>(fy * kH)); }

  xscreen::Server x;
  gameprocess::Game game;
};

TEST(HudMatchWindow, TheHudShowsTheRadarAndEscapeOpensThePauseMenu) {
  MatchSession s;
  ASSERT_TRUE(s.ToScene()) << s.game.Log();
  xscreen::Image hud = WaitForScreen(s.x, s.game, RadarShown, quarntest::Patience(60));
  ASSERT_GT(hud.width, 0) << "no radar on the HUD\n" << s.game.Log();
  gamewindow::Save(hud, "hud_match.png");
  // The HUD's frame along the bottom of the screen.
  EXPECT_GT(Amber(hud, 0.0f, 0.85f, 1.0f, 0.87f), 300);

  // Escape: the single-player pause menu, drawn alone.
  s.x.KeyDown(XK_Escape, true);
  xscreen::Image pause = WaitForScreen(s.x, s.game, PauseMenuShown, quarntest::Patience(60));
  s.x.KeyDown(XK_Escape, false);
  ASSERT_GT(pause.width, 0) << "no pause menu\n" << s.game.Log();
  gamewindow::Save(pause, "hud_match_pause.png");
  EXPECT_FALSE(RadarShown(pause));

  // CONTINUE: back to the match with its HUD.
  s.ClickAt(0.5f, 0.315f);
  xscreen::Image back = WaitForScreen(
      s.x, s.game, [](const xscreen::Image& p) { return !PauseMenuShown(p) && RadarShown(p); },
      quarntest::Patience(60));
  ASSERT_GT(back.width, 0) << s.game.Log();

  // EXIT GAME, NO: the pause menu again; EXIT GAME, YES: the program ends.
  s.x.KeyDown(XK_Escape, true);
  ASSERT_GT(WaitForScreen(s.x, s.game, PauseMenuShown, quarntest::Patience(60)).width, 0);
  s.x.KeyDown(XK_Escape, false);
  s.ClickAt(0.5f, 0.765f);
  xscreen::Image ask = WaitForScreen(
      s.x, s.game, [](const xscreen::Image& p) { return !PauseMenuShown(p) && !RadarShown(p); },
      quarntest::Patience(60));
  ASSERT_GT(ask.width, 0) << s.game.Log();
  gamewindow::Save(ask, "hud_match_exit_question.png");
  s.ClickAt(0.615f, 0.545f);
  ASSERT_GT(WaitForScreen(s.x, s.game, PauseMenuShown, quarntest::Patience(60)).width, 0) << s.game.Log();
  s.ClickAt(0.5f, 0.765f);
  ASSERT_GT(WaitForScreen(s.x, s.game, [](const xscreen::Image& p) { return !PauseMenuShown(p) && !RadarShown(p); },
                          quarntest::Patience(60))
                .width,
            0);
  s.ClickAt(0.385f, 0.545f);
  EXPECT_EQ(s.game.WaitExit(), 0) << s.game.Terminal() << s.game.Log();
}

}  // namespace
