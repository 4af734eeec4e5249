#include "tests/net/game/lan/lanpickup.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "tests/game/shell/gamewindow.h"
#include "tests/net/game/lan/lanmatch.h"
#include "tests/patience.h"

namespace lantest {
namespace {

using Clock = std::chrono::steady_clock;

// The Canyon's magazine item floats over the middle of the bridge (the
// deck's top is at 5, where the robots stand). B stands on the bridge a
// little aside and behind it, facing it; A is dropped onto it from above
// (a robot takes an item by moving into it) and then put on the north
// terrace behind B's camera, out of B's picture.
constexpr SPlace kItem = {0.0f, 6.5f, 0.0f};
constexpr SPlace kDrop = {0.0f, 9.0f, 0.0f};
constexpr SPlace kItemView = {-2.0f, 6.5f, 6.0f};
constexpr SPlace kAway = {20.0f, 6.5f, 20.0f};
constexpr std::size_t kRobots = 2;

// A robot listed over the place (a robot put there may still fall or have
// landed under it).
bool Over(const SPlace& robot, const SPlace& place, float reach) {
  return std::hypot(robot.x - place.x, robot.z - place.z) < reach && std::fabs(robot.y - place.y) < 5.0f;
}
// The list index of a robot over the place, or -1.
int StandingAt(const std::map<int, SPlace>& robots, const SPlace& place, float reach) {
  for (const auto& [i, p] : robots)
    if (Over(p, place, reach)) return i;
  return -1;
}

// The player's robot is put at the place through "setposition" in the open
// console until its list shows it there; that list, or an empty map.
std::map<int, SPlace> PutAt(CPlayer& p, const SPlace& place) {
  char line[64];
  std::snprintf(line, sizeof line, "setposition %g %g %g", place.x, place.y, place.z);
  std::map<int, SPlace> listed;
  for (int put = 0; put < 3 && StandingAt(listed, place, 1.0f) < 0 && p.game.Running(); ++put) {
    gamewindow::Type(p.x, line);
    p.x.Key(XK_Return);
    for (int ask = 0; ask < 3 && StandingAt(listed, place, 1.0f) < 0 && p.game.Running(); ++ask)
      listed = Where(p, kRobots);
  }
  return StandingAt(listed, place, 1.0f) < 0 ? std::map<int, SPlace>{} : listed;
}

// The magazine item's yellow: its panels are 220, 200, 60 (and white),
// shown at half to three quarters of that under the arena's light. The
// ramp's yellow hatching is bluer (about 120, 110, 58).
bool IsMagazineYellow(std::uint32_t c) {
  int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return r > 90 && g > 80 && std::abs(r - g) < 40 && b * 100 < g * 42;
}
// Its pixels in B's picture, left of the radar and above B's own robot,
// which the follow camera keeps in the lower middle (from about 0.47 of the
// height down): a robot can show the same yellow (seen under the
// sanitizers, a bright yellow glow over B's tank), which must not count as
// the item.
int ItemPixels(const xscreen::Image& s) { return gamewindow::CountIn(s, 0.0, 0.15, 0.8, 0.42, IsMagazineYellow); }

// The item message on A's HUD, under the console: "MAGAZINE SUPPLY" in the
// item's red.
bool IsMessageRed(std::uint32_t c) {
  int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return r > 180 && g < 80 && b < 80;
}
int MessagePixels(const xscreen::Image& s) { return gamewindow::CountIn(s, 0.1, 0.28, 0.9, 0.36, IsMessageRed); }

}  // namespace

void PickUpSeenByTheGuest(CPlayer& a, CPlayer& b, const std::string& name) {
  const std::string host = name + "_host", guest = name + "_guest";
  ASSERT_TRUE(b.Spawn(guest)) << b.Story();
  ASSERT_TRUE(a.Spawn(host)) << a.Story();

  // B stands facing the item. Its camera follows the robot there once the
  // console is closed, and stays where it came to rest while the console
  // is open again (the console takes the keys): the picture under the
  // console then shows the item until something changes it in the arena.
  ASSERT_TRUE(OpenConsole(b)) << b.Story();
  ASSERT_FALSE(PutAt(b, kItemView).empty()) << b.NetLog();
  b.x.Key(XK_Escape);
  xscreen::Image previous;
  xscreen::Image settled = gamewindow::WaitForScreen(
      b.x, b.game,
      [&](const xscreen::Image& s) {
        const bool still = previous.width == s.width && gamewindow::ChangedIn(s, previous, 0.0, 0.15, 0.8, 0.85) < 40;
        previous = s;
        return still && !gamewindow::ConsoleShown(s) && ItemPixels(s) > 30;
      },
      quarntest::Patience(30));
  if (settled.width == 0) b.Failed(guest + "_item_not_in_view.png");
  ASSERT_GT(settled.width, 0) << "B's picture does not show the item\n" << b.NetLog();
  ASSERT_TRUE(OpenConsole(b)) << b.Story();
  xscreen::Image seen = gamewindow::WaitForScreen(
      b.x, b.game, [](const xscreen::Image& s) { return gamewindow::ConsoleShown(s) && ItemPixels(s) > 30; },
      quarntest::Patience(10));
  if (seen.width == 0) b.Failed(guest + "_item_not_under_console.png");
  ASSERT_GT(seen.width, 0) << "B's picture under the console does not show the item";
  gamewindow::Save(seen, (guest + "_item_before.png").c_str());

  // A's player drops onto the item and takes it: A's HUD says so. Then it
  // stands away.
  ASSERT_TRUE(OpenConsole(a)) << a.Story();
  ASSERT_FALSE(PutAt(a, kDrop).empty()) << a.NetLog();
  xscreen::Image taken = gamewindow::WaitForScreen(
      a.x, a.game, [](const xscreen::Image& s) { return MessagePixels(s) > 40; }, quarntest::Patience(30));
  if (taken.width == 0) a.Failed(host + "_item_not_taken.png");
  ASSERT_GT(taken.width, 0) << "A's player did not take the item\n" << a.NetLog();
  const auto pickedAt = Clock::now();
  gamewindow::Save(taken, (host + "_item_taken.png").c_str());
  ASSERT_FALSE(PutAt(a, kAway).empty()) << a.NetLog();

  // Once B's own list has A's robot away from the item's place (nothing
  // stands between B's camera and it), B's picture no longer shows the
  // item: the host told B's machine that A took it.
  std::map<int, SPlace> listed;
  for (int ask = 0; ask < 20 && b.game.Running() && (listed.empty() || StandingAt(listed, kItem, 2.0f) >= 0); ++ask)
    listed = Where(b, kRobots);
  ASSERT_FALSE(listed.empty()) << b.NetLog();
  ASSERT_LT(StandingAt(listed, kItem, 2.0f), 0) << "A's robot stays at the item on B\n" << b.NetLog();
  xscreen::Image gone = gamewindow::WaitForScreen(
      b.x, b.game, [](const xscreen::Image& s) { return gamewindow::ConsoleShown(s) && ItemPixels(s) < 5; },
      quarntest::Patience(20));
  if (gone.width == 0) b.Failed(guest + "_item_not_gone.png");
  ASSERT_GT(gone.width, 0) << "the item taken on A still shows on B";
  gamewindow::Save(gone, (guest + "_item_gone.png").c_str());
  std::printf("B's picture lost the item %.1f s after A took it\n",
              std::chrono::duration<double>(Clock::now() - pickedAt).count());

  // The host brings it back after its 300 respawn frames; so does B's
  // picture.
  xscreen::Image back = gamewindow::WaitForScreen(
      b.x, b.game, [](const xscreen::Image& s) { return gamewindow::ConsoleShown(s) && ItemPixels(s) > 30; },
      quarntest::Patience(90));
  if (back.width == 0) b.Failed(guest + "_item_not_back.png");
  ASSERT_GT(back.width, 0) << "the item did not come back on B";
  gamewindow::Save(back, (guest + "_item_back.png").c_str());
  std::printf("the item was back on B %.1f s after A took it\n",
              std::chrono::duration<double>(Clock::now() - pickedAt).count());

  for (CPlayer* p : {&a, &b}) p->x.Key(XK_Escape);
}

}  // namespace lantest
