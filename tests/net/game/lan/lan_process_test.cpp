// Two real game programs on two machines of one LAN (two network
// namespaces joined by a veth pair, each program on its own private X
// server and in its own copy of the game folder). A goes MULTI PLAY -> LAN
// GAME -> CREATE -> CREATE and hosts; B's server list shows A's game within
// the announcement period, and B joins it from the list. Every screen on
// the way is saved from both sides.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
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

  xscreen::Server x;
  gameprocess::Game game;
};

TEST(LanProcesses, AHostedGameIsFoundAndJoinedFromTheServerList) {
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
  EXPECT_TRUE(a.game.Running()) << a.game.Log() << a.game.Terminal();
  EXPECT_TRUE(b.game.Running()) << b.game.Log() << b.game.Terminal();
}

}  // namespace
