// Where every button of every screen leads, on the game's own UI script: one
// table row per button, each opening its screen the way the game reaches it
// (the dialogs below it on the dialog stack, an overlay on top), clicking the
// button and checking the screen that follows. A second test walks the
// compiled script and fails for a screen without a way out or a button that
// no row (and no list of buttons acting in place) accounts for, so a screen
// added later cannot become a dead end unnoticed.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/frame/frame.h"
#include "game/missions/account.h"
#include "game/shell/eventlib.h"
#include "game/shell/shell.h"
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/guistate.h"
#include "gui/framework/root.h"
#include "net/game/lobby/quarnclt.h"
#include "net/game/netquarn.h"
#include "tests/gui/options/optionsfixture.h"

namespace play_test {
namespace {

// One press of a button. `path` is what the player passed to get there: each
// id is opened with GUI_NextDialog in turn, an id starting with '+' is
// created on top of the menus (GUI_CreateDialog) as the game opens its
// overlays. The button is looked up in the last dialog of the path.
struct SPress {
  std::vector<const char*> path;
  const char* button;
  // The dialog on top of the dialog stack afterwards and whether it is shown
  // (false: the entry stays below a running scene, nothing is drawn over it).
  const char* top;
  bool shown = true;
  // An overlay that is open afterwards ("" for none of the path's overlays).
  const char* overlay = "";
  bool halts = false;  // the program ends (bHalt)
};

constexpr const char* kMain = "MAINMENU";
constexpr const char* kMulti = "MULTIPLAYSELECTMENU";

// Paths to each screen as the game opens them.
const std::vector<const char*> kServers = {kMain, kMulti, "SERVERMENU"};
const std::vector<const char*> kSkirmish = {kMain, kMulti, "CREATEMENU"};
const std::vector<const char*> kOptions = {kMain, "OPTIONMENU"};
const std::vector<const char*> kPilots = {kMain, "SELECTIDMENU"};
const std::vector<const char*> kMissions = {kMain, "SELECTIDMENU", "SELECTMISSIONMENU"};
const std::vector<const char*> kBriefing = {kMain, "SELECTIDMENU", "SELECTMISSIONMENU", "OBJECTIVE"};
const std::vector<const char*> kLogin = {kMain, "LOGINMENU"};
const std::vector<const char*> kLobby = {kMain, "QUARNNETMENU"};
const std::vector<const char*> kMatch = {"PLAYINTERFACE"};

std::vector<const char*> Then(std::vector<const char*> path, std::initializer_list<const char*> more) {
  path.insert(path.end(), more);
  return path;
}

std::vector<SPress> Presses() {
  const auto mpEsc = Then(kMatch, {"MULTIPLAYESC"});
  const auto spEsc = Then(kMatch, {"SINGLEPLAYESC"});
  std::vector<SPress> p = {
      // The main menu.
      {{kMain}, "IDC_BUTTON_MAINSINGLEPLAY", "SELECTIDMENU"},
      {{kMain}, "IDC_BUTTON_MAINMULTIPALY", kMulti},
      {{kMain}, "IDC_BUTTON_MAINOPTION", "OPTIONMENU"},
      {{kMain}, "IDC_BUTTON_MAINVISIT", kMain},  // the credits run over the menu
      {{kMain}, "IDC_BUTTON_MAINEXIT", kMain, true, "", true},
      // The multiplayer choice; ONLINE without a lobby to reach falls back.
      {{kMain, kMulti}, "IDC_BUTTON_MULTIPLAYSELECTSKIRMISH", "CREATEMENU"},
      {{kMain, kMulti}, "IDC_BUTTON_MULTIPLAYSELECTLOCAL", "SERVERMENU"},
      {{kMain, kMulti}, "IDC_BUTTON_MULTIPLAYSELECTQUARNNET", kMain, true, "MBOX_OK"},
      {{kMain, kMulti}, "IDC_BUTTON_MULTIPLAYSELECTBACK", kMain},
      // The LAN games: JOIN and CREATE ask for a pilot name first.
      {kServers, "IDC_BUTTON_SERVERCANCEL", kMulti},
      {kServers, "IDC_BUTTON_SERVERREFRESH", "SERVERMENU"},
      {kServers, "IDC_BUTTON_SERVERJOIN", "SERVERMENU", true, "MBOX_OK"},
      {kServers, "IDC_BUTTON_SERVERCREATE", "SERVERMENU", true, "MBOX_OK"},
      // Game creation goes back where it came from.
      {kSkirmish, "IDC_BUTTON_CREATECANCEL", kMulti},
      {Then(kServers, {"CREATEMENU"}), "IDC_BUTTON_CREATECANCEL", "SERVERMENU"},
      {Then(kLobby, {"CREATEMENU"}), "IDC_BUTTON_CREATECANCEL", "QUARNNETMENU"},
      {kSkirmish, "IDC_BUTTON_CREATEGAMETYPE", "CREATEMENU"},
      {kSkirmish, "IDC_BUTTON_MAPLEFT", "CREATEMENU"},
      {kSkirmish, "IDC_BUTTON_MAPRIGHT", "CREATEMENU"},
      // The demo menu (opened from the console): BACK and TEST PLAY.
      {{kMain, "DEMOPLAY"}, "IDC_BUTTON_DEMOBACK", kMain},
      {{kMain, "DEMOPLAY"}, "IDC_BUTTON_DEMO5", "CREATEMENU"},
      // Opened alone by name (the console's ui_create), outside the stack,
      // it closes too: left open, it would take the create menu's clicks.
      {{"+DEMOPLAY"}, "IDC_BUTTON_DEMO5", "CREATEMENU"},
      // The options hub and its five dialogs, from the main menu and from a
      // pause menu.
      {kOptions, "IDC_BUTTON_OPTIONMENUGRAPHIC", "OPTIONGRAPHIC"},
      {kOptions, "IDC_BUTTON_OPTIONMENUCONTROLS", "OPTIONCONTROLS"},
      {kOptions, "IDC_BUTTON_OPTIONMENUSOUND", "OPTIONSOUND"},
      {kOptions, "IDC_BUTTON_OPTIONMENUNETWORK", "OPTIONNETWORK"},
      {kOptions, "IDC_BUTTON_OPTIONMENUMACRO", "OPTIONMACROMENU"},
      {kOptions, "IDC_BUTTON_OPTIONMENUBACK", kMain},
      {Then(spEsc, {"OPTIONMENU"}), "IDC_BUTTON_OPTIONMENUBACK", "SINGLEPLAYESC"},
      {Then(kOptions, {"OPTIONGRAPHIC"}), "IDC_BUTTON_GRAPHICOK", "OPTIONMENU"},
      {Then(kOptions, {"OPTIONGRAPHIC"}), "IDC_BUTTON_GRAPHICCANCEL", "OPTIONMENU"},
      {Then(kOptions, {"OPTIONGRAPHIC"}), "IDC_BUTTON_GRAPHICDEFAULT", "OPTIONGRAPHIC"},
      {Then(kOptions, {"OPTIONCONTROLS"}), "IDC_BUTTON_CONTROLOK", "OPTIONMENU"},
      {Then(kOptions, {"OPTIONCONTROLS"}), "IDC_BUTTON_CONTROLCANCEL", "OPTIONMENU"},
      {Then(kOptions, {"OPTIONCONTROLS"}), "IDC_BUTTON_CONTROLDEFAULT", "OPTIONCONTROLS"},
      {Then(kOptions, {"OPTIONCONTROLS"}), "IDC_BUTTON_CONFORWARD", "OPTIONCONTROLS", true, "OPTIONCONTROLSMESSAGE"},
      {Then(kOptions, {"OPTIONSOUND"}), "IDC_BUTTON_SOUNDOK", "OPTIONMENU"},
      {Then(kOptions, {"OPTIONSOUND"}), "IDC_BUTTON_SOUNDCANCEL", "OPTIONMENU"},
      {Then(kOptions, {"OPTIONSOUND"}), "IDC_BUTTON_SOUNDDEFAULT", "OPTIONSOUND"},
      {Then(kOptions, {"OPTIONNETWORK"}), "IDC_BUTTON_NETWORKOK", "OPTIONMENU"},
      {Then(kOptions, {"OPTIONNETWORK"}), "IDC_BUTTON_NETWORKCANCEL", "OPTIONMENU"},
      {Then(kOptions, {"OPTIONNETWORK"}), "IDC_BUTTON_NETWORKDEFAULT", "OPTIONNETWORK"},
      {Then(kOptions, {"OPTIONMACROMENU"}), "IDC_BUTTON_OPTIONMECROOK", "OPTIONMENU"},
      {Then(kOptions, {"OPTIONMACROMENU"}), "IDC_BUTTON_OPTIONMECROCANCEL", "OPTIONMENU"},
      {Then(kOptions, {"OPTIONMACROMENU"}), "IDC_BUTTON_OPTIONMECRODEFAULT", "OPTIONMACROMENU"},
      // The pause menu of a network match and its confirmations.
      {mpEsc, "IDC_BUTTON_MPESCRESUME", "PLAYINTERFACE", false},
      {mpEsc, "IDC_BUTTON_MPESCOPTION", "OPTIONMENU"},
      {mpEsc, "IDC_BUTTON_MPESCLEAVE", "LEAVEGAME"},
      {mpEsc, "IDC_BUTTON_MPESCEXIT", "EXITGAME"},
      {Then(mpEsc, {"EXITGAME"}), "IDC_BUTTON_EXITGAMENO", "MULTIPLAYESC"},
      {Then(mpEsc, {"EXITGAME"}), "IDC_BUTTON_EXITGAMEYES", "EXITGAME", true, "", true},
      {Then(mpEsc, {"LEAVEGAME"}), "IDC_BUTTON_LEAVEGAMENO", "MULTIPLAYESC"},
      {Then(mpEsc, {"LEAVEGAME"}), "IDC_BUTTON_LEAVEGAMEYES", kMain},
      // The pause menu of a mission (no mission runs here: the answers only
      // move between the menus).
      {spEsc, "IDC_BUTTON_SPESCCONTINUE", "PLAYINTERFACE", false},
      {spEsc, "IDC_BUTTON_SPESCOBJECTIVE", "SINGLEPLAYMISSIONOBJECTIVE"},
      {spEsc, "IDC_BUTTON_SPESCOPTION", "OPTIONMENU"},
      {spEsc, "IDC_BUTTON_SPESCRESTART", "SINGLEPLAYRESTART"},
      {spEsc, "IDC_BUTTON_SPESCSURRENDER", "SINGLEPLAYSURRENDER"},
      {spEsc, "IDC_BUTTON_SPESCEXIT", "EXITGAME"},
      {Then(spEsc, {"EXITGAME"}), "IDC_BUTTON_EXITGAMENO", "SINGLEPLAYESC"},
      {Then(spEsc, {"SINGLEPLAYMISSIONOBJECTIVE"}), "IDC_BUTTON_SINGLEPLAYMISSIONOBJECTIVERETURN", "SINGLEPLAYESC"},
      {Then(spEsc, {"SINGLEPLAYRESTART"}), "IDC_BUTTON_RESTARTMISSIONQNO", "SINGLEPLAYESC"},
      {Then(spEsc, {"SINGLEPLAYRESTART"}), "IDC_BUTTON_RESTARTMISSIONQYES", "PLAYINTERFACE"},
      {Then(spEsc, {"SINGLEPLAYSURRENDER"}), "IDC_BUTTON_SURRENDERMISSIONQNO", "SINGLEPLAYESC"},
      {Then(spEsc, {"SINGLEPLAYSURRENDER"}), "IDC_BUTTON_SURRENDERMISSIONQYES", "PLAYINTERFACE", false},
      // The pilots: without a chosen pilot NEXT and DELETE say so; NEW
      // opens its form over the list.
      {kPilots, "IDC_BUTTON_SELECTIDCANCEL", kMain},
      {kPilots, "IDC_BUTTON_SELECTIDNEXT", "SELECTIDMENU", true, "MBOX_OK"},
      {kPilots, "IDC_BUTTON_SELECTIDDELETE", "SELECTIDMENU", true, "MBOX_OK"},
      {kPilots, "IDC_BUTTON_SELECTIDNEWID", "SELECTIDMENU", true, "SELECTIDNEWIDMENU"},
      {Then(kPilots, {"+SELECTIDNEWIDMENU"}), "IDC_BUTTON_SELECTIDNEWIDCANCEL", "SELECTIDMENU"},
      {Then(kPilots, {"+SELECTIDNEWIDMENU"}), "IDC_BUTTON_SELECTIDNEWIDCREATE", "SELECTIDMENU", true,
       "MBOX_OK"},  // no name typed: the form closes and says so
      // The missions and the briefing.
      {kMissions, "IDC_BUTTON_SELECTMISSIONCANCEL", "SELECTIDMENU"},
      {kMissions, "IDC_BUTTON_SELECTMISSIONSTART", "SELECTMISSIONMENU"},  // no mission chosen
      {kMissions, "IDC_BUTTON_SELECTMISSIONREPLAY", "SELECTMISSIONMENU"},
      {kBriefing, "IDC_BUTTON_OBJECTIVECANCEL", "SELECTMISSIONMENU"},
      {kBriefing, "IDC_BUTTON_OBJECTIVEREPLAY", "OBJECTIVE"},
      // The results of a mission.
      {Then(kBriefing, {"STATISTICSMENU"}), "IDC_BUTTON_STATISTICSQUIT", kMain},
      {Then(kBriefing, {"STATISTICSMENU"}), "IDC_BUTTON_STATISTICSNEXT", "SELECTMISSIONMENU"},
      {Then(kBriefing, {"STATISTICSMENU"}), "IDC_BUTTON_STATISTICSRESTART", "OBJECTIVE"},
      {Then(kBriefing, {"MISSIONFAILEDMENU"}), "IDC_BUTTON_MISSIONFAILEDQUIT", "OBJECTIVE"},
      {Then(kBriefing, {"MISSIONFAILEDMENU"}), "IDC_BUTTON_MISSIONFAILEDRESTART", "OBJECTIVE", false},
      {Then(kBriefing, {"MISSIONENDINGMENU"}), "IDC_BUTTON_ENDINGQUIT", kMain},
      {Then(kBriefing, {"MISSIONENDINGMENU"}), "IDC_BUTTON_ENDINGREPLAY", "MISSIONENDINGMENU"},
      // The online log-in and its forms.
      {kLogin, "IDC_BUTTON_LOGINCANCEL", kMain},
      {kLogin, "IDC_BUTTON_LOGINNEWID", "NEWIDMENU"},
      {kLogin, "IDC_BUTTON_LOGINCHANGE", "LOGINMENU"},  // hidden, no action of its own
      {Then(kLogin, {"NEWIDMENU"}), "IDC_BUTTON_NEWIDCANCEL", "LOGINMENU"},
      {Then(kLogin, {"CHANGEPASSMENU"}), "IDC_BUTTON_CHANGEPASSCANCEL", "LOGINMENU"},
      // The online lobby.
      {kLobby, "IDC_BUTTON_NETCREATE", "CREATEMENU"},
      {kLobby, "IDC_BUTTON_NETJOIN", "JOINMENU"},
      {kLobby, "IDC_BUTTON_NETCREATECHANNEL", "QUARNNETMENU", true, "CREATECHANNEL"},
      {kLobby, "IDC_BUTTON_NETQUIT", kMain},
      {Then(kLobby, {"+CREATECHANNEL"}), "IDC_BUTTON_CHANNELCANCEL", "QUARNNETMENU"},
      {Then(kLobby, {"+CREATECHANNEL"}), "IDC_BUTTON_CHANNELCREATE", "QUARNNETMENU"},
      {Then(kLobby, {"JOINMENU"}), "IDC_BUTTON_JOINCANCEL", "QUARNNETMENU"},
      {Then(kLobby, {"JOINMENU"}), "IDC_BUTTON_JOINREFRESH", "JOINMENU"},
  };
  return p;
}

// Buttons that act on their own screen (arrows, choosers, icons, lists) and
// buttons whose target needs a running game, a lobby or a mission, which the
// real-program tests named beside them press.
const std::set<std::string>& ElsewhereOrInPlace() {
  static const std::set<std::string> ids = {
      // Started games: LanProcesses, SkirmishWindow, RoomProcess,
      // LobbyGameProcess (CREATE, START, joining); the room's LEAVE:
      // HostedRoom.LeaveEndsTheGameAndOpensTheMainMenu.
      "IDC_BUTTON_CREATECREATE", "IDC_BUTTON_ROOMSTART", "IDC_BUTTON_ROOMCANCEL", "IDC_BUTTON_JOINENTER",
      // A mission started from its briefing: PilotWindow, MissionWindow.
      "IDC_BUTTON_OBJECTIVESTART",
      // The demo scenes: PilotWindow.TheDemoMenu*.
      "IDC_BUTTON_DEMO1", "IDC_BUTTON_DEMO2", "IDC_BUTTON_DEMO3", "IDC_BUTTON_DEMO4",
      // Log-in and new accounts talk to the lobby: LobbyProcess, LobbyScreens.
      "IDC_BUTTON_LOGINLOGIN", "IDC_BUTTON_NEWIDLOGIN", "IDC_BUTTON_CHANGEPASSLOGIN",
      // Message boxes answer their callbacks: Screens.MessageBoxesAnswerThroughTheirCallbacks.
      "IDC_BUTTON_MESSAGEOK", "IDC_BUTTON_MESSAGEYES", "IDC_BUTTON_MESSAGENO",
      // The console's close button: ScriptConsole.PanelAsDisplayGivesTheKeyboardBackAndCloseButtonCloses.
      "IDC_BUTTON_CLOSE"};
  return ids;
}

// A button id that changes something on its own screen only: scroll and
// choice arrows, rotate buttons, class icons, key buttons, mission boxes.
bool ActsInPlace(const std::string& id, const std::string& cls) {
  if (cls == "ROTATEBUTTON" || cls == "ROTATETEXTBUTTON") return true;
  if (id.rfind("IDC_BUTTON_CON", 0) == 0) return true;  // the control options' key buttons
  for (const char* part : {"UP", "DOWN", "LEFT", "RIGHT", "ARROW", "CLASSICON", "MISSION0", "MISSION1"})
    if (id.find(part) != std::string::npos && id.find("BACK") == std::string::npos) return true;
  return false;
}

// Dialogs that are not screens a player moves between: the match's
// overlays, the loading scenes and the game-type panels of the creation
// menu, which the program opens and closes itself; the font test; the
// quit question reached by no button.
bool NotAScreen(const std::string& id) {
  static const std::set<std::string> ids = {"PLAYINTERFACE", "PLAYCHAT",      "PLAYTAB", "MULTIPLAYGAMEOVER",
                                            "GAMELOADING",   "MISSIONLOADING", "font",   "OPTIONCONTROLSMESSAGE",
                                            "SINGLEPLAYEXIT", "SCRIPTCONSOLE", "MBOX_OK", "MESSAGEBOX2"};
  return ids.count(id) || id.rfind("GAMETYPE", 0) == 0;
}

class ScreenPaths : public options_test::OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    m_pBefore = Clt;
    Clt = &m_Lobby;  // never connected: every request fails quietly
    NET_bInitialized = false;
  }
  void TearDown() override {
    Clt = m_pBefore;
    NET_bLocalGame = false;
    bSceneReleased = 0;
    OptionsTest::TearDown();
  }

  // Opens the path from an empty screen; false (with a failure) when a step
  // cannot be opened.
  static bool Open(const SPress& p) {
    GUI_CloseCurrentMessageBox();
    GUI_DestroyAllDialog();
    GUI_GetDialogStack().Clear();
    bHalt = 0;
    for (const char* id : p.path) {
      bool ok = id[0] == '+' ? GUI_CreateDialog(id + 1) : GUI_NextDialog(id);
      EXPECT_TRUE(ok) << "opening " << id << ": " << GUI_GetLastError();
      if (!ok) return false;
    }
    return true;
  }

  static std::string Describe(const SPress& p) {
    std::string s;
    for (const char* id : p.path) s += std::string(id) + " > ";
    return s + p.button;
  }

  QUARN_CLT m_Lobby;
  QUARN_CLT* m_pBefore = nullptr;
};

TEST_F(ScreenPaths, EveryButtonLeadsWhereItSays) {
  for (const SPress& p : Presses()) {
    SCOPED_TRACE(Describe(p));
    if (!Open(p)) continue;
    std::string last = p.path.back()[0] == '+' ? p.path.back() + 1 : p.path.back();
    auto* dialog = dynamic_cast<CGUI_Dialog*>(CGUI_Root::FindChild(last));
    ASSERT_NE(dialog, nullptr) << last << " is not shown";
    CGUI_Window* button = dialog->FindControl(p.button);
    ASSERT_NE(button, nullptr);
    Click(button);
    MoveAway();

    CGUI_Window* top = GUI_GetDialogStack().Top();
    std::string topId = top ? top->IdRef() : "(empty)";
    EXPECT_EQ(topId, p.top);
    EXPECT_EQ(GUI_IsDialogCreated(p.top), p.shown) << p.top;
    EXPECT_EQ(bHalt, p.halts ? 1 : 0);
    // Overlays of the path are gone unless one is expected; an expected one
    // is open.
    for (const char* id : p.path) {
      if (id[0] == '+' && std::string(p.overlay) != id + 1) {
        EXPECT_FALSE(GUI_IsDialogCreated(id + 1)) << id + 1;
      }
    }
    if (*p.overlay) {
      EXPECT_TRUE(GUI_IsDialogCreated(p.overlay)) << p.overlay;
    }
    // A screen left for another is not drawn beside it.
    if (p.shown && last != p.top && !p.halts && std::string(p.overlay) != last) {
      EXPECT_FALSE(GUI_IsDialogCreated(last.c_str())) << last << " stayed open";
    }
  }
  bSceneReleased = 0;
}

std::vector<std::string> g_executed;

}  // namespace

// What the stand-in event library ("eventfake.dll") records: its EVT_Execute
// writes "> <line>".
extern "C" __attribute__((visibility("default"))) void FakeEventRecord(const char* call) {
  std::string text = call;
  if (text.rfind("> ", 0) == 0) g_executed.push_back(text.substr(2));
}

namespace {

// The buttons that go on with the pilot's mission send its script's line to
// the event library; leaving the failure screen by either button releases
// the scene the lost mission left standing.
TEST_F(ScreenPaths, MissionButtonsSendTheirLinesAndTheFailureScreenReleasesTheScene) {
  ASSERT_TRUE(CreateAccount("Ace"));
  CMission mission;
  mission.SetName("MIST OF WAR");
  mission.SetMissionFilename("script/ms/mistofwar.txt");
  mission.SetObjectiveFilename("script/ms/mistofwar_obj.txt");
  ASSERT_EQ(LoadEventHandler("eventfake.dll"), 1);
  struct Row {
    SPress press;
    std::vector<std::string> lines;
    bool releasesScene;
  };
  const Row rows[] = {
      // The briefing opened again starts its objective script, then the
      // mission starts; RESTART after a loss starts it under the briefing.
      {{Then(kBriefing, {"STATISTICSMENU"}), "IDC_BUTTON_STATISTICSRESTART", "OBJECTIVE"},
       {"s_exe script/ms/mistofwar_obj.txt", "s_exe script/ms/mistofwar.txt"},
       false},
      {{Then(kBriefing, {"MISSIONFAILEDMENU"}), "IDC_BUTTON_MISSIONFAILEDRESTART", "OBJECTIVE", false},
       {"s_exe script/ms/mistofwar.txt"},
       true},
      {{Then(kBriefing, {"MISSIONFAILEDMENU"}), "IDC_BUTTON_MISSIONFAILEDQUIT", "OBJECTIVE"},
       {"s_exe script/ms/mistofwar_obj.txt"},
       true},
      {{kBriefing, "IDC_BUTTON_OBJECTIVEREPLAY", "OBJECTIVE"}, {"s_reset script/ms/mistofwar_obj.txt"}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Describe(r.press));
    if (!Open(r.press)) continue;
    auto* dialog = dynamic_cast<CGUI_Dialog*>(CGUI_Root::FindChild(r.press.path.back()));
    ASSERT_NE(dialog, nullptr);
    CGUI_Window* button = dialog->FindControl(r.press.button);
    ASSERT_NE(button, nullptr);
    // The pilot list closes the account when it opens: the pilot is chosen
    // again, with its mission, as the mission list would.
    ASSERT_TRUE(SetAccount("Ace"));
    GetCurAccount()->SetMission(&mission);
    g_executed.clear();
    bSceneActive = 1;
    Click(button);
    MoveAway();
    CGUI_Window* top = GUI_GetDialogStack().Top();
    EXPECT_EQ(std::string(top ? top->IdRef() : "(empty)"), r.press.top);
    EXPECT_EQ(g_executed, r.lines);
    EXPECT_EQ(bSceneActive, r.releasesScene ? 0 : 1);
  }
  bSceneActive = 0;
  ReleaseEventHandler();
  GUI_DestroyAllDialog();
  if (GetCurAccount()) GetCurAccount()->SetMission(nullptr);
  SetAccount(nullptr);
}

// Every screen of the script has a row that leaves it, and every button of a
// screen is pressed by a row, acts on its own screen, or is pressed by a
// real-program test named in ElsewhereOrInPlace.
TEST_F(ScreenPaths, NoScreenIsADeadEndAndNoButtonIsForgotten) {
  // The room is left only with a network game running: its LEAVE and START
  // are pressed by HostedRoom.LeaveEndsTheGameAndOpensTheMainMenu and
  // HostedRoom.StartLeadsToTheLoadingScene.
  std::set<std::string> left = {"ROOMMENU"}, pressed;
  for (const SPress& p : Presses()) {
    pressed.insert(p.button);
    bool overlay = p.path.back()[0] == '+';
    std::string last = overlay ? p.path.back() + 1 : p.path.back();
    if (overlay ? p.overlay != last : last != p.top || p.halts) left.insert(last);
  }

  for (auto& [id, dialog] : GUI_State().pDialogSet->Dialogs) {
    if (NotAScreen(id)) continue;
    EXPECT_TRUE(left.count(id)) << id << ": no button leads away from it";
    for (CGUI_Window* c : dialog->Children()) {
      const std::string& cls = c->ClassNameRef();
      if (cls != "PUSHBUTTON" && cls != "ROTATEBUTTON" && cls != "ROTATETEXTBUTTON") continue;
      const std::string& b = c->IdRef();
      EXPECT_TRUE(pressed.count(b) || ElsewhereOrInPlace().count(b) || ActsInPlace(b, cls))
          << id << ": " << b << " is pressed by no test";
    }
  }
}

}  // namespace
}  // namespace play_test
