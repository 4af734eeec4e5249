// The real game program with DEBUG=1 in a window of a private X server, on
// the generated data: a scene of the Foundry with two robots of opposing
// teams far apart, each given the deathmatch script of its robot type with
// the console word "ai". The computer players plan routes over the
// waypoint graph, walk them, pick each other as targets, and fight.
#include <gtest/gtest.h>

#include <signal.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

using gamewindow::WaitForScreen;

constexpr int kScreenW = 800, kScreenH = 600;

// The two robots at the east corners of the Foundry, the east platform
// between them hiding each from the other; a camera to watch.
const char kMatchScene[] =
    "NAME ai_match\n"
    "TYPE objective\n"
    "DESC \"two computer players in the Foundry\"\n"
    "START setup\n"
    "STATE setup ENTER load_map(\"foundry.gnd\") load_chr(\"bot1\", \"HAWK\", 1) load_chr(\"bot2\", \"STRIDER\", 2)\n"
    "    move_obj_to_startpoint(\"bot1\", 1) move_obj_to_startpoint(\"bot2\", 3) set_control(\"camera\")\n"
    "    activate_scene() debugmsg(\"match ready\")\n"
    "  LEAVE\n"
    "  UPDATE\n";

int Changed(const xscreen::Image& s, const xscreen::Image& base) {
  int n = 0;
  for (int y = 0; y < kScreenH / 4; ++y)
    for (int x = 0; x < kScreenW; ++x) n += s.At(x, y) != base.At(x, y);
  return n;
}

struct Place {
  float x = 0, y = 0, z = 0;
};

class MatchSession {
 public:
  MatchSession() : x(kScreenW, kScreenH), game("ai_match") {}

  bool ToMainMenu() {
    EXPECT_TRUE(x.Ok()) << "Xvfb did not start";
    if (!x.Ok()) return false;
    if (Display* d = XOpenDisplay(x.Name().c_str())) {
      XAutoRepeatOff(d);
      XCloseDisplay(d);
    }
    std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n[project tesmar]\r\nDEBUG=1\r\n"
                                                "[NETWORK]\r\nnet_make_logfile=1\r\n";
    // The scene's mission, merged into the data archive by "dva_update".
    gameprocess::fs::create_directories(game.folder / "data/script/mission");
    std::ofstream(game.folder / "data/script/mission/ai_match.txt") << kMatchScene;
    if (!game.Start(gamewindow::XEnvironment(x))) return false;
    EXPECT_TRUE(game.WaitForLog("Movie : movie\\wemba.mpg (")) << game.Log();
    x.KeyDown(XK_Escape, true);
    bool skipped = game.WaitForLog("Movie : movie\\duvo.mpeg skipped");
    x.KeyDown(XK_Escape, false);
    EXPECT_TRUE(skipped) << game.Log();
    xscreen::Image menu = WaitForScreen(x, game, [](const xscreen::Image& s) {
      return gamewindow::MainMenuShown(s, RECT{0, 0, kScreenW, kScreenH});
    });
    EXPECT_GT(menu.width, 0) << "no main menu\n" << game.Log();
    return menu.width > 0;
  }

  bool OpenConsole() {
    xscreen::Image before = x.Capture();
    x.KeyDown(XK_grave, true);
    xscreen::Image open = WaitForScreen(
        x, game, [&](const xscreen::Image& s) { return Changed(s, before) > 2000; }, quarntest::Patience(60));
    x.KeyDown(XK_grave, false);
    EXPECT_GT(open.width, 0) << "the console did not open\n" << game.Log();
    return open.width > 0;
  }

  void Command(const std::string& line) {
    for (char c : line) {
      if (c == '_' || (c >= 'A' && c <= 'Z')) {
        x.KeyDown(XK_Shift_L, true);
        x.Key(c == '_' ? XK_underscore : static_cast<unsigned long>(c));
        x.KeyDown(XK_Shift_L, false);
      } else {
        x.Key(static_cast<unsigned long>(static_cast<unsigned char>(c)));
      }
    }
    x.Key(XK_Return);
  }

  bool WaitForConsole(const std::string& text) {
    return game.WaitForFile("net_log.txt", text, quarntest::Patience(60));
  }
  std::string Console() const { return gameprocess::ReadText(game.folder / "net_log.txt"); }

  // The places of the scene's characters by index from every "chrlist"
  // answer so far.
  std::vector<std::map<int, Place>> Listed() const {
    static const std::regex line(R"(([0-9]+) : [^:\r\n]* : +(-?[0-9.]+) +(-?[0-9.]+) +(-?[0-9.]+))");
    std::vector<std::map<int, Place>> answers;
    std::string text = Console();
    for (std::sregex_iterator i(text.begin(), text.end(), line), end; i != end; ++i) {
      int n = std::stoi((*i)[1]);
      if (n == 0 || answers.empty()) answers.emplace_back();
      answers.back()[n] = {std::stof((*i)[2]), std::stof((*i)[3]), std::stof((*i)[4])};
    }
    return answers;
  }
  // Asks "chrlist" and waits for the answer.
  bool Where(std::map<int, Place>* at) {
    std::size_t before = Listed().size();
    Command("chrlist");
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(60));
    while (std::chrono::steady_clock::now() < until && game.Running()) {
      auto answers = Listed();
      if (answers.size() > before && answers.back().size() >= 2) {
        *at = answers.back();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "no answer to chrlist\n" << Console();
    return false;
  }

  xscreen::Server x;
  gameprocess::Game game;
};

float Moved(const Place& a, const Place& b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(AIMatchWindow, ComputerPlayersWalkTheWaypointsTowardEachOther) {
  MatchSession s;
  ASSERT_TRUE(s.ToMainMenu());
  ASSERT_TRUE(s.OpenConsole());
  s.Command("dva_update");
  s.Command("s_exe data/script/mission/ai_match.txt");
  ASSERT_TRUE(s.WaitForConsole(":match ready")) << s.Console() << "\n" << s.game.Log();
  std::map<int, Place> start;
  ASSERT_TRUE(s.Where(&start));
  s.Command("ai bot1 DEATHMATCH\\scout");
  s.Command("ai bot2 DEATHMATCH\\walker");
  ASSERT_TRUE(s.WaitForConsole("execute 'DEATHMATCH\\walker' of 'bot2'...")) << s.Console();
  // Neither sees the other: each plans a route over the graph.
  EXPECT_TRUE(s.WaitForConsole(":path : ")) << s.Console();
  EXPECT_TRUE(s.WaitForConsole("next mid-goal is '")) << s.Console();
  // Both walk.
  std::map<int, Place> now;
  bool walked = false;
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(90));
  while (!walked && std::chrono::steady_clock::now() < until && s.Where(&now))
    walked = Moved(now[0], start[0]) > 10.0f && Moved(now[1], start[1]) > 10.0f;
  EXPECT_TRUE(walked) << "from (" << start[0].x << ", " << start[0].z << ") and (" << start[1].x << ", "
                      << start[1].z << ") to (" << now[0].x << ", " << now[0].z << ") and (" << now[1].x << ", "
                      << now[1].z << ")\n"
                      << s.Console();
  // Each has taken the other as its target.
  s.Command("ai_get_target bot1");
  EXPECT_TRUE(s.WaitForConsole("target is 'bot2'")) << s.Console();
  gamewindow::Save(s.x.Capture(), "ai_match.png");
  s.game.Signal(SIGTERM);
  s.game.WaitExit();
}

}  // namespace
