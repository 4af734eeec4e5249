// AI machines from the console words and the AI built-ins they run: attach,
// replace, stop and reset, a script that is not an AI script, the nearest
// enemy's range and clearing the target.
#include <unistd.h>

#include <algorithm>

#include "Engine/archive/dvamanager.h"
#include "game/startup/archives.h"
#include "platform/files/fs.h"
#include "tests/event/ai/aitest.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/pack.h"

namespace {

using aitest::AITest;
using aitest::Console;
using aitest::ConsoleText;

// Compares whole lines, so an expected message must be given in full, quotes and dots included; a
// longer line that merely contains it does not count.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// AI scripts in a data archive of their own for the "ai" console word.
class AIConsole : public AITest {
 protected:
  // The base set-up comes first, since it empties the recorded console and initialises the event
  // library. A fatal failure below skips the test body but not TearDown.
  void SetUp() override {
    AITest::SetUp();
    std::vector<GeneratedFile> files = {
        {"data/script/ai/good.txt", Script("debugmsg(\"started\")")},
        {"data/script/ai/MODE/walker.txt", Script("debugmsg(\"mode walker\")")},
        {"data/script/ai/notai.txt", "NAME ms\nTYPE mission\nDESC \"\"\nSTART s1\nSTATE s1 ENTER LEAVE UPDATE\n"},
    };
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's archive.
    m_Temp = "/tmp/event_ai_test_" + std::to_string(::getpid()) + ".dva";
    std::string error;
    ASSERT_TRUE(PackArchive(m_Temp, files, &error)) << error;
    ASSERT_TRUE(m_Dva.Open(m_Temp.c_str(), true));
    QuarnDataDVA = &m_Dva;
  }
  // Goes in the reverse order of SetUp: the characters and the event library go while the archive
  // is still open, and the global pointer is cleared before the archive it points to is closed.
  void TearDown() override {
    AITest::TearDown();
    QuarnDataDVA = nullptr;
    m_Dva.Close();
    std::remove(m_Temp.c_str());
  }
  // Returns only the lines printed during the command itself. What a script prints in a later
  // update has to be looked for in Console().
  std::vector<std::string> Execute(const std::string& line) {
    std::size_t before = Console().size();
    EVT_Execute(line.c_str());
    return ConsoleFrom(before);
  }

  CDVA_Manager m_Dva;
  std::string m_Temp;
};

// The messages name a running machine by its script's NAME, "probe" here for both files, and a
// script to be executed by the name typed after "ai".
TEST_F(AIConsole, AttachReplaceStopAndResetByNameInAnyCase) {
  CHARACTER* bot = Add("Bot1", 1, 0, 0, 0);
  EXPECT_TRUE(Has(Execute("ai Bot1 good"), "execute 'good' of 'Bot1'...")) << ConsoleText();
  EXPECT_EQ(bot->aiMark, 1);
  Pass();
  Pass();
  EXPECT_TRUE(Has(Console(), "started")) << ConsoleText();
  EXPECT_TRUE(Has(Execute("ai_reset BOT1"), "reset 'probe' of 'bot1'...")) << ConsoleText();
  // The mode's folder and the robot type joined by a backslash.
  auto lines = Execute("ai bot1 MODE\\walker");
  // One "ai" command both ends the machine the character already has and starts the new one. The
  // archive entry was packed with a forward slash, so the lookup has to accept the typed backslash
  // for it.
  EXPECT_TRUE(Has(lines, "terminate 'probe' of 'bot1'...")) << ConsoleText();
  EXPECT_TRUE(Has(lines, "execute 'MODE\\walker' of 'bot1'...")) << ConsoleText();
  Pass();
  Pass();
  EXPECT_TRUE(Has(Console(), "mode walker")) << ConsoleText();
  // Without a script name "ai" only stops the machine; the reset that follows then finds nothing,
  // which shows that the machine was really given up.
  EXPECT_TRUE(Has(Execute("ai bot1"), "terminate 'probe' of 'bot1'...")) << ConsoleText();
  EXPECT_TRUE(Has(Execute("ai_reset bot1"), "ai script of 'bot1' not found")) << ConsoleText();
}

TEST_F(AIConsole, BadNamesAndScriptsLeaveTheCharacterWithoutAMachine) {
  Add("bot1", 1, 0, 0, 0);
  // Each line is refused for a reason of its own: a missing parameter, an unknown character, a
  // missing file, a script of another type, or a name too long, of which the message quotes only
  // the start.
  struct Case {
    std::string line;
    std::string message;
  } cases[] = {
      {"ai", "invalid param"},
      {"ai_reset", "invalid param"},
      {"ai nobody good", "can't found CHARACTER 'nobody'"},
      {"ai_reset nobody", "can't found CHARACTER 'nobody'"},
      {"ai bot1 missing", "'data/script/ai/missing.txt' not found"},
      {"ai bot1 notai", "'data/script/ai/notai.txt' is not an ai script"},
      {"ai bot1 " + std::string(300, 'x'), "ai script name too long : 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Has(Execute(c.line), c.message)) << c.line << "\n" << ConsoleText();
    // Checked after each case, so a machine left behind is blamed on the line that made it.
    EXPECT_EQ(EVT_LookAtDictionary("bot1"), nullptr) << c.line;
  }
  // The refused script never runs.
  Pass();
  Pass();
  EXPECT_TRUE(Has(Execute("ai_get_target bot1"), "FSM not found")) << ConsoleText();
}

// The friend at 3 and the npc at 2 are both nearer than the enemy at 999.9. The npc is on a third
// team, so only its npc flag rules it out; if either filter failed, another name would be printed.
TEST_F(AITest, TheNearestEnemyIsFoundWithinAThousandUnits) {
  CHARACTER* bot = Add("bot", 1, 0, 0, 0);
  CHARACTER* enemy = Add("enemy", 2, 999.9f, 0, 0);
  Add("friend", 1, 3, 0, 0);
  CHARACTER* npc = Add("npc", 3, 2, 0, 0);
  npc->npc = 1;
  ASSERT_NE(Attach(bot, Script("debugmsg(get_nearest_enemy())")), nullptr);
  Pass();
  Pass();
  EXPECT_TRUE(Has(Console(), "enemy")) << ConsoleText();
  Console().clear();
  Place(enemy, 1000.1f, 0, 0);
  // The search stands in the ENTER list, so it runs again only when the start state is entered
  // anew. The reset does that, now with the enemy at 1000.1, just out of range.
  EVT_Execute("ai_reset bot");
  Pass();
  Pass();
  EXPECT_TRUE(Has(Console(), "nearest enemy not found")) << ConsoleText();
}

TEST_F(AITest, CountsAroundIncludeTheCharacterAsItsOwnAlly) {
  CHARACTER* bot = Add("bot", 1, 0, 0, 0);
  Add("edge", 2, 100, 0, 0);  // exactly at the radius: not counted
  Add("near", 2, 50, 0, 0);
  // Allies are 1, the bot alone. Enemies are 1, the one at 50, and the radius of -100 counts as
  // 100 does. Others are 1 as well, since this count leaves out the bot itself.
  ASSERT_NE(Attach(bot, Script("if (get_ally_around(100.0) = 1) debugmsg(\"one ally\") "
                               "if (get_enemy_around(-100.0) = 1) debugmsg(\"one enemy\") "
                               "if (get_chr_around(100.0) = 1) debugmsg(\"one other\")")),
            nullptr);
  Pass();
  Pass();
  EXPECT_TRUE(Has(Console(), "one ally")) << ConsoleText();
  EXPECT_TRUE(Has(Console(), "one enemy")) << ConsoleText();
  EXPECT_TRUE(Has(Console(), "one other")) << ConsoleText();
}

// Destroyed and hidden characters are counted by none of the three.
TEST_F(AITest, CountsAroundTakeOnlyActiveCharacters) {
  CHARACTER* bot = Add("bot", 1, 0, 0, 0);
  CHARACTER* wreck = Add("wreck", 2, 10, 0, 0);
  // The wreck fails only by its armour and the hidden one only by its shown flag, so each
  // condition is tested alone: without either, the enemy count would be 1 instead of 0.
  wreck->armor = 0;
  CHARACTER* hidden = Add("hidden", 2, 20, 0, 0);
  hidden->shown = 0;
  CHARACTER* mate = Add("mate", 1, 30, 0, 0);
  mate->armor = 0;
  ASSERT_NE(Attach(bot, Script("if (get_chr_around(100.0) = 0) debugmsg(\"no other\") "
                               "if (get_enemy_around(100.0) = 0) debugmsg(\"no enemy\") "
                               "if (get_ally_around(100.0) = 1) debugmsg(\"only itself\")")),
            nullptr);
  Pass();
  Pass();
  EXPECT_TRUE(Has(Console(), "no other")) << ConsoleText();
  EXPECT_TRUE(Has(Console(), "no enemy")) << ConsoleText();
  EXPECT_TRUE(Has(Console(), "only itself")) << ConsoleText();
}

TEST_F(AITest, SetTargetChrNobodyClearsTheTargetAndEndsTheAttack) {
  CHARACTER* bot = Add("bot", 1, 0, 0, 0);
  Add("enemy", 2, 0, 0, -30);
  // The timer keeps s1 current long enough to look at the target and the attack: the first two
  // updates take 66 ms of its 200 ms. The twelve later ones add 396 ms, enough to run it out and
  // reach s2.
  CEventAIFSM* machine = Attach(bot,
                                "NAME probe\nTYPE default\nDESC \"\"\nSTART s1\n"
                                "STATE s1 ENTER set_target_chr(\"enemy\") global attack_target() set_timer(\"t\", 0.2) "
                                "LEAVE UPDATE if (get_timer(\"t\") < 0.0) goto s2\n"
                                "STATE s2 ENTER set_target_chr(\"nobody\") LEAVE UPDATE\n");
  ASSERT_NE(machine, nullptr);
  Pass();
  Pass();
  EVT_Execute("ai_get_target bot");
  EXPECT_TRUE(Has(Console(), "target is 'enemy'")) << ConsoleText();
  // The state and the attack run on the script's own scheduler.
  EXPECT_EQ(machine->GetOwnScheduler()->GetCount(), 2u);
  for (int i = 0; i < 12; ++i) Pass();
  // Fatal, because the count below says nothing about clearing the target while s1 is still
  // current.
  ASSERT_STREQ(machine->GetCurrentState()->GetName(), "s2");
  // Only the state is left; the attack has ended with its target.
  EXPECT_EQ(machine->GetOwnScheduler()->GetCount(), 1u);
  Console().clear();
  EVT_Execute("ai_get_target bot");
  EXPECT_TRUE(Has(Console(), "no target")) << ConsoleText();
}

TEST_F(AITest, AMachineIdlesWhileItsCharactersAIFlagIsClearAndEndsWhenItLeaves) {
  CHARACTER* bot = Add("bot", 1, 0, 0, 0);
  CEventAIFSM* machine = Attach(bot, Script("debugmsg(\"entered\")"));
  ASSERT_NE(machine, nullptr);
  bot->aiMark = 0;
  Pass();
  Pass();
  EXPECT_FALSE(Has(Console(), "entered"));
  bot->aiMark = 1;
  Pass();
  EXPECT_FALSE(Has(Console(), "entered")) << "the start state is entered only at the first update";
  // Starts the machine over with the flag set, so that the ENTER list gets its turn.
  EVT_Execute("ai_reset bot");
  Pass();
  Pass();
  EXPECT_TRUE(Has(Console(), "entered")) << ConsoleText();
  // The machine notices at its next update that the character is no longer in the list, and stops
  // by itself.
  PlayerList.Remove(bot);
  Pass();
  EXPECT_FALSE(machine->IsRunning());
  // Put back because TearDown removes every character made by Add from the list.
  PlayerList.AddTail(bot);
}

TEST_F(AITest, SayChatsInTheTeamsColourUnderTheCharactersName) {
  CHARACTER* bot = Add("bot", 1, 0, 0, 0);
  ASSERT_NE(Attach(bot, Script("say(\"hello\", 1) sel_weapon(2)")), nullptr);
  // Set before the first update, so the ENTER list already runs with a controller that is not
  // ready.
  Controller(bot)->m_bReady = false;
  Pass();
  Pass();
  EXPECT_EQ(aitest::Chat(), std::vector<std::string>{"ffffd58d <bot> hello"});
  // Weapon selection goes through whether or not the controller is ready.
  EXPECT_EQ(Controller(bot)->m_Actions, (std::vector<std::pair<int, int>>{{0x40000, 2}}));
}

}  // namespace

namespace {

// Every computer player's script of the data set compiles into an AI
// machine, and every game mode has one for each robot type.
TEST_F(AITest, EveryModeHasACompilingScriptForEveryRobotType) {
  // These are folder names, so spaces and capitals must match the source tree, from which the
  // scripts are read directly.
  const char* modes[] = {"DEATHMATCH",    "TEAM DEATHMATCH",   "LAST MAN STANDING",
                         "HEAD HUNTER",   "HUNTING TARGET",    "ALL KILL ONE MARK",
                         "SHARING ARMOR", "PUSHING OUT",       "KILL ADMIN"};
  const char* types[] = {"scout", "tank", "walker"};
  for (const char* mode : modes) {
    for (const char* type : types) {
      std::string path = std::string(QUARN_SOURCE_DIR "/data/script/ai/") + mode + "/" + type + ".txt";
      std::string text;
      ASSERT_TRUE(plat::ReadWholeFile(path, text)) << path;
      // Leaves only this script's messages for the failure text.
      Console().clear();
      // The cast gives null for a script that is refused as well as for one that compiles into
      // something other than an AI machine. The check does not stop the loop, so one run reports
      // each such script.
      auto* machine = dynamic_cast<CEventAIFSM*>(CompileText(text.c_str()));
      EXPECT_NE(machine, nullptr) << path << "\n" << ConsoleText();
      // The tank never jumps.
      if (machine && std::string(type) == "tank") {
        EXPECT_NE(dynamic_cast<CEventAILandingFSM*>(machine), nullptr);
      }
    }
  }
}

}  // namespace
