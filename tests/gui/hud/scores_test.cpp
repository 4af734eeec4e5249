// The score table and the game-over overlay on the game's own UI script,
// fed by a stand-in game mode's rank record; the pause menus and their
// confirmations on the real dialog stack; screenshots of the table, the
// game over and the pause menu. The open table follows the standings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/frame/frame.h"
#include "game/shell/shell.h"
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"
#include "gui/framework/skinrotate.h"
#include "gui/screens/escmenu.h"
#include "gui/screens/playtab.h"
#include "net/game/ccmanager.h"
#include "net/game/netquarn.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"
#include "tests/gui/screens/screenfixture.h"

namespace screens_test {
namespace {

// A game mode whose record is whatever the test puts in; ranks by slot.
class CTableRule : public CNetGameRuleClient {
 public:
  // Every pair compares equal, so this rule asks for no order of its own; the tests rely on the
  // order in which Row() appended the rows.
  int CompareRankDataItem(SNetRankDataItem*, SNetRankDataItem*) override { return 0; }
  bool UseTeamColor() override { return teams; }
  // Copies the whole record on each call, so a test can edit the record while a dialog is open and
  // the next call delivers the change.
  bool GetRankData(SNetRankData* data) override {
    *data = record;
    return true;
  }
  // The index is a slot, not a row of the table. A slot outside 0 to 7 yields 0, which differs
  // from rank 1, the rank the winners hold in these tests.
  int GetRank(int id) override { return id >= 0 && id < 8 ? ranks[id] : 0; }

  bool teams = false;
  SNetRankData record{};
  int ranks[8] = {};
};

// Appends one row and raises the count, so call order is row order. The record starts zeroed,
// which puts the first call in rows[0]. Texts longer than their field are cut by snprintf and stay
// terminated.
void Row(SNetRankData& d, const char* name, int slot, int team, int grade, int left, int right, const char* frags,
         const char* deaths, bool local = false) {
  SNetRankDataItem& r = d.rows[d.count++];
  std::snprintf(r.name, sizeof r.name, "%s", name);
  r.id = slot;
  r.team = team;
  r.grade = grade;
  r.leftOption = left;
  r.rightOption = right;
  r.isLocal = local;
  // These flags belong to the row and are apart from the header flags of the same name, so a row
  // can offer its second column while the header hides its title.
  r.column1Shown = r.column2Shown = 1;
  std::snprintf(r.column1, sizeof r.column1, "%s", frags);
  std::snprintf(r.column2, sizeof r.column2, "%s", deaths);
}

// Joins the three sources the dialogs draw on: the rank record, the ranks by slot and the client
// slots. The three players must agree across all of them, because a row is tied to its client and
// rank only by the slot number in its id.
class Scores : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
    SNetRankData& d = rule.record;
    d.column1Shown = 1;
    std::strcpy(d.column1Title, "FRAG");
    // The title below is filled in although this flag is 0, so the empty header caption expected
    // later shows the flag at work and not a missing text.
    d.column2Shown = 0;
    std::strcpy(d.column2Title, "KILLED");
    // The values cover the cases the table has to tell apart: grade 3 selects a class icon and -1
    // hides it, option 0 gives a picture and -1 gives none, and only ACE is the local player.
    Row(d, "ACE", 2, 1002, 3, 0, -1, "5", "1", true);
    Row(d, "BOLT", 4, 1004, 0, 1, 2, "5", "2");
    Row(d, "CPU1", 0, 1000, -1, -1, -1, "1", "4");
    // Slots 2 and 4 tie for first place, so the next player is third, not second. The tie is also
    // what gives the game-over dialog two winners.
    rule.ranks[2] = rule.ranks[4] = 1;
    rule.ranks[0] = 3;
    for (int slot : {0, 2, 4}) {
      clients.m_aSlots[slot].byUsed = 1;
      // The pointer leads to the slot's own Info, so a later write to Info in a test is also seen
      // through pInfo.
      clients.m_aSlots[slot].pInfo = &clients.m_aSlots[slot].Info;
      clients.m_aSlots[slot].Info.dwTeam = 1000 + slot;
    }
    std::strcpy(clients.m_aSlots[2].Info.szName, "ACE");
    std::strcpy(clients.m_aSlots[4].Info.szName, "BOLT");
    std::strcpy(clients.m_aSlots[0].Info.szName, "CPU1");
    NET_InitGameRuleFactory();
    // Both globals point at members of this fixture, which live only as long as the current test.
    NET_GR_client = &rule;
    client_manager = &clients;
    GUI_GetServerInfo()->nMode = 0;
  }
  void TearDown() override {
    // The globals are cleared before the rest of the teardown, so nothing that runs after this can
    // reach the rule or the clients through them, and no pointer outlives the fixture.
    NET_GR_client = nullptr;
    client_manager = nullptr;
    ScreenTest::TearDown();
    NET_ReleaseGameRuleFactory();
  }
  // A missing control gives a marked text instead of a null access, so the failed comparison
  // prints the id that was not found.
  std::string Caption(const char* dialog, const std::string& id) {
    CGUI_Window* w = Control(dialog, id.c_str());
    return w ? w->CaptionRef() : "<missing " + id + ">";
  }
  // The test framework builds a new fixture object for each test, so changes to the record, ranks
  // or slots do not carry over to the next one.
  CTableRule rule;
  CC_Manager clients;
};

TEST_F(Scores, TheTableShowsTheRecordsRowsAndEmptiesTheRest) {
  Sounds().clear();
  ASSERT_TRUE(GUI_CreateDialog("PLAYTAB"));
  EXPECT_EQ(Sounds(), std::vector<int>{60020});
  EXPECT_EQ(Caption("PLAYTAB", "IDC_STATIC_PLAYTABFRAG"), "FRAG");
  EXPECT_EQ(Caption("PLAYTAB", "IDC_STATIC_PLAYTABSLOT"), "");  // its header flag is clear
  EXPECT_EQ(Caption("PLAYTAB", "IDC_STATIC_PLAYTABGAMETYPE"), "DEATHMATCH");
  const char* names[] = {"ACE", "BOLT", "CPU1"};
  const char* ranks[] = {"1", "1", "3"};
  for (int n = 1; n <= 3; ++n) {
    const std::string k = std::to_string(n);
    EXPECT_EQ(Caption("PLAYTAB", "IDC_STATIC_PLAYTABPLAYERNAME" + k), names[n - 1]);
    EXPECT_EQ(Caption("PLAYTAB", "IDC_STATIC_PLAYTABRANK" + k), ranks[n - 1]);
    // Only the box of row 1 may show, since ACE is the one row marked as local.
    EXPECT_EQ(Control("PLAYTAB", ("IDC_BITMAP_PLAYTABBOX" + k).c_str())->IsHidden(), n != 1) << n;
  }
  EXPECT_EQ(Caption("PLAYTAB", "IDC_STATIC_PLAYTABFRAG2"), "5");
  auto* ace = dynamic_cast<CGUI_RotateButton*>(Control("PLAYTAB", "IDC_BUTTON_PLAYTABCLASSICONS01"));
  EXPECT_EQ(ace->GetCurSel(), 3);
  EXPECT_FALSE(ace->IsHidden());
  EXPECT_TRUE(Control("PLAYTAB", "IDC_BUTTON_PLAYTABCLASSICONS03")->IsHidden());  // computer player
  auto* left1 = dynamic_cast<CGUI_SkinBitmap*>(Control("PLAYTAB", "IDC_BITMAP_PLAYTABLOPTION1"));
  auto* right1 = dynamic_cast<CGUI_SkinBitmap*>(Control("PLAYTAB", "IDC_BITMAP_PLAYTABROPTION1"));
  // ACE has left option 0 and right option -1: zero is a real choice with its own picture, while
  // -1 leaves the bitmap without a texture.
  EXPECT_STREQ(left1->GetName(), "icon_random_s.tga");
  EXPECT_EQ(right1->GetTexture(), nullptr);
  for (int n = 4; n <= 8; ++n) {
    const std::string k = std::to_string(n);
    EXPECT_EQ(Caption("PLAYTAB", "IDC_STATIC_PLAYTABPLAYERNAME" + k), "");
    EXPECT_EQ(Caption("PLAYTAB", "IDC_STATIC_PLAYTABFRAG" + k), "");
    EXPECT_TRUE(Control("PLAYTAB", ("IDC_BITMAP_PLAYTABBOX" + k).c_str())->IsHidden());
    EXPECT_TRUE(Control("PLAYTAB", ("IDC_BUTTON_PLAYTABCLASSICONS0" + k).c_str())->IsHidden());
    // An unused rank line is checked by its alpha of 0, not by its caption as the name and frag
    // lines are.
    EXPECT_EQ(dynamic_cast<CGUI_SkinStatic*>(Control("PLAYTAB", ("IDC_STATIC_PLAYTABRANK" + k).c_str()))->m_nA, 0);
  }
  plat::Image img = DrawFrame();
  EXPECT_TRUE(SaveScreenshot(img, "hud_score_table.png"));
}

// The table follows the standings while it is open (a player waiting under
// it to enter sees the kills as they are counted), without opening again.
TEST_F(Scores, TheOpenTableFollowsTheStandings) {
  ASSERT_TRUE(GUI_CreateDialog("PLAYTAB"));
  EXPECT_EQ(Caption("PLAYTAB", "IDC_STATIC_PLAYTABFRAG3"), "1");
  // Drops the sound of the opening itself, so the empty list expected at the end proves that the
  // update did not open the table a second time.
  Sounds().clear();
  // CPU1 destroys ACE: one more frag for CPU1, one more death for ACE.
  std::snprintf(rule.record.rows[2].column1, sizeof rule.record.rows[2].column1, "%s", "2");
  std::snprintf(rule.record.rows[0].column2, sizeof rule.record.rows[0].column2, "%s", "2");
  // Row 2 and slot 0 are both CPU1: rows are indexed by position and ranks by slot, so one
  // player's change needs two different indexes.
  rule.ranks[0] = 2;
  GUI_Update();
  EXPECT_EQ(Caption("PLAYTAB", "IDC_STATIC_PLAYTABFRAG3"), "2");
  EXPECT_EQ(Caption("PLAYTAB", "IDC_STATIC_PLAYTABRANK3"), "2");
  EXPECT_EQ(Sounds(), std::vector<int>{}) << "the table opened again";
}

// A record claiming more rows than it has is laid out as eight.
TEST_F(Scores, ARowCountBeyondEightIsNotTrusted) {
  rule.record.count = 1000;
  ASSERT_TRUE(GUI_CreateDialog("PLAYTAB"));
  EXPECT_EQ(Caption("PLAYTAB", "IDC_STATIC_PLAYTABPLAYERNAME1"), "ACE");
}

TEST_F(Scores, TwoWinnersAlternateEveryTwoSecondsFadingInTheSecond) {
  // 500000 is a whole multiple of 4000 ms, the full cycle of two names at two seconds each, so the
  // first name is due here whether time counts from zero or from the opening.
  SetTick(500000);
  ASSERT_TRUE(GUI_CreateDialog("MULTIPLAYGAMEOVER"));
  auto* over = dynamic_cast<CMultiPlayGameOverDialog*>(Dialog("MULTIPLAYGAMEOVER"));
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->nWinnerCount, 2);
  EXPECT_EQ(Caption("MULTIPLAYGAMEOVER", "IDC_STATIC_MULTIPLAYGAMEOVERPLAYERNAME2"), "BOLT");
  CGUI_SkinStatic* line = over->pWinnerStatic;
  ASSERT_NE(line, nullptr);
  GUI_Update();
  EXPECT_EQ(line->CaptionRef(), "ACE");  // the first winner at once
  SetTick(501000);
  GUI_Update();
  EXPECT_EQ(line->m_nA, 255);
  SetTick(501500);
  GUI_Update();
  // 500 ms of the one-second fade have passed, so half of 255 is left: 127.5, which is why either
  // neighbouring integer is accepted.
  EXPECT_NEAR(line->m_nA, 128, 1);
  // One millisecond past the two-second turn: the second name is up and back at full alpha.
  SetTick(502001);
  GUI_Update();
  EXPECT_EQ(line->CaptionRef(), "BOLT");
  EXPECT_EQ(line->m_nA, 255);
  GUI_EventMessage5(const_cast<char*>("ACE and BOLT share the lead"), 0, 0xFFFFFFFF);
  plat::Image img = DrawFrame();
  EXPECT_TRUE(SaveScreenshot(img, "hud_game_over.png"));
}

TEST_F(Scores, TeamModesNameTheWinningTeamAndNoWinnerLeavesTheLineEmpty) {
  unsigned long colours[2] = {0xFFFF0000, 0xFF0000FF};
  char red[] = "RED", blue[] = "BLUE";
  char* names[2] = {red, blue};
  GUI_InitTeamColor(2, colours, names);
  rule.teams = true;
  // All three players join team 1, which picks names[1], so the winning line must read BLUE
  // whichever first-ranked slot is looked at.
  for (int slot : {0, 2, 4}) clients.m_aSlots[slot].Info.dwTeam = 1;
  ASSERT_TRUE(GUI_CreateDialog("MULTIPLAYGAMEOVER"));
  EXPECT_EQ(Caption("MULTIPLAYGAMEOVER", "IDC_STATIC_MULTIPLAYGAMEOVERWINNERID"), "TEAM BLUE");
  GUI_DestroyDialog("MULTIPLAYGAMEOVER");

  rule.teams = false;
  // The ranks are now 2, 2 and 3. With no slot at rank 1 the new dialog finds no winner, although
  // the record still holds three rows.
  rule.ranks[2] = rule.ranks[4] = 2;
  ASSERT_TRUE(GUI_CreateDialog("MULTIPLAYGAMEOVER"));
  auto* over = dynamic_cast<CMultiPlayGameOverDialog*>(Dialog("MULTIPLAYGAMEOVER"));
  EXPECT_EQ(over->nWinnerCount, 0);
  SetTick(900000);
  GUI_Update();  // no name to cycle: the line stays empty, no division by zero
  EXPECT_EQ(Caption("MULTIPLAYGAMEOVER", "IDC_STATIC_MULTIPLAYGAMEOVERWINNERID"), "");
}

TEST(ScoreIds, ComposedFromPrefixDialogAndName) {
  EXPECT_STREQ(MakeScoreControlId("PLAYTAB", "IDC_STATIC_", "GAMETYPE"), "IDC_STATIC_PLAYTABGAMETYPE");
  std::string longId(400, 'X');
  // The full id would have 400 + 4 + 1 = 405 characters; 255 remain, which with the terminator
  // makes 256 bytes.
  EXPECT_EQ(std::strlen(MakeScoreControlId(longId.c_str(), "IDC_", "Y")), 255u);  // cut, never overrun
}

class Pause : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
    // Puts the menus on the path without a network game, so the leave button can go straight to
    // the main menu.
    NET_bInitialized = false;
  }
  // The check is a non-fatal one because a fatal assertion cannot be used in a function that
  // returns a value; the missing id is reported and null is still returned.
  CGUI_Window* Button(const char* dialog, const char* id) {
    CGUI_Window* b = Control(dialog, id);
    EXPECT_NE(b, nullptr) << id;
    return b;
  }
};

TEST_F(Pause, ResumeLeavesTheMenuAndNoAnswerBringsItBack) {
  ASSERT_TRUE(GUI_CreateDialog("PLAYINTERFACE"));
  ASSERT_TRUE(GUI_NextDialog("MULTIPLAYESC"));
  EXPECT_EQ(bSystemMenu, 1);
  EXPECT_TRUE(Dialog("MULTIPLAYESC")->IsExclusive());
  // The confirmation takes the place of the menu instead of lying over it, so answering no has to
  // create the menu again.
  Click(Button("MULTIPLAYESC", "IDC_BUTTON_MPESCEXIT"));
  EXPECT_TRUE(GUI_IsDialogCreated("EXITGAME"));
  EXPECT_FALSE(GUI_IsDialogCreated("MULTIPLAYESC"));
  Click(Button("EXITGAME", "IDC_BUTTON_EXITGAMENO"));
  EXPECT_FALSE(GUI_IsDialogCreated("EXITGAME"));
  EXPECT_TRUE(GUI_IsDialogCreated("MULTIPLAYESC"));
  EXPECT_EQ(bHalt, 0);
  Click(Button("MULTIPLAYESC", "IDC_BUTTON_MPESCRESUME"));
  EXPECT_FALSE(GUI_IsDialogCreated("MULTIPLAYESC"));
  EXPECT_TRUE(GUI_IsDialogCreated("PLAYINTERFACE"));
  EXPECT_EQ(bSystemMenu, 0);  // the robot takes input again
}

TEST_F(Pause, ExitYesHaltsTheProgram) {
  ASSERT_TRUE(GUI_NextDialog("MULTIPLAYESC"));
  Click(Button("MULTIPLAYESC", "IDC_BUTTON_MPESCEXIT"));
  Click(Button("EXITGAME", "IDC_BUTTON_EXITGAMEYES"));
  EXPECT_EQ(bHalt, 1);
}

TEST_F(Pause, LeavingWithoutANetworkGameReleasesTheSceneAndOpensTheMainMenu) {
  // Cleared first so that the 1 expected below can only come from the confirmed leave, and cleared
  // again at the end because the global outlives this fixture.
  bSceneReleased = 0;
  ASSERT_TRUE(GUI_NextDialog("MULTIPLAYESC"));
  plat::Image img = DrawFrame();
  EXPECT_TRUE(SaveScreenshot(img, "hud_escape_menu.png"));
  Click(Button("MULTIPLAYESC", "IDC_BUTTON_MPESCLEAVE"));
  ASSERT_TRUE(GUI_IsDialogCreated("LEAVEGAME"));
  Click(Button("LEAVEGAME", "IDC_BUTTON_LEAVEGAMEYES"));
  EXPECT_EQ(bSceneReleased, 1);
  EXPECT_TRUE(GUI_IsDialogCreated("MAINMENU"));
  EXPECT_FALSE(GUI_IsDialogCreated("LEAVEGAME"));
  bSceneReleased = 0;
}

TEST_F(Pause, MissionAnswersWithoutAMissionOnlyCloseTheMenus) {
  // The known text shows that a refused command leaves the caller's buffer alone, beyond merely
  // returning false.
  char line[256] = "untouched";
  EXPECT_FALSE(MakeMissionCommand("s_reset", line, sizeof line));
  EXPECT_STREQ(line, "untouched");
  ASSERT_TRUE(GUI_NextDialog("PLAYINTERFACE"));
  ASSERT_TRUE(GUI_NextDialog("SINGLEPLAYESC"));
  Click(Button("SINGLEPLAYESC", "IDC_BUTTON_SPESCSURRENDER"));
  ASSERT_TRUE(GUI_IsDialogCreated("SINGLEPLAYSURRENDER"));
  Click(Button("SINGLEPLAYSURRENDER", "IDC_BUTTON_SURRENDERMISSIONQYES"));
  EXPECT_FALSE(GUI_IsDialogCreated("SINGLEPLAYSURRENDER"));
  EXPECT_FALSE(GUI_IsDialogCreated("SINGLEPLAYESC"));
  EXPECT_FALSE(GUI_IsDialogCreated("PLAYINTERFACE"));  // popped, nothing re-created
  // The surrender removed every dialog, so the stack is built anew to give the restart an entry
  // below the menu to return to.
  ASSERT_TRUE(GUI_NextDialog("PLAYINTERFACE"));
  ASSERT_TRUE(GUI_NextDialog("SINGLEPLAYESC"));
  Click(Button("SINGLEPLAYESC", "IDC_BUTTON_SPESCRESTART"));
  Click(Button("SINGLEPLAYRESTART", "IDC_BUTTON_RESTARTMISSIONQYES"));
  EXPECT_TRUE(GUI_IsDialogCreated("PLAYINTERFACE"));  // the entry below is created again
  EXPECT_FALSE(GUI_IsDialogCreated("SINGLEPLAYESC"));
}

}  // namespace
}  // namespace screens_test
