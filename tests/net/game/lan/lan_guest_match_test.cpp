// A last-man-standing match on two LAN machines as the joined player sees
// it. A hosts with two lives each, a six-minute time limit and robots of
// 100 armour (the most the create menu takes) and no shield, turns five
// rows of its room into computer players (enough of them stay in to put B
// out), B joins; A's player stays at the opening score table, B's player
// spawns and stands on open floor, where the host's computer players find
// it. On B's screen: with B's camera let go from its robot ("setcontrol
// -1") and drawn back over the arena, the players' names float over their
// robots; B's armour number falls as the host's computer players hit it
// (the host alone deals damage and tells B's machine the gauges), looked
// for on every picture of B's lives until it is seen; after B's first
// death, with no key pressed, B is back in the arena once the dead delay
// has passed; after the second death B is out, and a key follows another
// player (the prompt turns to "Following ..."). When the match ends with B
// out (killed last, its respawn never asked for), A's key restarts it, and
// B is still in the match: it spawns again and plays.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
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

// All robots of the match: A's, B's and five computer players.
constexpr std::size_t kRobots = 7;

// B's player goes down to open floor, where the computer players reach
// it, and the console closes again; the arena then, or a picture of width
// 0.
xscreen::Image PutOnFloor(CPlayer& b) {
  if (!OpenConsole(b) || PutOnTheFloor(b, kRobots).empty()) return {};
  b.x.Key(XK_Escape);
  return gamewindow::WaitForScreen(
      b.x, b.game, [](const xscreen::Image& s) { return gamewindow::HudShown(s) && !gamewindow::ConsoleShown(s); },
      quarntest::Patience(30));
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

// How often B's player has been destroyed, as A's log reports it.
int GuestDeaths(const CPlayer& a) { return Deaths(a, "GUEST"); }

// Looks at B's armour number on every picture until it is seen moved or
// B's player has been destroyed `deaths` times (A's log, which grows long,
// is read once a second).
void WatchArmour(CPlayer& a, CPlayer& b, SArmourWatch& armour, int deaths) {
  auto read = Clock::now();
  bool dead = GuestDeaths(a) >= deaths;
  gamewindow::WaitForScreen(
      b.x, b.game,
      [&](const xscreen::Image& s) {
        armour.See(s);
        if (Clock::now() - read > std::chrono::seconds(1)) dead = GuestDeaths(a) >= deaths, read = Clock::now();
        return armour.moved || dead;
      },
      quarntest::Patience(240));
}

// Waits until `done` holds, looking at B's armour number meanwhile.
bool WaitFor(const std::function<bool()>& done, double seconds, CPlayer& a, CPlayer& b, SArmourWatch& watch) {
  const auto until = Clock::now() + std::chrono::duration<double>(quarntest::Patience(seconds));
  while (!done()) {
    if (Clock::now() > until || !a.game.Running() || !b.game.Running()) return false;
    watch.See(b.x.Capture());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  return true;
}

TEST(LanGuestMatch, ALastManStandingMatchAsTheJoinedPlayerSeesIt) {
  CNamespacePair net;
  if (!net.Problem().empty()) GTEST_SKIP() << "two LAN machines cannot be made here: " << net.Problem();
  CPlayer a("lan_lms_host", "HOSTA"), b("lan_lms_guest", "GUEST", true);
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
    ASSERT_TRUE(TypeIntoEdit(a, kFragEdit, "2")) << "the life limit did not change";
    ASSERT_TRUE(TypeIntoEdit(a, kTimeEdit, "6")) << "the time limit did not change";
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

  // B's robot goes to the floor; seen from above the arena, names show
  // over the robots.
  ASSERT_TRUE(OpenConsole(b)) << b.Story();
  const auto robots = PutOnTheFloor(b, kRobots);
  ASSERT_FALSE(robots.empty()) << b.NetLog();
  xscreen::Image named = SeeNamesFromAbove(b, OnTheFloor(robots));
  EXPECT_GT(named.width, 0) << "no name over a robot on B's screen\n" << b.NetLog();
  if (named.width > 0) gamewindow::Save(named, "lan_lms_guest_name_label.png");

  // B has its own robot back: its HUD shows again, and B's armour number
  // is looked at on every picture until it moves or B is destroyed.
  ASSERT_GT(gamewindow::WaitForScreen(
                b.x, b.game, [](const xscreen::Image& s) { return gamewindow::HudShown(s) && !gamewindow::ConsoleShown(s); },
                quarntest::Patience(30))
                .width,
            0)
      << b.Story();
  WatchArmour(a, b, armour, 1);

  // The first death: B presses nothing and is back once the dead delay
  // (10 s) has passed. (When that does not come, B asks as a player would,
  // so that the rest of the match can still be seen.)
  ASSERT_TRUE(WaitFor([&] { return GuestDeaths(a) >= 1; }, 240, a, b, armour)) << "B's player was never destroyed\n"
                                                                               << a.game.Log();
  xscreen::Image dead = gamewindow::WaitForScreen(b.x, b.game, ScoreTableShown, quarntest::Patience(30));
  ASSERT_GT(dead.width, 0) << b.Story();
  gamewindow::Save(dead, "lan_lms_guest_first_death.png");
  xscreen::Image back = gamewindow::WaitForScreen(
      b.x, b.game, [](const xscreen::Image& s) { return gamewindow::HudShown(s) && !ScoreTableShown(s); },
      quarntest::Patience(60));
  if (back.width == 0) b.Failed("lan_lms_guest_not_respawned.png");
  EXPECT_GT(back.width, 0) << "B was not respawned after the dead delay\n" << b.Story();
  if (back.width > 0)
    gamewindow::Save(back, "lan_lms_guest_respawned_without_key.png");
  else
    ASSERT_TRUE(b.Spawn("lan_lms_guest_respawn_by_key")) << b.Story();
  ASSERT_GT(PutOnFloor(b).width, 0) << b.Story();
  if (!armour.moved) WatchArmour(a, b, armour, 2);

  // The second death puts B out. Its prompt offers to follow another
  // player; a key follows one, and the prompt names it ("Following COM3
  // ...", a shorter line).
  ASSERT_TRUE(WaitFor([&] { return GuestDeaths(a) >= 2; }, 240, a, b, armour))
      << "B's player was not destroyed again\n"
      << a.game.Log();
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
  ASSERT_TRUE(WaitFor([&] { return a.game.Log().find("chat : Game Over") != std::string::npos; }, 360, a, b, armour))
      << a.game.Log();
  const auto restarting = Clock::now() + std::chrono::duration<double>(quarntest::Patience(60));
  while (a.game.Log().find("chat : Restart Game.") == std::string::npos && Clock::now() < restarting &&
         a.game.Running()) {
    a.x.KeyDown(XK_space, true);
    a.game.WaitForLog("chat : Restart Game.", quarntest::Patience(2));
    a.x.KeyDown(XK_space, false);
  }
  ASSERT_NE(a.game.Log().find("chat : Restart Game."), std::string::npos) << "A did not restart\n" << a.Story();
  ASSERT_TRUE(b.game.WaitForLog("chat : Restart Game.", quarntest::Patience(60))) << b.Story();
  ASSERT_TRUE(b.Spawn("lan_lms_guest_restarted")) << b.Story();
  EXPECT_EQ(b.game.Log().find("Disconnected to Host"), std::string::npos) << b.Story();
  EXPECT_TRUE(b.game.Running());
}

}  // namespace
