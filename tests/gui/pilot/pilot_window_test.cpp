// The real game program in a window of a private X server, driven with
// clicks and keys as a player does: a new pilot, the first mission chosen
// and started from its briefing; and the demo menu's arena with a robot to
// play. The screens are saved in build/screenshots/.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>

#include "Engine/archive/dvamanager.h"
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

using gameprocess::Game;
using gamewindow::Save;
using gamewindow::WaitForScreen;

constexpr int kW = 800, kH = 600;  // the picture fills the screen

// Pixels of the rectangle (fractions of the screen) that differ clearly
// between the two captures.
int Changed(const xscreen::Image& a, const xscreen::Image& b, double x0, double y0, double x1, double y1) {
  int n = 0;
  for (int y = static_cast<int>(y0 * kH); y < static_cast<int>(y1 * kH); ++y)
    for (int x = static_cast<int>(x0 * kW); x < static_cast<int>(x1 * kW); ++x) {
      std::uint32_t p = a.At(x, y), q = b.At(x, y);
      int d = 0;
      for (int s : {16, 8, 0}) d = std::max(d, std::abs(static_cast<int>(p >> s & 0xFF) - static_cast<int>(q >> s & 0xFF)));
      n += d > 40;
    }
  return n;
}

void ClickAt(xscreen::Server& x, double fx, double fy) {
  x.Click(static_cast<int>(fx * kW), static_cast<int>(fy * kH));
}

// The screen once the rectangle differs from `before` in more than `pixels`
// pixels (width 0 when it never does).
xscreen::Image WaitForChange(xscreen::Server& x, Game& game, const xscreen::Image& before, double x0, double y0,
                             double x1, double y1, int pixels = 200) {
  return WaitForScreen(
      x, game, [&](const xscreen::Image& s) { return Changed(s, before, x0, y0, x1, y1) > pixels; },
      quarntest::Patience(60));
}

// The title bar's text, which names each screen.
constexpr double kTitle[4] = {0.3, 0.03, 0.7, 0.12};

// Types lower-case letters, digits, blanks and underscores; upper-case
// letters with Shift.
void Type(xscreen::Server& x, const std::string& text) {
  for (char c : text) {
    if (c == '_' || (c >= 'A' && c <= 'Z')) {
      x.KeyDown(XK_Shift_L, true);
      x.Key(c == '_' ? XK_underscore : static_cast<unsigned long>(c));
      x.KeyDown(XK_Shift_L, false);
    } else {
      x.Key(static_cast<unsigned long>(static_cast<unsigned char>(c)));
    }
  }
}

// Starts the program (intro off, the settings given), skips the company
// movies with a held Escape and waits for the main menu.
xscreen::Image StartToMainMenu(xscreen::Server& x, Game& game, const std::string& settings) {
  {
    Display* d = XOpenDisplay(x.Name().c_str());
    if (d) {
      XAutoRepeatOff(d);
      XCloseDisplay(d);
    }
  }
  std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n" << settings;
  if (!game.Start(gamewindow::XEnvironment(x))) return {};
  if (!game.WaitForLog("Movie : movie\\wemba.mpg (")) return {};
  x.KeyDown(XK_Escape, true);
  bool skipped = game.WaitForLog("Movie : movie\\duvo.mpeg skipped");
  x.KeyDown(XK_Escape, false);
  if (!skipped) return {};
  return WaitForScreen(x, game, [](const xscreen::Image& s) {
    return gamewindow::MainMenuShown(s, RECT{0, 0, kW, kH});
  });
}

// The previous mission's name in an account file (after the fixed fields).
std::string PreviousMission(const std::string& file) {
  std::string bytes = gameprocess::ReadText(file);
  if (bytes.size() < 26) return "";
  return std::string(bytes.c_str() + 25);
}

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

  // SINGLE PLAY: the pilot choice.
  ClickAt(x, 0.5, 0.435);
  xscreen::Image pilots = WaitForChange(x, game, menu, kTitle[0], kTitle[1], kTitle[2], kTitle[3]);
  ASSERT_GT(pilots.width, 0) << "no pilot choice\n" << game.Log();

  // NEW, the name, CREATE: the form closes and the pilot's line and file
  // are there.
  ClickAt(x, 0.40, 0.895);
  xscreen::Image form = WaitForChange(x, game, pilots, kTitle[0], kTitle[1], kTitle[2], kTitle[3], 50);
  ASSERT_GT(form.width, 0) << "no new-pilot form\n" << game.Log();
  Type(x, "rookie");
  ClickAt(x, 0.40, 0.555);
  xscreen::Image listed = WaitForChange(x, game, pilots, 0.262, 0.2, 0.738, 0.24, 20);
  ASSERT_GT(listed.width, 0) << "the new pilot is not listed\n" << game.Log();
  EXPECT_EQ(gameprocess::ReadText(game.folder / "account/rookie").substr(0, 5), "QUARN");

  // The pilot's line: "Never played" below the list.
  ClickAt(x, 0.40, 0.2196);
  xscreen::Image selected = WaitForChange(x, game, listed, 0.5, 0.765, 0.9, 0.845, 20);
  ASSERT_GT(selected.width, 0) << "no pilot information\n" << game.Log();
  Save(selected, "pilot_window_choice.png");

  // NEXT: the mission choice; the first box shows its briefing text.
  ClickAt(x, 0.20, 0.895);
  xscreen::Image missions = WaitForChange(x, game, selected, kTitle[0], kTitle[1], kTitle[2], kTitle[3], 50);
  ASSERT_GT(missions.width, 0) << "no mission choice\n" << game.Log();
  ClickAt(x, 0.337, 0.1925);
  xscreen::Image chosen = WaitForChange(x, game, missions, 0.532, 0.17, 0.95, 0.25, 50);
  ASSERT_GT(chosen.width, 0) << "the first mission's briefing text did not appear\n" << game.Log();
  Save(chosen, "pilot_window_mission_choice.png");

  // START: the briefing.
  ClickAt(x, 0.30, 0.895);
  xscreen::Image briefing = WaitForChange(x, game, chosen, kTitle[0], kTitle[1], kTitle[2], kTitle[3], 50);
  ASSERT_GT(briefing.width, 0) << "no briefing\n" << game.Log();
  Save(briefing, "pilot_window_briefing.png");

  // START in the briefing: the account remembers the mission and the
  // mission script is started.
  ClickAt(x, 0.30, 0.895);
  const auto account = (game.folder / "account/rookie").string();
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(60));
  while (PreviousMission(account) != "MIST OF WAR" && std::chrono::steady_clock::now() < until && game.Running())
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(PreviousMission(account), "MIST OF WAR") << game.Log();

  // The mission's arena loads with its start points and the mission plays
  // on into its fight, where the HQ's second line comes.
  ASSERT_TRUE(game.WaitForLog("Ground Loading Completed", quarntest::Patience(60))) << game.Log();
  EXPECT_EQ(game.Log().find("The ground has no start point"), std::string::npos);
  EXPECT_TRUE(game.WaitForLog("chat : HQ : Fire with", quarntest::Patience(60))) << game.Log();
  Save(x.Capture(), "pilot_window_mission.png");

  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
}

// DEMOPLAY opened by name from the script console; its fourth scene loads
// its arena, hands a robot to the player and closes the menu.
TEST(PilotWindow, TheDemoMenuStartsItsArenaScene) {
  xscreen::Server x(kW, kH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  Game game("xdemo");
  xscreen::Image menu = StartToMainMenu(x, game, "[project tesmar]\r\nDEBUG=1\r\n");
  ASSERT_GT(menu.width, 0) << "no main menu\n" << game.Log();

  x.KeyDown(XK_grave, true);
  xscreen::Image console = WaitForChange(x, game, menu, 0, 0, 1, 0.25, 2000);
  x.KeyDown(XK_grave, false);
  ASSERT_GT(console.width, 0) << "the console did not open\n" << game.Log();
  // The demo menu alone under the console, as a developer opens it.
  Type(x, "ui_destroy MAINMENU");
  x.Key(XK_Return);
  Type(x, "ui_create DEMOPLAY");
  x.Key(XK_Return);
  xscreen::Image demo = WaitForChange(x, game, console, 0.35, 0.5, 0.65, 0.8, 500);
  ASSERT_GT(demo.width, 0) << "no demo menu\n" << game.Log();
  Save(demo, "demoplay_menu.png");

  ClickAt(x, 0.5, 0.605);  // "DEMO 4"
  ASSERT_TRUE(game.WaitForLog("Ground properties setup", quarntest::Patience(60))) << game.Log();
  EXPECT_EQ(game.Log().find("Cannot Read ground File"), std::string::npos) << game.Log();
  // The menu closes over the running scene: its button column is gone.
  xscreen::Image scene = WaitForChange(x, game, demo, 0.35, 0.3, 0.65, 0.8, 20000);
  ASSERT_GT(scene.width, 0) << "the demo menu stayed over the scene\n" << game.Log();
  Save(scene, "demoplay_scene.png");

  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
}

}  // namespace
