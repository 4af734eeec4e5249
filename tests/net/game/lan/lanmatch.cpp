#include "tests/net/game/lan/lanmatch.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <thread>

#include "tests/game/shell/gamewindow.h"
#include "tests/patience.h"

namespace lantest {

void HostJoinAndStart(const CNamespacePair& net, CPlayer& a, CPlayer& b, const std::string& name, int computers,
                      const std::function<void()>& settings) {
  const std::string host = name + "_host", guest = name + "_guest";
  ASSERT_TRUE(a.StartToMainMenu(net, 0)) << a.Story();
  ASSERT_TRUE(a.ToCreateMenu(host)) << a.game.Log();
  settings();
  if (::testing::Test::HasFatalFailure()) return;
  gamewindow::Save(a.x.Capture(), (host + "_createmenu_limits.png").c_str());
  xscreen::Image room = a.ClickToNextScreen(kCreateCreate[0], kCreateCreate[1]);
  ASSERT_GT(room.width, 0) << a.game.Log();

  ASSERT_TRUE(b.StartToMainMenu(net, 1)) << b.Story();
  ASSERT_TRUE(b.JoinFirstGame(guest, room)) << "B: " << b.Story() << "\nA: " << a.Story();
  double ready[4];
  RowReady(2, ready);
  auto lit = [&](const xscreen::Image& s) { return ReadyGreen(s, ready) > 15; };
  ASSERT_GT(b.ClickUntil(kRoomStart[0], kRoomStart[1], lit).width, 0) << "B's ready mark did not light\n" << b.Story();
  ASSERT_GT(gamewindow::WaitForScreen(a.x, a.game, lit, quarntest::Patience(60)).width, 0) << "A did not see B ready\n"
                                                                                           << a.Story();
  // Each computer player's ready mark lights on both screens.
  for (int row = 3; row < 3 + computers; ++row) {
    RowReady(row, ready);
    ASSERT_GT(a.ClickUntil(0.0575, RowButtonY(row), lit).width, 0) << "no computer player in row " << row << "\n"
                                                                   << a.Story();
    ASSERT_GT(gamewindow::WaitForScreen(b.x, b.game, lit, quarntest::Patience(60)).width, 0)
        << "B did not see the computer player of row " << row << "\n"
        << b.Story();
  }
  gamewindow::Save(b.x.Capture(), (guest + "_room_computers.png").c_str());

  // START: both leave the room and load the match.
  xscreen::Image roomA = a.x.Capture(), roomB = b.x.Capture();
  a.x.Click(static_cast<int>(kRoomStart[0] * kW), static_cast<int>(kRoomStart[1] * kH));
  for (CPlayer* p : {&a, &b}) {
    const xscreen::Image& before = p == &a ? roomA : roomB;
    ASSERT_GT(
        gamewindow::WaitForScreen(
            p->x, p->game, [&](const xscreen::Image& s) { return Changed(s, before, 0.0, 0.0, 1.0, 0.12) > 3000; },
            quarntest::Patience(60))
            .width,
        0)
        << (p == &a ? "A" : "B") << " stayed in the room\n"
        << p->Story();
  }
  // The players stay at the match's opening score table and leave the
  // arena to the computer players, which spawn by themselves.
  for (CPlayer* p : {&a, &b}) {
    const std::string side = p == &a ? host : guest;
    xscreen::Image table = gamewindow::WaitForScreen(p->x, p->game, ScoreTableShown, quarntest::Patience(120));
    if (table.width == 0) p->Failed(side + "_match_table_missing.png");
    ASSERT_GT(table.width, 0) << side << ": no match\n" << p->Story();
    gamewindow::Save(table, (side + "_match_start.png").c_str());
  }
}

std::vector<std::pair<std::string, std::string>> Kills(const std::string& log) {
  static const std::regex line(R"(chat : (\S+) was destroyed by +(\S+)\.)");
  std::vector<std::pair<std::string, std::string>> kills;
  for (std::sregex_iterator i(log.begin(), log.end(), line), end; i != end; ++i) kills.emplace_back((*i)[1], (*i)[2]);
  return kills;
}

bool OpenConsole(CPlayer& p, const std::function<bool()>& giveUp) {
  // Nothing is typed before the console shows: keys typed into the arena
  // would drive the robot, and Return would open the chat line, which
  // takes every key after it.
  const auto gaveUp = [&] { return giveUp && giveUp(); };
  bool console = false;
  const auto opening = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(40));
  while (!console && !gaveUp() && std::chrono::steady_clock::now() < opening && p.game.Running()) {
    p.x.KeyDown(XK_grave, true);
    const xscreen::Image s = gamewindow::WaitForScreen(
        p.x, p.game, [&](const xscreen::Image& i) { return gamewindow::ConsoleShown(i) || gaveUp(); },
        quarntest::Patience(5));
    console = s.width > 0 && gamewindow::ConsoleShown(s);
    p.x.KeyDown(XK_grave, false);
  }
  return console;
}

std::vector<std::map<int, SPlace>> Listed(const std::string& log) {
  static const std::regex line(R"(([0-9]+) : [^:\r\n]* : +(-?[0-9.]+) +(-?[0-9.]+) +(-?[0-9.]+))");
  std::vector<std::map<int, SPlace>> answers;
  for (std::sregex_iterator i(log.begin(), log.end(), line), end; i != end; ++i) {
    int n = std::stoi((*i)[1]);
    if (n == 0 || answers.empty()) answers.emplace_back();
    answers.back()[n] = {std::stof((*i)[2]), std::stof((*i)[3]), std::stof((*i)[4])};
  }
  return answers;
}

std::map<int, SPlace> Where(CPlayer& p, std::size_t count) {
  std::size_t before = Listed(p.NetLog()).size();
  gamewindow::Type(p.x, "chrlist");
  p.x.Key(XK_Return);
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(20));
  while (std::chrono::steady_clock::now() < until && p.game.Running()) {
    auto answers = Listed(p.NetLog());
    if (answers.size() > before && answers.back().size() >= count) return answers.back();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

namespace {

// The open floor by the Canyon's bridge where the tests put a robot.
constexpr SPlace kFloorSpot = {-5, 1.5f, 10};

// The Canyon's start points, as the data generator places them (the LAN
// tests' matches are played in the Canyon); a robot spawns on one.
constexpr SPlace kStartPoints[] = {{-45, 1.5f, 0},   {45, 1.5f, 0},   {-20, 6.5f, 17}, {20, 6.5f, 17},
                                   {-20, 6.5f, -22}, {20, 6.5f, -22}, {-8, 1.5f, 5},   {-8, 1.5f, -8}};

}  // namespace

int StandingAt(const std::map<int, SPlace>& robots, const SPlace& spot) {
  // The list gives a robot's feet, 1.5 under the centre that setposition takes.
  for (const auto& [i, p] : robots)
    if (std::hypot(p.x - spot.x, p.z - spot.z) < 1.0f && p.y < spot.y + 1.5f) return i;
  return -1;
}

int OnTheFloor(const std::map<int, SPlace>& robots) { return StandingAt(robots, kFloorSpot); }

std::map<int, SPlace> PutAt(CPlayer& p, const SPlace& spot, std::size_t count) {
  char line[96];
  std::snprintf(line, sizeof line, "setposition %g %g %g", spot.x, spot.y, spot.z);
  std::map<int, SPlace> moved;
  for (int put = 0; put < 3 && StandingAt(moved, spot) < 0 && p.game.Running(); ++put) {
    gamewindow::Type(p.x, line);
    p.x.Key(XK_Return);
    for (int ask = 0; ask < 3 && StandingAt(moved, spot) < 0 && p.game.Running(); ++ask) moved = Where(p, count);
  }
  return StandingAt(moved, spot) < 0 ? std::map<int, SPlace>{} : moved;
}

std::map<int, SPlace> PutOnTheFloor(CPlayer& p, std::size_t count) { return PutAt(p, kFloorSpot, count); }

std::span<const SPlace> StartPoints() { return kStartPoints; }

namespace {

// The picture below the open console (its panel over the top quarter) and
// above the HUD's panel, and its lower middle, where a robot seen from
// behind and above stands.
// (Both end just above the HUD's panel, which a free camera does not
// draw.)
constexpr double kView[4] = {0.0, 0.26, 1.0, 0.85};
constexpr double kLowerMiddle[4] = {0.25, 0.50, 0.75, 0.85};

int ViewChanged(const xscreen::Image& s, const xscreen::Image& before) {
  return gamewindow::ChangedIn(s, before, kView[0], kView[1], kView[2], kView[3]);
}

// The share of the HUD's panel (the screen's bottom strip) that differs
// from a picture with the HUD: nearly all of it once a free camera stops
// drawing the HUD, a few numbers' worth while it is drawn. (With the
// console open the radar is dimmed and cannot tell.)
double PanelChanged(const xscreen::Image& s, const xscreen::Image& withHud) {
  constexpr double kPanel[4] = {0.0, 0.87, 1.0, 0.99};
  const double whole = (kPanel[2] - kPanel[0]) * kW * (kPanel[3] - kPanel[1]) * kH;
  return gamewindow::ChangedIn(s, withHud, kPanel[0], kPanel[1], kPanel[2], kPanel[3]) / whole;
}

const SPlace& NearestStartPoint(const SPlace& at) {
  const SPlace* nearest = &kStartPoints[0];
  for (const SPlace& s : kStartPoints)
    if (std::hypot(at.x - s.x, at.z - s.z) < std::hypot(at.x - nearest->x, at.z - nearest->z)) nearest = &s;
  return *nearest;
}

// A line typed into the open console and run.
void Run(CPlayer& p, const std::string& line) {
  gamewindow::Type(p.x, line);
  p.x.Key(XK_Return);
}

// Escape closes the open console: the arena again, under the HUD or the
// score table.
bool CloseConsole(CPlayer& p) {
  p.x.Key(XK_Escape);
  return gamewindow::WaitForScreen(
             p.x, p.game,
             [](const xscreen::Image& s) {
               return !gamewindow::ConsoleShown(s) && (ScoreTableShown(s) || gamewindow::HudShown(s));
             },
             quarntest::Patience(30))
             .width > 0;
}

// One look: the console opened, the robot seen, lifted out of the picture
// and put back, the console closed. Its pictures are saved as <name>*.png.
SOwnRobot LookOnce(CPlayer& p, const std::string& name, int own) {
  SOwnRobot o;
  if (!OpenConsole(p)) {
    p.Failed(name + "_no_console.png");
    return o;
  }
  // A computer player's fire does not end the robot while it is looked at
  // (where this machine deals the damage: the host's robot).
  Run(p, "god 1");
  const std::map<int, SPlace> robots = Where(p, static_cast<std::size_t>(own) + 1);
  if (!robots.count(own)) {
    p.Failed(name + "_not_listed.png");
    return o;
  }
  SPlace at = robots.at(own);
  // A computer player's shots may have pushed the robot off its start point
  // before "god 1" (seen on two loaded cores: against a terrace's face, the
  // robot out of the picture): it is put back on the nearest one, where the
  // follow camera has the room the start points leave it.
  const SPlace& start = NearestStartPoint(at);
  if (std::hypot(at.x - start.x, at.z - start.z) > 1.0f) {
    char put[96];
    std::snprintf(put, sizeof put, "setposition %.2f %.2f %.2f", start.x, start.y, start.z);
    Run(p, put);
    std::map<int, SPlace> moved;
    for (int ask = 0; ask < 5 && p.game.Running(); ++ask) {
      moved = Where(p, static_cast<std::size_t>(own) + 1);
      if (moved.count(own) && std::hypot(moved.at(own).x - start.x, moved.at(own).z - start.z) < 1.0f) break;
    }
    if (moved.count(own)) at = moved.at(own);
  }
  // The follow camera stays put while the console is open and comes behind
  // the robot over some frames once it is closed: the console is closed
  // for twenty frames, then opened, whether the robot was put back or not.
  // (A console opened a frame or two after the arena came back, after a
  // spawn or after an earlier look, can freeze the camera on its way: on
  // two loaded cores three looks in a row saw none of the robot.)
  if (!CloseConsole(p)) {
    p.Failed(name + "_console_not_closed.png");
    return o;
  }
  p.x.WaitForFrames(20, false);
  if (!OpenConsole(p)) {
    p.Failed(name + "_no_console.png");
    return o;
  }
  // The view as played.
  p.x.WaitForFrames(5, false);
  const xscreen::Image played = p.x.Capture();
  gamewindow::Save(played, (name + ".png").c_str());

  // One line, one frame: the robot goes forty units up, out of the
  // picture, and the camera is let go of it where it is (a free camera
  // stands still while the console is open).
  // A demo robot from behind covers some 8,000 pixels, most of them in the
  // lower middle (the HUD's panel hides its feet); a camera stopped by the
  // bridge or lifted over a wall saw a few hundred of them, and one inside
  // the robot would see it over an eighth of the screen and more. (The
  // lifted robot has been seen still at the picture's top edge on a loaded
  // machine: the pixels outside the lower middle only bound the whole.)
  // On a slow machine the line may run some frames later: the HUD, which
  // a free camera does not draw, tells the frame it ran in.
  char line[160];
  std::snprintf(line, sizeof line, "setposition %.2f %.2f %.2f | setcontrol -1", at.x, at.y + 40.0f, at.z);
  Run(p, line);
  if (gamewindow::WaitForScreen(
          p.x, p.game, [&](const xscreen::Image& s) { return PanelChanged(s, played) > 0.5; }, quarntest::Patience(20))
          .width == 0) {
    p.Failed(name + "_not_let_go.png");
    std::fprintf(stderr, "%s: the camera was not let go (the HUD stayed)\n", name.c_str());
  }
  p.x.WaitForFrames(2, false);
  const xscreen::Image gone = p.x.Capture();
  gamewindow::Save(gone, (name + "_gone.png").c_str());
  o.lowerMiddle =
      gamewindow::ChangedIn(gone, played, kLowerMiddle[0], kLowerMiddle[1], kLowerMiddle[2], kLowerMiddle[3]);
  o.view = ViewChanged(gone, played);
  o.inLowerMiddle = o.lowerMiddle >= 1500 && o.view * 8 < kW * kH;

  // The robot put back where it stood and taken back: the HUD again (a
  // free camera draws none), and the robot back in the lower middle, which
  // differs from the picture without it by a robot's worth. (A computer
  // player that stood beside it may have walked off meanwhile.)
  std::snprintf(line, sizeof line, "setcontrol %d | setposition %.2f %.2f %.2f", own, at.x, at.y, at.z);
  Run(p, line);
  const int robotPixels = std::max(o.lowerMiddle, 1500);
  o.back =
      gamewindow::WaitForScreen(
          p.x, p.game,
          [&](const xscreen::Image& s) {
            return PanelChanged(s, played) < 0.125 &&
                   gamewindow::ChangedIn(s, gone, kLowerMiddle[0], kLowerMiddle[1], kLowerMiddle[2], kLowerMiddle[3]) *
                           2 >=
                       robotPixels;
          },
          quarntest::Patience(15))
          .width > 0;
  if (!o.back) p.Failed(name + "_not_back.png");
  Run(p, "god 0");
  CloseConsole(p);
  return o;
}

}  // namespace

int Deaths(const CPlayer& other, const std::string& pilot, std::size_t from) {
  const std::string whole = other.game.Log();
  const std::string log = whole.substr(std::min(from, whole.size()));
  int n = 0;
  for (const auto& kill : Kills(log)) n += kill.first == pilot;
  const std::string own = "Player  " + pilot + " killed";
  for (std::size_t at = log.find(own); at != std::string::npos; at = log.find(own, at + 1)) ++n;
  return n;
}

namespace {

// The host's copy of a joined player's robot (list index `robot`) marked
// "god 1" (`whole`) or "god 0" where the host deals its damage: the host's
// console takes control of it for one line and hands control back to the
// host's own robot (list index `hostOwn`). A host that is out is spawned
// first, so that control goes back to a robot in the arena.
bool MarkWhole(CPlayer& host, int robot, int hostOwn, bool whole) {
  if (ScoreTableShown(host.x.Capture()) && gamewindow::PressSpaceUntilInArena(host.x, host.game).width == 0)
    return false;
  if (!OpenConsole(host)) return false;
  Run(host, "setcontrol " + std::to_string(robot) + " | god " + (whole ? "1" : "0") + " | setcontrol " +
                std::to_string(hostOwn));
  return CloseConsole(host);
}

}  // namespace

SOwnRobot SeeOwnRobotFromBehind(CPlayer& p, const std::string& side, int own, const CPlayer& other,
                                const std::string& pilot, CPlayer* host, int hostOwn) {
  // The arena does not stand still while the robot is looked at: computer
  // players fight beside it, shots flash across the picture, a robot
  // destroyed meanwhile comes back elsewhere. A look that did not see the
  // robot is made again, up to three in all; a camera with no room behind a
  // start point fails every one.
  //
  // A robot destroyed before its first look (a computer player's fire
  // while the other player was still spawning) is spawned again first: the
  // keys typed into the console would spawn it in the middle of the look
  // (while the player is out, any key asks for the next life), and the
  // spawn takes the camera back. Each look keeps its own pictures.
  //
  // A joined player's robot is kept whole by the host, which deals the
  // damage, before each look (a spawn clears the mark), and let go after
  // the last: on two loaded cores a computer player destroyed it in two
  // looks in a row. A death while it is marked ends that look.
  SOwnRobot o;
  for (int look = 0; look < 3; ++look) {
    const std::string name = side + "_own_robot" + (look > 0 ? "_look" + std::to_string(look + 1) : "");
    if (look > 0 && gamewindow::ConsoleShown(p.x.Capture()) && !CloseConsole(p)) break;
    if ((look > 0 || ScoreTableShown(p.x.Capture())) && gamewindow::PressSpaceUntilInArena(p.x, p.game).width == 0) {
      p.Failed(name + "_no_arena.png");
      std::fprintf(stderr, "%s: the arena did not come back for look %d\n", side.c_str(), look + 1);
      break;
    }
    const int before = Deaths(other, pilot);
    if (host && !MarkWhole(*host, own, hostOwn, true)) {
      host->Failed(name + "_not_marked.png");
      std::fprintf(stderr, "%s: the host did not mark the robot for look %d\n", side.c_str(), look + 1);
    }
    o = LookOnce(p, name, own);
    const bool destroyed = Deaths(other, pilot) != before;
    if (o.inLowerMiddle && o.back && !destroyed) break;
    std::fprintf(stderr, "%s: look %d %s (%d pixels of the lower middle, %d of the view, %s)\n", side.c_str(), look + 1,
                 destroyed ? "ended with the robot destroyed" : "did not see the robot", o.lowerMiddle, o.view,
                 o.back ? "taken back" : "not taken back");
  }
  if (host && !MarkWhole(*host, own, hostOwn, false)) host->Failed(side + "_own_robot_not_unmarked.png");
  return o;
}

bool TypeIntoEdit(CPlayer& p, const double edit[4], const std::string& value) {
  xscreen::Image before = p.x.Capture();
  p.x.Click(static_cast<int>((edit[0] + edit[2]) * 0.5 * kW), static_cast<int>((edit[1] + edit[3]) * 0.5 * kH));
  p.x.Key(XK_End);
  for (int i = 0; i < 4; ++i) p.x.Key(XK_BackSpace);
  gamewindow::Type(p.x, value);
  return gamewindow::WaitForScreen(
             p.x, p.game,
             [&](const xscreen::Image& s) { return Changed(s, before, edit[0], edit[1], edit[2], edit[3]) > 5; },
             quarntest::Patience(30))
             .width > 0;
}

}  // namespace lantest
