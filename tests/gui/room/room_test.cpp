// The game room on the game's own UI script: the settings texts and START,
// the robot preview and its arrows, and the player rows with the game hosted
// by the real network library in this process (host's player, computer
// players added by clicking a row, START into the loading scene).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "Engine/file/fileservice.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/world/charload.h"
#include "game/world/worldglobals.h"
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"
#include "gui/framework/skinpushbutton.h"
#include "gui/framework/skinrotate.h"
#include "gui/screens/characterbox.h"
#include "gui/screens/loadingscene.h"
#include "gui/screens/roommenu.h"
#include "gui/screens/roomslots.h"
#include "net/game/csmanager.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
#include "net/transport/netdriver.h"
#include "tests/gui/screens/screenfixture.h"
#include "tests/patience.h"

namespace screens_test {
namespace {

void SetText(char (&field)[256], const char* text) {
  std::memset(field, 0, sizeof field);
  std::strncpy(field, text, sizeof field - 1);
}

class Room : public ScreenTest {
 protected:
  // The preview robots' textures (robot, weapons, options) live in the
  // game's packages until the program ends; here the suite ends them.
  static void TearDownTestSuite() {
    for (TEXTURE_PACKAGE* p : {&CharTexture, &GNDTexture, &ItemTexture, &OptionTexture}) {
      UnloadTexture(p);
      ReleaseTexturePackage(p);
    }
    ScreenTest::TearDownTestSuite();
  }
  void SetUp() override {
    ScreenTest::SetUp();
    InitCharacterInfo();
    NET_GlobalInit();  // the game modes' names
    ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
    bServerSystem = 1;
    SGUI_ServerInfo* s = GUI_GetServerInfo();
    std::memset(s, 0, sizeof *s);
    SetText(s->szRoomName, "ROOM OF TESTS");
    SetText(s->szMap, "foundry.gnd");
    s->nRandomOptions = 2;
    s->nSpawnArmour = 100;
    s->nSpawnShield = 50;
    GUI_SetLocalClientIndex(0);
  }
  void TearDown() override {
    GUI_DestroyAllDialog();
    NET_GlobalRelease();
    bServerSystem = 0;
    ScreenTest::TearDown();
  }
  static CGUI_Window* C(const char* id) { return Control("ROOMMENU", id); }
  static std::string Caption(const char* id) {
    CGUI_Window* w = C(id);
    return w ? w->CaptionRef() : "<missing " + std::string(id) + ">";
  }
  static CCharacterBox* Box() { return dynamic_cast<CCharacterBox*>(C("IDC_CUSTOM_CHARACTERBOX")); }
  static bool Open() { return GUI_NextDialog("ROOMMENU") && GUI_IsDialogCreated("ROOMMENU"); }
};

// The settings texts as the room opens, and what START offers: a map that
// the archive lacks dims it (with message 26) on host and client alike.
TEST_F(Room, SettingsTextsAndTheStartButton) {
  struct Case {
    int frag, time, parts;
    const char* password;
    const char* map;
    int host;
    const char *frags, *minutes, *option, *stem, *start;
    bool startable;
  };
  const Case cases[] = {
      {0, 0, 1, "abc", "arena.gnd-DE-TE", 1, "UNLIMITED", "UNLIMITED", "SINGLE", "arena", "START", false},
      {15, 20, 2, "", "foundry.gnd", 1, "15", "20", "DOUBLE", "foundry", "START", true},
      {15, 20, 0, "", "foundry.gnd", 0, "15", "20", "NONE", "foundry", "O  K", true},
      {1, 1, 1, "", "..canyon.gnd", 0, "1", "1", "SINGLE", "canyon", "O  K", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    SGUI_ServerInfo* s = GUI_GetServerInfo();
    s->nFragLimit = c.frag;
    s->nTimeLimit = c.time;
    s->nRandomOptions = c.parts;
    SetText(s->szRoomPassword, c.password);
    SetText(s->szMap, c.map);
    bServerSystem = c.host;
    ASSERT_TRUE(Open()) << GUI_GetLastError();
    EXPECT_EQ(Caption("IDC_STATIC_FRAGLIMIT"), c.frags);
    EXPECT_EQ(Caption("IDC_STATIC_TIMELIMIT"), c.minutes);
    EXPECT_EQ(Caption("IDC_STATIC_OPTION"), c.option);
    EXPECT_EQ(Caption("IDC_STATIC_MAPNAME"), c.stem);
    EXPECT_EQ(Caption("IDC_STATIC_ROOMNAME"), "ROOM OF TESTS");
    EXPECT_EQ(Caption("IDC_STATIC_GAMETYPE"), "DEATHMATCH");
    EXPECT_EQ(Caption("IDC_STATIC_ARMOR"), "100");
    EXPECT_EQ(Caption("IDC_STATIC_SHIELD"), "50");
    auto* password = dynamic_cast<CGUI_Static*>(C("IDC_STATIC_PASSWORD"));
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->IsPasswordStyle());
    EXPECT_EQ(password->CaptionRef(), c.password);
    auto* start = dynamic_cast<CGUI_SkinPushButton*>(C("IDC_BUTTON_ROOMSTART"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->IsHitTest(), c.startable);
    EXPECT_EQ(GUI_IsDialogCreated("MBOX_OK"), !c.startable);
    if (c.startable) {
      EXPECT_EQ(start->Caption().CaptionRef(), c.start);
      EXPECT_EQ(start->Caption().m_nA, 255);
    } else {
      EXPECT_EQ(start->Caption().m_nA, 100);
    }
    GUI_CloseCurrentMessageBox();
    GUI_DestroyAllDialog();
  }
}

TEST_F(Room, TheRobotArrowsWrapBetweenTheLastRobotAndRandom) {
  ASSERT_EQ(GetNumCharacters(), 8);
  ASSERT_TRUE(Open());
  CCharacterBox* box = Box();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->nCharacterIndex, 0);
  EXPECT_EQ(Caption("IDC_STATIC_CHARACTERNAME"), "RANDOM");
  Click(C("IDC_BUTTON_CHARACTERUP"));
  EXPECT_EQ(box->nCharacterIndex, 8);
  EXPECT_EQ(GUI_GetClientInfo(0)->nCharacterId, 8);
  EXPECT_EQ(Caption("IDC_STATIC_CHARACTERNAME"), GetCharacterName(8));
  EXPECT_NE(box->pPreviewCharacter, nullptr);
  EXPECT_TRUE(box->RandomPicture.IsHidden());
  // The robot is drawn whole inside the box: the pixels its drawing changes
  // lie in the box and stop short of the box's top and bottom edges.
  const plat::Image with = DrawFrame();
  EXPECT_TRUE(SaveScreenshot(with, "room_preview_box.png"));
  CHARACTER* robot = box->pPreviewCharacter;
  box->pPreviewCharacter = nullptr;
  const plat::Image without = DrawFrame();
  box->pPreviewCharacter = robot;
  int r[4];
  PixelRect(box, r);
  int drawn = 0, outside = 0, top = with.height, bottom = -1;
  for (int y = 0; y < with.height; ++y)
    for (int x = 0; x < with.width; ++x) {
      if (with.At(x, y) == without.At(x, y)) continue;
      if (x < r[0] - 1 || x > r[2] || y < r[1] - 1 || y > r[3]) {  // a pixel of rounding
        ++outside;
        continue;
      }
      ++drawn;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  EXPECT_GT(drawn, (r[2] - r[0]) * (r[3] - r[1]) / 20) << "the robot is hardly seen";
  EXPECT_EQ(outside, 0);
  EXPECT_GT(top, r[1] + 1) << "the robot runs out of the top of the box";
  EXPECT_LT(bottom, r[3] - 2) << "the robot runs out of the bottom of the box";
  Click(C("IDC_BUTTON_CHARACTERDOWN"));
  EXPECT_EQ(box->nCharacterIndex, 0);
  EXPECT_EQ(GUI_GetClientInfo(0)->nCharacterId, 0);
  EXPECT_EQ(box->pPreviewCharacter, nullptr);
  EXPECT_FALSE(box->RandomPicture.IsHidden());
  Click(C("IDC_BUTTON_CHARACTERDOWN"));
  EXPECT_EQ(box->nCharacterIndex, 1);
  EXPECT_EQ(Caption("IDC_STATIC_CHARACTERNAME"), GetCharacterName(1));
}

// A change of robot withdraws a client's ready mark, never the host's; the
// robot already shown is not loaded again and leaves the mark alone.
TEST_F(Room, ARobotChangeClearsTheReadyMarkOfAClientOnly) {
  ASSERT_TRUE(Open());
  CCharacterBox* box = Box();
  ASSERT_NE(box, nullptr);
  SGUI_ClientInfo* me = GUI_GetClientInfo(0);
  for (int host : {1, 0}) {
    bServerSystem = host;
    me->byReady = 1;
    EXPECT_TRUE(box->SetCharacter(box->nCharacterIndex + 1));
    EXPECT_EQ(me->byReady, host ? 1 : 0) << "host " << host;
    CHARACTER* shown = box->pPreviewCharacter;
    me->byReady = 1;
    EXPECT_FALSE(box->SetCharacter(box->nCharacterIndex));
    EXPECT_EQ(box->pPreviewCharacter, shown);
    EXPECT_EQ(me->byReady, 1);
  }
}

// A robot whose files cannot be read leaves no model in the preview: the
// random picture stands in and drawing goes on; the choice is still stored.
TEST_F(Room, ARobotThatFailsToLoadLeavesNoModel) {
  ASSERT_TRUE(Open());
  CCharacterBox* box = Box();
  ASSERT_NE(box, nullptr);
  box->SetLeftOption(1);
  auto* archive = FileService::m_GlobalDVA;
  FileService::m_GlobalDVA = nullptr;  // no data files: every load fails
  const bool changed = box->SetCharacter(3);
  FileService::m_GlobalDVA = archive;
  EXPECT_TRUE(changed);
  EXPECT_EQ(box->pPreviewCharacter, nullptr);
  EXPECT_FALSE(box->RandomPicture.IsHidden());
  EXPECT_EQ(GUI_GetClientInfo(0)->nCharacterId, 3);
  EXPECT_EQ(Caption("IDC_STATIC_CHARACTERNAME"), GetCharacterName(3));
  EXPECT_TRUE(box->SetRightOption(2));
  DrawFrame();
  EXPECT_EQ(box->nLeftOptionID, 1);
  EXPECT_EQ(box->nRightOptionID, 2);
}

// The room hosted in this process: the network library accepts the host's
// own player and opens the room; the rows follow the server.
class HostedRoom : public Room {
 protected:
  void SetUp() override {
    Room::SetUp();
    if (HasFatalFailure()) return;
    NET_bInitialized = true;
    NET_bLocalGame = true;
    NET_profile.Read();
    NET_var.SetValue("s_port", FreePort());  // a port of the test's own
    bServerSystem = 1;
    ASSERT_EQ(Server_Init(), 1);
    ASSERT_EQ(Client_Init(nullptr), 1);
    ASSERT_TRUE(FrameUntil([] { return GUI_IsDialogCreated("ROOMMENU") && GUI_GetClientInfo(0)->szName[0]; }, 30));
  }
  void TearDown() override {
    NET_Release();
    Room::TearDown();
  }
  static int FreePort() {
    CNetUDP probe(0);
    EXPECT_EQ(probe.Init(), 0);
    std::string text = probe.GetAddr();
    int port = std::stoi(text.substr(text.rfind(':') + 1));
    probe.Shutdown();
    return port;
  }
  static void Frame() {
    NET_BeginFrame();
    if (server_manager) Server_Frame();
    Client_Read();
    Client_Write();
    NET_EndFrame();
    GUI_Update();
  }
  static bool FrameUntil(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(seconds));
    while (std::chrono::steady_clock::now() < end) {
      Frame();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  static int Image(int row) {
    char id[32];
    std::snprintf(id, sizeof id, "IDC_BUTTON_LIST%d1", row);
    auto* b = dynamic_cast<CGUI_RotateButton*>(C(id));
    return b ? b->GetCurSel() : -99;
  }
};

// Row 3 on the host: open -> computer player "COM2" (bright ready mark) ->
// closed -> open, each click answered by the server.
TEST_F(HostedRoom, ARowCyclesOpenComputerClosedOpen) {
  EXPECT_EQ(Image(1), 0);
  EXPECT_FALSE(C("IDC_BUTTON_LIST11")->IsHitTest());
  CGUI_Window* slot = C("IDC_BUTTON_LIST31");
  ASSERT_TRUE(slot->IsHitTest());
  SGUI_ClientInfo* row = GUI_GetClientInfo(2);
  Click(slot);
  ASSERT_TRUE(FrameUntil([&] { return row->nKind == 1 && Image(3) == 1 && row->byReady; }, 30));
  EXPECT_EQ(std::string(server_manager->GetPlayer(2)->m_name), "COM2");
  // The room's menu states mark the row before the computer player's own
  // accept makes its record known; the name still reaches the row.
  ASSERT_TRUE(FrameUntil([&] { return std::string(row->szName) == "COM2"; }, 30)) << "row name '" << row->szName << "'";
  DrawFrame();
  EXPECT_EQ(C("IDC_STATIC_3PLAYERNAME")->CaptionRef(), "COM2");
  EXPECT_EQ(static_cast<CGUI_SkinBitmap*>(C("IDC_BITMAP_OK3"))->m_nA, 0xC8);
  Click(slot);
  ASSERT_TRUE(FrameUntil([&] { return row->nKind == 2 && Image(3) == 2; }, 30));
  EXPECT_EQ(row->szName[0], 0);
  DrawFrame();
  EXPECT_EQ(static_cast<CGUI_SkinBitmap*>(C("IDC_BITMAP_OK3"))->m_nA, 0x33);
  Click(slot);
  ASSERT_TRUE(FrameUntil([&] { return row->nKind == 0 && Image(3) == 0; }, 30));
  EXPECT_EQ(server_manager->GetMenuState(2), MENU_OPEN);
}

// The host picks the computer player's plate to edit its robot; closing that
// place hands the preview back to the host's own slot.
TEST_F(HostedRoom, TheHostEditsAComputerPlayerThroughItsPlate) {
  auto* own = dynamic_cast<CRoomPlayerNameBitmap*>(C("IDC_BITMAP_1PLAYERNAME"));
  auto* com = dynamic_cast<CRoomPlayerNameBitmap*>(C("IDC_BITMAP_2PLAYERNAME"));
  ASSERT_NE(own, nullptr);
  ASSERT_NE(com, nullptr);
  EXPECT_EQ(GetSelectedNamePlate(), own);
  EXPECT_EQ(own->m_nA, 0x66);
  EXPECT_FALSE(com->IsEditable());
  Click(C("IDC_BUTTON_LIST21"));
  // The row turns to a computer player before that player's own record (its
  // name and robot) arrives; the plate edits the robot the record brings.
  ASSERT_TRUE(FrameUntil([] { return GUI_GetClientInfo(1)->nKind == 1 && GUI_GetClientInfo(1)->szName[0]; }, 30));
  ASSERT_TRUE(com->IsEditable());
  Click(com);
  EXPECT_EQ(GUI_GetLocalClientIndex(), 1);
  EXPECT_EQ(GetSelectedNamePlate(), com);
  EXPECT_EQ(com->m_nA, 0x66);
  EXPECT_EQ(own->m_nA, 0x33);
  Click(C("IDC_BUTTON_CHARACTERUP"));
  EXPECT_EQ(GUI_GetClientInfo(1)->nCharacterId, 8);
  Click(C("IDC_BUTTON_LIST21"));
  EXPECT_EQ(GUI_GetLocalClientIndex(), 0);
  EXPECT_EQ(GetSelectedNamePlate(), own);
  EXPECT_EQ(Box()->nCharacterIndex, GUI_GetClientInfo(0)->nCharacterId);
}

// LEAVE ends the hosted game and goes back to the main menu.
TEST_F(HostedRoom, LeaveEndsTheGameAndOpensTheMainMenu) {
  Click(C("IDC_BUTTON_ROOMCANCEL"));
  EXPECT_FALSE(NET_bInitialized);
  EXPECT_EQ(server_manager, nullptr);
  EXPECT_FALSE(GUI_IsDialogCreated("ROOMMENU"));
  EXPECT_TRUE(GUI_IsDialogCreated("MAINMENU"));
  EXPECT_EQ(GUI_GetDialogStack().Top(), Dialog("MAINMENU"));
}

// START with everybody ready sends the start message: the room gives way to
// the loading scene.
TEST_F(HostedRoom, StartLeadsToTheLoadingScene) {
  Click(C("IDC_BUTTON_LIST21"));
  ASSERT_TRUE(FrameUntil([] { return GUI_GetClientInfo(1)->nKind == 1; }, 30));
  Click(C("IDC_BUTTON_CHARACTERDOWN"));
  ASSERT_TRUE(FrameUntil(
      [] {
        for (int s : {0, 1})
          if (!server_manager->IsValidClient(s) || server_manager->GetPlayer(s)->m_State.GetCurrentID() != CS_READY)
            return false;
        return true;
      },
      30));
  const plat::Image room = DrawFrame();
  EXPECT_TRUE(SaveScreenshot(room, "room_host.png"));
  Click(C("IDC_BUTTON_ROOMSTART"));
  ASSERT_TRUE(FrameUntil([] { return GUI_IsLoadingSceneAlive(); }, 30));
  EXPECT_FALSE(GUI_IsDialogCreated("ROOMMENU"));
  EXPECT_EQ(bV3DFrameSkip, 0);
}

}  // namespace
}  // namespace screens_test
