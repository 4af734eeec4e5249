// Two real game programs on two machines of one LAN (as in the LAN process
// test), with computer players: A hosts a death match and turns rows of
// its room into computer players, B joins. The host runs each computer
// player under its AI line. With B's player spawned (A's waits at the
// match's opening score table), B's script console's "chrlist" shows the
// computer players walk the arena, and B's log reports them destroying
// each other. With a frag limit of 1, A's player waiting at the opening
// table and B's put where the computer players reach it, the match ends
// at the first kill (or at its three minutes): both programs log the end message ("Game Over") and
// show the game-over table with the winner over it, both report the same
// kills, and both tables rank the same players with the same frags.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/game/shell/consolesession.h"
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/net/game/lan/lanmatch.h"
#include "tests/net/game/lan/lanplayer.h"
#include "tests/net/game/lan/netns.h"
#include "tests/patience.h"

namespace {

using namespace lantest;

// Waits until `text` is in the program's log.
bool WaitForLogLine(CPlayer& p, const std::string& text, double seconds) {
  return p.game.WaitForLog(text, quarntest::Patience(seconds));
}

// Pixels of the bright text of the game-over table's rank, name and frag
// columns (rows 1-5) that show on one picture and not on the other.
int TableTextDiffers(const xscreen::Image& a, const xscreen::Image& b) {
  int n = 0;
  for (int y = static_cast<int>(0.255 * kH); y < static_cast<int>(0.555 * kH); ++y)
    for (int x = static_cast<int>(0.225 * kW); x < static_cast<int>(0.670 * kW); ++x) {
      auto bright = [&](const xscreen::Image& s) {
        std::uint32_t c = s.At(x, y);
        return (c >> 16 & 0xFF) > 170 && (c >> 8 & 0xFF) > 170;
      };
      n += bright(a) != bright(b);
    }
  return n;
}
// Pixels of bright text in the rectangle (fractions).
int BrightText(const xscreen::Image& s, double x0, double y0, double x1, double y1) {
  int n = 0;
  for (int y = static_cast<int>(y0 * kH); y < static_cast<int>(y1 * kH); ++y)
    for (int x = static_cast<int>(x0 * kW); x < static_cast<int>(x1 * kW); ++x) {
      std::uint32_t c = s.At(x, y);
      n += (c >> 16 & 0xFF) > 170 && (c >> 8 & 0xFF) > 140;
    }
  return n;
}

TEST(LanAIMatch, TheHostsComputerPlayersWalkAndFightAsTheJoinedProgramSeesThem) {
  CNamespacePair net;
  if (!net.Problem().empty()) GTEST_SKIP() << "two LAN machines cannot be made here: " << net.Problem();
  CPlayer a("lan_walk_host", "HOSTA", true), b("lan_walk_guest", "GUEST", true);
  // No frag limit (10 down to 0) and a two-minute time limit: the match
  // lasts its two minutes. The joined player is put on open floor below
  // (further down), where the computer players reach it.
  HostJoinAndStart(net, a, b, "lan_walk", 3, [&] {
    std::vector<std::pair<const double*, const double*>> steps(1, {kFragDown, kFragEdit});
    steps.insert(steps.end(), 8, {kTimeDown, kTimeEdit});
    for (const auto& step : steps) {
      const double* arrow = step.first;
      const double* edit = step.second;
      xscreen::Image before = a.x.Capture();
      ASSERT_GT(a.ClickUntil(arrow[0], arrow[1],
                             [&](const xscreen::Image& s) { return Changed(s, before, edit[0], edit[1], edit[2], edit[3]) > 5; })
                    .width,
                0)
          << "a limit did not step down";
    }
  });
  if (HasFatalFailure()) return;
  // B's player spawns: its program then places the other robots where the
  // host's records put them.
  ASSERT_TRUE(b.Spawn("lan_walk_guest")) << b.Story();

  // B opens its console.
  bool console = OpenConsole(b);
  if (!console) gamewindow::Save(b.x.Capture(), "lan_walk_guest_no_console.png");
  ASSERT_TRUE(console) << b.Story();
  // It lists the five robots as it knows them; a robot it has not heard of
  // yet leaves the list short, and the list is asked for again.
  std::map<int, SPlace> last;
  for (int ask = 0; ask < 3 && last.empty() && b.game.Running(); ++ask) last = Where(b, 5);
  if (last.size() != 5u) gamewindow::Save(b.x.Capture(), "lan_walk_guest_no_list.png");
  ASSERT_EQ(last.size(), 5u) << b.Story();
  // The computer players walk: on B, a robot's path (the players stand
  // still) grows longer than ten units. A robot not yet placed is listed at
  // the origin, and a respawn moves it at once: neither counts as walking.
  std::map<int, float> path;
  auto walked = [&] {
    for (auto& [i, length] : path)
      if (length > 10.0f) return true;
    return false;
  };
  const auto walking = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(40));
  while (!walked() && std::chrono::steady_clock::now() < walking && b.game.Running()) {
    std::map<int, SPlace> now = Where(b, 5);
    auto placed = [](const SPlace& p) { return p.x != 0.0f || p.y != 0.0f || p.z != 0.0f; };
    for (auto& [i, p] : now) {
      if (!last.count(i) || !placed(p) || !placed(last[i])) continue;
      float step = std::hypot(p.x - last[i].x, p.z - last[i].z);
      if (step < 8.0f) path[i] += step;
    }
    if (!now.empty()) last = now;
  }
  gamewindow::Save(b.x.Capture(), "lan_walk_guest_console.png");
  EXPECT_TRUE(walked()) << b.NetLog();
  // The floor only hastens the fight: once B's robot stands where the
  // computer players reach it, their fire can knock it away again before
  // the list shows it there (three puts in a row, each flung ten units off
  // and up by explosions, on two loaded cores), and the kills below are
  // the check.
  if (PutOnTheFloor(b, 5).empty()) std::printf("B's player is not on the floor:\n%s\n", b.NetLog().c_str());
  b.x.Key(XK_Escape);  // closes the console

  // They fight: a robot destroyed by a computer player. Each program
  // reports every kill but its own player's, and B's player, standing
  // still, is the nearest enemy of many a computer player: its deaths
  // are in A's log only, so the kills are looked for in both logs.
  auto kills = [&] {
    auto both = Kills(b.game.Log());
    for (auto& kill : Kills(a.game.Log()))
      if (kill.first == "GUEST") both.push_back(kill);
    return both;
  };
  const auto onFloorAt = std::chrono::steady_clock::now();
  const auto fighting = onFloorAt + std::chrono::duration<double>(quarntest::Patience(180));
  // (A match that ended without one has nothing more to show.)
  auto over = [&] { return b.game.Log().find("chat : Game Over") != std::string::npos; };
  while (std::chrono::steady_clock::now() < fighting && b.game.Running() && kills().empty() && !over())
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto seen = kills();
  ASSERT_FALSE(seen.empty()) << "A:\n" << a.game.Log() << "\nB:\n" << b.game.Log();
  // How long the fight took to its first kill, for the log: the time
  // limit must leave room for it on a loaded machine.
  std::printf("first kill %.1f s after the joined player stood on the floor\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - onFloorAt).count());
  EXPECT_EQ(seen[0].second.rfind("COM", 0), 0u) << seen[0].first << " by " << seen[0].second;
  // The two minutes end the match on both.
  EXPECT_TRUE(WaitForLogLine(a, "chat : Game Over", 240)) << a.game.Log();
  EXPECT_TRUE(WaitForLogLine(b, "chat : Game Over", 60)) << b.game.Log();
}

TEST(LanAIMatch, ThreeComputerPlayersPlayToTheFragLimitAndBothSidesShowOneRanking) {
  CNamespacePair net;
  if (!net.Problem().empty()) GTEST_SKIP() << "two LAN machines cannot be made here: " << net.Problem();
  CPlayer a("lan_ai_host", "HOSTA"), b("lan_ai_guest", "GUEST", true);
  // The frag limit typed into its edit: 10 becomes 1; the time limit steps
  // down from ten minutes to three. Left to themselves the computer players
  // took from under a minute to over seven to destroy each other twice
  // (their luck and the terraces of the arena), and on two loaded cores
  // under the sanitizers none was destroyed in ten minutes: B's player, put
  // on open floor where they reach it, is the match's likely first kill,
  // and the time limit ends a match that has none.
  HostJoinAndStart(net, a, b, "lan_ai", 3, [&] {
    xscreen::Image before = a.x.Capture();
    a.x.Click(static_cast<int>((kFragEdit[0] + kFragEdit[2]) * 0.5 * kW),
              static_cast<int>((kFragEdit[1] + kFragEdit[3]) * 0.5 * kH));
    a.x.Key(XK_End);
    for (int i = 0; i < 4; ++i) a.x.Key(XK_BackSpace);
    a.x.Key(XK_1);
    ASSERT_GT(gamewindow::WaitForScreen(
                  a.x, a.game,
                  [&](const xscreen::Image& s) {
                    return Changed(s, before, kFragEdit[0], kFragEdit[1], kFragEdit[2], kFragEdit[3]) > 5;
                  },
                  quarntest::Patience(30))
                  .width,
              0)
        << "the frag limit's edit did not change";
    for (int step = 0; step < 7; ++step) {
      xscreen::Image shown = a.x.Capture();
      ASSERT_GT(a.ClickUntil(kTimeDown[0], kTimeDown[1],
                             [&](const xscreen::Image& s) {
                               return Changed(s, shown, kTimeEdit[0], kTimeEdit[1], kTimeEdit[2], kTimeEdit[3]) > 5;
                             })
                    .width,
                0)
          << "the time limit did not step down";
    }
  });
  if (HasFatalFailure()) return;
  // With a frag limit of 1 the computer players can end the match before
  // B's player is in the arena (a slow start under the sanitizers): the
  // spawn and the floor only hasten the end, so they may be missed then.
  auto over = [&] { return a.game.Log().find("chat : Game Over") != std::string::npos; };
  if (!b.Spawn("lan_ai_guest")) {
    ASSERT_TRUE(over()) << "B's player did not come into the arena\n" << b.Story();
    std::printf("the match ended before B's player came into the arena\n");
  } else if (!OpenConsole(b)) {
    gamewindow::Save(b.x.Capture(), "lan_ai_guest_no_console.png");
    ASSERT_TRUE(over()) << "B's console did not open\n" << b.Story();
    std::printf("the match ended before B's console opened\n");
  } else {
    // The floor only hastens the end: a knock-back has been seen to fling
    // B's robot out over the arena's edge before the list showed it there,
    // and the computer players then end the match among themselves.
    if (PutOnTheFloor(b, 5).empty()) std::printf("B's player is not on the floor:\n%s\n", b.NetLog().c_str());
    b.x.Key(XK_Escape);  // closes the console
  }

  // The game-over table on both. The match takes minutes: its end is
  // waited for in A's log, which costs the machine far less than looking at
  // the screen all that time.
  ASSERT_TRUE(WaitForLogLine(a, "chat : Game Over", 420)) << a.game.Log();
  xscreen::Image overA = gamewindow::WaitForScreen(a.x, a.game, GameOverShown, quarntest::Patience(60));
  if (overA.width == 0) a.Failed("lan_ai_host_game_over_missing.png");
  ASSERT_GT(overA.width, 0) << "no game-over table on A\n" << a.Story();
  xscreen::Image overB = gamewindow::WaitForScreen(b.x, b.game, GameOverShown, quarntest::Patience(60));
  if (overB.width == 0) b.Failed("lan_ai_guest_game_over_missing.png");
  ASSERT_GT(overB.width, 0) << "no game-over table on B\n" << b.Story();
  ASSERT_TRUE(WaitForLogLine(b, "chat : Game Over", 60)) << b.game.Log();

  // Every kill, as both logs report it: each program reports every kill
  // but its own player's, so the two lists agree once both players' deaths
  // are left out; with them, one computer player has the frag of the limit.
  auto others = [](std::vector<std::pair<std::string, std::string>> kills) {
    std::erase_if(kills, [](const auto& k) { return k.first == "HOSTA" || k.first == "GUEST"; });
    return kills;
  };
  const auto kills = Kills(a.game.Log());
  EXPECT_EQ(others(kills), others(Kills(b.game.Log())));
  std::map<std::string, int> frags;
  for (auto& [victim, killer] : kills) frags[killer] += victim == killer ? -1 : 1;
  for (auto& [victim, killer] : Kills(b.game.Log()))
    if (victim == "HOSTA") frags[killer] += 1;
  std::string winner;
  for (auto& [name, n] : frags)
    if (n >= 1) winner = name;
  if (winner.empty())
    std::printf("the time limit ended the match: no robot had a frag\n");
  else
    EXPECT_EQ(winner.rfind("COM", 0), 0u) << a.game.Log() << "\nB:\n" << b.game.Log();

  // The table and the winner's name over it fill in over some frames (a
  // loaded machine draws few): the pictures compared are taken once both
  // are there on each side. The winner is named over the table; the same
  // ranks, names and frags stand in the same rows on both sides (only each
  // side's own row is lit, by a frame the comparison leaves out).
  auto filled = [](const xscreen::Image& s) {
    return GameOverShown(s) && BrightText(s, 0.2, 0.08, 0.8, 0.14) > 50 &&
           BrightText(s, 0.225, 0.255, 0.670, 0.555) > 300;
  };
  overA = gamewindow::WaitForScreen(a.x, a.game, filled, quarntest::Patience(60));
  overB = gamewindow::WaitForScreen(b.x, b.game, filled, quarntest::Patience(60));
  if (overA.width == 0) a.Failed("lan_ai_host_game_over_unfilled.png");
  if (overB.width == 0) b.Failed("lan_ai_guest_game_over_unfilled.png");
  ASSERT_GT(overA.width, 0) << "the winner or the rows did not appear on A";
  ASSERT_GT(overB.width, 0) << "the winner or the rows did not appear on B";
  gamewindow::Save(overA, "lan_ai_host_game_over.png");
  gamewindow::Save(overB, "lan_ai_guest_game_over.png");
  EXPECT_LT(TableTextDiffers(overA, overB), 40);
}

}  // namespace
