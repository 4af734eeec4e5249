// The real game program in a window of a private X server, as a player sees
// it: the loading screen, the first picture of the frame loop, and the
// window closed from outside. The screens are saved in build/screenshots/.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>

#include <X11/keysym.h>

#include "platform/window/window.h"
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"

namespace {

using gameprocess::ExpectInOrder;
using gameprocess::Game;
using gamewindow::MainMenuShown;
using gamewindow::Save;
using gamewindow::WaitForScreen;
using gamewindow::XEnvironment;

constexpr int kScreenW = 1280, kScreenH = 720;  // a 16:9 display

// The first company movie's picture, once the game has opened the movie
// and drawn it lit in the middle of its picture; empty when it never does.
xscreen::Image FirstMoviePicture(xscreen::Server& x, Game& game, const RECT& picture) {
  if (!game.WaitForLog("Movie : movie\\wemba.mpg (")) return {};
  const int cx = (picture.left + picture.right) / 2, cy = (picture.top + picture.bottom) / 2;
  return WaitForScreen(x, game, [&](const xscreen::Image& s) {
    return s.Brightest(cx - 100, cy - 100, cx + 100, cy + 100) > 100;
  });
}

TEST(GameWindow, LoadingScreenThenMainMenuThenClosingTheWindowShutsDown) {
  xscreen::Server x(kScreenW, kScreenH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  Game game("xwindow");
  // Without the intro: the two company movies, then the frame loop.
  std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n";
  ASSERT_TRUE(game.Start(XEnvironment(x)));
  ASSERT_TRUE(x.WaitForWindow("Quarn", gameprocess::kStartSeconds)) << game.Log();

  // Full screen on 16:9: the 800 x 600 picture sits in the middle with bars
  // left and right. The loading lines are at its top left.
  RECT picture = plat::FitPicture(kScreenW, kScreenH, 800, 600);
  ASSERT_EQ(picture.left, 160);
  // Line i of the loading screen starts at 2% x i of the picture's height;
  // the fifth ("Starting QUARN...") comes at the end of start-up.
  double line = (picture.bottom - picture.top) * 0.02;
  auto textIn = [&](const xscreen::Image& s, int first, int last) {
    return s.Brightest(picture.left, static_cast<int>(first * line), picture.left + 400,
                       static_cast<int>((last + 1) * line)) > 160;
  };
  xscreen::Image loading = WaitForScreen(x, game, [&](const xscreen::Image& s) { return textIn(s, 4, 4); });
  ASSERT_GT(loading.width, 0) << "no loading screen\n" << game.Log();
  Save(loading, "shell_loading.png");
  // The bars stay black.
  EXPECT_LT(loading.Brightest(0, 0, picture.left, kScreenH), 8);
  EXPECT_LT(loading.Brightest(picture.right, 0, kScreenW, kScreenH), 8);

  // After the movies the frame loop draws the main menu, letterboxed.
  ASSERT_TRUE(game.WaitForLog("Movie : movie\\duvo.mpeg ended")) << game.Log();
  xscreen::Image frame = WaitForScreen(x, game, [&](const xscreen::Image& s) { return MainMenuShown(s, picture); });
  ASSERT_GT(frame.width, 0) << "no main menu after the loading screen\n" << game.Log();
  Save(frame, "shell_main_menu_16x9.png");
  EXPECT_LT(frame.Brightest(0, 0, picture.left, kScreenH), 8);
  EXPECT_LT(frame.Brightest(picture.right, 0, kScreenW, kScreenH), 8);

  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0);
  std::string log = game.Log();
  ExpectInOrder(log, {"**** QUARN Ver1.102 *****", "Initializing game data", "Event Handlers loaded",
                      "Movie : movie\\wemba.mpg ended", "Movie : movie\\duvo.mpeg ended", "release all game data",
                      "release precache", "--- Velko3D system has been released successfully ---"});
  EXPECT_EQ(log.find("intro.mpg"), std::string::npos) << log;
}

// The company movies and the intro play one after another in the middle of
// the screen; a held Escape skips them, and the frame loop follows.
TEST(GameWindow, MoviesPlayAndAHeldKeySkipsThem) {
  xscreen::Server x(kScreenW, kScreenH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  Game game("xmovies");
  ASSERT_TRUE(game.Start(XEnvironment(x)));
  const RECT picture = plat::FitPicture(kScreenW, kScreenH, 800, 600);
  xscreen::Image movie = FirstMoviePicture(x, game, picture);
  ASSERT_GT(movie.width, 0) << "no movie picture\n" << game.Log();
  Save(movie, "shell_movie.png");
  EXPECT_LT(movie.Brightest(0, 0, picture.left, kScreenH), 8);  // the bars stay black

  x.KeyDown(XK_Escape, true);
  bool skipped = game.WaitForLog("Movie : movie\\intro.mpg skipped");
  x.KeyDown(XK_Escape, false);
  ASSERT_TRUE(skipped) << game.Log();
  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
  // On a loaded machine the first movie (2 s) can end on its own before the
  // key goes down; every movie that starts while the key is held is skipped.
  std::string log = game.Log();
  const char* first = log.find("Movie : movie\\wemba.mpg ended") != std::string::npos
                          ? "Movie : movie\\wemba.mpg ended"
                          : "Movie : movie\\wemba.mpg skipped";
  ExpectInOrder(log, {"Movie : movie\\wemba.mpg (", first,
                      "Movie : movie\\duvo.mpeg (", "Movie : movie\\duvo.mpeg skipped",
                      "Movie : movie\\intro.mpg (", "Movie : movie\\intro.mpg skipped",
                      "release all game data"});
}

// A short tap of Escape (down and up at once, between two looks of the
// game at the keyboard) skips the movie that shows, and only that one: the
// others play to their ends. Tapped while the first movie's picture shows.
TEST(GameWindow, AShortTapSkipsExactlyOneMovie) {
  xscreen::Server x(kScreenW, kScreenH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  Game game("xtap");
  ASSERT_TRUE(game.Start(XEnvironment(x)));
  const RECT picture = plat::FitPicture(kScreenW, kScreenH, 800, 600);
  xscreen::Image movie = FirstMoviePicture(x, game, picture);
  ASSERT_GT(movie.width, 0) << "no movie picture\n" << game.Log();
  x.Key(XK_Escape);
  // The last movie, the intro, plays to its end.
  ASSERT_TRUE(game.WaitForLog("Movie : movie\\intro.mpg ended")) << game.Log();
  std::string log = game.Log();
  int skipped = 0;
  for (const char* name : {"wemba.mpg", "duvo.mpeg", "intro.mpg"})
    skipped += log.find(std::string("Movie : movie\\") + name + " skipped") != std::string::npos;
  EXPECT_EQ(skipped, 1) << log;
  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
}

// Closing the window while a movie plays ends the program at once, with
// the whole shutdown.
TEST(GameWindow, ClosingDuringAMovieEndsAtOnceWithTheWholeShutdown) {
  xscreen::Server x(kScreenW, kScreenH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  Game game("xclose");
  ASSERT_TRUE(game.Start(XEnvironment(x)));
  ASSERT_TRUE(game.WaitForLog("Movie : movie\\wemba.mpg (")) << game.Log();
  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0);
  std::string log = game.Log();
  ExpectInOrder(log, {"Movie : movie\\wemba.mpg (", "release all game data", "release precache",
                      "--- Velko3D system has been released successfully ---"});
  EXPECT_EQ(log.find("duvo.mpeg"), std::string::npos) << log;
}

// Without a sound device the start shows a box ("No Sound Driver") and
// waits for the player. Ending the program then (SIGTERM, or closing the
// game window) closes the box, and the program ends promptly with its whole
// shutdown.
TEST(GameWindow, EndingTheProgramWhileABoxIsOpenClosesTheBoxAndShutsDown) {
  for (const char* way : {"SIGTERM", "closing the window"}) {
    SCOPED_TRACE(way);
    xscreen::Server x(kScreenW, kScreenH);
    ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
    Game game(std::string("xbox_") + (way[0] == 'S' ? "term" : "close"));
    auto env = XEnvironment(x);
    for (auto& [key, value] : env) {
      if (key == "QUARN_HEADLESS") value = "";      // boxes are shown
      if (key == "ALSOFT_DRIVERS") value = "none";  // no such sound output
    }
    ASSERT_TRUE(game.Start(env));
    // (The box needs the X server's core fonts: xfonts-base.)
    ASSERT_TRUE(x.WaitForWindow("DirectSound Error", gameprocess::kStartSeconds))
        << "no box (are the X fonts installed?)\n" << game.Log() << game.Terminal();
    ASSERT_TRUE(x.WaitForWindow("Quarn", gameprocess::kStartSeconds));
    if (way[0] == 'S')
      game.Signal(SIGTERM);
    else
      ASSERT_TRUE(x.Close("Quarn"));
    EXPECT_EQ(game.WaitExit(), 0) << game.Log() << game.Terminal();
    EXPECT_NE(game.Terminal().find("No Sound Driver -> closed: the program is ending"), std::string::npos)
        << game.Terminal();
    ExpectInOrder(game.Log(), {"Sound : ", "release all game data", "release precache",
                               "--- Velko3D system has been released successfully ---"});
    EXPECT_EQ(game.Log().find("Movie : movie"), std::string::npos) << game.Log();
  }
}

// The main menu's first picture, and a click on its Exit button. The screen
// is taller than the picture (bars above and below), so a click mapped over
// the whole window instead of the picture would land on OPTIONS, not EXIT.
TEST(GameWindow, MainMenuIsDrawnAndItsExitButtonEndsTheProgram) {
  constexpr int kTallW = 800, kTallH = 1000;
  xscreen::Server x(kTallW, kTallH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  Game game("xmainmenu");
  std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n";
  ASSERT_TRUE(game.Start(XEnvironment(x)));
  ASSERT_TRUE(game.WaitForLog("Movie : movie\\duvo.mpeg ended")) << game.Log();

  RECT picture = plat::FitPicture(kTallW, kTallH, 800, 600);
  ASSERT_EQ(picture.top, 200);
  // A control's place on the screen from its fractions of the picture.
  auto at = [&](double fx, double fy) {
    return std::pair<int, int>{picture.left + static_cast<int>(fx * 800), picture.top + static_cast<int>(fy * 600)};
  };
  ASSERT_TRUE(game.WaitForLog("menu/button_n.tga")) << game.Log();
  xscreen::Image menu = WaitForScreen(x, game, [&](const xscreen::Image& s) { return MainMenuShown(s, picture); });
  ASSERT_GT(menu.width, 0) << "no main menu\n" << game.Log();
  Save(menu, "shell_main_menu.png");
  EXPECT_LT(menu.Brightest(0, 0, kTallW, picture.top), 8);  // the bars stay black
  EXPECT_LT(menu.Brightest(0, picture.bottom, kTallW, kTallH), 8);

  auto [ex, ey] = at(0.50, 0.795);
  x.Click(ex, ey);
  EXPECT_EQ(game.WaitExit(), 0) << game.Log();
  std::string log = game.Log();
  ExpectInOrder(log, {"Movie : movie\\duvo.mpeg ended", "release all game data", "release precache",
                      "--- Velko3D system has been released successfully ---"});
}

// The window destroyed from outside (another program destroying the X
// window, as `xdotool windowclose` does), while a movie plays and in the
// main menu: the program says why on the terminal and in its log, and
// shuts down in order; it never crashes.
TEST(GameWindow, AWindowDestroyedFromOutsideEndsTheProgramInOrder) {
  for (bool inMovie : {true, false}) {
    SCOPED_TRACE(inMovie ? "during a movie" : "in the main menu");
    xscreen::Server x(kScreenW, kScreenH);
    ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
    Game game(inMovie ? "xdestroy_movie" : "xdestroy_menu");
    if (inMovie) {
      ASSERT_TRUE(game.Start(XEnvironment(x)));
      ASSERT_TRUE(game.WaitForLog("Movie : movie\\wemba.mpg (")) << game.Log();
    } else {
      ASSERT_GT(gamewindow::StartToMainMenu(x, game).width, 0) << game.Log();
    }
    ASSERT_TRUE(x.Destroy("Quarn"));
    int status = game.WaitExit();
    EXPECT_TRUE(status == 0 || status == 1) << "status " << status << "\n" << game.Log() << game.Terminal();
    EXPECT_NE(game.Terminal().find("quarn: the game window was destroyed from outside"), std::string::npos)
        << game.Terminal();
    ExpectInOrder(game.Log(), {"The game window was destroyed from outside", "release all game data",
                               "release precache", "--- Velko3D system has been released successfully ---"});
  }
}

}  // namespace
