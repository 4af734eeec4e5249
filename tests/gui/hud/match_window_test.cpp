// The real game program in a window of a private X server, on the
// generated data: the arena mission gives the player a robot, and the HUD
// with its radar is drawn over the scene; Escape opens the pause menu,
// CONTINUE closes it, EXIT GAME asks, NO brings the menu back and YES ends
// the program. Screenshots of the HUD and the pause menu.
#include <gtest/gtest.h>

#include <cstdint>

#include <X11/keysym.h>

#include "tests/game/shell/consolesession.h"
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

using gamewindow::WaitForScreen;

constexpr int kW = gamewindow::ConsoleSession::kWidth, kH = gamewindow::ConsoleSession::kHeight;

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

// The pause menu's panel (0.3..0.7 wide, 0.18..0.84 high) covers the middle.
bool PauseMenuShown(const xscreen::Image& s) { return Amber(s, 0.35f, 0.21f, 0.65f, 0.25f) > 200; }
// The radar disc at the top right, tinted amber.
bool RadarShown(const xscreen::Image& s) { return Amber(s, 0.82f, 0.02f, 0.98f, 0.22f) > 500; }

// The game with the arena mission's scene in view and the console closed.
class MatchSession : public gamewindow::ConsoleSession {
 public:
  MatchSession() : ConsoleSession("hud_match") {}

  bool ToScene() { return ToArena() && CloseConsole(); }

  // Clicks the centre of a rectangle given in screen fractions.
  void ClickAt(float fx, float fy) { x.Click(static_cast<int>(fx * kW), static_cast<int>(fy * kH)); }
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
