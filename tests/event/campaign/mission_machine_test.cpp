// The mission machine: the result screens, the account's records (kept in
// milliseconds), the time limit and the refusal of a mission without a
// pilot account.
#include "tests/event/campaign/campaign.h"

#include "game/equipment/registry.h"
#include "game/frame/frame.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "tests/game/world/worldfixture.h"
#include "gui/framework/infotables.h"
#include "net/game/netquarn.h"

namespace {

using campaign::CampaignTest;
using evtest::Calls;
using evtest::ConsoleText;

// A mission that wins `seconds` after its first state was entered, with an
// optional time limit.
std::string WinAfter(float seconds, float limit = 0.0f) {
  std::string timer = limit > 0.0f ? "set_timer(\"time limit\", " + std::to_string(limit) + ")" : "";
  return "NAME trial\nTYPE mission\nDESC \"test\"\nSTART s1\nSTATE s1 ENTER set_timer(\"win\", " + std::to_string(seconds) +
         ") " + timer + " LEAVE UPDATE if (get_timer(\"win\") < 0.0) mission_success()\n";
}

class MissionMachine : public CampaignTest {};

TEST_F(MissionMachine, AWinRecordsWholeSecondsAsMillisecondsAndAFasterBest) {
  // Started at 1 s: the first update comes at 4 s, the win 57 s later.
  ASSERT_NE(Run(WinAfter(57.0f)), nullptr) << ConsoleText();
  Advance(61.0f);
  EXPECT_TRUE(Called("GUI_NextDialog STATISTICSMENU")) << ConsoleText();
  SMissionAchievement won = Saved("MIST OF WAR");
  EXPECT_EQ(won.dwLastTime, 57000u);
  EXPECT_EQ(won.dwBestTime, 57000u);
  EXPECT_EQ(won.dwSuccessCount, 1u);
  EXPECT_EQ(won.dwCounter, 1u);
  EXPECT_GE(savedPlayTime, 57000u);
  EXPECT_LT(savedPlayTime, 58000u);

  // A slower second win updates the last time and keeps the best.
  ASSERT_NE(Run(WinAfter(70.0f)), nullptr) << ConsoleText();
  Advance(75.0f);
  SMissionAchievement again = Saved("MIST OF WAR");
  EXPECT_EQ(again.dwLastTime, 70000u);
  EXPECT_EQ(again.dwBestTime, 57000u);
  EXPECT_EQ(again.dwSuccessCount, 2u);
  EXPECT_EQ(again.dwCounter, 2u);
}

TEST_F(MissionMachine, TheScreensAroundAWonMission) {
  bSceneReleased = 0;
  ASSERT_NE(Run(WinAfter(1.0f)), nullptr) << ConsoleText();
  Advance(6.0f);
  // The dialog calls in order: the bracket pushed and the loading screen
  // shown; at the end the dialogs are brought up to date before the loading
  // screen closes, and the bracket is removed under the result screen.
  std::vector<std::string> dialogs;
  for (const std::string& c : Calls())
    if (c.rfind("GUI_", 0) == 0 && c.rfind("GUI_TimerMessage", 0) != 0) dialogs.push_back(c);
  EXPECT_EQ(dialogs, (std::vector<std::string>{"GUI_NextDialog (null)", "GUI_CreateDialog MISSIONLOADING",
                                               "GUI_PumpDialog", "GUI_DestroyDialog MISSIONLOADING",
                                               "GUI_PrevDialog 1 0", "GUI_NextDialog STATISTICSMENU"}));
  // A won mission releases its scene at the end of the frame.
  EXPECT_EQ(bSceneReleased, 1);
  bSceneReleased = 0;
  // No robot can be loaded here: the mission says so and plays on without
  // using the missing character.
  EXPECT_NE(ConsoleText().find("mission 'test': the pilot's robot cannot be loaded"), std::string::npos)
      << ConsoleText();
  // Without a time limit every update shows the unlimited timer.
  EXPECT_TRUE(Called("GUI_TimerMessage 1 0"));
  EXPECT_FALSE(Called("GUI_TimerMessage 3 0"));
}

TEST_F(MissionMachine, TheLastMissionInAnyCaseEndsInTheCampaignEnding) {
  Play("Last Escape");
  ASSERT_NE(Run(WinAfter(1.0f)), nullptr) << ConsoleText();
  Advance(6.0f);
  EXPECT_TRUE(Called("GUI_NextDialog MISSIONENDINGMENU")) << ConsoleText();
  EXPECT_FALSE(Called("GUI_NextDialog STATISTICSMENU"));
  // The record of a mission the account did not have yet is made for it.
  EXPECT_EQ(Saved("LAST ESCAPE").dwSuccessCount, 1u);
}

TEST_F(MissionMachine, AOneSecondTimeLimitFailsTheMission) {
  bSceneReleased = 0;
  ASSERT_NE(Run(WinAfter(30.0f, 1.0f)), nullptr) << ConsoleText();
  Advance(8.0f);
  EXPECT_TRUE(Called("GUI_TimerMessage 2 0"));
  EXPECT_TRUE(Called("GUI_NextDialog MISSIONFAILEDMENU")) << ConsoleText();
  // A lost mission leaves the scene standing under the failure screen, which
  // releases it when it closes.
  EXPECT_EQ(bSceneReleased, 0);
  EXPECT_FALSE(Called("GUI_NextDialog STATISTICSMENU"));
  SMissionAchievement lost = Saved("MIST OF WAR");
  EXPECT_EQ(lost.dwSuccessCount, 0u);
  EXPECT_EQ(lost.dwCounter, 1u);
  EXPECT_EQ(lost.dwBestTime, 0u);
}

TEST_F(MissionMachine, TheRemainingTimeIsShownInWholeSecondsAndEndsOnlyBelowZero) {
  // The limit runs out 10 s after the state's start; every 100 ms the
  // remaining seconds are shown truncated: 9.9 .. 9.0 show 9, 0.x shows 0.
  ASSERT_NE(Run(WinAfter(300.0f, 10.0f)), nullptr) << ConsoleText();
  Advance(3.2f);
  Calls().clear();
  Advance(9.0f);
  EXPECT_TRUE(Called("GUI_TimerMessage 3 9"));
  EXPECT_TRUE(Called("GUI_TimerMessage 3 4"));
  EXPECT_FALSE(Called("GUI_TimerMessage 3 10"));
  EXPECT_FALSE(Called("GUI_NextDialog MISSIONFAILEDMENU"));
  Advance(2.0f);
  EXPECT_TRUE(Called("GUI_TimerMessage 3 0"));
  EXPECT_TRUE(Called("GUI_NextDialog MISSIONFAILEDMENU"));
}

TEST_F(MissionMachine, MissionFailedByScriptAndTerminatedBeforeItsFirstUpdate) {
  ASSERT_NE(Run("NAME trial\nTYPE mission\nDESC \"\"\nSTART s1\nSTATE s1 ENTER mission_failed() LEAVE UPDATE\n"), nullptr);
  Advance(5.0f);
  EXPECT_TRUE(Called("GUI_NextDialog MISSIONFAILEDMENU")) << ConsoleText();

  // Terminated within its 3-second delay: ended otherwise, the menu under it
  // shown again with the main music, and no record of a win or loss.
  Calls().clear();
  CEventFSM* early = Run("NAME trial\nTYPE mission\nDESC \"\"\nSTART s1\nSTATE s1 ENTER mission_success() LEAVE UPDATE\n");
  ASSERT_NE(early, nullptr);
  Pass();
  early->RequestStop();
  Pass();
  EXPECT_TRUE(Called("GUI_PrevDialog 1 1")) << ConsoleText();
  EXPECT_TRUE(Called("PlayMainBGM"));
  EXPECT_FALSE(Called("GUI_NextDialog STATISTICSMENU"));
  EXPECT_EQ(Saved("MIST OF WAR").dwSuccessCount, 0u);
  EXPECT_EQ(Saved("MIST OF WAR").dwCounter, 2u);
}

// Two options: the draws alternate, as a draw never repeats the one before.
// A random right side is one draw, even when it gives the option chosen for
// the left side, so the draw after the mission's start is the other option.
TEST_F(MissionMachine, ARandomSideIsOneDrawEvenWhenItMatchesTheChosenSide) {
  COPT_Registry options;
  ASSERT_EQ(options.ReadOptionText("OPTION { NAME \"A\" DESC \"\" ICON \"\" LARGEICON \"\" PARAM { 1 } }\n"
                                   "OPTION { NAME \"B\" DESC \"\" ICON \"\" LARGEICON \"\" PARAM { 1 } }\n"),
            1);
  pOptionRegistry = &options;
  GUI_InitOptionInfo();
  ASSERT_EQ(GUI_GetNumAvailableOptions(), 2);
  for (int chosen : {1, 2}) {
    SCOPED_TRACE(chosen);
    GetCurAccount()->SetLeftOptionID(chosen);
    GetCurAccount()->SetRightOptionID(0);
    // The last draw is the other option, so the right side's draw gives the
    // chosen one.
    while (NET_GetRandomOptWeaponID() == chosen) {
    }
    ASSERT_NE(Run(WinAfter(1.0f)), nullptr) << ConsoleText();
    Advance(6.0f);
    EXPECT_EQ(NET_GetRandomOptWeaponID(), 3 - chosen) << "the right side was drawn more than once";
  }
  pOptionRegistry = nullptr;
  GUI_InitOptionInfo();
  options.Release();
}

// The pilot's robot, loaded at the mission's first update from the
// account's choice: in the scene, named after the pilot, its first weapon
// selected; its destruction loses the mission.
TEST_F(MissionMachine, ThePilotsRobotIsLoadedArmedAndNamedAndItsLossEndsTheMission) {
  worldtest::DataArchive data;
  ASSERT_TRUE(data.Ok());
  GetCurAccount()->SetChrID(1);
  GetCurAccount()->SetLeftOptionID(-1);
  GetCurAccount()->SetRightOptionID(-1);
  ASSERT_EQ(PlayerList.GetCount(), 0);
  ASSERT_NE(Run(WinAfter(30.0f)), nullptr) << ConsoleText();
  Advance(5.0f);
  ASSERT_EQ(PlayerList.GetCount(), 1) << ConsoleText();
  CHARACTER* robot = PlayerList.GetHead()->value;
  EXPECT_EQ(robot->characterId, GetCharacterID(1));
  EXPECT_STREQ(robot->name, "Ace");
  EXPECT_EQ(robot->weaponIndex, 0);
  EXPECT_NE(robot->currentWeapon, nullptr);
  EXPECT_FALSE(Called("GUI_NextDialog MISSIONFAILEDMENU"));
  robot->armor = 0;
  Advance(1.0f);
  EXPECT_TRUE(Called("GUI_NextDialog MISSIONFAILEDMENU")) << ConsoleText();
  EXPECT_FALSE(Called("GUI_NextDialog STATISTICSMENU"));
  ReleaseAllCharacter();
  ClearCharacterTable();
}

TEST_F(MissionMachine, AMissionWithoutAnAccountOrMissionIsRefused) {
  for (bool noAccount : {false, true}) {
    GetCurAccount()->SetMission(nullptr);
    if (noAccount) SetAccount(nullptr);
    Calls().clear();
    std::size_t before = evtest::Console().size();
    ASSERT_NE(Run(WinAfter(1.0f)), nullptr) << ConsoleText();
    Advance(6.0f);
    EXPECT_TRUE(Calls().empty()) << Calls().front();
    auto lines = ConsoleFrom(before);
    ASSERT_EQ(lines.size(), 1u) << ConsoleText();
    EXPECT_EQ(lines[0], "mission 'test' needs a pilot account with a chosen mission");
    if (!noAccount) SetAccount("Ace");
  }
}

}  // namespace
