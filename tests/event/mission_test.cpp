// The mission built-ins that build the scene, run from a script: their
// messages when a name or a file is missing, control given to the camera,
// and the scene shown.
#include <string>

#include "tests/event/eventtest.h"

extern int bSceneActive;
extern DWORD dwCurrentTime;
extern CHARACTER* pControlCharacter;

namespace {

using evtest::Console;
using evtest::ConsoleText;

class Mission : public evtest::EventTest {
 protected:
  // Runs the commands in the start state's ENTER of a plain script and
  // gives the console lines they wrote.
  std::vector<std::string> Enter(const std::string& commands) {
    std::size_t before = Console().size();
    EXPECT_NE(Run("NAME probe\nTYPE objective\nDESC \"\"\nSTART s1\nSTATE s1 ENTER " + commands + " LEAVE UPDATE\n"),
              nullptr)
        << ConsoleText();
    Pass();
    return ConsoleFrom(before);
  }
};

}  // namespace

TEST_F(Mission, MissingNamesAreReportedAndChangeNothing) {
  int someone = 0;
  pControlCharacter = reinterpret_cast<CHARACTER*>(&someone);
  struct Case {
    std::string call;
    const char* message;
  } cases[] = {
      {"set_control(\"nobody\")", "can't found CHR 'nobody'"},
      {"move_obj_to_startpoint(\"nobody\", 2)", "can't found chr 'nobody'"},
      {"load_chr(\"pilot\", \"NOSUCHTYPE\", 1)", "can't found type 'NOSUCHTYPE'"},
      {"load_map(\"" + std::string(300, 'm') + "\")", "map name too long : 'mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm...'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = Enter(c.call);
    EXPECT_EQ(lines, std::vector<std::string>{c.message}) << c.call;
  }
  EXPECT_EQ(pControlCharacter, reinterpret_cast<CHARACTER*>(&someone));
  pControlCharacter = nullptr;
}

TEST_F(Mission, CameraTakesControlInAnyCaseAndTheSceneIsShown) {
  int someone = 0;
  pControlCharacter = reinterpret_cast<CHARACTER*>(&someone);
  bSceneActive = 0;
  EXPECT_TRUE(Enter("set_control(\"CAMERA\") activate_scene()").empty()) << ConsoleText();
  EXPECT_EQ(pControlCharacter, nullptr);
  EXPECT_EQ(bSceneActive, 1);
  // The scene shown closes the match's interface and the loading screen and
  // opens the match's chat.
  EXPECT_EQ(evtest::Calls(), (std::vector<std::string>{"GUI_DestroyDialog PLAYINTERFACE",
                                                       "GUI_DestroyDialog MISSIONLOADING", "GUI_CreateDialog PLAYCHAT",
                                                       "PlayCharacterBGM"}));
  bSceneActive = 0;
}

// An arena that cannot be read leaves no scene, and the frame clock starts
// again after the attempt.
TEST_F(Mission, AMissingMapStillRestartsTheFrameClock) {
  dwCurrentTime = 0;
  EXPECT_TRUE(Enter("load_map(\"nosuch.gnd\")").empty()) << ConsoleText();
  EXPECT_NE(dwCurrentTime, 0u);
  dwCurrentTime = 0;
}
