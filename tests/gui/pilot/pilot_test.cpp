// The single-player screens on the game's own UI script: the revealed text
// lists, the pilot choice with its account files, the mission choice, the
// briefing's option column and the result screens; screenshots.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/text/v3dtext.h"
#include "game/equipment/registry.h"
#include "game/missions/account.h"
#include "game/missions/mission.h"
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"
#include "gui/framework/list.h"
#include "gui/framework/skinedit.h"
#include "gui/screens/missionresult.h"
#include "gui/screens/objectoptionbox.h"
#include "gui/screens/pilotselect.h"
#include "gui/screens/playtime.h"
#include "gui/screens/reveallist.h"
#include "gui/screens/selectmission.h"
#include "tests/gui/screens/screenfixture.h"

namespace screens_test {
namespace {

namespace fs = std::filesystem;

// A text file of the data archive that stands in for a mission's briefing.
constexpr char kBriefing[] = "data/sound.txt";

std::string Caption(CGUI_Window* w) {
  std::string text;
  if (w) w->GetCaption(text);
  return text;
}

// The screens in a folder of their own: the accounts they write land in
// its "account/", and one campaign mission ("MIST OF WAR") is known.
class Pilot : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    m_old = fs::current_path();
    m_dir = fs::path(testing::TempDir()) / ("pilot_" + std::to_string(getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "work");
    fs::current_path(m_dir / "work");
    MissionManager = new CMissionManager;
    auto* mission = new CMission;
    mission->SetName("MIST OF WAR");
    mission->SetBriefingFilename(kBriefing);
    mission->SetObjectiveFilename("data/script/ms/MIST OF WAR/objective.txt");
    mission->SetMissionFilename("data/script/ms/MIST OF WAR/mission.txt");
    MissionManager->AddMission(mission);
    ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  }
  void TearDown() override {
    ScreenTest::TearDown();
    SetAccount(nullptr);
    delete MissionManager;
    MissionManager = nullptr;
    fs::current_path(m_old);
    fs::remove_all(m_dir);
  }

  // The text of the open message box, "" when none is open.
  static std::string MessageText() {
    for (const char* id : {"MBOX_OK", "MESSAGEBOX2"}) {
      if (!GUI_IsDialogCreated(id)) continue;
      for (const char* listId : {"IDC_LIST_MESSAGE1", "IDC_LIST_MESSAGE2"}) {
        auto* list = dynamic_cast<CGUI_List*>(Control(id, listId));
        std::string line;
        if (list && list->GetLineText(0, line)) return line;
      }
    }
    return "";
  }
  static std::vector<std::string> Lines(CGUI_List* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->GetNumLines(); ++i) {
      std::string t;
      list->GetLineText(i, t);
      out.push_back(t);
    }
    return out;
  }
  // Types the name into the new-pilot form and presses CREATE.
  static void CreatePilot(const std::string& name) {
    MoveAway();  // CREATE lies where NEW was: the hover must move onto it
    Click(Control("SELECTIDMENU", "IDC_BUTTON_SELECTIDNEWID"));
    MoveAway();
    ASSERT_TRUE(GUI_IsDialogCreated("SELECTIDNEWIDMENU"));
    // The name is typed into the focused edit.
    Control("SELECTIDNEWIDMENU", "IDC_EDIT_SELECTIDNEWID")->SetCaption("");
    for (char c : name) GUI_Char(c);
    GUI_Update();
    EXPECT_EQ(Caption(Control("SELECTIDNEWIDMENU", "IDC_EDIT_SELECTIDNEWID")), name);
    Click(Control("SELECTIDNEWIDMENU", "IDC_BUTTON_SELECTIDNEWIDCREATE"));
    EXPECT_FALSE(GUI_IsDialogCreated("SELECTIDNEWIDMENU"));  // closes after every attempt
  }

  fs::path m_old, m_dir;
};

TEST(PlayTime, HoursMinutesAndSecondsWithZeroes) {
  const struct {
    std::uint32_t seconds;
    const char* shown;
  } cases[] = {{0, "00:00:00"}, {3725, "01:02:05"}, {359999, "99:59:59"}, {360000, "100:00:00"}};
  for (const auto& c : cases) EXPECT_STREQ(FormatPlayTime(c.seconds), c.shown) << c.seconds;
  // The account keeps milliseconds: 4.9 s show as 4.
  EXPECT_STREQ(FormatPlayTimeMs(4900), "00:00:04");
  EXPECT_STREQ(FormatPlayTimeMs(3725999), "01:02:05");
}

// One step at most per drawn line, after more than 1000 / speed ms; a
// character sound per step (the blank sound before a blank), the line-end
// sound when the line is complete, then the pause and the next line.
TEST_F(Pilot, TheRevealTypesCharacterByCharacterWithItsSounds) {
  ASSERT_TRUE(GUI_CreateDialog("SELECTMISSIONMENU"));
  auto* list = dynamic_cast<CRevealTextList*>(Control("SELECTMISSIONMENU", "IDC_LIST_SELECTMISSIONTEXT"));
  ASSERT_NE(list, nullptr);
  list->AddLine("AB C");
  list->AddLine("\xB0\xA1");  // one double-byte character
  list->AddLine("");
  list->AddLine("D");
  const float rect[4] = {0.5f, 0.2f, 0.4f, 0.03f};
  // Not revealing: nothing is drawn, nothing steps.
  list->DrawLine(0, rect, false, false);
  EXPECT_EQ(list->dwShownChars, 0u);

  SetTick(1000);
  list->StartReveal(25, 300, 62001, 62002);
  list->nBlankSound = 62003;
  Sounds().clear();
  SetTick(1040);  // the period is 40 ms: not yet
  list->DrawLine(0, rect, false, false);
  EXPECT_EQ(list->dwShownChars, 0u);
  DWORD t = 1041;
  for (int step = 0; step < 4; ++step, t += 41) {
    SetTick(t);
    list->DrawLine(0, rect, false, false);
    list->DrawLine(1, rect, false, false);  // after the current line: not drawn, no step
  }
  EXPECT_EQ(list->dwShownChars, 4u);
  EXPECT_EQ(Sounds(), (std::vector<int>{62001, 62003, 62001, 62002}));
  // The pause after the complete line, then the next one.
  t = list->dwLastStep;
  SetTick(t + 300);
  list->DrawLine(0, rect, false, false);
  EXPECT_EQ(list->nCurrentLine, 0);
  SetTick(t + 301);
  list->DrawLine(0, rect, false, false);
  EXPECT_EQ(list->nCurrentLine, 1);
  // A double-byte character comes whole in one step.
  SetTick(t + 400);
  list->DrawLine(1, rect, false, false);
  EXPECT_EQ(list->dwShownChars, 2u);
  // An empty line is complete at once: no sound, the next after the pause.
  SetTick(t + 800);
  list->DrawLine(1, rect, false, false);
  ASSERT_EQ(list->nCurrentLine, 2);
  Sounds().clear();
  SetTick(t + 1200);
  list->DrawLine(2, rect, false, false);
  EXPECT_EQ(list->nCurrentLine, 3);
  EXPECT_TRUE(Sounds().empty());
}

// The list keeps the typed line the lowest visible one; a line longer than
// the drawing's copy is revealed without running past it.
TEST_F(Pilot, TheTypedLineStaysInViewAndLongLinesAreCut) {
  ASSERT_TRUE(GUI_CreateDialog("SELECTMISSIONMENU"));
  auto* list = dynamic_cast<CRevealTextList*>(Control("SELECTMISSIONMENU", "IDC_LIST_SELECTMISSIONTEXT"));
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 30; ++i) list->AddLine(std::string(300, 'x'));
  list->StartReveal(1000, 0, 0, 0);
  list->nCurrentLine = 20;
  list->OnUpdate();
  EXPECT_EQ(list->GetTopLine(), 20 - list->GetNumVisibleLines() + 1);
  const float rect[4] = {0.5f, 0.2f, 0.4f, 0.03f};
  list->dwShownChars = 254;
  SetTick(list->dwLastStep + 10);
  list->DrawLine(20, rect, false, false);
  EXPECT_EQ(list->dwShownChars, 255u);
  SetTick(list->dwLastStep + 10);
  list->DrawLine(20, rect, false, false);  // complete at the copy's length: the next line comes
  EXPECT_EQ(list->nCurrentLine, 21);
}

TEST_F(Pilot, LoadingATextFileFillsTheListAndRestartsTheReveal) {
  ASSERT_TRUE(GUI_CreateDialog("SELECTMISSIONMENU"));
  auto* list = dynamic_cast<CRevealTextList*>(Control("SELECTMISSIONMENU", "IDC_LIST_SELECTMISSIONTEXT"));
  ASSERT_NE(list, nullptr);
  SetTick(5000);
  LoadTextFileToList(list, kBriefing);
  EXPECT_GT(list->GetNumLines(), 1);
  EXPECT_TRUE(list->bRevealing);
  EXPECT_EQ(list->nCurrentLine, 0);
  EXPECT_EQ(list->dwCharsPerSecond, 25u);
  EXPECT_EQ(list->dwLinePause, 300u);
  EXPECT_EQ(list->dwLastStep, 5000u);
  // A missing file: empty list, the reveal as it was.
  list->nCurrentLine = 3;
  LoadTextFileToList(list, "data/no such file.txt");
  EXPECT_EQ(list->GetNumLines(), 0);
  EXPECT_EQ(list->nCurrentLine, 3);
}

TEST_F(Pilot, CreatingPilotsAddsFilesAndLinesOnlyForSoundNames) {
  ASSERT_TRUE(GUI_NextDialog("SELECTIDMENU"));
  CPilotIdList* list = GetPilotIdList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetNumLines(), 0);
  CreatePilot("ace");
  CreatePilot("Ace");  // differs in case only: a second pilot
  EXPECT_TRUE(fs::is_regular_file("account/ace"));
  EXPECT_TRUE(fs::is_regular_file("account/Ace"));
  EXPECT_EQ(fs::file_size("account/Ace"), 110u);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"ace", "Ace"}));

  struct {
    const char* name;
    const char* message;
  } const refused[] = {{"ace", "That ID alreay exists."},
                       {"", "Wrong ID Name."},
                       {"../x", "Wrong ID Name."},
                       {"..", "Wrong ID Name."},
                       {"a/b", "Wrong ID Name."},
                       // The listing leaves out names with a point and splits at
                       // '|': such a pilot would be lost after its creation.
                       {"a.b", "Wrong ID Name."},
                       {"a|b", "Wrong ID Name."}};
  for (const auto& r : refused) {
    CreatePilot(r.name);
    EXPECT_EQ(MessageText(), r.message) << r.name;
    GUI_CloseCurrentMessageBox();
    EXPECT_EQ(list->GetNumLines(), 2) << r.name;
  }
  EXPECT_FALSE(fs::exists(m_dir / "x"));
  EXPECT_FALSE(fs::exists("account/a"));
  EXPECT_FALSE(fs::exists("account/a.b"));
  EXPECT_FALSE(fs::exists("account/a|b"));
}

TEST_F(Pilot, SelectingShowsNeverPlayedAndNextNeedsAPilot) {
  ASSERT_TRUE(CreateAccount("bob"));
  // A pilot current before the screen opened is dropped by it.
  ASSERT_TRUE(SetAccount("bob"));
  ASSERT_TRUE(GUI_NextDialog("SELECTIDMENU"));
  EXPECT_EQ(GetCurAccount(), nullptr);
  Click(Control("SELECTIDMENU", "IDC_BUTTON_SELECTIDNEXT"));
  EXPECT_EQ(MessageText(), "No ID selected.");
  GUI_CloseCurrentMessageBox();

  CPilotIdList* list = GetPilotIdList();
  ASSERT_EQ(Lines(list), (std::vector<std::string>{"bob"}));
  list->SetCurSel(0);
  ASSERT_NE(GetCurAccount(), nullptr);
  EXPECT_EQ(Caption(Control("SELECTIDMENU", "IDC_STATIC_RECENTACHIEVEMISSION")), "Never played");
  EXPECT_EQ(Caption(Control("SELECTIDMENU", "IDC_STATIC_TOTALMISSIONCLEARTIME")), "Never played");
  SaveScreenshot(DrawFrame(), "pilot_choice.png");

  Click(Control("SELECTIDMENU", "IDC_BUTTON_SELECTIDNEXT"));
  EXPECT_TRUE(GUI_IsDialogCreated("SELECTMISSIONMENU"));
}

TEST_F(Pilot, ADamagedAccountIsRefusedAndDeletingAsksFirst) {
  fs::create_directories("account");
  std::ofstream("account/broken") << "NOT AN ACCOUNT";
  ASSERT_TRUE(CreateAccount("eve"));
  ASSERT_TRUE(GUI_NextDialog("SELECTIDMENU"));
  CPilotIdList* list = GetPilotIdList();
  ASSERT_EQ(Lines(list), (std::vector<std::string>{"broken", "eve"}));
  list->SetCurSel(0);
  EXPECT_EQ(MessageText(), "Bad ID File.");
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_EQ(GetCurAccount(), nullptr);
  GUI_CloseCurrentMessageBox();

  list->SetCurSel(1);
  Click(Control("SELECTIDMENU", "IDC_BUTTON_SELECTIDDELETE"));
  EXPECT_EQ(MessageText(), "Are you sure to delete it?");
  ConfirmDeletePilot(2);  // CANCEL
  EXPECT_TRUE(fs::exists("account/eve"));
  ConfirmDeletePilot(1);  // OK
  EXPECT_FALSE(fs::exists("account/eve"));
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"broken"}));
  EXPECT_EQ(GetCurAccount(), nullptr);
  EXPECT_EQ(Caption(Control("SELECTIDMENU", "IDC_STATIC_TOTALMISSIONCLEARTIME")), "");
}

// Every mission box of the UI script, shown or not: its caption ("00.MIST
// OF WAR", "06.INFILTRATION", ...) is drawn inside the box, clear of its
// frame, so the side-by-side branch boxes never run into each other.
TEST_F(Pilot, EveryMissionCaptionFitsItsBox) {
  ASSERT_TRUE(CreateAccount("kim"));
  ASSERT_TRUE(SetAccount("kim"));
  ASSERT_TRUE(GUI_NextDialog("SELECTMISSIONMENU"));
  const std::vector<std::string> ids = {
      "00", "01", "02", "03", "04", "05BOX11", "05BOX12", "05BOX21", "05BOX22", "06BOX11", "06BOX12",
      "06BOX21", "06BOX22", "07BOX11", "07BOX12", "07BOX21", "07BOX22", "08", "09", "10", "11", "12"};
  for (const std::string& n : ids) {
    const std::string id = "IDC_BUTTON_MISSION" + n + (n.size() == 2 ? "BOX" : "");
    auto* box = dynamic_cast<CGUI_SkinPushButton*>(Control("SELECTMISSIONMENU", id.c_str()));
    ASSERT_NE(box, nullptr) << id;
    ASSERT_NE(box->Caption().GetText(), nullptr) << id;
    float r[4];
    box->GetRegion(r);
    int w = 0, h = 0;
    box->Caption().GetText()->GetTextMetric(&w, &h);
    EXPECT_GT(w, 0) << id;
    // Two pixels of frame on each side.
    EXPECT_LE(w + 4, static_cast<int>(r[2] * 800)) << id << ": " << Caption(box);
  }
}

// A new pilot sees the first mission only; its click shows the briefing
// and "Never played"; after runs, the times in whole seconds (the account
// keeps milliseconds); START writes the account and opens the briefing.
TEST_F(Pilot, TheMissionChoiceShowsReachedMissionsAndTheirTimes) {
  ASSERT_TRUE(CreateAccount("kim"));
  ASSERT_TRUE(SetAccount("kim"));
  ASSERT_TRUE(GUI_NextDialog("SELECTMISSIONMENU"));
  auto* first = dynamic_cast<CMissionBoxButton*>(Control("SELECTMISSIONMENU", "IDC_BUTTON_MISSION00BOX"));
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->IsHidden());
  for (const char* id : {"IDC_BUTTON_MISSION01BOX", "IDC_BUTTON_MISSION05BOX11", "IDC_BUTTON_MISSION12BOX"}) {
    EXPECT_TRUE(Control("SELECTMISSIONMENU", id)->IsHidden()) << id;
    EXPECT_FALSE(Control("SELECTMISSIONMENU", id)->IsHitTest()) << id;
  }
  EXPECT_EQ(Caption(Control("SELECTMISSIONMENU", "IDC_STATIC_SELECTMISSIONPILOTID")), "kim");
  // START before a click only clicks.
  Click(Control("SELECTMISSIONMENU", "IDC_BUTTON_SELECTMISSIONSTART"));
  EXPECT_FALSE(GUI_IsDialogCreated("OBJECTIVE"));

  Click(first);
  EXPECT_TRUE(first->IsDisabled());
  ASSERT_NE(GetCurAccount()->GetCurMission(), nullptr);
  EXPECT_STREQ(GetCurAccount()->GetCurMission()->GetName(), "MIST OF WAR");
  EXPECT_EQ(Caption(Control("SELECTMISSIONMENU", "IDC_STATIC_LASTESTCREARTIME")), "Never played");
  EXPECT_EQ(Caption(Control("SELECTMISSIONMENU", "IDC_STATIC_BESTCLEARTIME")), "Never played");
  auto* text = dynamic_cast<CRevealTextList*>(Control("SELECTMISSIONMENU", "IDC_LIST_SELECTMISSIONTEXT"));
  EXPECT_GT(text->GetNumLines(), 0);
  for (int i = 0; i < 40; ++i) {
    SetTick(100000 + 100 * i);
    DrawFrame();
  }
  SaveScreenshot(DrawFrame(), "mission_choice.png");

  // Two runs: a 4.9 s win, then a slower one; the best time stays.
  SMissionAchievement* record = GetCurAccount()->GetMissionAchievement("MIST OF WAR");
  record->dwCounter = 2;
  record->dwLastTime = 75500;
  record->dwBestTime = 4900;
  record->dwSuccessCount = 2;
  ASSERT_TRUE(GUI_NextDialog("SELECTMISSIONMENU"));  // created anew: nothing selected
  EXPECT_EQ(GetCurAccount()->GetCurMission(), nullptr);
  Click(first);
  EXPECT_EQ(Caption(Control("SELECTMISSIONMENU", "IDC_STATIC_LASTESTCREARTIME")), "00:01:15");
  EXPECT_EQ(Caption(Control("SELECTMISSIONMENU", "IDC_STATIC_BESTCLEARTIME")), "00:00:04");

  Click(Control("SELECTMISSIONMENU", "IDC_BUTTON_SELECTMISSIONSTART"));
  EXPECT_TRUE(GUI_IsDialogCreated("OBJECTIVE"));
  CMissionAccount saved;
  ASSERT_TRUE(saved.Read("kim"));
  EXPECT_EQ(saved.GetMissionAchievement("MIST OF WAR")->dwBestTime, 4900u);
}

// Only branch 1 reached: BOX11 in the column; only branch 2: BOX12; both:
// BOX21 and BOX22 side by side.
TEST(MissionBranches, TheGroupIsArrangedByWhatWasReached) {
  const struct {
    unsigned visible;  // bits: BOX11, BOX21, BOX12, BOX22
    unsigned shown;
  } cases[] = {{0, 0}, {1 | 2, 1}, {2, 1}, {8, 4}, {4 | 8, 4}, {1 | 4, 2 | 8}, {2 | 8, 2 | 8}, {15, 2 | 8}};
  for (const auto& c : cases) {
    std::vector<std::unique_ptr<CGUI_Window>> owned;
    CGUI_Window* boxes[4];
    for (int i = 0; i < 4; ++i) {
      owned.emplace_back(new CGUI_Window("PUSHBUTTON"));
      boxes[i] = owned.back().get();
      boxes[i]->SetVisible((c.visible >> i) & 1, false);
    }
    ArrangeMissionBranch(boxes);
    unsigned shown = 0;
    for (int i = 0; i < 4; ++i) shown |= (boxes[i]->IsHidden() ? 0u : 1u) << i;
    EXPECT_EQ(shown, c.shown) << "visible " << c.visible;
  }
}

TEST_F(Pilot, ResultScreensShowTheRunAndTheCampaign) {
  ASSERT_TRUE(CreateAccount("lee"));
  ASSERT_TRUE(SetAccount("lee"));
  CMissionAccount* a = GetCurAccount();
  a->SetMission(MissionManager->FindMission("MIST OF WAR"));
  a->SetLeftOptionID(0);
  a->SetRightOptionID(-1);
  SMissionAchievement* record = a->GetMissionAchievement("MIST OF WAR");
  record->dwLastTime = 3725000;
  record->dwBestTime = 3725000;
  record->dwSuccessCount = 1;
  ASSERT_TRUE(GUI_NextDialog("STATISTICSMENU"));
  EXPECT_EQ(Caption(Control("STATISTICSMENU", "IDC_STATIC_STATISTICSMISSION")), "MIST OF WAR");
  EXPECT_EQ(Caption(Control("STATISTICSMENU", "IDC_STATIC_STATISTICSSELECTEDOPTIONPARTS")), "RANDOM/NONE");
  EXPECT_EQ(Caption(Control("STATISTICSMENU", "IDC_STATIC_STATISTICSMISSIONCLEARTIME")), "01:02:05");
  EXPECT_EQ(Caption(Control("STATISTICSMENU", "IDC_STATIC_STATISTICSTOTALCLEARTIME")), "01:02:05");
  SaveScreenshot(DrawFrame(), "mission_results.png");

  // The campaign's ending: reached missions show their best time, the
  // others keep the script's text.
  const std::string revolt = Caption(Control("MISSIONENDINGMENU", "IDC_STATIC_ENDINGMISSION04"));
  ASSERT_TRUE(GUI_NextDialog("MISSIONENDINGMENU"));
  EXPECT_EQ(Caption(Control("MISSIONENDINGMENU", "IDC_STATIC_ENDINGMISSION01")), "01:02:05");
  EXPECT_EQ(Caption(Control("MISSIONENDINGMENU", "IDC_STATIC_ENDINGMISSION04")), revolt);
  EXPECT_EQ(Caption(Control("MISSIONENDINGMENU", "IDC_STATIC_ENDINGMISSIONTOTAL")), "01:02:05");

  char text[64];
  GetOptionNameText(-1, text, sizeof text);
  EXPECT_STREQ(text, "NONE");
  GetOptionNameText(GUI_GetNumOptions() + 5, text, sizeof text);  // past the records
  EXPECT_STREQ(text, "");
}

// The option column scrolls through nine options, wrapping, and never
// changes the pilot's choice.
TEST_F(Pilot, TheBriefingsOptionColumnScrollsWithoutChangingTheChoice) {
  ASSERT_TRUE(CreateAccount("max"));
  ASSERT_TRUE(SetAccount("max"));
  GetCurAccount()->SetMission(MissionManager->FindMission("MIST OF WAR"));
  // Nine options: more than the column's seven boxes.
  std::string definitions;
  for (int i = 0; i < 9; ++i) {
    const std::string t = "\"OPT" + std::to_string(i) + "\"";
    definitions += "OPTION { NAME " + t + " DESC " + t + " ICON " + t + " LARGEICON " + t + " PARAM { 1 } }\n";
  }
  COPT_Registry registry;
  ASSERT_EQ(registry.ReadOptionText(definitions.c_str()), 1);
  int id = 100;
  for (COPT_OptionDesc* d = registry.GetDescHead(); d; d = d->pNext) d->nId = id++;
  pOptionRegistry = &registry;
  GUI_InitOptionInfo();
  pOptionRegistry = nullptr;
  const int c = GUI_GetNumAvailableOptions();
  ASSERT_EQ(c, 9);
  GetCurAccount()->SetLeftOptionID(GUI_GetAvailableOptionInfo(1)->nIndex + 1);
  ASSERT_TRUE(GUI_NextDialog("OBJECTIVE")) << GUI_GetLastError();
  auto* box2 = dynamic_cast<CObjectOptionBox*>(Control("OBJECTIVE", "IDC_CUSTOM_OBJECTOPTIONBOX2"));
  ASSERT_NE(box2, nullptr);
  EXPECT_TRUE(box2->bMarked);
  EXPECT_TRUE(box2->bMarkedLeft);
  SaveScreenshot(DrawFrame(), "briefing.png");

  Click(Control("OBJECTIVE", "IDC_BUTTON_OBJECTOPTIONDOWN"));
  EXPECT_EQ(GetObjectOptionScroll(), 1);
  EXPECT_EQ(GetCurAccount()->GetLeftOptionID(), GUI_GetAvailableOptionInfo(1)->nIndex + 1);
  Click(Control("OBJECTIVE", "IDC_BUTTON_OBJECTOPTIONUP"));
  Click(Control("OBJECTIVE", "IDC_BUTTON_OBJECTOPTIONUP"));
  EXPECT_EQ(GetObjectOptionScroll(), c - 1);
  // Up from the start wraps: the last record in the first box.
  EXPECT_EQ(dynamic_cast<CObjectOptionBox*>(Control("OBJECTIVE", "IDC_CUSTOM_OBJECTOPTIONBOX1"))->pOption,
            GUI_GetAvailableOptionInfo(c - 1));
  EXPECT_EQ(GetCurAccount()->GetLeftOptionID(), GUI_GetAvailableOptionInfo(1)->nIndex + 1);

  // Marking another box on the left with its arrow, as a hand does (the
  // pointer rests on the box, its arrows show, the arrow is clicked), moves
  // the mark there; the right arrow of a third box takes the right side.
  Click(Control("OBJECTIVE", "IDC_BUTTON_OBJECTOPTIONDOWN"));
  auto* box1 = dynamic_cast<CObjectOptionBox*>(Control("OBJECTIVE", "IDC_CUSTOM_OBJECTOPTIONBOX1"));
  auto* box4 = dynamic_cast<CObjectOptionBox*>(Control("OBJECTIVE", "IDC_CUSTOM_OBJECTOPTIONBOX4"));
  ASSERT_TRUE(box1 && box4);
  auto choose = [](const char* box, const char* arrow) {
    MoveOnto(Control("OBJECTIVE", box));
    GUI_Update();
    CGUI_Window* a = Control("OBJECTIVE", arrow);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsHitTest()) << arrow << " is not shown";
    Click(a);
    MoveAway();
    GUI_Update();
  };
  choose("IDC_CUSTOM_OBJECTOPTIONBOX1", "IDC_BUTTON_OBJECTLEFTOPTIONARROW1");
  EXPECT_TRUE(box1->bMarked);
  EXPECT_TRUE(box1->bMarkedLeft);
  EXPECT_FALSE(box2->bMarked);
  EXPECT_EQ(GetCurAccount()->GetLeftOptionID(), box1->pOption->nIndex + 1);
  choose("IDC_CUSTOM_OBJECTOPTIONBOX4", "IDC_BUTTON_OBJECTRIGHTOPTIONARROW4");
  EXPECT_TRUE(box4->bMarked);
  EXPECT_FALSE(box4->bMarkedLeft);
  EXPECT_TRUE(box1->bMarked);
  EXPECT_EQ(GetCurAccount()->GetRightOptionID(), box4->pOption->nIndex + 1);
  EXPECT_EQ(GetCurAccount()->GetLeftOptionID(), box1->pOption->nIndex + 1);
}

// The in-mission objective screen: the mission's name and the first five
// non-empty lines of its description, blank lines between them skipped.
TEST_F(Pilot, TheInMissionObjectiveScreenShowsTheDescription) {
  ASSERT_TRUE(CreateAccount("mona"));
  ASSERT_TRUE(SetAccount("mona"));
  CMission* mission = MissionManager->FindMission("MIST OF WAR");
  mission->SetDescriptionFilename("data/script/ms/MIST OF WAR/description.txt");
  GetCurAccount()->SetMission(mission);
  ASSERT_TRUE(GUI_NextDialog("SINGLEPLAYMISSIONOBJECTIVE")) << GUI_GetLastError();
  const char* const id = "SINGLEPLAYMISSIONOBJECTIVE";
  EXPECT_EQ(Caption(Control(id, "IDC_STATIC_SINGLEPLAYMISSIONOBJECTIVENAME")), "MIST OF WAR");
  EXPECT_EQ(Caption(Control(id, "IDC_STATIC_SINGLEPLAYMISSIONOBJECTIVEOBJECTIVE")),
            "Destroy both guards, or reach the exit in the south-west corner.");
  EXPECT_EQ(Caption(Control(id, "IDC_STATIC_SINGLEPLAYMISSIONOBJECTIVETIMELIMIT")), "5 minutes");
  SaveScreenshot(DrawFrame(), "mission_objective.png");
}

}  // namespace
}  // namespace screens_test
