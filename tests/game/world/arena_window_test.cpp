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

  // Taps a key or button (press(true), then press(false)) once for each
  // look at the screen until `done` holds for a capture; the capture, or
  // one of width 0. The game sees each tap held for exactly one frame (the
  // input devices hold a release back until its press was read), so a slow
  // look does not stretch a tap: a held key would go on for as many frames
  // as a slow look takes (a sanitizer build under load draws one frame in
  // six and takes half a second to capture and compare). An action that
  // starts only on a press, such as a jump, is asked for again until a
  // picture shows it. A look taken before the tap's frame is drawn taps
  // again, so the action may go on for more frames than `done` needed;
  // where that matters, StepUntil waits for each tap to show.
  xscreen::Image TapUntil(const std::function<void(bool)>& press,
                          const std::function<bool(const xscreen::Image&)>& done) {
    return WaitForScreen(
        x, game,
        [&](const xscreen::Image& p) {
          if (done(p)) return true;
          press(true);
          press(false);
          return false;
        },
        quarntest::Patience(60));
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
namespace {
bool WaitForStillScene(ArenaSession& s);
}  // namespace

TEST(ArenaWindow, TheRobotDrivesForward) {
  ArenaSession s;
  ASSERT_TRUE(s.ToArena());
  ArenaSession::Place start, afterFirst, afterSecond, later;
  ASSERT_TRUE(s.Settled(&start)) << "it stands at its start point\n" << s.Console();
  ASSERT_TRUE(s.CloseConsole());
  ASSERT_TRUE(WaitForStillScene(s));
  gamewindow::Save(s.x.Capture(), "arena_robot_chase.png");

  ASSERT_TRUE(s.HoldUntilSceneMoves(XK_w));
  // Let go, it finishes its step and comes to rest (waited for with the
  // console closed, while the game runs its robot as in play).
  ASSERT_TRUE(WaitForStillScene(s));
  ASSERT_TRUE(s.OpenConsole());
  ASSERT_TRUE(s.Settled(&afterFirst)) << s.Console();
  float dx1 = afterFirst.x - start.x, dz1 = afterFirst.z - start.z;
  EXPECT_GT(Flat(dx1, dz1), 0.5f) << s.Console();
  EXPECT_NEAR(afterFirst.y, start.y, 0.1f) << s.Console();
  ASSERT_TRUE(s.Where(&later));
  EXPECT_NEAR(later.x, afterFirst.x, 0.01f);
  EXPECT_NEAR(later.z, afterFirst.z, 0.01f);

  // Held again with the view unturned, it goes on along the same line.
  ASSERT_TRUE(s.CloseConsole());
  ASSERT_TRUE(WaitForStillScene(s));
  ASSERT_TRUE(s.HoldUntilSceneMoves(XK_w));
  ASSERT_TRUE(WaitForStillScene(s));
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

namespace {

// Asks "chrlist" until the robot's place satisfies `done` or the patience
// runs out; the last place seen goes to *at.
bool WaitForPlace(ArenaSession& s, const std::function<bool(const ArenaSession::Place&)>& done,
                  ArenaSession::Place* at) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(60));
  while (std::chrono::steady_clock::now() < until && s.game.Running()) {
    if (!s.Where(at)) return false;
    if (done(*at)) return true;
  }
  return false;
}

// Types a console line into a freshly opened console and waits for the
// console to echo it, so the command has run.
bool RunCommand(ArenaSession& s, const std::string& line) {
  if (!s.CloseConsole() || !s.OpenConsole()) return false;
  s.Command(line);
  bool ran = s.WaitForConsole("> " + line);
  EXPECT_TRUE(ran) << line << "\n" << s.Console();
  return ran;
}

// Waits (console closed) until the chase camera has come to rest: over a
// run of captures the picture changes no more than the robot's idle motion
// changes it (at most about 20,000 pixels from one capture to the next; the
// camera travelling to the robot changes several times that). Object handlers run only
// while their object is drawn, and the camera is placed only while the
// console is closed, so a console opened before the camera reached the robot
// would leave the robot's surroundings out of view.
constexpr int kStillPixels = kScreenW * kScreenH / 16;
bool WaitForStillScene(ArenaSession& s) {
  xscreen::Image last = s.x.Capture();
  int still = 0;
  xscreen::Image done = WaitForScreen(
      s.x, s.game,
      [&](const xscreen::Image& p) {
        still = Changed(p, last, 0, 0, kScreenW, kScreenH) < kStillPixels ? still + 1 : 0;
        last = p;
        return still >= 10;
      },
      quarntest::Patience(60));
  EXPECT_GT(done.width, 0) << "the scene did not come to rest\n" << s.game.Log();
  return done.width > 0;
}

// Taps a key or button (press(true), then press(false)) that moves the
// view by one step per tap, such as the free camera's, and waits after each
// tap until the picture differs from the one before it by more than the
// robot's idle motion (kStillPixels), until `done` holds for a capture; the
// capture, or one of width 0 (also when a tap does not move the view).
// Only then is the screen looked at again: the game runs its frames
// whether or not it draws them, and a slow game (a sanitizer build under
// load draws about four pictures a second) shows a tap's frame only a
// picture or two later, so a look before that would tap again and the
// view would go on by a step for each such look past where `done` held.
xscreen::Image StepUntil(ArenaSession& s, const std::function<void(bool)>& press,
                         const std::function<bool(const xscreen::Image&)>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(60));
  xscreen::Image p = s.x.Capture();
  for (int taps = 0; p.width > 0 && !done(p); ++taps) {
    double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      ADD_FAILURE() << "not there after " << taps << " taps\n" << s.game.Log();
      return {};
    }
    const xscreen::Image before = p;
    press(true);
    press(false);
    p = WaitForScreen(
        s.x, s.game,
        [&](const xscreen::Image& q) { return Changed(q, before, 0, 0, kScreenW, kScreenH) > kStillPixels; }, left);
    EXPECT_GT(p.width, 0) << "tap " << taps + 1 << " did not move the view\n" << s.game.Log();
  }
  return p;
}

}  // namespace

// The moving ground objects in the real window: a robot dropped onto the
// lift beside the west platform rides up to the platform's height, and a
// robot walking into the sliding door opens it and walks through.
TEST(ArenaWindow, TheLiftCarriesTheRobotAndTheDoorSlides) {
  ArenaSession s;
  ASSERT_TRUE(s.ToArena());
  ASSERT_TRUE(RunCommand(s, "setposition -32 1 12.5"));
  ASSERT_TRUE(s.CloseConsole());
  ASSERT_TRUE(WaitForStillScene(s));
  gamewindow::Save(s.x.Capture(), "arena_window_lift.png");
  ASSERT_TRUE(s.OpenConsole());
  ArenaSession::Place p;
  EXPECT_TRUE(WaitForPlace(s, [](const ArenaSession::Place& at) { return at.y > 2.9f; }, &p))
      << "it stays at y " << p.y << "\n" << s.Console();
  // Still over the lift (x -34..-30, z 10.5..14.5).
  EXPECT_NEAR(p.x, -32, 1.5f);
  EXPECT_NEAR(p.z, 12.5f, 1.5f);

  // North of the door, facing it (-z, the way the chase camera has looked
  // since the start point): held forward walks the robot into the door,
  // whose touch slides it aside, and on through the doorway.
  ASSERT_TRUE(RunCommand(s, "setposition -22 0.5 21"));
  ASSERT_TRUE(s.CloseConsole());
  ASSERT_TRUE(WaitForStillScene(s));
  gamewindow::Save(s.x.Capture(), "arena_window_door.png");
  p = {-22, 0.5f, 21};
  for (int i = 0; i < 20 && p.z > 17.5f; ++i) {
    ASSERT_TRUE(s.HoldUntilSceneMoves(XK_w)) << "stopped at z " << p.z << "\n" << s.Console();
    ASSERT_TRUE(s.OpenConsole());
    ASSERT_TRUE(s.Where(&p));
    ASSERT_TRUE(s.CloseConsole());
  }
  EXPECT_LT(p.z, 17.5f) << "through the doorway\n" << s.Console();
  EXPECT_NEAR(p.x, -22, 1.5f);
  ASSERT_TRUE(s.x.Close("Quarn"));
  EXPECT_EQ(s.game.WaitExit(), 0) << s.game.Terminal();
}

// The right mouse button (bound to JUMP) makes the robot jump: the chase
// camera rises with it, and it lands where it took off.
TEST(ArenaWindow, TheRightMouseButtonJumps) {
  ArenaSession s;
  ASSERT_TRUE(s.ToArena());
  ArenaSession::Place start, landed;
  ASSERT_TRUE(s.Settled(&start)) << s.Console();
  ASSERT_TRUE(s.CloseConsole());
  ASSERT_TRUE(WaitForStillScene(s));
  // The chase camera is in the air for a few pictures only: the button is
  // pressed again (a new jump once the robot has landed) until a capture
  // shows one.
  xscreen::Image before = s.x.Capture();
  xscreen::Image jumped = s.TapUntil([&](bool down) { s.x.Button(3, down); },
                                     [&](const xscreen::Image& p) {
                                       return Changed(p, before, 0, 0, kScreenW, kScreenH) > kScreenW * kScreenH / 8;
                                     });
  ASSERT_GT(jumped.width, 0) << "the robot did not jump\n" << s.game.Log();
  // Landed and still, waited for with the console closed: the robot is not
  // run while the console is open, so opening it early would stop it in the air.
  ASSERT_TRUE(WaitForStillScene(s));
  ASSERT_TRUE(s.OpenConsole());
  ASSERT_TRUE(s.Settled(&landed)) << s.Console();
  EXPECT_NEAR(landed.y, start.y, 0.1f) << s.Console();
  ASSERT_TRUE(s.x.Close("Quarn"));
  EXPECT_EQ(s.game.WaitExit(), 0) << s.game.Terminal();
}

namespace {

// Pixels of the rectangle within a small distance of the colour.
int Near(const xscreen::Image& s, std::uint32_t colour, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint32_t a = s.At(x, y);
      int d = 0;
      for (int shift : {16, 8, 0})
        d = std::max(d, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(colour >> shift & 0xFF)));
      n += d <= 6;
    }
  return n;
}

// Pixels of the robot's light blue paint (the floor and metal are greyer,
// the walls tan, the background a dark slate).
int RobotPixels(const xscreen::Image& s) {
  int n = 0;
  for (std::uint32_t p : s.pixels) {
    int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
    n += b > 200 && g > 170 && b - r > 60;
  }
  return n;
}

}  // namespace

// The free spectator camera: with "setcontrol -1" the player leaves the
// robot and flies the camera. JUMP (the right mouse button, tapped) lifts
// it above the walls, PITCHDOWN (keypad 2) turns the view straight down,
// and BACKWARD (tapped) then rises along the view until the robot comes
// into the picture: the arena seen from above, the robot standing where it
// was.
TEST(ArenaWindow, TheFreeCameraShowsTheArenaFromAbove) {
  ArenaSession s;
  ASSERT_TRUE(s.ToArena());
  ArenaSession::Place start, after;
  ASSERT_TRUE(s.Settled(&start)) << s.Console();
  ASSERT_TRUE(RunCommand(s, "setcontrol -1"));
  ASSERT_TRUE(s.CloseConsole());
  ASSERT_TRUE(WaitForStillScene(s));
  xscreen::Image level = s.x.Capture();
  const std::uint32_t background = level.At(4, 4);
  const int half = kScreenW * (kScreenH / 2);
  ASSERT_GT(Near(level, background, 0, 0, kScreenW, kScreenH / 2), half / 3) << "the level view shows the sky";
  ASSERT_LT(Near(level, background, 0, 0, kScreenW, kScreenH / 2), half * 95 / 100) << "and the walls";

  // Up above the walls: nothing of the arena above the horizon.
  const int above = kScreenW * (kScreenH / 2 - 8);
  // A frame's step per tap, each drawn before the next look, so it stops
  // just above them (from several steps higher, the view turned down shows
  // the void beyond the nearest wall).
  xscreen::Image high = StepUntil(
      s, [&](bool down) { s.x.Button(3, down); },
      [&](const xscreen::Image& p) { return Near(p, background, 0, 0, kScreenW, kScreenH / 2 - 8) >= above * 98 / 100; });
  ASSERT_GT(high.width, 0) << "the camera did not rise\n" << s.game.Log();

  // Straight down: the view turns while PITCHDOWN is held and stays still
  // once the tilt has reached its limit.
  s.x.KeyDown(XK_KP_2, true);
  xscreen::Image turning = WaitForScreen(
      s.x, s.game,
      [&](const xscreen::Image& p) { return Changed(p, high, 0, 0, kScreenW, kScreenH) > kStillPixels; },
      quarntest::Patience(60));
  bool limit = turning.width > 0 && WaitForStillScene(s);
  s.x.KeyDown(XK_KP_2, false);
  ASSERT_GT(turning.width, 0) << "the view did not turn\n" << s.game.Log();
  ASSERT_TRUE(limit);
  // The arena fills the picture. A tap's rise is the camera's speed over
  // the frame's time, so on a slow frame the last one can carry it higher
  // than the walls need, and the view down then shows the void beyond the
  // nearest wall: forward, along the downward view, brings it down again.
  xscreen::Image down = StepUntil(
      s, [&](bool press) { s.x.KeyDown(XK_w, press); },
      [&](const xscreen::Image& p) { return Near(p, background, 0, 0, kScreenW, kScreenH) < kScreenW * kScreenH / 100; });
  if (down.width == 0) gamewindow::Save(s.x.Capture(), "arena_window_not_down.png");
  ASSERT_GT(down.width, 0) << "the view did not turn down onto the arena\n" << s.game.Log();

  // Backward along a downward view is up, until the robot is in the picture.
  xscreen::Image seen = StepUntil(
      s, [&](bool down) { s.x.KeyDown(XK_s, down); }, [&](const xscreen::Image& p) { return RobotPixels(p) > 30; });
  ASSERT_GT(seen.width, 0) << "the robot did not come into view\n" << s.game.Log();
  seen = s.x.Capture();
  gamewindow::Save(seen, "arena_window_above.png");
  EXPECT_GT(RobotPixels(seen), 30);
  // Mostly arena; from this height the void beyond the nearest wall may show
  // at one edge.
  EXPECT_LT(Near(seen, background, 0, 0, kScreenW, kScreenH), kScreenW * kScreenH / 4);

  // The keys flew the camera, not the robot.
  ASSERT_TRUE(s.OpenConsole());
  ASSERT_TRUE(s.Settled(&after)) << s.Console();
  EXPECT_NEAR(after.x, start.x, 0.05f);
  EXPECT_NEAR(after.z, start.z, 0.05f);
  ASSERT_TRUE(s.x.Close("Quarn"));
  EXPECT_EQ(s.game.WaitExit(), 0) << s.game.Terminal();
}
