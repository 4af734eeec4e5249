// The real game program with DEBUG=1 in a window of a private X server, on
// the generated data: from the main menu the player opens the script
// console and runs the arena mission with "s_exe"; the mission loads the
// Foundry and a robot, places it at a start point, gives it the player's
// control and shows the scene. (The main menu, a system menu, stays over
// the scene on this path; the pictures of the scene come from
// scene_image_test.cpp.)
//
// ArenaSession adds to the shared console session (consolesession.h) where
// the robot stands and waiting for the scene to move.
#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <X11/keysym.h>

#include "tests/game/shell/consolesession.h"
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

using gamewindow::Changed;
using gamewindow::WaitForScreen;

constexpr int kScreenW = gamewindow::ConsoleSession::kWidth, kScreenH = gamewindow::ConsoleSession::kHeight;

// The game in a window of its own X server, driven from the script
// console: where the robot stands, and the scene moving while a key is held.
class ArenaSession : public gamewindow::ConsoleSession {
 public:
  ArenaSession() : ConsoleSession("arena") {}

  struct Place {
    float x = 0, y = 0, z = 0;
  };

  // The character lines "n : file : x y z" that "chrlist" wrote so far, of
  // character 0.
  std::vector<Place> ListedPlaces() const {
    static const std::regex line(R"(0 : [^:\r\n]* : +(-?[0-9.]+) +(-?[0-9.]+) +(-?[0-9.]+))");
    std::vector<Place> places;
    std::string text = Console();
    for (std::sregex_iterator i(text.begin(), text.end(), line), end; i != end; ++i)
      places.push_back({std::stof((*i)[1]), std::stof((*i)[2]), std::stof((*i)[3])});
    return places;
  }

  // Asks "chrlist" (the console is open) and waits for its answer: the
  // robot's place now; false when no answer comes.
  bool Where(Place* at) {
    std::size_t before = ListedPlaces().size();
    Command("chrlist");
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(60));
    while (std::chrono::steady_clock::now() < until && game.Running()) {
      std::vector<Place> places = ListedPlaces();
      if (places.size() > before) {
        *at = places.back();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "no answer to chrlist\n" << Console();
    return false;
  }

  // Asks "chrlist" until two answers in a row agree: the robot's resting
  // place; false when it does not come to rest.
  bool Settled(Place* at) {
    Place last;
    if (!Where(&last)) return false;
    for (int i = 0; i < 100; ++i) {
      Place p;
      if (!Where(&p)) return false;
      if (std::abs(p.x - last.x) < 1e-3f && std::abs(p.y - last.y) < 1e-3f && std::abs(p.z - last.z) < 1e-3f) {
        *at = p;
        return true;
      }
      last = p;
    }
    return false;
  }

  // Holds a key (console closed) until the picture has clearly changed:
  // the chase camera follows the moving robot.
  bool HoldUntilSceneMoves(unsigned long keysym) {
    return HoldUntilSceneMoves([&](bool down) { x.KeyDown(keysym, down); });
  }
  // The same, looking only below the middle of the screen (from top), where
  // a closing console leaves nothing to see.
  bool HoldUntilSceneMoves(const std::function<void(bool)>& hold, int top = 0) {
    xscreen::Image before = x.Capture();
    hold(true);
    xscreen::Image moved = WaitForScreen(
        x, game,
        [&](const xscreen::Image& p) { return Changed(p, before, 0, top, kScreenW, kScreenH) > kScreenW * (kScreenH - top) / 8; },
        quarntest::Patience(60));
    hold(false);
    EXPECT_GT(moved.width, 0) << "the scene did not move\n" << game.Log();
    return moved.width > 0;
  }
};

}  // namespace

TEST(ArenaWindow, TheArenaMissionLoadsTheFoundryAndARobot) {
  ArenaSession s;
  ASSERT_TRUE(s.ToMainMenu());
  ASSERT_TRUE(s.OpenConsole());
  s.Command("s_exe data/script/mission/arena_drive.txt");
  ASSERT_TRUE(s.WaitForConsole(":arena ready"))
      << gameprocess::ReadText(s.game.folder / "net_log.txt") << "\n" << s.game.Log();
  gameprocess::ExpectInOrder(s.game.Log(), {"Load arena : ", "Load Geometry objects", "   Ground properties setup",
                                            "Ground Loading Completed", "begin to load 1", "finish loading 1"});
  // Nothing of the mission was refused.
  std::string console = gameprocess::ReadText(s.game.folder / "net_log.txt");
  for (const char* refused : {"can't found", "invalid start point", "not found", "failed"})
    EXPECT_EQ(console.find(refused), std::string::npos) << refused << "\n" << console;

  // Escape closes the console over the running scene; the game goes on
  // drawing frames until the window is closed, and the scene is released on
  // the way out.
  ASSERT_TRUE(s.CloseConsole());

  ASSERT_TRUE(s.x.Close("Quarn"));
  EXPECT_EQ(s.game.WaitExit(), 0) << s.game.Terminal();
  gameprocess::ExpectInOrder(s.game.Log(), {"Ground Loading Completed", "Release Ground", "release all game data"});
}

namespace {

float Flat(float dx, float dz) { return std::sqrt(dx * dx + dz * dz); }

}  // namespace

// With the main menu closed the chase camera shows the robot; the forward
// key (W, bound to FORWARD) drives it along its heading while held and it
// stands still once the key is let go.
TEST(ArenaWindow, TheRobotDrivesForward) {
  ArenaSession s;
  ASSERT_TRUE(s.ToArena());
  ArenaSession::Place start, afterFirst, afterSecond, later;
  ASSERT_TRUE(s.Settled(&start)) << "it stands at its start point\n" << s.Console();
  ASSERT_TRUE(s.CloseConsole());
  gamewindow::Save(s.x.Capture(), "arena_robot_chase.png");

  ASSERT_TRUE(s.HoldUntilSceneMoves(XK_w));
  ASSERT_TRUE(s.OpenConsole());
  // Let go, it finishes its step and comes to rest.
  ASSERT_TRUE(s.Settled(&afterFirst)) << s.Console();
  float dx1 = afterFirst.x - start.x, dz1 = afterFirst.z - start.z;
  EXPECT_GT(Flat(dx1, dz1), 0.5f) << s.Console();
  EXPECT_NEAR(afterFirst.y, start.y, 0.1f) << s.Console();
  ASSERT_TRUE(s.Where(&later));
  EXPECT_NEAR(later.x, afterFirst.x, 0.01f);
  EXPECT_NEAR(later.z, afterFirst.z, 0.01f);

  // Held again with the view unturned, it goes on along the same line.
  ASSERT_TRUE(s.CloseConsole());
  ASSERT_TRUE(s.HoldUntilSceneMoves(XK_w));
  ASSERT_TRUE(s.OpenConsole());
  ASSERT_TRUE(s.Settled(&afterSecond)) << s.Console();
  float dx2 = afterSecond.x - afterFirst.x, dz2 = afterSecond.z - afterFirst.z;
  ASSERT_GT(Flat(dx2, dz2), 0.5f) << s.Console();
  EXPECT_GT((dx1 * dx2 + dz1 * dz2) / (Flat(dx1, dz1) * Flat(dx2, dz2)), 0.95f) << s.Console();

  ASSERT_TRUE(s.x.Close("Quarn"));
  EXPECT_EQ(s.game.WaitExit(), 0) << s.game.Terminal();
}

// Placed by the console the robot is where "setposition" put it, and from
// there it falls to the floor.
TEST(ArenaWindow, TheConsolePlacesTheRobot) {
  ArenaSession s;
  ASSERT_TRUE(s.ToArena());

  // Both commands run in one frame: the list shows the place exactly.
  s.Command("setposition 0 5 0 | chrlist");
  // "%5.2f" pads each number to five places.
  ASSERT_TRUE(s.WaitForConsole(" :  0.00  5.00  0.00")) << s.Console();
  std::vector<ArenaSession::Place> listed = s.ListedPlaces();
  ASSERT_FALSE(listed.empty());
  EXPECT_FLOAT_EQ(listed.back().x, 0);
  EXPECT_FLOAT_EQ(listed.back().y, 5);
  EXPECT_FLOAT_EQ(listed.back().z, 0);
  ArenaSession::Place p;
  ASSERT_TRUE(s.Settled(&p)) << s.Console();
  EXPECT_NEAR(p.y, 0, 0.05f) << "it fell to the floor";

  ASSERT_TRUE(s.x.Close("Quarn"));
  EXPECT_EQ(s.game.WaitExit(), 0) << s.game.Terminal();
}
