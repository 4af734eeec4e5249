// The real game program in a window of a private X server, on the generated
// data: from the main menu's script console a mission started without a
// pilot account is refused and the menu stays; a briefing's objective
// script shows its picture until it is stopped; the credits run over the
// menu, scroll, and Escape ends them and shows the menu again.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdint>
#include <string>

#include "tests/game/shell/consolesession.h"
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

using gamewindow::Changed;
using gamewindow::WaitForScreen;

constexpr int kScreenW = gamewindow::ConsoleSession::kWidth, kScreenH = gamewindow::ConsoleSession::kHeight;

// Pixels of the rectangle with a channel brighter than 150.
int Bright(const xscreen::Image& s, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint32_t a = s.At(x, y);
      n += (a >> 16 & 0xFF) > 150 || (a >> 8 & 0xFF) > 150 || (a & 0xFF) > 150;
    }
  return n;
}

class CampaignWindow : public ::testing::Test, public gamewindow::ConsoleSession {
 protected:
  CampaignWindow() : ConsoleSession("campaign") {}

  // Starts the game, skips the movies and opens the script console over
  // the main menu; false (with a failure) when something does not come.
  bool ToConsole() { return ToMainMenu() && OpenConsole(); }

  static bool MenuShown(const xscreen::Image& s) {
    return gamewindow::MainMenuShown(s, RECT{0, 0, kScreenW, kScreenH});
  }
};

TEST_F(CampaignWindow, AMissionWithoutAPilotIsRefusedAndTheCreditsEndWithEscape) {
  ASSERT_TRUE(ToConsole());
  Command("s_exe data/script/ms/MIST OF WAR/mission.txt");
  ASSERT_TRUE(WaitForConsole("mission 'MIST OF WAR' needs a pilot account with a chosen mission"))
      << Console() << "\n" << game.Log();
  EXPECT_EQ(game.Log().find("Load arena : "), std::string::npos) << game.Log();

  // The briefing's objective script fades its picture in at the lower
  // right of the briefing's text box (0.31, 0.37, 0.24 x 0.18 of the
  // screen), clear of the robot preview, until it is stopped.
  xscreen::Image plain = x.Capture();
  Command("s_exe data/script/ms/MIST OF WAR/objective.txt");
  xscreen::Image briefing = WaitForScreen(
      x, game, [&](const xscreen::Image& s) { return Changed(s, plain, 248, 222, 440, 330) > 14000; },
      quarntest::Patience(60));
  ASSERT_GT(briefing.width, 0) << "no objective picture\n" << Console() << "\n" << game.Log();
  gamewindow::Save(briefing, "campaign_objective_picture.png");
  EXPECT_LT(Changed(briefing, plain, 0, 340, kScreenW, kScreenH), 500);
  Command("s_terminate data/script/ms/MIST OF WAR/objective.txt");
  xscreen::Image gone = WaitForScreen(
      x, game, [&](const xscreen::Image& s) { return Changed(s, plain, 248, 222, 440, 330) < 500; },
      quarntest::Patience(60));
  ASSERT_GT(gone.width, 0) << "the objective picture stayed\n" << Console();

  xscreen::Image before = x.Capture();
  Command("s_exe data/script/ending/credit.txt");
  ASSERT_TRUE(WaitForConsole("execute script 'data/script/ending/credit.txt'...")) << Console();
  // The title picture fades in where the menu was, in the middle of the
  // screen.
  xscreen::Image title = WaitForScreen(
      x, game,
      [&](const xscreen::Image& s) {
        return Changed(s, before, 200, 150, 600, 360) > 20000 && Bright(s, 200, 150, 600, 360) > 10000;
      },
      quarntest::Patience(60));
  ASSERT_GT(title.width, 0) << "no credits\n" << Console() << "\n" << game.Log();
  gamewindow::Save(title, "campaign_credits_title.png");
  // After the title (its picture gone) the credit list rises from the
  // bottom.
  xscreen::Image rolling = WaitForScreen(
      x, game,
      [&](const xscreen::Image& s) {
        return Bright(s, 200, 150, 600, 360) < 500 && Bright(s, 0, 380, kScreenW, kScreenH) > 200;
      },
      quarntest::Patience(60));
  ASSERT_GT(rolling.width, 0) << "the credits did not scroll\n" << Console();
  gamewindow::Save(rolling, "campaign_credits_rolling.png");
  EXPECT_EQ(Console().find("credit_list.txt' line"), std::string::npos) << Console();

  x.KeyDown(XK_Escape, true);
  xscreen::Image after = WaitForScreen(
      x, game, [](const xscreen::Image& s) { return MenuShown(s); }, quarntest::Patience(60));
  x.KeyDown(XK_Escape, false);
  EXPECT_GT(after.width, 0) << "Escape did not end the credits\n" << Console() << "\n" << game.Log();

  ASSERT_TRUE(x.Close("Quarn"));
  EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
}

}  // namespace
