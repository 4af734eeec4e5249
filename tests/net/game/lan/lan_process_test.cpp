// Two real game programs on two machines of one LAN (two network
// namespaces joined by a veth pair, each program on its own private X
// server and in its own copy of the game folder), played through from the
// menus: A goes MULTI PLAY -> LAN GAME -> CREATE, sets a time limit of one
// minute and hosts; B's server list shows A's game within the announcement
// period and B joins it from the list. B presses "O  K", A presses START,
// both pass the loading scene into the match and, at a key, are spawned in
// the arena; the time limit ends the match with the game-over table on both
// screens, and each leaves through the pause menu's LEAVE GAME back to the
// main menu. Every screen on the way is saved from both sides.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/net/game/lan/netns.h"
#include "tests/patience.h"

namespace {

constexpr int kW = 800, kH = 600;

// Centres of the buttons of the UI script.
constexpr double kMultiPlay[2] = {0.50, 0.525}, kLanGame[2] = {0.50, 0.425};
constexpr double kServerJoin[2] = {0.600, 0.895}, kServerCreate[2] = {0.805, 0.895};
constexpr double kCreateCreate[2] = {0.400, 0.895};
// The death-match limits overlay: the time limit's edit and its down arrow.
constexpr double kTimeEdit[4] = {0.830, 0.300, 0.880, 0.345}, kTimeDown[2] = {0.950, 0.317};
// The room: START / "O  K", the ready mark of the second row.
constexpr double kRoomStart[2] = {0.400, 0.895};
constexpr double kSecondRowReady[4] = {0.600, 0.210, 0.635, 0.250};
// The third row: its open/computer/closed button and its ready mark.
constexpr double kThirdRowButton[2] = {0.0575, 0.280};
constexpr double kThirdRowReady[4] = {0.600, 0.260, 0.635, 0.300};
// The pause menu's LEAVE GAME, and YES of its question.
constexpr double kLeaveGame[2] = {0.500, 0.495}, kLeaveYes[2] = {0.385, 0.545};
// The first row of the server list (name column).
constexpr double kFirstRow[4] = {0.116, 0.183, 0.390, 0.218};

// Pixels of the rectangle (fractions of the screen) that differ clearly.
int Changed(const xscreen::Image& a, const xscreen::Image& b, double x0, double y0, double x1, double y1) {
  int n = 0;
  for (int y = static_cast<int>(y0 * kH); y < static_cast<int>(y1 * kH); ++y)
    for (int x = static_cast<int>(x0 * kW); x < static_cast<int>(x1 * kW); ++x) {
      std::uint32_t p = a.At(x, y), q = b.At(x, y);
      int d = 0;
      for (int shift : {16, 8, 0}) d = std::max(d, std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(q >> shift & 0xFF)));
      n += d > 40;
    }
  return n;
}

// Pixels of the selected rows' amber text in the rectangle (fractions).
int AmberPixels(const xscreen::Image& s, const double r[4]) {
  int n = 0;
  for (int y = static_cast<int>(r[1] * kH); y < static_cast<int>(r[3] * kH); ++y)
    for (int x = static_cast<int>(r[0] * kW); x < static_cast<int>(r[2] * kW); ++x) {
      std::uint32_t c = s.At(x, y);
      int red = c >> 16 & 0xFF, green = c >> 8 & 0xFF, blue = c & 0xFF;
      n += red > 200 && green > 140 && green < 215 && blue < 90;
    }
  return n;
}

// Pixels of the rectangle in the amber of the game's titles and the HUD
// (strong red, middling green, little blue).
int Amber(const xscreen::Image& s, double x0, double y0, double x1, double y1) {
  int n = 0;
  for (int y = static_cast<int>(y0 * kH); y < static_cast<int>(y1 * kH); ++y)
    for (int x = static_cast<int>(x0 * kW); x < static_cast<int>(x1 * kW); ++x) {
      std::uint32_t c = s.At(x, y);
      int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      n += r > 120 && g > 50 && g < r && b < g / 2 + 20;
    }
  return n;
}

// The bright green of a lit ready mark in the rectangle.
int ReadyGreen(const xscreen::Image& s, const double r[4]) {
  int n = 0;
  for (int y = static_cast<int>(r[1] * kH); y < static_cast<int>(r[3] * kH); ++y)
    for (int x = static_cast<int>(r[0] * kW); x < static_cast<int>(r[2] * kW); ++x) {
      std::uint32_t c = s.At(x, y);
      int red = c >> 16 & 0xFF, green = c >> 8 & 0xFF, blue = c & 0xFF;
      n += green > 150 && green > red + 50 && green > blue + 50;
    }
  return n;
}

// The score table of a match: its amber title "SCORES".
bool ScoreTableShown(const xscreen::Image& s) { return Amber(s, 0.42, 0.12, 0.58, 0.165) > 100; }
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
// The pause menu: its amber title "GAME MENU" over the dimmed match.
bool PauseMenuShown(const xscreen::Image& s) { return Amber(s, 0.35, 0.21, 0.65, 0.25) > 200; }

// One program with its own X server.
struct SPlayer {
  SPlayer(const char* name, const char* pilot) : x(kW, kH), game(name) {
    std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n[QUARNNET]\r\nqn_prev_login_id=" << pilot
                                               << "\r\n[NETWORK]\r\nnet_make_logfile=1\r\n";
  }
  // Started inside the side's namespace, past the movies to the main menu.
  bool StartToMainMenu(const lantest::CNamespacePair& net, int side) {
    if (!x.Ok()) return false;
    bool started = false;
    net.RunInside(side, [&] { started = game.Start(gamewindow::XEnvironment(x)); });
    if (!started || !game.WaitForLog("Movie : movie\\wemba.mpg (")) return false;
    x.KeyDown(XK_Escape, true);
    bool skipped = game.WaitForLog("Movie : movie\\duvo.mpeg skipped");
    x.KeyDown(XK_Escape, false);
    if (!skipped) return false;
    return gamewindow::WaitForScreen(x, game, [](const xscreen::Image& s) {
             return gamewindow::MainMenuShown(s, RECT{0, 0, kW, kH});
           }).width > 0;
  }
  // Clicks at the point (fractions) and waits until the title bar shows
  // another screen; that screen, or one of width 0.
  xscreen::Image ClickToNextScreen(double fx, double fy) {
    xscreen::Image before = x.Capture();
    x.Click(static_cast<int>(fx * kW), static_cast<int>(fy * kH));
    return gamewindow::WaitForScreen(
        x, game, [&](const xscreen::Image& s) { return Changed(s, before, 0.25, 0.04, 0.75, 0.11) > 300; },
        quarntest::Patience(60));
  }

  // Clicks at the point and waits until `shown` holds; that screen, or one
  // of width 0.
  xscreen::Image ClickUntil(double fx, double fy, const std::function<bool(const xscreen::Image&)>& shown,
                            double seconds = 60) {
    x.Click(static_cast<int>(fx * kW), static_cast<int>(fy * kH));
    return gamewindow::WaitForScreen(x, game, shown, quarntest::Patience(seconds));
  }
  // Escape, then LEAVE GAME and YES: back to the main menu. Each step waits
  // for its screen; false (with a screenshot named after the side) when one
  // does not come.
  bool LeaveToMainMenu(const std::string& side) {
    x.KeyDown(XK_Escape, true);
    xscreen::Image pause = gamewindow::WaitForScreen(x, game, PauseMenuShown, quarntest::Patience(60));
    x.KeyDown(XK_Escape, false);
    if (pause.width == 0) return Failed(side + "_pause_missing.png");
    gamewindow::Save(pause, (side + "_pause.png").c_str());
    xscreen::Image ask = ClickUntil(kLeaveGame[0], kLeaveGame[1], [&](const xscreen::Image& s) {
      return !PauseMenuShown(s) && Changed(s, pause, 0.25, 0.35, 0.75, 0.63) > 2000;
    });
    if (ask.width == 0) return Failed(side + "_leave_question_missing.png");
    gamewindow::Save(ask, (side + "_leave_question.png").c_str());
    xscreen::Image menu = ClickUntil(kLeaveYes[0], kLeaveYes[1], [](const xscreen::Image& s) {
      return gamewindow::MainMenuShown(s, RECT{0, 0, kW, kH});
    });
    if (menu.width == 0) return Failed(side + "_main_menu_missing.png");
    gamewindow::Save(menu, (side + "_main_menu.png").c_str());
    return true;
  }
  bool Failed(const std::string& name) {
    gamewindow::Save(x.Capture(), name.c_str());
    return false;
  }
  // What the program wrote, for a failure message.
  std::string Story() const {
    return game.Log() + game.Terminal() + gameprocess::ReadText(game.folder / "net_log.txt");
  }

  xscreen::Server x;
  gameprocess::Game game;
};

TEST(LanProcesses, AGameIsHostedJoinedPlayedToItsEndAndLeftFromTheMenus) {
  lantest::CNamespacePair net;
  if (!net.Problem().empty()) GTEST_SKIP() << "two LAN machines cannot be made here: " << net.Problem();

  // One after the other, each straight from its main menu (an idle main
  // menu would go back to the intro movie).
  SPlayer a("lan_host", "HOSTA"), b("lan_guest", "GUEST");
  ASSERT_TRUE(a.StartToMainMenu(net, 0)) << a.game.Log();
  ASSERT_GT(a.ClickToNextScreen(kMultiPlay[0], kMultiPlay[1]).width, 0) << a.game.Log();
  xscreen::Image hostList = a.ClickToNextScreen(kLanGame[0], kLanGame[1]);
  ASSERT_GT(hostList.width, 0) << a.game.Log();
  gamewindow::Save(hostList, "lan_host_servermenu.png");
  xscreen::Image create = a.ClickToNextScreen(kServerCreate[0], kServerCreate[1]);
  ASSERT_GT(create.width, 0) << a.game.Log();
  gamewindow::Save(create, "lan_host_createmenu.png");
  // The time limit from 10 down to 1 minute, one click at a time: each
  // click is seen in the edit before the next.
  for (int step = 0; step < 9; ++step) {
    xscreen::Image before = a.x.Capture();
    xscreen::Image after = a.ClickUntil(kTimeDown[0], kTimeDown[1], [&](const xscreen::Image& s) {
      return Changed(s, before, kTimeEdit[0], kTimeEdit[1], kTimeEdit[2], kTimeEdit[3]) > 5;
    });
    ASSERT_GT(after.width, 0) << "the time limit did not step down at click " << step + 1;
  }
  gamewindow::Save(a.x.Capture(), "lan_host_createmenu_one_minute.png");
  xscreen::Image room = a.ClickToNextScreen(kCreateCreate[0], kCreateCreate[1]);
  ASSERT_GT(room.width, 0) << a.game.Log();
  gamewindow::Save(room, "lan_host_room.png");

  ASSERT_TRUE(b.StartToMainMenu(net, 1)) << b.game.Log();
  ASSERT_GT(b.ClickToNextScreen(kMultiPlay[0], kMultiPlay[1]).width, 0) << b.game.Log();
  ASSERT_GT(b.ClickToNextScreen(kLanGame[0], kLanGame[1]).width, 0) << b.game.Log();

  // Within the announcement period (4 s, with the machine's patience) A's
  // game is B's first row: its name lights the row.
  xscreen::Image found = gamewindow::WaitForScreen(
      b.x, b.game,
      [&](const xscreen::Image& s) {
        return s.Brightest(static_cast<int>(kFirstRow[0] * kW), static_cast<int>(kFirstRow[1] * kH),
                           static_cast<int>(kFirstRow[2] * kW), static_cast<int>(kFirstRow[3] * kH)) > 180;
      },
      quarntest::Patience(30));
  ASSERT_GT(found.width, 0) << "the hosted game was not listed\n"
                            << a.game.Log() << gameprocess::ReadText(a.game.folder / "net_log.txt");
  gamewindow::Save(found, "lan_guest_servermenu.png");

  // B chooses the row and joins: the server admits it and B's room opens
  // (the same screen as the host's, title and all).
  // The program samples the pointer once a frame: the row is chosen (its
  // text turns amber) before JOIN is clicked.
  b.x.Click(static_cast<int>((kFirstRow[0] + 0.05) * kW), static_cast<int>((kFirstRow[1] + kFirstRow[3]) * 0.5 * kH));
  xscreen::Image chosen = gamewindow::WaitForScreen(
      b.x, b.game, [](const xscreen::Image& s) { return AmberPixels(s, kFirstRow) > 20; }, quarntest::Patience(30));
  ASSERT_GT(chosen.width, 0) << "the row could not be chosen";
  gamewindow::Save(chosen, "lan_guest_servermenu_chosen.png");
  b.x.Click(static_cast<int>(kServerJoin[0] * kW), static_cast<int>(kServerJoin[1] * kH));
  xscreen::Image joined = gamewindow::WaitForScreen(
      b.x, b.game, [&](const xscreen::Image& s) { return Changed(s, room, 0.0, 0.0, 1.0, 0.12) < 50; },
      quarntest::Patience(60));
  if (joined.width == 0) gamewindow::Save(b.x.Capture(), "lan_guest_join_failed.png");
  ASSERT_GT(joined.width, 0) << "B did not reach the room\nB: " << b.game.Terminal()
                             << gameprocess::ReadText(b.game.folder / "net_log.txt") << "\nA: " << a.game.Terminal()
                             << gameprocess::ReadText(a.game.folder / "net_log.txt");
  gamewindow::Save(joined, "lan_guest_room.png");

  // B presses "O  K": its row's ready mark lights on A's screen too.
  xscreen::Image ready = b.ClickUntil(kRoomStart[0], kRoomStart[1],
                                      [](const xscreen::Image& s) { return ReadyGreen(s, kSecondRowReady) > 15; });
  ASSERT_GT(ready.width, 0) << "B's ready mark did not light\n" << b.Story();
  gamewindow::Save(ready, "lan_guest_room_ready.png");
  xscreen::Image hostSeesReady = gamewindow::WaitForScreen(
      a.x, a.game, [](const xscreen::Image& s) { return ReadyGreen(s, kSecondRowReady) > 15; },
      quarntest::Patience(60));
  ASSERT_GT(hostSeesReady.width, 0) << "A did not see B ready\n" << a.Story();
  gamewindow::Save(hostSeesReady, "lan_host_room_ready.png");

  // A turns the third row into a computer player, which is always ready:
  // its mark lights in both rooms.
  xscreen::Image withComputer = a.ClickUntil(kThirdRowButton[0], kThirdRowButton[1],
                                             [](const xscreen::Image& s) { return ReadyGreen(s, kThirdRowReady) > 15; });
  ASSERT_GT(withComputer.width, 0) << "no computer player in A's room\n" << a.Story();
  gamewindow::Save(withComputer, "lan_host_room_computer.png");
  xscreen::Image guestSeesComputer = gamewindow::WaitForScreen(
      b.x, b.game, [](const xscreen::Image& s) { return ReadyGreen(s, kThirdRowReady) > 15; },
      quarntest::Patience(60));
  ASSERT_GT(guestSeesComputer.width, 0) << "B did not see the computer player\n" << b.Story();
  gamewindow::Save(guestSeesComputer, "lan_guest_room_computer.png");

  // A presses START: both leave the room for the loading scene and then the
  // match, whose HUD both draw.
  xscreen::Image roomA = a.x.Capture(), roomB = b.x.Capture();
  a.x.Click(static_cast<int>(kRoomStart[0] * kW), static_cast<int>(kRoomStart[1] * kH));
  auto leftRoom = [](const xscreen::Image& room) {
    return [&room](const xscreen::Image& s) { return Changed(s, room, 0.0, 0.0, 1.0, 0.12) > 3000; };
  };
  xscreen::Image loadingA = gamewindow::WaitForScreen(a.x, a.game, leftRoom(roomA), quarntest::Patience(60));
  ASSERT_GT(loadingA.width, 0) << "A stayed in the room\n" << a.Story();
  gamewindow::Save(loadingA, "lan_host_loading.png");
  xscreen::Image loadingB = gamewindow::WaitForScreen(b.x, b.game, leftRoom(roomB), quarntest::Patience(60));
  ASSERT_GT(loadingB.width, 0) << "B stayed in the room\n" << b.Story();
  gamewindow::Save(loadingB, "lan_guest_loading.png");
  // Each match opens on the score table until the player, prompted, presses
  // a key: the server spawns the player and the table gives way to the
  // arena. The HUD comes with the player's own robot over the character
  // ports: its radar (an amber ring in the top right corner) shows it.
  for (SPlayer* p : {&a, &b}) {
    const std::string side = p == &a ? "lan_host" : "lan_guest";
    xscreen::Image table = gamewindow::WaitForScreen(p->x, p->game, ScoreTableShown, quarntest::Patience(120));
    if (table.width == 0) p->Failed(side + "_match_table_missing.png");
    ASSERT_GT(table.width, 0) << side << ": no match\n" << p->Story();
    gamewindow::Save(table, (side + "_match_start.png").c_str());
    // The key counts once the respawn delay is over and only as a new
    // press: it is pressed again until the table goes.
    auto inArena = [](const xscreen::Image& s) { return !ScoreTableShown(s); };
    xscreen::Image arena;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(60));
    // Held and released long enough for a slow frame to see each.
    do {
      p->x.KeyDown(XK_space, true);
      arena = gamewindow::WaitForScreen(p->x, p->game, inArena, quarntest::Patience(3));
      p->x.KeyDown(XK_space, false);
      if (arena.width == 0) arena = gamewindow::WaitForScreen(p->x, p->game, inArena, quarntest::Patience(2));
    } while (arena.width == 0 && p->game.Running() && std::chrono::steady_clock::now() < end);
    ASSERT_GT(arena.width, 0) << side << ": not spawned\n" << p->Story();
    xscreen::Image hud = gamewindow::WaitForScreen(
        p->x, p->game, [](const xscreen::Image& s) { return Amber(s, 0.82, 0.02, 0.98, 0.22) > 200; },
        quarntest::Patience(60));
    if (hud.width == 0) p->Failed(side + "_match_hud_missing.png");
    ASSERT_GT(hud.width, 0) << side << ": no HUD, so no robot of its own\n" << p->Story();
    gamewindow::Save(hud, (side + "_match.png").c_str());
  }

  // The one-minute limit ends the match: the game-over table on both.
  xscreen::Image overA = gamewindow::WaitForScreen(a.x, a.game, GameOverShown, quarntest::Patience(150));
  if (overA.width == 0) a.Failed("lan_host_game_over_missing.png");
  ASSERT_GT(overA.width, 0) << "no game-over table on A\n" << a.Story();
  gamewindow::Save(overA, "lan_host_game_over.png");
  xscreen::Image overB = gamewindow::WaitForScreen(b.x, b.game, GameOverShown, quarntest::Patience(60));
  if (overB.width == 0) b.Failed("lan_guest_game_over_missing.png");
  ASSERT_GT(overB.width, 0) << "no game-over table on B\n" << b.Story();
  gamewindow::Save(overB, "lan_guest_game_over.png");

  // Each leaves through the pause menu: B, then the host.
  ASSERT_TRUE(b.LeaveToMainMenu("lan_guest")) << b.Story();
  ASSERT_TRUE(a.LeaveToMainMenu("lan_host")) << a.Story();
  EXPECT_TRUE(a.game.Running()) << a.game.Terminal();
  EXPECT_TRUE(b.game.Running()) << b.game.Terminal();
}

}  // namespace
