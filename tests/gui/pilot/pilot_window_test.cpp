// The real game program in a window of a private X server, driven with
// clicks and keys as a player does: a new pilot, the first mission chosen
// and started from its briefing; and the demo menu's arena with a robot to
// play. The screens are saved in build/screenshots/.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <thread>

#include "Engine/archive/dvamanager.h"
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/gui/pilot/pilotwindow.h"
#include "tests/patience.h"

namespace {

using gameprocess::Game;
using gamewindow::Save;
using namespace pilotwindow;

// The first mission, when the data set has no campaign yet: a folder of the
// mission list with its four files. Existing files are left as they are.
void AddFirstMissionIfMissing(const gameprocess::fs::path& archive) {
  CDVA_Manager data;
  ASSERT_TRUE(data.Open(archive.c_str(), true));
  const std::string folder = "data/script/ms/MIST OF WAR/";
  const struct {
    const char* file;
    const char* text;
  } files[] = {
      {"briefing.txt", "Fog covers the valley.\r\nFind the relay and hold it.\r\n"},
      {"description.txt", "Hold the relay\r\nOne robot\r\nUnknown\r\nValley\r\nNone\r\n"},
      {"objective.txt", "NAME mist_objective\nTYPE objective\nSTART show\nSTATE show ENTER LEAVE UPDATE\n"},
      {"mission.txt", "NAME mist\nTYPE mission\nSTART run\nSTATE run ENTER LEAVE UPDATE\n"},
  };
  // Folders first: a file is added only into an existing folder (those
  // already there stay).
  for (const char* dir : {"data/script/", "data/script/ms/", "data/script/ms/MIST OF WAR/"})
    data.Add(dir, nullptr, 0, false, nullptr);
  for (const auto& f : files) {
    std::string path = folder + f.file;
    data.Add(path.c_str(), f.text, static_cast<int>(std::strlen(f.text)), false, nullptr);
  }
}

TEST(PilotWindow, ANewPilotChoosesTheFirstMissionAndStartsItFromTheBriefing) {
  xscreen::Server x(kW, kH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  Game game("xpilot");
  ASSERT_NO_FATAL_FAILURE(AddFirstMissionIfMissing(game.folder / "quarndata.dva"));
  xscreen::Image menu = StartToMainMenu(x, game, "");
  ASSERT_GT(menu.width, 0) << "no main menu\n" << game.Log();

  Briefing b = NewPilotToFirstBriefing(x, game, menu, "rookie");
  ASSERT_GT(b.briefing.width, 0);
  Save(b.selected, "pilot_window_choice.png");
  Save(b.chosen, "pilot_window_mission_choice.png");
  Save(b.briefing, "pilot_window_briefing.png");

  // START in the briefing: the account remembers the mission and the
  // mission script is started.
  ClickAt(x, 0.30, 0.895);
  const auto account = game.folder / "account/rookie";
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(60));
  while (ReadAccount(account).previousMission != "MIST OF WAR" && std::chrono::steady_clock::now() < until &&
         game.Running())
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ReadAccount(account).previousMission, "MIST OF WAR") << game.Log();

  // The mission's arena loads with its start points and the mission plays
  // on into its fight, where the HQ's second line comes.
  ASSERT_TRUE(game.WaitForLog("Ground Loading Completed", quarntest::Patience(60))) << game.Log();
  EXPECT_EQ(game.Log().find("The ground has no start point"), std::string::npos);
  EXPECT_TRUE(game.WaitForLog("chat : HQ : Fire with", quarntest::Patience(60))) << game.Log();
  Save(x.Capture(), "pilot_window_mission.png");

  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
}

// A game folder the player cannot write: NEW, a name and CREATE cannot
// save the pilot, and a message box says so instead of the form closing on
// nothing. (The log is linked out of the folder so that the test can follow
// the game.)
TEST(PilotWindow, APilotThatCannotBeSavedIsExplained) {
  xscreen::Server x(kW, kH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  Game game("pilot_readonly");
  std::filesystem::path logs = game.folder.string() + "_logs";
  std::filesystem::create_directories(logs);
  std::filesystem::create_symlink(logs / "log.txt", game.folder / "log.txt");
  game.readOnlyFolder = true;
  xscreen::Image menu = StartToMainMenu(x, game);
  ASSERT_GT(menu.width, 0) << game.Log() << game.Terminal();
  ClickAt(x, 0.5, 0.435);  // SINGLE PLAY
  xscreen::Image pilots = WaitForChange(x, game, menu, kTitle[0], kTitle[1], kTitle[2], kTitle[3]);
  ASSERT_GT(pilots.width, 0) << game.Log();
  ClickAt(x, 0.40, 0.895);  // NEW
  ASSERT_GT(WaitForChange(x, game, pilots, kTitle[0], kTitle[1], kTitle[2], kTitle[3], 50).width, 0) << game.Log();
  Type(x, "Ace");
  xscreen::Image form = x.Capture();
  ClickAt(x, 0.40, 0.555);  // CREATE
  // The box's OK button, below the middle, where neither the form nor the
  // pilot choice has one.
  xscreen::Image box = WaitForChange(x, game, form, 0.40, 0.60, 0.60, 0.67, 200);
  if (box.width == 0) Save(x.Capture(), "pilot_cannot_be_saved_failed.png");
  ASSERT_GT(box.width, 0) << "no message box\n" << game.Log();
  Save(box, "pilot_cannot_be_saved.png");
  EXPECT_TRUE(game.WaitForLog("Account : the pilot Ace cannot be saved in account")) << game.Log();
  EXPECT_GT(ChangedIn(box, pilots, 0.40, 0.60, 0.60, 0.67), 200) << "no box over the pilot choice";
  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
  std::filesystem::remove_all(logs);
}

// DEMOPLAY opened by name from the script console; its fourth scene loads
// its arena, hands a robot to the player and closes the menu.
TEST(PilotWindow, TheDemoMenuStartsItsArenaScene) {
  xscreen::Server x(kW, kH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  Game game("xdemo");
  xscreen::Image menu = StartToMainMenu(x, game, "[project tesmar]\r\nDEBUG=1\r\n");
  ASSERT_GT(menu.width, 0) << "no main menu\n" << game.Log();

  xscreen::Image console = OpenConsole(x, game);
  ASSERT_GT(console.width, 0) << "the console did not open\n" << game.Log();
  // The demo menu alone under the console, as a developer opens it.
  Command(x, "ui_destroy MAINMENU");
  Command(x, "ui_create DEMOPLAY");
  xscreen::Image demo = WaitForChange(x, game, console, 0.35, 0.5, 0.65, 0.8, 500);
  ASSERT_GT(demo.width, 0) << "no demo menu\n" << game.Log();
  Save(demo, "demoplay_menu.png");

  ClickAt(x, 0.5, 0.605);  // "MAP #2"
  ASSERT_TRUE(game.WaitForLog("Ground properties setup", quarntest::Patience(60))) << game.Log();
  EXPECT_EQ(game.Log().find("Cannot Read ground File"), std::string::npos) << game.Log();
  // The menu closes over the running scene: its button column is gone.
  xscreen::Image scene = WaitForChange(x, game, demo, 0.35, 0.3, 0.65, 0.8, 20000);
  ASSERT_GT(scene.width, 0) << "the demo menu stayed over the scene\n" << game.Log();
  Save(scene, "demoplay_scene.png");

  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
}

// The demo menu's robot scenes attach their scripts: "CHARACTER MOTION"
// gives both robots the motion show, "NAVIGATION" gives its robot the walk
// over the waypoint graph, which plans its first route.
TEST(PilotWindow, TheDemoMenusRobotsRunTheirScripts) {
  const struct {
    const char* name;
    double y;  // the button's centre
    std::vector<std::string> lines;
  } scenes[] = {
      {"motion", 0.335, {"execute 'demo1' of 'com1'...", "execute 'demo1' of 'com2'..."}},
      {"navigation", 0.425, {"execute 'demo2' of 'com'...", ":path : "}},
  };
  for (const auto& scene : scenes) {
    SCOPED_TRACE(scene.name);
    xscreen::Server x(kW, kH);
    ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
    Game game(std::string("xdemo_") + scene.name);
    xscreen::Image menu = StartToMainMenu(x, game, kConsoleSettings);
    ASSERT_GT(menu.width, 0) << "no main menu\n" << game.Log();
    xscreen::Image console = OpenConsole(x, game);
    ASSERT_GT(console.width, 0) << "the console did not open\n" << game.Log();
    Command(x, "ui_destroy MAINMENU");
    Command(x, "ui_create DEMOPLAY");
    xscreen::Image demo = WaitForChange(x, game, console, 0.35, 0.5, 0.65, 0.8, 500);
    ASSERT_GT(demo.width, 0) << "no demo menu\n" << game.Log();
    // The pointer rests on the button until it lights (a loaded machine
    // draws few frames), then clicks: a move and a click in one frame are
    // not a player's click.
    gamewindow::MoveTo(x, 0.5, scene.y);
    xscreen::Image lit = gamewindow::WaitForScreen(
        x, game,
        [&](const xscreen::Image& s) { return ChangedIn(s, demo, 0.4, scene.y - 0.03, 0.6, scene.y + 0.03) > 20; },
        quarntest::Patience(60));
    ASSERT_GT(lit.width, 0) << "the button did not light under the pointer\n" << game.Log();
    ClickAt(x, 0.5, scene.y);
    for (const std::string& line : scene.lines)
      EXPECT_TRUE(WaitForConsole(game, line)) << line << "\n" << gameprocess::ReadText(game.folder / "net_log.txt");
    EXPECT_EQ(gameprocess::ReadText(game.folder / "net_log.txt").find("not found"), std::string::npos);
    ASSERT_TRUE(x.Close("Quarn"));
    EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
  }
}

}  // namespace
