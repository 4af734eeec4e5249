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
// A second match shows the opening score table as a new player meets it:
// the chat line Enter opens is seen over it, the own spawn closes it, and
// Tab shows it while held. Screenshots of each step.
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
#include "tests/game/shell/matchwindow.h"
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

using gamewindow::ChangedIn;
using gamewindow::GameOverShown;
using gamewindow::HudShown;
using gamewindow::ScoreTableShown;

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
// The prompt's light amber letters (255, 230, 167, dimmed by the table's
// shade) in the strip below the score table.
int PromptPixels(const xscreen::Image& s) {
  int n = 0;
  for (int y = static_cast<int>(0.855 * kH); y < static_cast<int>(0.950 * kH); ++y)
    for (int x = static_cast<int>(0.15 * kW); x < static_cast<int>(0.85 * kW); ++x) {
      std::uint32_t c = s.At(x, y);
      int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      n += r > 70 && g * 100 >= r * 80 && b * 100 >= r * 50 && b * 100 <= r * 80;
    }
  return n;
}
// The pilot name the creation needs, and the process log.
constexpr char kSettings[] = "[QUARNNET]\r\nqn_prev_login_id=PILOT\r\n[NETWORK]\r\nnet_make_logfile=1\r\n";

class Skirmish {
 public:
  Skirmish() : x(kW, kH), game("skirmish") {}

  bool StartToMainMenu() {
    EXPECT_TRUE(x.Ok()) << "Xvfb did not start";
    return gamewindow::StartToMainMenu(x, game, kSettings).width > 0;
  }

  xscreen::Image ClickToNextScreen(const double at[2]) { return gamewindow::ClickToNextScreen(x, game, at[0], at[1]); }

  void Click(const double at[2]) { gamewindow::ClickAt(x, at[0], at[1]); }

  // Moves the pointer without a click (the option boxes open their arrows
  // while the pointer rests on them).
  void MoveTo(const double at[2]) { gamewindow::MoveTo(x, at[0], at[1]); }

  // Waits until the rectangle around the point changed from what it showed
  // before; the screen then, or one of width 0.
  xscreen::Image WaitForChangeAround(const xscreen::Image& before, const double at[2], double half = 0.03,
                                     int pixels = 20) {
    return gamewindow::WaitForScreen(
        x, game,
        [&](const xscreen::Image& s) {
          return ChangedIn(s, before, at[0] - half, at[1] - half, at[0] + half, at[1] + half) > pixels;
        },
        quarntest::Patience(60));
  }

  // MAIN MENU -> MULTI PLAY -> SKIRMISH: the CREATE GAME screen.
  bool OpenCreateGame() {
    if (!StartToMainMenu()) return false;
    EXPECT_GT(ClickToNextScreen(kMultiPlay).width, 0) << game.Log();
    xscreen::Image create = ClickToNextScreen(kSkirmish);
    EXPECT_GT(create.width, 0) << game.Log();
    return create.width > 0;
  }

  // CREATE: the game room, where a computer player takes the second place
  // and is held ready by the server.
  bool CreateRoomWithComputerPlayer() {
    xscreen::Image room = ClickToNextScreen(kCreate);
    EXPECT_GT(room.width, 0) << game.Log();
    if (room.width == 0) return false;
    // The room holds the player in its first row, marked ready. (A message
    // box, as when the game's port is taken, dims the title as well.)
    room = gamewindow::WaitForScreen(
        x, game, [](const xscreen::Image& i) { return gamewindow::RoomReadyMarkLit(i, 1); }, quarntest::Patience(60));
    if (room.width == 0) gamewindow::Save(x.Capture(), "skirmish_failed.png");
    EXPECT_GT(room.width, 0) << "no game room with the player in it\n" << game.Log();
    if (room.width == 0) return false;
    // A computer player in the second place.
    Click(kSecondSlot);
    EXPECT_TRUE(game.WaitForFile("log.txt", "COM1", quarntest::Patience(60))) << game.Log();
    // START refuses until the server holds the computer player ready.
    xscreen::Image ready = gamewindow::WaitForScreen(
        x, game, [](const xscreen::Image& i) { return gamewindow::RoomReadyMarkLit(i, 2); }, quarntest::Patience(60));
    EXPECT_GT(ready.width, 0) << "the computer player is not ready\n" << game.Log();
    return ready.width > 0;
  }

  xscreen::Server x;
  gameprocess::Game game;
};

TEST(SkirmishWindow, TheChosenEquipmentIsCarriedIntoTheMatchAndLeavingReturnsToTheMenus) {
  Skirmish s;
  ASSERT_TRUE(s.OpenCreateGame());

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

  ASSERT_TRUE(s.CreateRoomWithComputerPlayer());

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

  // The prompt to spawn shows below the table (the table covers the middle
  // of the screen and dims the rest).
  xscreen::Image prompted = gamewindow::WaitForScreen(
      s.x, s.game, [](const xscreen::Image& p) { return PromptPixels(p) > 40; }, quarntest::Patience(60));
  if (prompted.width == 0) gamewindow::Save(s.x.Capture(), "skirmish_failed.png");
  ASSERT_GT(prompted.width, 0) << "no prompt to spawn below the score table\n" << s.game.Log();
  gamewindow::Save(prompted, "skirmish_prompt.png");

  // The player, prompted, presses Space: the server spawns the robot and the
  // table gives way to the arena.
  xscreen::Image arena = gamewindow::PressSpaceUntilInArena(s.x, s.game);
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
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(30));
  do {
    armed = s.x.Capture();
    s.x.KeyDown(XK_q, true);
    gamewindow::WaitForScreen(
        s.x, s.game,
        [&](const xscreen::Image& p) {
          return ChangedIn(p, armed, kLeftOptionIcon[0], kLeftOptionIcon[1], kLeftOptionIcon[2], kLeftOptionIcon[3]) >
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
  gamewindow::SLeftMatch left = gamewindow::LeaveMatchToMainMenu(s.x, s.game);
  if (left.menu.width == 0) gamewindow::Save(s.x.Capture(), "skirmish_failed.png");
  ASSERT_GT(left.pause.width, 0) << "no game menu\n" << s.game.Log();
  ASSERT_GT(left.question.width, 0) << "no question\n" << s.game.Log();
  ASSERT_GT(left.menu.width, 0) << "not back in the menus\n" << s.game.Log();
  gamewindow::Save(left.menu, "skirmish_back.png");
  EXPECT_TRUE(s.game.Running()) << s.game.Terminal();
}

}  // namespace

namespace {

// Near-white letters in the chat input's strip, right of "SAY :", where
// the score table's panel lies.
int ChatLetters(const xscreen::Image& s) {
  int n = 0;
  for (int y = static_cast<int>(0.700 * kH); y < static_cast<int>(0.760 * kH); ++y)
    for (int x = static_cast<int>(0.10 * kW); x < static_cast<int>(0.62 * kW); ++x) {
      std::uint32_t c = s.At(x, y);
      n += (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200;
    }
  return n;
}

// The score table and the arena, as a new player meets them: the match
// opens on the table; Enter, the first key such a player tries, opens the
// chat line, which is seen over the table with what is typed into it, and
// Enter again sends it; then Space brings the robot in and the player's own
// spawn closes the table (the HUD comes). While playing, the score key (Tab)
// shows the table in place of the HUD for as long as it is held.
TEST(SkirmishWindow, TheOwnSpawnClosesTheScoreTableAndTabShowsItWhileHeld) {
  Skirmish s;
  ASSERT_TRUE(s.OpenCreateGame());
  ASSERT_TRUE(s.CreateRoomWithComputerPlayer());
  s.Click(kStart);
  xscreen::Image match = gamewindow::WaitForScreen(s.x, s.game, ScoreTableShown, quarntest::Patience(180));
  ASSERT_GT(match.width, 0) << "no score table\n" << s.game.Log();

  // Once the game takes keys there (its prompt shows), Enter opens the
  // chat line: its mark "SAY :" left of the table.
  xscreen::Image prompted = gamewindow::WaitForScreen(
      s.x, s.game, [](const xscreen::Image& p) { return PromptPixels(p) > 40; }, quarntest::Patience(60));
  ASSERT_GT(prompted.width, 0) << "no prompt to spawn\n" << s.game.Log();
  const int before = ChatLetters(prompted);
  auto chatMark = [](const xscreen::Image& i) { return gamewindow::CountIn(i, 0.015, 0.705, 0.075, 0.75, gamewindow::IsAmber) > 15; };
  // A tap: Enter toggles the chat line, so no key repeat may reach it.
  s.x.KeyDown(XK_Return, true);
  s.x.KeyDown(XK_Return, false);
  xscreen::Image open = gamewindow::WaitForScreen(s.x, s.game, chatMark, quarntest::Patience(30));
  if (open.width == 0) gamewindow::Save(s.x.Capture(), "skirmish_failed.png");
  ASSERT_GT(open.width, 0) << "Enter opened no chat line\n" << s.game.Log();
  gamewindow::Type(s.x, "hello");
  xscreen::Image typing = gamewindow::WaitForScreen(
      s.x, s.game, [&](const xscreen::Image& i) { return ScoreTableShown(i) && ChatLetters(i) > before + 20; },
      quarntest::Patience(30));
  if (typing.width == 0) gamewindow::Save(s.x.Capture(), "skirmish_failed.png");
  ASSERT_GT(typing.width, 0) << "the chat line is not seen over the score table\n" << s.game.Log();
  gamewindow::Save(typing, "skirmish_chat_over_table.png");
  // Enter again sends the line and closes the chat: its mark goes.
  s.x.KeyDown(XK_Return, true);
  s.x.KeyDown(XK_Return, false);
  xscreen::Image closed = gamewindow::WaitForScreen(
      s.x, s.game, [&](const xscreen::Image& i) { return !chatMark(i) && ChatLetters(i) <= before + 5; },
      quarntest::Patience(30));
  ASSERT_GT(closed.width, 0) << "the chat line stayed open";

  xscreen::Image arena = gamewindow::PressSpaceUntilInArena(s.x, s.game);
  ASSERT_GT(arena.width, 0) << "the table stayed up\n" << s.game.Log();
  xscreen::Image hud = gamewindow::WaitForScreen(s.x, s.game, HudShown, quarntest::Patience(60));
  if (hud.width == 0) gamewindow::Save(s.x.Capture(), "skirmish_failed.png");
  ASSERT_GT(hud.width, 0) << "no HUD after the spawn\n" << s.game.Log();
  gamewindow::Save(hud, "skirmish_spawned.png");

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    s.x.KeyDown(XK_Tab, true);
    xscreen::Image held = gamewindow::WaitForScreen(
        s.x, s.game, [](const xscreen::Image& i) { return ScoreTableShown(i) && !HudShown(i); },
        quarntest::Patience(30));
    if (held.width == 0) gamewindow::Save(s.x.Capture(), "skirmish_failed.png");
    s.x.KeyDown(XK_Tab, false);
    ASSERT_GT(held.width, 0) << "Tab held: no score table in place of the HUD\n" << s.game.Log();
    if (round == 0) gamewindow::Save(held, "skirmish_tab_held.png");
    xscreen::Image released = gamewindow::WaitForScreen(
        s.x, s.game, [](const xscreen::Image& i) { return !ScoreTableShown(i) && HudShown(i); },
        quarntest::Patience(30));
    if (released.width == 0) gamewindow::Save(s.x.Capture(), "skirmish_failed.png");
    ASSERT_GT(released.width, 0) << "Tab released: the table stayed\n" << s.game.Log();
    if (round == 0) gamewindow::Save(released, "skirmish_tab_released.png");
  }
  EXPECT_TRUE(s.game.Running()) << s.game.Terminal();
}

}  // namespace
