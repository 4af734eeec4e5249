// A skirmish in the real program, as a player sets it up, in a window of a
// private X server: MAIN MENU -> MULTI PLAY -> SKIRMISH opens CREATE GAME,
// whose time limit's down button steps the limit to one minute; CREATE
// opens the game room, where a computer player takes the second place and
// the player mounts the first option record (TIME BOMB) on the left and the
// second (BARRICADE) on the right through the option choosers. START loads
// the match: the player's robot is built carrying both, none refused, and
// the mode's score table opens over the arena. Space spawns the player (the
// HUD's radar shows), Q drops a time bomb (the HUD's left item counts one
// charge down), and the one-minute limit brings the game-over table.
// Escape, LEAVE GAME and YES end the game and bring the main menu back.
// Screenshots of each step.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

constexpr int kW = 800, kH = 600;

// Centres of the controls of the UI script, in screen fractions.
constexpr double kMultiPlay[2] = {0.50, 0.525}, kSkirmish[2] = {0.50, 0.335};
constexpr double kTimeLimitEdit[2] = {0.855, 0.3225}, kTimeDown[2] = {0.950, 0.317};
constexpr double kCreate[2] = {0.400, 0.895};
constexpr double kSecondSlot[2] = {0.0575, 0.230}, kStart[2] = {0.400, 0.895};
constexpr double kOptionBox1[2] = {0.0875, 0.625}, kOptionBox2[2] = {0.1725, 0.625};
constexpr double kLeftArrow1[2] = {0.0675, 0.6925}, kRightArrow2[2] = {0.1925, 0.6925};
constexpr double kLeaveGame[2] = {0.50, 0.495}, kLeaveYes[2] = {0.385, 0.545};

// Pixels of the rectangle (fractions) that differ clearly between a and b.
int Changed(const xscreen::Image& a, const xscreen::Image& b, double x0, double y0, double x1, double y1) {
  int n = 0;
  for (int y = static_cast<int>(y0 * kH); y < static_cast<int>(y1 * kH); ++y)
    for (int x = static_cast<int>(x0 * kW); x < static_cast<int>(x1 * kW); ++x) {
      std::uint32_t p = a.At(x, y), q = b.At(x, y);
      int d = 0;
      for (int shift : {16, 8, 0})
        d = std::max(d, std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(q >> shift & 0xFF)));
      n += d > 40;
    }
  return n;
}

// Amber pixels (strong red, middling green, little blue: the HUD's tint and
// the radar) in the rectangle.
int Amber(const xscreen::Image& s, double x0, double y0, double x1, double y1) {
  int n = 0;
  for (int y = static_cast<int>(y0 * kH); y < static_cast<int>(y1 * kH); ++y)
    for (int x = static_cast<int>(x0 * kW); x < static_cast<int>(x1 * kW); ++x) {
      std::uint32_t p = s.At(x, y);
      int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      n += r > 120 && g > 50 && g < r && b < g / 2 + 20;
    }
  return n;
}

// The score table's title "SCORES" in amber at the top of its panel.
bool ScoreTableShown(const xscreen::Image& s) { return Amber(s, 0.42, 0.12, 0.58, 0.16) > 100; }
// The game-over table: the mode's name over the table, and the bottom edge
// of its panel, which reaches lower than the score table's.
bool GameOverShown(const xscreen::Image& s) {
  int edge = 0;
  for (int y = static_cast<int>(0.927 * kH); y < static_cast<int>(0.94 * kH); ++y)
    for (int x = static_cast<int>(0.15 * kW); x < static_cast<int>(0.85 * kW); ++x) {
      std::uint32_t c = s.At(x, y);
      int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      edge += b > 200 && g > 170 && r > 130 && r < 180;
    }
  return edge > 500 && Amber(s, 0.42, 0.165, 0.58, 0.2) > 50;
}
// The HUD's radar, an amber ring in the top right corner: the player's own
// robot is in the arena.
bool HudShown(const xscreen::Image& s) { return Amber(s, 0.82, 0.02, 0.98, 0.22) > 200; }
// The HUD's left equipment block: its icon and, right of it, its charges
// text ("left in the pole/reserve").
constexpr double kLeftOptionIcon[4] = {0.680, 0.880, 0.730, 0.946};
constexpr double kLeftOptionText[4] = {0.740, 0.910, 0.870, 0.940};
// The ready colour of the equipment texts (light blue), which the arena
// behind the half-clear HUD frame does not show.
bool TextBlue(std::uint32_t p) {
  int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
  return b > 200 && g > 140 && r < 90;
}
int LeftTextPixels(const xscreen::Image& s) {
  int n = 0;
  for (int y = static_cast<int>(kLeftOptionText[1] * kH); y < static_cast<int>(kLeftOptionText[3] * kH); ++y)
    for (int x = static_cast<int>(kLeftOptionText[0] * kW); x < static_cast<int>(kLeftOptionText[2] * kW); ++x)
      n += TextBlue(s.At(x, y));
  return n;
}
// Pixels of the left equipment text drawn in one image and not in the other:
// the text itself changed, not the arena behind it.
int LeftTextChanged(const xscreen::Image& a, const xscreen::Image& b) {
  int n = 0;
  for (int y = static_cast<int>(kLeftOptionText[1] * kH); y < static_cast<int>(kLeftOptionText[3] * kH); ++y)
    for (int x = static_cast<int>(kLeftOptionText[0] * kW); x < static_cast<int>(kLeftOptionText[2] * kW); ++x)
      n += TextBlue(a.At(x, y)) != TextBlue(b.At(x, y));
  return n;
}
// The game menu's title bar over the match.
bool PauseMenuShown(const xscreen::Image& s) { return Amber(s, 0.35, 0.21, 0.65, 0.25) > 200; }

class Skirmish {
 public:
  Skirmish() : x(kW, kH), game("skirmish") {
    std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n[QUARNNET]\r\nqn_prev_login_id=PILOT\r\n"
                                                  "[NETWORK]\r\nnet_make_logfile=1\r\n";
  }

  bool StartToMainMenu() {
    EXPECT_TRUE(x.Ok()) << "Xvfb did not start";
    if (!x.Ok()) return false;
    if (Display* d = XOpenDisplay(x.Name().c_str())) {
      XAutoRepeatOff(d);
      XCloseDisplay(d);
    }
    if (!game.Start(gamewindow::XEnvironment(x)) || !game.WaitForLog("Movie : movie\\wemba.mpg (")) return false;
    x.KeyDown(XK_Escape, true);
    bool skipped = game.WaitForLog("Movie : movie\\duvo.mpeg skipped");
    x.KeyDown(XK_Escape, false);
    if (!skipped) return false;
    return gamewindow::WaitForScreen(x, game, [](const xscreen::Image& s) {
             return gamewindow::MainMenuShown(s, RECT{0, 0, kW, kH});
           }).width > 0;
  }

  // Clicks the point and waits until the title bar shows another screen.
  xscreen::Image ClickToNextScreen(const double at[2]) {
    xscreen::Image before = x.Capture();
    Click(at);
    return gamewindow::WaitForScreen(
        x, game, [&](const xscreen::Image& s) { return Changed(s, before, 0.25, 0.04, 0.75, 0.11) > 300; },
        quarntest::Patience(60));
  }

  void Click(const double at[2]) { x.Click(static_cast<int>(at[0] * kW), static_cast<int>(at[1] * kH)); }

  // Moves the pointer without a click (the option boxes open their arrows
  // while the pointer rests on them).
  void MoveTo(const double at[2]) {
    if (Display* d = XOpenDisplay(x.Name().c_str())) {
      XTestFakeMotionEvent(d, 0, static_cast<int>(at[0] * kW), static_cast<int>(at[1] * kH), CurrentTime);
      XFlush(d);
      XCloseDisplay(d);
    }
  }

  // Waits until the rectangle around the point changed from what it showed
  // before; the screen then, or one of width 0.
  xscreen::Image WaitForChangeAround(const xscreen::Image& before, const double at[2], double half = 0.03,
                                     int pixels = 20) {
    return gamewindow::WaitForScreen(
        x, game,
        [&](const xscreen::Image& s) {
          return Changed(s, before, at[0] - half, at[1] - half, at[0] + half, at[1] + half) > pixels;
        },
        quarntest::Patience(60));
  }

  // Rests the pointer on a button until it shows its hover picture (the
  // button takes the mouse), then clicks it; false when it never did.
  bool ClickWhenHovered(const double at[2]) {
    xscreen::Image idle = x.Capture();
    MoveTo(at);
    if (WaitForChangeAround(idle, at, 0.03).width == 0) return false;
    Click(at);
    return true;
  }

  xscreen::Server x;
  gameprocess::Game game;
};

TEST(SkirmishWindow, TheChosenEquipmentIsCarriedIntoTheMatchAndLeavingReturnsToTheMenus) {
  Skirmish s;
  ASSERT_TRUE(s.StartToMainMenu()) << s.game.Log();
  ASSERT_GT(s.ClickToNextScreen(kMultiPlay).width, 0) << s.game.Log();
  xscreen::Image create = s.ClickToNextScreen(kSkirmish);
  ASSERT_GT(create.width, 0) << s.game.Log();

  // A one-minute deathmatch: the time limit's down button steps 10 to 1.
  for (int i = 0; i < 9; ++i) {
    xscreen::Image before = s.x.Capture();
    s.Click(kTimeDown);
    // One digit for another: some pixels of the number change.
    xscreen::Image after = s.WaitForChangeAround(before, kTimeLimitEdit, 0.02, 0);
    if (after.width == 0) gamewindow::Save(s.x.Capture(), "skirmish_failed.png");
    ASSERT_GT(after.width, 0) << "time limit step " << i;
  }
  gamewindow::Save(s.x.Capture(), "skirmish_create.png");

  xscreen::Image room = s.ClickToNextScreen(kCreate);
  ASSERT_GT(room.width, 0) << s.game.Log();

  // A computer player in the second place.
  s.Click(kSecondSlot);
  ASSERT_TRUE(s.game.WaitForFile("log.txt", "COM1", quarntest::Patience(60))) << s.game.Log();

  // The first record on the left, the second on the right: resting on a box
  // opens its arrows, an arrow takes the choice.
  for (auto [box, arrow] : {std::pair{kOptionBox1, kLeftArrow1}, std::pair{kOptionBox2, kRightArrow2}}) {
    xscreen::Image idle = s.x.Capture();
    s.MoveTo(box);
    ASSERT_GT(s.WaitForChangeAround(idle, arrow, 0.015).width, 0) << "no arrows on the option box\n" << s.game.Log();
    xscreen::Image open = s.x.Capture();
    s.Click(arrow);
    ASSERT_GT(s.WaitForChangeAround(open, box, 0.04).width, 0) << "the box did not take the choice\n" << s.game.Log();
  }
  gamewindow::Save(s.x.Capture(), "skirmish_room.png");

  // START: the match loads with the player's robot carrying both.
  s.Click(kStart);
  ASSERT_TRUE(s.game.WaitForLog("Add Left Weapon : TIME BOMB", quarntest::Patience(120))) << s.game.Log();
  ASSERT_TRUE(s.game.WaitForLog("Add Right Weapon : BARRICADE", quarntest::Patience(60))) << s.game.Log();
  ASSERT_TRUE(s.game.WaitForLog("finish loading", quarntest::Patience(60))) << s.game.Log();
  EXPECT_EQ(s.game.Log().find("no special equipment"), std::string::npos) << "an item was refused\n" << s.game.Log();
  // The mode's table opens over the arena when the match starts.
  xscreen::Image match = gamewindow::WaitForScreen(s.x, s.game, ScoreTableShown, quarntest::Patience(120));
  ASSERT_GT(match.width, 0) << "no score table\n" << s.game.Log();
  gamewindow::Save(match, "skirmish_match.png");

  // The player, prompted, presses Space: the server spawns the robot and the
  // table gives way to the arena. The key counts once the respawn delay is
  // over and only as a new press, so it is pressed again until the table
  // goes; held and released long enough for a slow frame to see each.
  auto inArena = [](const xscreen::Image& p) { return !ScoreTableShown(p); };
  xscreen::Image arena;
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(60));
  do {
    s.x.KeyDown(XK_space, true);
    arena = gamewindow::WaitForScreen(s.x, s.game, inArena, quarntest::Patience(3));
    s.x.KeyDown(XK_space, false);
    if (arena.width == 0) arena = gamewindow::WaitForScreen(s.x, s.game, inArena, quarntest::Patience(2));
  } while (arena.width == 0 && s.game.Running() && std::chrono::steady_clock::now() < end);
  ASSERT_GT(arena.width, 0) << "not spawned\n" << s.game.Log();
  xscreen::Image hud = gamewindow::WaitForScreen(s.x, s.game, HudShown, quarntest::Patience(60));
  if (hud.width == 0) gamewindow::Save(s.x.Capture(), "skirmish_failed.png");
  ASSERT_GT(hud.width, 0) << "no HUD, so no robot of its own\n" << s.game.Log();

  // Q uses the left item, the TIME BOMB: while the key is held its icon
  // fills with the fuse, and on release the bomb drops and the charges text
  // counts one down. Pressed again while the pole is not yet ready.
  xscreen::Image armed = gamewindow::WaitForScreen(
      s.x, s.game, [](const xscreen::Image& p) { return LeftTextPixels(p) > 20; }, quarntest::Patience(30));
  ASSERT_GT(armed.width, 0) << "no charges text for the left item\n" << s.game.Log();
  xscreen::Image used;
  end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(30));
  do {
    armed = s.x.Capture();
    s.x.KeyDown(XK_q, true);
    gamewindow::WaitForScreen(
        s.x, s.game,
        [&](const xscreen::Image& p) {
          return Changed(p, armed, kLeftOptionIcon[0], kLeftOptionIcon[1], kLeftOptionIcon[2], kLeftOptionIcon[3]) >
                 10;
        },
        quarntest::Patience(3));
    s.x.KeyDown(XK_q, false);
    used = gamewindow::WaitForScreen(
        s.x, s.game,
        [&](const xscreen::Image& p) { return LeftTextPixels(p) > 20 && LeftTextChanged(p, armed) > 10; },
        quarntest::Patience(3));
  } while (used.width == 0 && s.game.Running() && std::chrono::steady_clock::now() < end);
  if (used.width == 0) gamewindow::Save(s.x.Capture(), "skirmish_failed.png");
  ASSERT_GT(used.width, 0) << "the left item's charges did not change\n" << s.game.Log();
  gamewindow::Save(used, "skirmish_match_equipment.png");

  // The one-minute limit ends the match: the game-over table.
  xscreen::Image over = gamewindow::WaitForScreen(s.x, s.game, GameOverShown, quarntest::Patience(150));
  if (over.width == 0) gamewindow::Save(s.x.Capture(), "skirmish_failed.png");
  ASSERT_GT(over.width, 0) << "no game-over table\n" << s.game.Log();
  gamewindow::Save(over, "skirmish_game_over.png");

  // Escape, LEAVE GAME, YES: the game ends and the menus come back.
  s.x.KeyDown(XK_Escape, true);
  xscreen::Image pause = gamewindow::WaitForScreen(s.x, s.game, PauseMenuShown, quarntest::Patience(60));
  s.x.KeyDown(XK_Escape, false);
  if (pause.width == 0) gamewindow::Save(s.x.Capture(), "skirmish_failed.png");
  ASSERT_GT(pause.width, 0) << "no game menu\n" << s.game.Log();
  xscreen::Image before = s.x.Capture();
  ASSERT_TRUE(s.ClickWhenHovered(kLeaveGame)) << "LEAVE GAME takes no mouse\n" << s.game.Log();
  ASSERT_GT(gamewindow::WaitForScreen(
                s.x, s.game,
                [&](const xscreen::Image& p) {
                  // The game menu gives way to the question in the middle.
                  return !PauseMenuShown(p) && Changed(p, before, 0.25, 0.40, 0.75, 0.46) > 300;
                },
                quarntest::Patience(60))
                .width,
            0)
      << "no question\n" << s.game.Log();
  ASSERT_TRUE(s.ClickWhenHovered(kLeaveYes)) << "YES takes no mouse\n" << s.game.Log();
  xscreen::Image menus = gamewindow::WaitForScreen(
      s.x, s.game, [](const xscreen::Image& p) { return gamewindow::MainMenuShown(p, RECT{0, 0, kW, kH}); },
      quarntest::Patience(60));
  if (menus.width == 0) gamewindow::Save(s.x.Capture(), "skirmish_failed.png");
  ASSERT_GT(menus.width, 0) << "not back in the menus\n" << s.game.Log();
  gamewindow::Save(menus, "skirmish_back.png");
  EXPECT_TRUE(s.game.Running()) << s.game.Terminal();
}

}  // namespace
