// The real game program started as a graphics restart starts it ("quarn
// option_graphic"), in a window of a private X server: the graphics options
// open before the movies, and after the movies the main menu opens over
// them. The screens are saved in build/screenshots/.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "platform/window/window.h"
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"

namespace {

using gameprocess::Game;
using gamewindow::Save;
using gamewindow::WaitForScreen;

constexpr int kScreenW = 800, kScreenH = 600;  // the picture fills the screen

// The orange of a slider thumb (the graphics options' brightness and
// contrast sliders sit at their middle by default).
bool Orange(const xscreen::Image& s, int x, int y) {
  std::uint32_t p = s.At(x, y);
  int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
  return r > 180 && g > 100 && g < 220 && b < 90;
}

bool Dark(const xscreen::Image& s, int x, int y) { return s.Brightest(x, y, x + 1, y + 1) < 80; }

// Two thumbs on the dark panel (the last movie picture is yellow there).
bool GraphicsOptionsShown(const xscreen::Image& s) {
  return Orange(s, 456, 420) && Orange(s, 456, 457) && Dark(s, 300, 440) && Dark(s, 620, 440);
}

TEST(GraphicsRestart, TheRestartedProgramShowsTheMainMenuOverTheGraphicsOptions) {
  xscreen::Server x(kScreenW, kScreenH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  Game game("xrestart");
  std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n";
  ASSERT_TRUE(game.Start(gamewindow::XEnvironment(x), {"option_graphic"}));
  ASSERT_TRUE(game.WaitForLog("Movie : movie\\duvo.mpeg ended")) << game.Log();

  RECT picture{0, 0, kScreenW, kScreenH};
  xscreen::Image menu = WaitForScreen(x, game, [&](const xscreen::Image& s) { return gamewindow::MainMenuShown(s, picture); });
  ASSERT_GT(menu.width, 0) << "no main menu after the movies\n" << game.Log();
  Save(menu, "restart_main_menu.png");
  EXPECT_FALSE(GraphicsOptionsShown(menu));

  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0);
}

}  // namespace
