// The real game program in a window of a private X server, on the generated
// data, played from its start to its end through the main menu as a player
// does: the company movies and the intro play to their end, the main menu
// comes, OPTIONS opens the options and BACK closes them, CREDITS runs the
// credits until Escape, and EXIT ends the program with status 0. Each
// screen is saved in build/screenshots/.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

using gameprocess::ExpectInOrder;
using gameprocess::Game;
using gamewindow::ClickAt;
using gamewindow::CountIn;
using gamewindow::IsCream;
using gamewindow::Save;
using gamewindow::WaitForScreen;

constexpr int kW = 800, kH = 600;

// Centres of the main menu's buttons and the options hub's BACK (fractions).
constexpr double kOptions[2] = {0.5, 0.615}, kCredits[2] = {0.5, 0.705}, kExit[2] = {0.5, 0.795};
constexpr double kOptionsBack[2] = {0.5, 0.765};

// The menus' backdrop picture shows in the top left corner; the options
// hub leaves it black around its panel.
bool Backdrop(const xscreen::Image& s) { return s.Brightest(0, 0, kW / 5, kH / 8) > 20; }

bool IsBright(std::uint32_t c) { return (c >> 16 & 0xFF) > 150 || (c >> 8 & 0xFF) > 150 || (c & 0xFF) > 150; }

bool MainMenu(const xscreen::Image& s) { return gamewindow::MainMenuShown(s, RECT{0, 0, kW, kH}); }

// The options hub: the captions of its first (GRAPHICS) and last (BACK)
// buttons on its panel, with no backdrop around it.
bool OptionsHub(const xscreen::Image& s) {
  return !Backdrop(s) && CountIn(s, 0.40, 0.29, 0.60, 0.34, IsCream) > 30 &&
         CountIn(s, 0.40, 0.74, 0.60, 0.79, IsCream) > 30;
}

TEST(MenuWindow, FromTheIntroThroughOptionsAndCreditsToExit) {
  xscreen::Server x(kW, kH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  Game game("play_menus");
  // A first start: the intro plays after the company movies.
  std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=1\r\n";
  ASSERT_TRUE(game.Start(gamewindow::XEnvironment(x))) << game.Terminal();
  ASSERT_TRUE(game.WaitForLog("Movie : movie\\intro.mpg (")) << game.Log();
  xscreen::Image intro = WaitForScreen(x, game, [](const xscreen::Image& s) {
    return s.Brightest(kW / 2 - 100, kH / 2 - 100, kW / 2 + 100, kH / 2 + 100) > 100;
  });
  ASSERT_GT(intro.width, 0) << "no intro picture\n" << game.Log();
  Save(intro, "play_intro.png");
  ASSERT_TRUE(game.WaitForLog("Movie : movie\\intro.mpg ended")) << game.Log();
  xscreen::Image menu = WaitForScreen(x, game, MainMenu);
  ASSERT_GT(menu.width, 0) << "no main menu after the intro\n" << game.Log();
  Save(menu, "play_main_menu.png");
  ExpectInOrder(game.Log(), {"Movie : movie\\wemba.mpg ended", "Movie : movie\\duvo.mpeg ended",
                             "Movie : movie\\intro.mpg ended"});

  // OPTIONS, then BACK.
  ClickAt(x, kOptions[0], kOptions[1]);
  xscreen::Image options = WaitForScreen(x, game, OptionsHub, quarntest::Patience(60));
  ASSERT_GT(options.width, 0) << "OPTIONS opened no options\n" << game.Log();
  Save(options, "play_options.png");
  ClickAt(x, kOptionsBack[0], kOptionsBack[1]);
  ASSERT_GT(WaitForScreen(x, game, MainMenu, quarntest::Patience(60)).width, 0)
      << "BACK did not bring the main menu back\n"
      << game.Log();

  // CREDITS: the menu gives way to the credits' title picture in the middle
  // of the screen; Escape ends them.
  ClickAt(x, kCredits[0], kCredits[1]);
  xscreen::Image credits = WaitForScreen(
      x, game,
      [](const xscreen::Image& s) { return !Backdrop(s) && CountIn(s, 0.25, 0.25, 0.75, 0.6, IsBright) > 10000; },
      quarntest::Patience(60));
  ASSERT_GT(credits.width, 0) << "CREDITS showed no credits\n" << game.Log();
  Save(credits, "play_credits.png");
  x.KeyDown(XK_Escape, true);
  xscreen::Image back = WaitForScreen(x, game, MainMenu, quarntest::Patience(60));
  x.KeyDown(XK_Escape, false);
  ASSERT_GT(back.width, 0) << "Escape did not end the credits\n" << game.Log();

  // EXIT: the program ends in order with status 0.
  ClickAt(x, kExit[0], kExit[1]);
  EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
  ExpectInOrder(game.Log(), {"Movie : movie\\intro.mpg ended", "release all game data", "release precache",
                             "--- Velko3D system has been released successfully ---"});
}

}  // namespace
