// The real game program with DEBUG=1 in a window of a private X server, on
// the generated data: a scene of the Foundry with two robots of opposing
// teams far apart, each given the deathmatch script of its robot type with
// the console word "ai". The computer players plan routes over the
// waypoint graph, walk them, pick each other as targets, and fight.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>

#include "tests/game/shell/consolesession.h"
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/patience.h"

namespace {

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

struct Place {
  float x = 0, y = 0, z = 0;
};

class MatchSession : public gamewindow::ConsoleSession {
 public:
  MatchSession() : ConsoleSession("ai_match") {}

  // The main menu, with the scene's mission in the game folder, merged into
  // the data archive by "dva_update".
  bool ToMainMenu() {
    gameprocess::fs::create_directories(game.folder / "data/script/mission");
    std::ofstream(game.folder / "data/script/mission/ai_match.txt") << kMatchScene;
    return ConsoleSession::ToMainMenu();
  }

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
