// The mission built-ins that talk to the player and read the pilot's
// account and controls, the objective's text, and the ending's bracket and
// its end by Escape.
#include "Engine/render/device.h"
#include "Engine/render/scenedata.h"
#include "game/controls/ctrlmanager.h"
#include "tests/event/campaign/campaign.h"

extern BYTE Key[256];

namespace {

using evtest::Calls;
using evtest::ConsoleText;

class MissionBuiltins : public campaign::CampaignTest {
 protected:
  void SetUp() override {
    campaign::CampaignTest::SetUp();
    controls = new CCtrlManager;
    controls->AddItem(CTRL_KEYBOARD, "SPACE", 57);
    controls->AddClient("JUMP", 0x1000);
    controls->AddClient("FIRE", 0x1);
    controls->AssignItemToClient("JUMP", "SPACE", 0);
    CtrlManager = controls;
  }
  void TearDown() override {
    CtrlManager = nullptr;
    delete controls;
    campaign::CampaignTest::TearDown();
  }
  // Runs the statements in the ENTER list of a plain script.
  void Enter(const std::string& statements) {
    Calls().clear();
    evtest::Console().clear();
    ASSERT_NE(Run("NAME trial\nTYPE objective\nDESC \"\"\nSTART s1\nSTATE s1 ENTER " + statements +
                                     " LEAVE UPDATE\n"),
              nullptr)
        << ConsoleText();
    Pass();
  }
  CCtrlManager* controls = nullptr;
};

TEST_F(MissionBuiltins, MessagesExpandKeyReferencesInTheTeamColour) {
  struct Case {
    const char* statement;
    const char* call;
  } cases[] = {
      {R"(message("press \KEY[JUMP] to jump", "Ops", 1))", "GUI_ChatMessage FFFFD58D 'press SPACE to jump' 'Ops'"},
      // Unbound and unknown items expand to nothing; other backslashes
      // escape the character after them.
      {R"(message("[\key[FIRE]][\key[NOSUCH]][\x]", "Ops", 2))", "GUI_ChatMessage FFFFAFB7 '[][][x]' 'Ops'"},
      {R"(message("\key[JUMP", "", 0))", "GUI_ChatMessage FFFFFFFF 'SPACE' ''"},
      // An empty text drops the sender.
      {R"(message("", "Ops", 1))", "GUI_ChatMessage FFFFD58D '' (null)"},
  };
  for (const Case& c : cases) {
    Enter(c.statement);
    EXPECT_EQ(Calls(), std::vector<std::string>{c.call}) << c.statement << "\n" << ConsoleText();
  }
  // A text longer than the expansion buffer is cut, not overrun.
  Enter("message(\"" + std::string(600, 'a') + "\", \"Ops\", 0)");
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0], "GUI_ChatMessage FFFFFFFF '" + std::string(255, 'a') + "' 'Ops'");
}

TEST_F(MissionBuiltins, QueriesAnswerWithTheirDefaults) {
  struct Case {
    const char* statement;
    std::vector<std::string> console;
  } cases[] = {
      {R"(debugmsg(get_key("JUMP")))", {"SPACE"}},
      {R"(debugmsg(get_key("FIRE")))", {"not found"}},
      {R"(debugmsg(get_key("NOSUCH")))", {"ctrl item 'NOSUCH' not found", "not found"}},
      {R"(debugmsg(get_my_name()))", {"Ace"}},
      {R"(if (get_dist_from_np("Bob", "nowhere") = 999999.0) debugmsg("far"))", {"pointdummy 'nowhere' not found", "far"}},
      {R"(if (get_num_chr(1) = 0) debugmsg("none"))", {"none"}},
      {R"(if (is_obj_script_running("Bob") = false) debugmsg("idle"))", {"script of obj 'Bob' is not found", "idle"}},
      {R"(if (is_obj_script_running("si_pc_message") = false) debugmsg("idle"))",
       {"script of obj 'si_pc_message' is not found", "idle"}},
  };
  for (const Case& c : cases) {
    Enter(c.statement);
    EXPECT_EQ(evtest::Console(), c.console) << c.statement;
  }
}

TEST_F(MissionBuiltins, EnableMissionAddsOneRecordPerMission) {
  Enter(R"(enable_mission("RESCUE") enable_mission("rescue") enable_mission("MIST OF WAR"))");
  CMissionAccount* account = GetCurAccount();
  EXPECT_EQ(account->GetAchievementCount(), 2);
  ASSERT_NE(account->GetMissionAchievement("RESCUE"), nullptr);
  // A name longer than the record's field is cut to 63 characters.
  Enter("enable_mission(\"" + std::string(100, 'N') + "\")");
  ASSERT_EQ(account->GetAchievementCount(), 3);
  EXPECT_EQ(std::string(account->GetAchievement(2)->szMissionName), std::string(63, 'N'));
  // The mission's end built-ins outside a mission say so and change nothing.
  Enter("mission_success() mission_failed()");
  EXPECT_EQ(evtest::Console(),
            (std::vector<std::string>{"mission_success outside a mission", "mission_failed outside a mission"}));
}

TEST_F(MissionBuiltins, ObjectiveTextGoesToTheBriefingInWhite) {
  Enter(R"(text("Destroy the guards", 5))");
  EXPECT_EQ(Calls(), std::vector<std::string>{"GUI_NextString 'Destroy the guards' FFFFFFFF"});
}

TEST_F(MissionBuiltins, EscapeEndsAnEndingAndShowsTheMenuAgain) {
  ASSERT_NE(Run("NAME finale\nTYPE ending\nDESC \"\"\nSTART s1\nSTATE s1 ENTER LEAVE UPDATE\n"), nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"GUI_NextDialog (null)", "StopBGM"}));
  // It runs in the draw pass only.
  Calls().clear();
  for (int i = 0; i < 3; ++i) {
    dwV3DCurrentFrameTick += 13;
    EVT_Update(false);
    EVT_Update(true);
  }
  EXPECT_TRUE(Calls().empty());
  Key[1] = 0x80;
  dwV3DCurrentFrameTick += 13;
  EVT_Update(false);
  EXPECT_TRUE(Calls().empty());
  EVT_Update(true);
  Key[1] = 0;
  EXPECT_EQ(Calls(), (std::vector<std::string>{"StopBGM", "PlayMainBGM", "GUI_PrevDialog 1 1"}));
}

// A picture of the ending moves, grows and fades from its first rectangle
// and alpha to its second over its time, drawn in the draw pass: half-way,
// every number is half-way.
TEST_F(MissionBuiltins, AnEndingPictureMovesAndFadesBetweenItsTwoStates) {
  SCREEN_X = 800, SCREEN_Y = 600;
  ASSERT_NE(Run("NAME finale\nTYPE ending\nDESC \"\"\nSTART s1\nSTATE s1 ENTER "
                "e_bitmap(\"credits.tga\", 0.1, 0.2, 0.3, 0.4, 0, 0.5, 0.6, 0.7, 0.8, 200, 2.0) LEAVE UPDATE\n"),
            nullptr)
      << ConsoleText();
  auto frame = [](DWORD ms) {
    dwV3DCurrentFrameTick += ms;
    EVT_Update(false);
    EVT_Update(true);
  };
  frame(0);
  EXPECT_FLOAT_EQ(RectVertex2[0].sx, 0.1f * 800);
  EXPECT_FLOAT_EQ(RectVertex2[0].sy, 0.2f * 600);
  EXPECT_EQ(RectVertex2[0].color >> 24, 0u);
  frame(1000);
  EXPECT_NEAR(RectVertex2[0].sx, 0.3f * 800, 0.01f);
  EXPECT_NEAR(RectVertex2[0].sy, 0.4f * 600, 0.01f);
  EXPECT_NEAR(RectVertex2[2].sx, (0.3f + 0.5f) * 800, 0.01f);
  EXPECT_NEAR(RectVertex2[2].sy, (0.4f + 0.6f) * 600, 0.01f);
  EXPECT_EQ(RectVertex2[0].color, 100u << 24 | 0xFFFFFFu);
  frame(5000);  // past its time it stays at its second state
  EXPECT_NEAR(RectVertex2[0].sx, 0.5f * 800, 0.01f);
  EXPECT_NEAR(RectVertex2[2].sy, (0.6f + 0.8f) * 600, 0.01f);
  EXPECT_EQ(RectVertex2[0].color >> 24, 200u);
}

}  // namespace
