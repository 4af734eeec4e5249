// The real game program started as a graphics restart starts it ("quarn
// option_graphic"), in a window of a private X server: the graphics options
// open before the movies, and after the movies the main menu opens over
// them. The screens are saved in build/screenshots/.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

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

// The player changes the video mode in the graphics options, presses OK
// and answers YES to the restart: the game ends and starts again in the
// same process (its parent, here the test, still waits for it; a terminal
// keeps it), with the graphics options open.
TEST(GraphicsRestart, TheRestartTakesThePlaceOfTheProgram) {
  xscreen::Server x(kScreenW, kScreenH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  Game game("xrestart_inplace");
  ASSERT_GT(gamewindow::StartToMainMenu(x, game).width, 0) << game.Log();
  // OPTIONS, GRAPHICS.
  ASSERT_GT(gamewindow::ClickToNextScreen(x, game, 0.50, 0.615).width, 0) << game.Log();
  xscreen::Image graphics = gamewindow::ClickToNextScreen(x, game, 0.50, 0.315);
  ASSERT_GT(graphics.width, 0) << game.Log();
  // The video mode's button steps to the next mode.
  gamewindow::ClickAt(x, 0.57, 0.205);
  ASSERT_GT(WaitForScreen(x, game, [&](const xscreen::Image& s) {
              return gamewindow::ChangedIn(s, graphics, 0.40, 0.18, 0.74, 0.23) > 20;
            }).width,
            0)
      << "the video mode did not change\n" << game.Log();
  // OK asks whether to restart; YES.
  xscreen::Image changed = x.Capture();
  gamewindow::ClickAt(x, 0.30, 0.895);
  ASSERT_GT(WaitForScreen(x, game, [&](const xscreen::Image& s) {
              return gamewindow::ChangedIn(s, changed, 0.28, 0.60, 0.48, 0.67) > 200;
            }).width,
            0)
      << "no question\n" << game.Log();
  Save(x.Capture(), "restart_question.png");
  // The log's first line holds the time its program started.
  auto firstLine = [](const std::string& log) { return log.substr(0, log.find('\n')); };
  const std::string started = firstLine(game.Log());
  gamewindow::ClickAt(x, 0.38, 0.635);
  // The program releases the system and ends; the new program rewrites the
  // log from its start on, in the same process. (The release line is seen
  // unless the new program's log came before the next look.)
  bool released = false, restarted = false;
  for (int i = 0; i < 6000 && !restarted && game.Running(); ++i) {
    std::string log = game.Log();
    released = released || log.find("--- Velko3D system has been released successfully ---") != std::string::npos;
    restarted = log.find("Initializing game data") != std::string::npos &&
                log.find("released successfully") == std::string::npos && firstLine(log) != started;
    if (!restarted) usleep(20000);
  }
  ASSERT_TRUE(restarted) << "the program ended (status " << game.exitStatus << ") instead of starting again\n"
                         << game.Log() << game.Terminal();
  if (!released) std::printf("the new program's log replaced the old one before its release line was read\n");
  ASSERT_TRUE(game.WaitForLog("Movie : movie\\wemba.mpg (")) << game.Log();
  ASSERT_TRUE(x.WaitForWindow("Quarn", gameprocess::kStartSeconds));
  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
}

}  // namespace
