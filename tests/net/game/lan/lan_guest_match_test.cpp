// A last-man-standing match on two LAN machines as the joined player sees
// it. A hosts with two lives each, a three-minute time limit and robots of
// 100 armour (the most the create menu takes) and no shield, turns five
// rows of its room into computer players, B joins; A's player stays at
// the opening score table, B's player spawns and stands on open floor,
// where the host's computer players find it. On B's screen: B's armour
// number falls as the host's computer players hit it (the host alone deals
// damage and tells B's machine the gauges), looked for on every picture of
// B's lives until it is seen; after B's first death, with no key pressed,
// B is back in the arena once the dead delay has passed; after the second
// death B is out, and a key follows another player (the prompt turns to
// "Following ..."). When the match ends with B out (killed last, its
// respawn never asked for), A's key restarts it, and B is still in the
// match: it spawns again and plays; with B's camera let go from its robot
// ("setcontrol -1") and drawn back over the arena, the players' names
// float over their robots. (The computer players fight each other as well;
// when they all go out before B's second death, the match is restarted and
// B's two lives are played in the new one.)
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/net/game/lan/lanmatch.h"
#include "tests/net/game/lan/lanplayer.h"
#include "tests/net/game/lan/netns.h"
#include "tests/patience.h"

namespace {

using namespace lantest;
using Clock = std::chrono::steady_clock;

// The create menu's game type button, and the rectangle its name fills.
constexpr double kGameType[2] = {0.412, 0.3125};
constexpr double kGameTypeText[4] = {0.250, 0.290, 0.574, 0.335};
// The HUD's armour number (bottom left, under "ARMOR").
constexpr double kArmourNumber[4] = {0.070, 0.895, 0.150, 0.945};
// The chat overlay's prompt line under the score table.
constexpr double kPrompt[4] = {0.100, 0.850, 0.900, 0.950};

// The create menu's spawn armour and shield edits.
constexpr double kArmourEdit[4] = {0.830, 0.360, 0.880, 0.405};
constexpr double kShieldEdit[4] = {0.830, 0.420, 0.880, 0.465};

// The name labels' colour in a mode without team colours (255, 189, 30);
// the robots' orange is redder, the lasers' peach and the bricks bluer.
bool IsLabelAmber(std::uint32_t c) {
  int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return r > 200 && g * 100 > r * 62 && g * 100 < r * 85 && b < 70;
}
// The labels' pixels on a picture without the HUD (its amber numbers and
// radar), the console (its amber edge) or the score table (its titles).
int LabelPixels(const xscreen::Image& s) {
  if (gamewindow::HudShown(s) || gamewindow::ConsoleShown(s) || ScoreTableShown(s)) return 0;
  return gamewindow::CountIn(s, 0.0, 0.0, 1.0, 1.0, IsLabelAmber);
}

// B's armour number against its number at full armour, on every picture
// of B in the arena with its HUD: moved once a picture shows it changed.
// (A respawn brings it back to the same full number.)
struct SArmourWatch {
  xscreen::Image full;
  bool moved = false;
  void See(const xscreen::Image& s) {
    if (moved || s.width == 0 || !gamewindow::HudShown(s) || ScoreTableShown(s) || gamewindow::ConsoleShown(s)) return;
    if (Changed(s, full, kArmourNumber[0], kArmourNumber[1], kArmourNumber[2], kArmourNumber[3]) > 10) {
      moved = true;
      gamewindow::Save(s, "lan_lms_guest_armour_hit.png");
    }
  }
};

// The prompt's text: the score table darkens the arena behind it, and the
// prompt is drawn a little lighter, in strokes lighter than what lies two
// pixels above and below them or left and right of them.
int Light(const xscreen::Image& s, int x, int y) {
  std::uint32_t c = s.At(x, y);
  return static_cast<int>((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) / 3;
}
bool IsPromptStroke(const xscreen::Image& s, int x, int y) {
  int v = Light(s, x, y);
  return (v - Light(s, x, y - 2) > 12 && v - Light(s, x, y + 2) > 12) ||
         (v - Light(s, x - 2, y) > 12 && v - Light(s, x + 2, y) > 12);
}
// The prompt's stroke pixels, and how wide its text is (from its first to
// its last stroke column): another text, whatever its fading.
struct SPrompt {
  int pixels = 0, width = 0;
};
SPrompt Prompt(const xscreen::Image& s) {
  SPrompt p;
  int first = kW, last = -1;
  for (int y = static_cast<int>(kPrompt[1] * kH); y < static_cast<int>(kPrompt[3] * kH); ++y)
    for (int x = static_cast<int>(kPrompt[0] * kW); x < static_cast<int>(kPrompt[2] * kW); ++x)
      if (IsPromptStroke(s, x, y)) ++p.pixels, first = std::min(first, x), last = std::max(last, x);
  p.width = last < first ? 0 : last - first;
  return p;
}

// All robots of the match: A's, B's and five computer players; each
// player has two lives.
constexpr std::size_t kComputerPlayers = 5;
constexpr std::size_t kRobots = kComputerPlayers + 2;
constexpr int kLives = 2;

// B's player goes down to open floor, where the computer players reach
// it, and the console closes again; the arena then, or a picture of width
// 0. The waits end early once `over` (when given) holds: B's player is out
// and its score table stays (seen on two loaded cores under the
// sanitizers: B's second life ended a second after its respawn, and the
// put's waits for the console and the arena took the two minutes left to
// the time limit, which then ended the match before the test went on).
xscreen::Image PutOnFloor(CPlayer& b, const std::function<bool()>& over = {}) {
  const auto gaveUp = [&] { return over && over(); };
  if (gaveUp() || !OpenConsole(b, over)) return {};
  const bool put = !PutOnTheFloor(b, kRobots).empty();
  b.x.Key(XK_Escape);
  const xscreen::Image s = gamewindow::WaitForScreen(
      b.x, b.game,
      [&](const xscreen::Image& i) { return !gamewindow::ConsoleShown(i) && (gamewindow::HudShown(i) || gaveUp()); },
      quarntest::Patience(30));
  return put && s.width > 0 && gamewindow::HudShown(s) ? s : xscreen::Image{};
}

// With B's console open and its robot on the floor (index `own` of the
// console's list): B's camera lets go of the robot and passes through
// walls, and the arrow key draws it back over the arena until names show
// over the robots (every robot's, B's own too, once B controls none) on
// two pictures in a row; then B takes its robot back. The picture with the
// names, or one of width 0 (the last picture is saved).
xscreen::Image SeeNamesFromAbove(CPlayer& b, int own) {
  for (const char* line : {"cameraclip 0", "setcontrol -1"}) {
    gamewindow::Type(b.x, line);
    b.x.Key(XK_Return);
  }
  b.x.Key(XK_Escape);
  xscreen::Image named;
  int last = 0;
  for (int step = 0; step < 20 && named.width == 0 && b.game.Running(); ++step) {
    b.x.KeyDown(XK_Down, true);
    named = gamewindow::WaitForScreen(
        b.x, b.game,
        [&](const xscreen::Image& s) {
          int label = LabelPixels(s);
          bool twice = label > 20 && last > 20;
          last = label;
          return twice;
        },
        quarntest::Patience(0.3));
    b.x.KeyDown(XK_Down, false);
  }
  if (named.width == 0) b.Failed("lan_lms_guest_no_name_label.png");
  if (OpenConsole(b)) {
    gamewindow::Type(b.x, "setcontrol " + std::to_string(own));
    b.x.Key(XK_Return);
    b.x.Key(XK_Escape);
  }
  return named;
}

// B's robot is kept whole on the host, which deals the damage: the host's
// console takes control of its copy of B's robot (list index `guest`: both
// machines list the robots in their slots' order) for one line, marks it
// "god 1" and lets go again. (On the floor among the computer players'
// fire, B's robot lost both its lives while B looked from above on two
// loaded cores, and the score table then covered the names.)
bool KeepGuestWhole(CPlayer& a, int guest) {
  if (guest < 0 || !OpenConsole(a)) return false;
  gamewindow::Type(a.x, "setcontrol " + std::to_string(guest) + " | god 1 | setcontrol -1");
  a.x.Key(XK_Return);
  a.x.Key(XK_Escape);
  return true;
}

// Counts of A's log from `from` on (where the match being played began):
// how often B's player has been destroyed, how often each computer player
// (by name), and how many computer players are out (destroyed as often as
// the life limit allows).
int GuestDeaths(const CPlayer& a, std::size_t from) { return Deaths(a, "GUEST", from); }
std::map<std::string, int> ComputerPlayerDeaths(const CPlayer& a, std::size_t from) {
  const std::string log = a.game.Log();
  std::map<std::string, int> deaths;
  for (const auto& kill : Kills(log.substr(std::min(from, log.size()))))
    if (kill.first.rfind("COM", 0) == 0) ++deaths[kill.first];
  return deaths;
}
int ComputerPlayersOut(const CPlayer& a, std::size_t from) {
  const auto deaths = ComputerPlayerDeaths(a, from);
  return static_cast<int>(
      std::count_if(deaths.begin(), deaths.end(), [](const auto& d) { return d.second >= kLives; }));
}
// Nobody is left in the arena to put B out: the computer players fight
// each other too, and the last two can destroy each other at once.
bool NobodyLeftToFight(const CPlayer& a, std::size_t from) {
  return ComputerPlayersOut(a, from) >= static_cast<int>(kComputerPlayers);
}

// How often `what` stands in a log.
int Count(const std::string& log, const std::string& what) {
  int n = 0;
  for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
  return n;
}

// The match begun at `from` of A's log has ended (its time limit).
bool MatchOver(const CPlayer& a, std::size_t from) {
  const std::string log = a.game.Log();
  return Count(log.substr(std::min(from, log.size())), "chat : Game Over") > 0;
}

// The last computer player left while B's robot waits for it. The
// computer players find their way between the Canyon's levels poorly
// (seen: the last two, one on the floor and one on the south terrace,
// walking about apart for a minute, the one below never climbing), and a
// last one on another level than B may not reach it before the time limit
// (seen twice in one run on two loaded cores: the first match and its
// replay ran out with the last computer player alone with B for 100 and
// 135 s). Once a computer player has been alone with B,
// B alive in the arena, for 30 s without destroying it, B's robot is put
// on the start point nearest to it on its level, where it sees B and
// fights.
class CLoneComputerPlayer {
 public:
  // The computer player left alone (list index = its slot, "COM<slot>",
  // as both machines list the robots in their slots' order), or -1.
  static int Lone(const CPlayer& a, std::size_t from) {
    auto deaths = ComputerPlayerDeaths(a, from);
    int lone = -1, left = 0;
    for (std::size_t slot = 2; slot < 2 + kComputerPlayers; ++slot)
      if (deaths["COM" + std::to_string(slot)] < kLives) ++left, lone = static_cast<int>(slot);
    return left == 1 ? lone : -1;
  }

  // Keeps the clock (A's log read at most once a second); true when B is
  // to be brought to the computer player now.
  bool Due(const CPlayer& a, std::size_t from) {
    const auto now = Clock::now();
    if (now - read_ < std::chrono::seconds(1)) return false;
    read_ = now;
    const int lone = Lone(a, from), deaths = GuestDeaths(a, from);
    if (lone < 0 || lone != lone_ || deaths != deaths_) {
      lone_ = lone, deaths_ = deaths, since_ = now;
      return false;
    }
    // The game's time runs with the clock on every build: no sanitizer
    // patience here.
    return now - since_ > std::chrono::seconds(30);
  }

  // Puts B's robot beside the lone computer player when B is in the arena
  // (its HUD up, no score table); the clock starts again either way.
  void Bring(CPlayer& b) {
    since_ = Clock::now();
    const xscreen::Image s = b.x.Capture();
    if (!gamewindow::HudShown(s) || ScoreTableShown(s) || !OpenConsole(b)) return;
    const auto robots = Where(b, kRobots);
    if (robots.count(lone_)) {
      const SPlace at = robots.at(lone_);
      const SPlace spot = Beside(at);
      std::fprintf(stderr, "COM%d alone with B for 30 s at (%.1f, %.1f, %.1f): B's robot goes to (%g, %g, %g)\n", lone_,
                   at.x, at.y, at.z, spot.x, spot.y, spot.z);
      if (PutAt(b, spot, kRobots).empty()) std::fprintf(stderr, "B's robot could not be put there\n");
    }
    b.x.Key(XK_Escape);
    gamewindow::WaitForScreen(
        b.x, b.game, [](const xscreen::Image& i) { return !gamewindow::ConsoleShown(i); }, quarntest::Patience(30));
  }

 private:
  // The start point nearest to a robot's feet on its level (a start point
  // stands 1.5 over its floor), at least 3 units off it.
  static SPlace Beside(const SPlace& feet) {
    SPlace best{};
    float bestScore = 1e30f;
    for (const SPlace& p : StartPoints()) {
      const float across = std::hypot(p.x - feet.x, p.z - feet.z);
      const float score = across + 4.0f * std::fabs(p.y - 1.5f - feet.y);
      if (across >= 3.0f && score < bestScore) best = p, bestScore = score;
    }
    return best;
  }

  Clock::time_point read_{}, since_{};
  int lone_ = -1, deaths_ = -1;
};

// Looks at B's armour number on every picture until it is seen moved or
// B's player has been destroyed `deaths` times in the match begun at
// `from` of A's log, or nobody is left to fight it (A's log, which grows
// long, is read once a second).
void WatchArmour(CPlayer& a, CPlayer& b, SArmourWatch& armour, CLoneComputerPlayer& lone, int deaths,
                 std::size_t from) {
  const auto over = [&] { return GuestDeaths(a, from) >= deaths || NobodyLeftToFight(a, from) || MatchOver(a, from); };
  const auto until = Clock::now() + std::chrono::duration<double>(quarntest::Patience(240));
  auto read = Clock::now();
  bool done = over(), bring = false;
  while (!armour.moved && !done && Clock::now() < until && b.game.Running()) {
    gamewindow::WaitForScreen(
        b.x, b.game,
        [&](const xscreen::Image& s) {
          armour.See(s);
          if (Clock::now() - read > std::chrono::seconds(1)) done = over(), read = Clock::now();
          bring = lone.Due(a, from);
          return armour.moved || done || bring;
        },
        std::chrono::duration<double>(until - Clock::now()).count());
    if (bring) lone.Bring(b);
  }
}

// Waits until `done` holds, looking at B's armour number meanwhile (and
// bringing B to a lone computer player that does not come).
bool WaitFor(const std::function<bool()>& done, double seconds, CPlayer& a, CPlayer& b, SArmourWatch& watch,
             CLoneComputerPlayer* lone = nullptr, std::size_t from = 0) {
  const auto until = Clock::now() + std::chrono::duration<double>(quarntest::Patience(seconds));
  while (!done()) {
    if (Clock::now() > until || !a.game.Running() || !b.game.Running()) return false;
    if (lone && lone->Due(a, from)) lone->Bring(b);
    watch.See(b.x.Capture());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  return true;
}

// B's second life in the match begun at `from` of A's log, once its first
// has ended: B presses nothing and is back once the dead delay (10 s) has
// passed (when that does not come, B asks as a player would, so that the
// rest of the match can still be seen), goes to the floor again and is
// destroyed again, or the match ends first.
void SecondLife(CPlayer& a, CPlayer& b, SArmourWatch& armour, CLoneComputerPlayer& lone, std::size_t from) {
  xscreen::Image back = gamewindow::WaitForScreen(
      b.x, b.game,
      [&](const xscreen::Image& s) { return (gamewindow::HudShown(s) && !ScoreTableShown(s)) || MatchOver(a, from); },
      quarntest::Patience(60));
  if (MatchOver(a, from)) return;
  if (back.width == 0) b.Failed("lan_lms_guest_not_respawned.png");
  EXPECT_GT(back.width, 0) << "B was not respawned after the dead delay\n" << b.Story();
  if (back.width > 0)
    gamewindow::Save(back, "lan_lms_guest_respawned_without_key.png");
  else
    ASSERT_TRUE(b.Spawn("lan_lms_guest_respawn_by_key")) << b.Story();
  // A computer player may end B's second life within a second of the
  // spawn, before B's robot is on the floor (seen on two loaded cores: B's
  // score table came 0.4 s after its console opened, and the put then moved
  // a robot that was out of the match): the second death is what follows
  // the put anyway.
  const bool onFloor = PutOnFloor(b, [&] { return GuestDeaths(a, from) >= 2 || MatchOver(a, from); }).width > 0;
  if (!onFloor) ASSERT_TRUE(GuestDeaths(a, from) >= 2 || MatchOver(a, from)) << b.Story();
  if (!armour.moved) WatchArmour(a, b, armour, lone, 2, from);
  ASSERT_TRUE(WaitFor([&] { return GuestDeaths(a, from) >= 2 || NobodyLeftToFight(a, from) || MatchOver(a, from); },
                      240, a, b, armour, &lone, from))
      << "B's player was not destroyed again\n"
      << a.game.Log();
}

// B's two lives in the match begun at `from` of A's log, B's armour number
// looked at meanwhile. B's first life may have ended before the watch
// began, while its robot was being put on the floor (seen under the
// sanitizers: 22 s after a restart): the watch then begins with its
// second life. `out`: B's player was destroyed twice with a computer
// player still in the arena; false when the computer players all went out
// before (the match then runs to its time limit) or when the time limit
// ended the match first.
void PlayTwoLives(CPlayer& a, CPlayer& b, SArmourWatch& armour, std::size_t from, bool* out) {
  *out = false;
  CLoneComputerPlayer lone;
  const int before = GuestDeaths(a, from);
  if (before == 0) {
    WatchArmour(a, b, armour, lone, 1, from);
    ASSERT_TRUE(WaitFor([&] { return GuestDeaths(a, from) >= 1 || NobodyLeftToFight(a, from) || MatchOver(a, from); },
                        240, a, b, armour, &lone, from))
        << "B's player was never destroyed\n"
        << a.game.Log();
    if (GuestDeaths(a, from) < 1) return;
    xscreen::Image dead = gamewindow::WaitForScreen(b.x, b.game, ScoreTableShown, quarntest::Patience(30));
    ASSERT_GT(dead.width, 0) << b.Story();
    gamewindow::Save(dead, "lan_lms_guest_first_death.png");
  }
  if (before < 2) SecondLife(a, b, armour, lone, from);
  if (::testing::Test::HasFatalFailure()) return;
  *out = GuestDeaths(a, from) >= 2 && !NobodyLeftToFight(a, from) && !MatchOver(a, from);
}

// Once the match has ended (A's `restarts`+1-th "Game Over"), A's key
// restarts it as soon as its prompt is up, and B, still in the match,
// spawns again. Where the new match begins in A's log, or npos.
std::size_t RestartAndSpawn(CPlayer& a, CPlayer& b, int restarts, SArmourWatch& armour, const std::string& side) {
  const std::string over = "chat : Game Over", restart = "chat : Restart Game.";
  if (!WaitFor([&] { return Count(a.game.Log(), over) > restarts; }, 360, a, b, armour)) {
    ADD_FAILURE() << "the match did not end\n" << a.game.Log();
    return std::string::npos;
  }
  const auto restarting = Clock::now() + std::chrono::duration<double>(quarntest::Patience(60));
  while (Count(a.game.Log(), restart) <= restarts && Clock::now() < restarting && a.game.Running()) {
    a.x.KeyDown(XK_space, true);
    WaitFor([&] { return Count(a.game.Log(), restart) > restarts; }, 2, a, b, armour);
    a.x.KeyDown(XK_space, false);
  }
  if (Count(a.game.Log(), restart) <= restarts) {
    ADD_FAILURE() << "A did not restart\n" << a.Story();
    return std::string::npos;
  }
  const std::size_t from = a.game.Log().rfind(restart);
  if (!WaitFor([&] { return Count(b.game.Log(), restart) > restarts; }, 60, a, b, armour)) {
    ADD_FAILURE() << "B was not told of the restart\n" << b.Story();
    return std::string::npos;
  }
  if (!b.Spawn(side)) {
    ADD_FAILURE() << "B did not spawn in the restarted match\n" << b.Story();
    return std::string::npos;
  }
  return from;
}

TEST(LanGuestMatch, ALastManStandingMatchAsTheJoinedPlayerSeesIt) {
  CNamespacePair net;
  if (!net.Problem().empty()) GTEST_SKIP() << "two LAN machines cannot be made here: " << net.Problem();
  CPlayer a("lan_lms_host", "HOSTA", true), b("lan_lms_guest", "GUEST", true);
  HostJoinAndStart(net, a, b, "lan_lms", 5, [&] {
    // DEATH MATCH, TEAM DEATH MATCH, LASTMAN STANDING.
    for (int click = 0; click < 2; ++click) {
      xscreen::Image before = a.x.Capture();
      ASSERT_GT(a.ClickUntil(kGameType[0], kGameType[1],
                             [&](const xscreen::Image& s) {
                               return Changed(s, before, kGameTypeText[0], kGameTypeText[1], kGameTypeText[2],
                                              kGameTypeText[3]) > 5;
                             })
                    .width,
                0)
          << "the game type did not change";
    }
    ASSERT_TRUE(TypeIntoEdit(a, kFragEdit, std::to_string(kLives))) << "the life limit did not change";
    ASSERT_TRUE(TypeIntoEdit(a, kTimeEdit, "3")) << "the time limit did not change";
    ASSERT_TRUE(TypeIntoEdit(a, kArmourEdit, "100")) << "the armour did not change";
    ASSERT_TRUE(TypeIntoEdit(a, kShieldEdit, "0")) << "the shield did not change";
  });
  if (HasFatalFailure()) return;
  // B was told who was there before it.
  EXPECT_NE(b.game.Log().find("chat : Player  HOSTA is already in the game."), std::string::npos) << b.game.Log();
  ASSERT_TRUE(b.Spawn("lan_lms_guest")) << b.Story();
  // B's armour number at full armour, before the computer players reach
  // B's robot at its start point.
  SArmourWatch armour;
  armour.full = gamewindow::WaitForScreen(
      b.x, b.game, [](const xscreen::Image& s) { return gamewindow::HudShown(s) && !ScoreTableShown(s); },
      quarntest::Patience(30));
  ASSERT_GT(armour.full.width, 0) << b.Story();
  gamewindow::Save(armour.full, "lan_lms_guest_full_armour.png");

  // B's robot goes to the floor, where the computer players find it.
  ASSERT_GT(PutOnFloor(b).width, 0) << b.Story();
  // B's two lives. The computer players fight each other too: when they all
  // go out before B's second death, nobody is left to put B out or to be
  // followed, and the match runs to its time limit; A then restarts it and
  // B plays its two lives again in the new match (once). The same when the
  // time limit comes first (the computer players fought elsewhere).
  std::size_t from = 0;
  int restarts = 0;
  for (bool out = false; !out;) {
    PlayTwoLives(a, b, armour, from, &out);
    if (HasFatalFailure() || out) break;
    ASSERT_EQ(restarts, 0) << "in two matches B's two lives could not be seen\n" << a.game.Log();
    std::fprintf(stderr, "%s: the match is played again\n",
                 NobodyLeftToFight(a, from) ? "the computer players all went out before B's second death"
                                            : "the time limit ended the match before B's second death");
    from = RestartAndSpawn(a, b, restarts++, armour, "lan_lms_guest_replayed");
    ASSERT_NE(from, std::string::npos);
    ASSERT_GT(PutOnFloor(b).width, 0) << b.Story();
  }
  if (HasFatalFailure()) return;

  // The second death puts B out. Its prompt offers to follow another
  // player; a key follows one, and the prompt names it ("Following COM3
  // ...", a shorter line).
  // Over both of B's lives, a picture showed its armour number fall.
  EXPECT_TRUE(armour.moved) << "B's armour number never moved\nA:\n" << a.game.Log();
  xscreen::Image offered = gamewindow::WaitForScreen(
      b.x, b.game, [](const xscreen::Image& s) { return ScoreTableShown(s) && Prompt(s).pixels > 40; },
      quarntest::Patience(30));
  if (offered.width == 0) b.Failed("lan_lms_guest_no_follow_prompt.png");
  ASSERT_GT(offered.width, 0) << b.Story();
  gamewindow::Save(offered, "lan_lms_guest_out.png");
  xscreen::Image following;
  for (int press = 0; press < 3 && following.width == 0 && b.game.Running(); ++press) {
    b.x.KeyDown(XK_space, true);
    following = gamewindow::WaitForScreen(
        b.x, b.game,
        [&](const xscreen::Image& s) {
          SPrompt now = Prompt(s);
          return now.pixels > 40 && std::abs(now.width - Prompt(offered).width) > 30;
        },
        quarntest::Patience(5));
    b.x.KeyDown(XK_space, false);
  }
  if (following.width == 0) b.Failed("lan_lms_guest_not_following.png");
  EXPECT_GT(following.width, 0) << "the key did not follow another player\n" << b.Story();
  if (following.width > 0) gamewindow::Save(following, "lan_lms_guest_following.png");

  // The match ends (the time limit, or all but one out) with B killed
  // last; A restarts it once its prompt is up, and B plays again.
  const std::size_t restarted = RestartAndSpawn(a, b, restarts, armour, "lan_lms_guest_restarted");
  ASSERT_NE(restarted, std::string::npos);

  // In the restarted match B's robot goes to the floor; seen from above
  // the arena, names show over the robots. (Looked at last: B's robot may
  // be destroyed while the camera is let go of it, and taking control of a
  // destroyed robot again leaves its death unshown.) The host's mark keeps
  // B's robot whole only when it is set on a robot in play: a spawn clears
  // it. So B is looked at alive, with no death of B between that and the
  // mark; when a computer player's fire ended B's life meanwhile, B is put
  // down and marked again once it is back. (Seen on two loaded cores under
  // the sanitizers: B's robot put on the floor twelve units from a computer
  // player and marked, and B out of the restarted match, its score table
  // over the view, while it was looked at.)
  xscreen::Image named;
  for (int look = 0; look < kLives && named.width == 0; ++look) {
    const int deaths = GuestDeaths(a, restarted);
    ASSERT_LT(deaths, kLives) << "B's player was put out before it was looked at\n" << a.game.Log();
    ASSERT_GT(gamewindow::WaitForScreen(
                  b.x, b.game, [](const xscreen::Image& s) { return gamewindow::HudShown(s) && !ScoreTableShown(s); },
                  quarntest::Patience(60))
                  .width,
              0)
        << "B is not in the arena\n"
        << b.Story();
    ASSERT_TRUE(OpenConsole(b)) << b.Story();
    const auto robots = PutOnTheFloor(b, kRobots);
    ASSERT_FALSE(robots.empty()) << b.NetLog();
    ASSERT_TRUE(KeepGuestWhole(a, OnTheFloor(robots))) << "no console on the host\n" << a.Story();
    if (GuestDeaths(a, restarted) != deaths) {
      std::fprintf(stderr, "B's robot was destroyed before the host's mark held: it is looked at again\n");
      b.x.Key(XK_Escape);
      continue;
    }
    named = SeeNamesFromAbove(b, OnTheFloor(robots));
    break;
  }
  EXPECT_GT(named.width, 0) << "no name over a robot on B's screen\n" << b.NetLog();
  if (named.width > 0) gamewindow::Save(named, "lan_lms_guest_name_label.png");

  EXPECT_EQ(b.game.Log().find("Disconnected to Host"), std::string::npos) << b.Story();
  EXPECT_TRUE(b.game.Running());
}

}  // namespace
