// The first mission played in the real game program, in a window of a
// private X server, from the menus to its result as a player does: won by
// walking to the exit (the console's "setposition"), the result screen, the
// mission choice again with the account holding the cleared mission and the
// mission it opened; lost when its time limit runs out, the failed screen,
// back to the briefing. On the way: the guards' scripts choose the pilot as
// their target, and the in-mission objective screen. Screens go to
// build/screenshots/.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/gui/pilot/pilotwindow.h"
#include "tests/patience.h"

namespace {

using gameprocess::Game;
using gamewindow::CountIn;
using gamewindow::IsAmber;
using gamewindow::IsCream;
using gamewindow::IsRed;
using gamewindow::Save;
using gamewindow::WaitForScreen;
using namespace pilotwindow;

// The mission menu over the scene: its amber title and the captions of its
// first two buttons (the scene shows neither colour in those places; the
// developer console covers only the screen's top quarter).
bool MissionMenuShown(const xscreen::Image& s) {
  return CountIn(s, 0.35, 0.21, 0.65, 0.25, IsAmber) > 200 && CountIn(s, 0.4, 0.29, 0.6, 0.34, IsCream) > 30 &&
         CountIn(s, 0.4, 0.38, 0.6, 0.43, IsCream) > 30;
}
// The objective screen: its amber title higher up and the mission's name
// in cream below it, with the mission menu gone.
bool ObjectiveShown(const xscreen::Image& s) {
  return CountIn(s, 0.3, 0.14, 0.7, 0.18, IsAmber) > 200 && CountIn(s, 0.16, 0.25, 0.4, 0.29, IsCream) > 30 &&
         !MissionMenuShown(s);
}

// Presses Escape until the screen passes the check: the first press may
// only close the developer console, and the game sees a press in the frame
// after it, so each press is given a few seconds before the next.
xscreen::Image EscapeUntil(xscreen::Server& x, Game& game, const std::function<bool(const xscreen::Image&)>& ready) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(60));
  while (std::chrono::steady_clock::now() < until && game.Running()) {
    x.KeyDown(XK_Escape, true);
    xscreen::Image s = WaitForScreen(x, game, ready, quarntest::Patience(3));
    x.KeyDown(XK_Escape, false);
    if (s.width > 0) return s;
  }
  // What the screen showed instead, for the failure's reader.
  Save(x.Capture(), "mission_window_escape_failed.png");
  return {};
}

// A menu without a scene under it: the screen stands still between two
// captures and its title differs from `other`'s.
std::function<bool(const xscreen::Image&)> StillMenu(const xscreen::Image& other) {
  auto last = std::make_shared<xscreen::Image>();
  return [last, &other](const xscreen::Image& s) {
    bool still = last->width > 0 && ChangedIn(s, *last, 0, 0, 1, 1) == 0;
    *last = s;
    return still && ChangedIn(s, other, kTitle[0], kTitle[1], kTitle[2], kTitle[3]) > 50;
  };
}

// Waits for the account file to pass the check.
template <typename Check>
bool WaitForAccount(Game& game, const gameprocess::fs::path& file, Check check) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(120));
  while (std::chrono::steady_clock::now() < until && game.Running()) {
    if (check(ReadAccount(file))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return check(ReadAccount(file));
}

// Asks a guard's script for its target until the answer after the question
// names `pilot`.
bool GuardTargets(xscreen::Server& x, Game& game, const std::string& guard, const std::string& pilot) {
  const std::string asked = "> ai_get_target " + guard, wanted = "target is '" + pilot + "'";
  auto answered = [&] {
    std::string text = gameprocess::ReadText(game.folder / "net_log.txt");
    std::size_t at = text.rfind(asked);
    return at != std::string::npos && text.find(wanted, at) != std::string::npos;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(60));
  while (std::chrono::steady_clock::now() < until && game.Running()) {
    Command(x, "ai_get_target " + guard);
    // The answer comes in the next frames; the question is asked again
    // while the guard has not yet chosen its target.
    const auto asking = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < asking)
      if (answered()) return true;
      else std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return answered();
}

TEST(MissionWindow, TheFirstMissionIsWonAtTheExitAndTheAccountOpensTheNextMission) {
  xscreen::Server x(kW, kH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  Game game("xmission_won");
  xscreen::Image menu = StartToMainMenu(x, game, kConsoleSettings);
  ASSERT_GT(menu.width, 0) << "no main menu\n" << game.Log();
  Briefing b = NewPilotToFirstBriefing(x, game, menu, "victor");
  ASSERT_GT(b.briefing.width, 0);
  const auto account = game.folder / "account/victor";

  // START: the mission loads and its fight begins with the pilot in control.
  ClickAt(x, 0.30, 0.895);
  ASSERT_TRUE(game.WaitForLog("chat : HQ : Fire with", quarntest::Patience(90))) << game.Log();

  // The guards' scripts (the computer players' deathmatch script) hunt the
  // pilot; the console answers only while it is open. The pilot's robot is
  // made invincible so that the fight cannot end the mission while the test
  // looks around.
  xscreen::Image console = OpenConsole(x, game);
  ASSERT_GT(console.width, 0) << game.Log();
  // A typed line can be lost while the console is still opening: "god 1"
  // is typed again until the console has echoed it.
  bool invincible = false;
  for (int i = 0; i < 5 && !invincible; ++i) {
    Command(x, "god 1");
    invincible = game.WaitForFile("net_log.txt", "> god 1", quarntest::Patience(5));
  }
  ASSERT_TRUE(invincible) << gameprocess::ReadText(game.folder / "net_log.txt");
  EXPECT_TRUE(GuardTargets(x, game, "guard1", "victor")) << gameprocess::ReadText(game.folder / "net_log.txt");
  EXPECT_TRUE(GuardTargets(x, game, "guard2", "victor")) << gameprocess::ReadText(game.folder / "net_log.txt");

  // Escape (the console closes first): the mission menu; OBJECTIVE: the
  // mission's description.
  xscreen::Image escMenu = EscapeUntil(x, game, MissionMenuShown);
  ASSERT_GT(escMenu.width, 0) << "no mission menu\n"
                              << game.Log() << "\nnet_log.txt:\n"
                              << gameprocess::ReadText(game.folder / "net_log.txt");
  ClickAt(x, 0.5, 0.405);
  xscreen::Image objective = WaitForScreen(x, game, ObjectiveShown, quarntest::Patience(60));
  ASSERT_GT(objective.width, 0) << "no objective screen\n" << game.Log();
  // The description's first line, the objective, fills its line.
  int text = 0;
  for (int y = static_cast<int>(0.365 * kH); y < static_cast<int>(0.405 * kH); ++y)
    for (int x = static_cast<int>(0.16 * kW); x < static_cast<int>(0.84 * kW); ++x) {
      std::uint32_t p = objective.At(x, y);
      text += (p >> 16 & 0xFF) > 180 && (p >> 8 & 0xFF) > 180 && (p & 0xFF) > 180;
    }
  EXPECT_GT(text, 50);
  Save(objective, "mission_window_objective.png");
  // RETURN: the mission menu again; CONTINUE: back in the mission.
  ClickAt(x, 0.5, 0.835);
  ASSERT_GT(WaitForScreen(x, game, MissionMenuShown, quarntest::Patience(60)).width, 0) << game.Log();
  ClickAt(x, 0.5, 0.315);
  ASSERT_GT(WaitForScreen(
                x, game, [](const xscreen::Image& s) { return !MissionMenuShown(s); }, quarntest::Patience(60))
                .width,
            0)
      << game.Log();

  // To the exit in the south-west corner: the mission is won.
  console = OpenConsole(x, game);
  ASSERT_GT(console.width, 0) << game.Log();
  Command(x, "setposition -33 1.5 -33");
  ASSERT_TRUE(WaitForAccount(game, account, [](const Account& a) {
    const Achievement* m = a.Find("MIST OF WAR");
    return m && m->clears == 1;
  })) << game.Log();
  EXPECT_TRUE(game.WaitForLog("chat : HQ : You slipped through the mist.", quarntest::Patience(10))) << game.Log();
  // The result screen; Escape closes the console over it.
  xscreen::Image won = EscapeUntil(x, game, StillMenu(b.briefing));
  ASSERT_GT(won.width, 0) << "no result screen\n" << game.Log();
  Save(won, "mission_window_won.png");

  // The account: one try, one clear, the clear time in whole seconds (kept
  // in milliseconds) as the best time, and DISGUISE opened.
  Account a = ReadAccount(account);
  ASSERT_TRUE(a.ok);
  const Achievement* mist = a.Find("MIST OF WAR");
  ASSERT_NE(mist, nullptr);
  EXPECT_EQ(mist->tries, 1u);
  EXPECT_EQ(mist->lastMs % 1000, 0u);
  EXPECT_EQ(mist->bestMs, mist->lastMs);
  EXPECT_LT(mist->lastMs, 3600u * 1000);
  EXPECT_NE(a.Find("DISGUISE"), nullptr);
  EXPECT_EQ(a.Find("RESCUE"), nullptr);

  // NEXT: the mission choice, now with DISGUISE's box; its briefing text
  // shows when it is chosen.
  ClickAt(x, 0.30, 0.895);
  xscreen::Image missions = WaitForScreen(
      x, game,
      [&](const xscreen::Image& s) {
        return ChangedIn(s, won, kTitle[0], kTitle[1], kTitle[2], kTitle[3]) > 50 &&
               ChangedIn(s, b.missions, 0.277, 0.43, 0.397, 0.475) > 50;
      },
      quarntest::Patience(60));
  ASSERT_GT(missions.width, 0) << "no mission choice with a box for the next mission\n" << game.Log();
  ClickAt(x, 0.337, 0.4525);
  xscreen::Image next = WaitForChange(x, game, missions, 0.532, 0.17, 0.95, 0.25, 50);
  EXPECT_GT(next.width, 0) << "the next mission's briefing text did not appear\n" << game.Log();
  Save(next, "mission_window_next.png");

  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
}

TEST(MissionWindow, TheFirstMissionIsLostWhenItsTimeRunsOut) {
  xscreen::Server x(kW, kH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  Game game("xmission_lost");
  ASSERT_NO_FATAL_FAILURE(EditArchivedText(game.folder / "quarndata.dva", "data/script/ms/MIST OF WAR/mission.txt",
                                           "set_timer(\"time limit\", 300.0)", "set_timer(\"time limit\", 1.0)"));
  xscreen::Image menu = StartToMainMenu(x, game, "");
  ASSERT_GT(menu.width, 0) << "no main menu\n" << game.Log();
  Briefing b = NewPilotToFirstBriefing(x, game, menu, "loser");
  ASSERT_GT(b.briefing.width, 0);

  // The mission's picture fades in at the lower right of the briefing's
  // text box, beside the robot preview: the preview's up and down arrows
  // stay in sight.
  auto isPicture = [](std::uint32_t c) {  // the picture's blue-grey
    int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, bl = c & 0xFF;
    return r > 85 && r - g < 8 && g - r < 8 && bl >= r + 10;
  };
  xscreen::Image picture = WaitForScreen(
      x, game, [&](const xscreen::Image& s) { return CountIn(s, 0.32, 0.38, 0.54, 0.54, isPicture) > 14000; },
      quarntest::Patience(60));
  if (picture.width == 0) Save(x.Capture(), "mission_window_briefing_failed.png");
  ASSERT_GT(picture.width, 0) << "no mission picture in the text box";
  Save(picture, "mission_window_briefing.png");
  EXPECT_GT(CountIn(picture, 0.900, 0.170, 0.932, 0.212, IsCream), 20) << "the preview's up arrow is covered";
  EXPECT_GT(CountIn(picture, 0.900, 0.450, 0.932, 0.492, IsCream), 20) << "the preview's down arrow is covered";
  EXPECT_LT(CountIn(picture, 0.60, 0.17, 0.89, 0.49, isPicture), 200) << "the picture reaches into the preview";

  // START: a second after the mission's start the time is over; the account
  // counts the try and no clear, and the failure screen stands over the
  // scene.
  ClickAt(x, 0.30, 0.895);
  ASSERT_TRUE(WaitForAccount(game, game.folder / "account/loser", [](const Account& a) {
    const Achievement* m = a.Find("MIST OF WAR");
    return m && m->tries == 1 && a.playTime > 0;
  })) << game.Log();
  xscreen::Image failed = WaitForScreen(
      x, game, [](const xscreen::Image& s) { return CountIn(s, 0.28, 0.405, 0.72, 0.455, IsRed) > 30; },
      quarntest::Patience(60));
  ASSERT_GT(failed.width, 0) << "no failure screen\n" << game.Log();
  Save(failed, "mission_window_failed.png");
  Account a = ReadAccount(game.folder / "account/loser");
  ASSERT_NE(a.Find("MIST OF WAR"), nullptr);
  EXPECT_EQ(a.Find("MIST OF WAR")->clears, 0u);
  EXPECT_EQ(a.Find("MIST OF WAR")->bestMs, 0u);
  EXPECT_EQ(game.Log().find("You slipped through"), std::string::npos);

  // QUIT: the briefing again.
  ClickAt(x, 0.615, 0.545);
  xscreen::Image back = WaitForScreen(
      x, game,
      [&](const xscreen::Image& s) {
        // The failure text is gone (the robot preview's ring, whose edge
        // can show orange, begins right of the rectangle).
        return CountIn(s, 0.28, 0.405, 0.62, 0.455, IsRed) == 0 &&
               ChangedIn(s, b.briefing, kTitle[0], kTitle[1], kTitle[2], kTitle[3]) < 20;
      },
      quarntest::Patience(60));
  if (back.width == 0) Save(x.Capture(), "mission_window_failed_back_missing.png");
  ASSERT_GT(back.width, 0) << "the briefing did not come back\n" << game.Log();
  Save(back, "mission_window_failed_back.png");

  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
}

}  // namespace
