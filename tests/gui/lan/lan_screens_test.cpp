// "SERVERMENU" fed by real announcements on the loopback, the map chooser's
// tags and paging, and "CREATEMENU": its default room name, the game type
// rotation with its overlays, what CREATE writes, and a start that fails;
// the boxes a join shows while it tries and when a host refuses it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <cstring>
#include <string>
#include <vector>

#include "gui/framework/dialog.h"
#include "gui/framework/edit.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"
#include "gui/framework/list.h"
#include "gui/framework/root.h"
#include "gui/framework/skinrotate.h"
#include "gui/screens/createmenu.h"
#include "gui/screens/mapchooser.h"
#include "gui/screens/servermenu.h"
#include "net/game/ccmanager.h"
#include "net/game/gameservices.h"
#include "net/game/lan/gamelist.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
#include "net/game/netsettings_access.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"
#include "net/transport/nettime.h"
#include "platform/system/clock.h"
#include "tests/gui/screens/screenfixture.h"
#include "tests/net/game/core/testpeer.h"
#include "tests/patience.h"

namespace screens_test {
namespace {

// A UDP socket on the loopback; port 0 picks a free port.
class CUdp {
 public:
  explicit CUdp(int port = 0, bool any = false) {
    fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(any ? INADDR_ANY : INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    this->port = ntohs(a.sin_port);
  }
  ~CUdp() { ::close(fd); }
  void SendTo(int to, const std::string& bytes) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(to));
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  int fd = -1, port = 0;
  bool ok = false;
};

int FreePort() { return CUdp().port; }

std::string Announcement(DWORD id, const char* name, int players) {
  CGameListItem item;
  item.m_byFlags = 251;
  item.m_dwId = id;
  item.SetName(name);
  item.m_wPort = 16969;
  item.m_byGameType = 3;
  item.m_byMaxPlayers = 8;
  item.m_byPlayers = static_cast<BYTE>(players);
  item.SetGNDName("foundry");
  CNetBuf buf(nullptr, nullptr);
  buf.SetChannel(1);
  item.Write(&buf);
  return std::string(reinterpret_cast<char*>(buf.m_data), static_cast<std::size_t>(buf.m_write_pos + 1));
}

std::string Line(CGUI_Window* list, int i) {
  std::string s;
  static_cast<CGUI_List*>(list)->GetLineText(i, s);
  return s;
}
int Lines(CGUI_Window* list) { return static_cast<CGUI_List*>(list)->GetNumLines(); }

class LanScreens : public ScreenTest {
 protected:
  void SetUp() override {
    // The pilot id is written to the settings file of the current folder:
    // a folder of the test's own.
    m_before = std::filesystem::current_path();
    m_folder = std::filesystem::temp_directory_path() / ("quarn_lan_screens_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
    std::filesystem::current_path(m_folder);
    ScreenTest::SetUp();
    NET_GlobalInit();
    NET_var.SetValue("s_port", FreePort());
    NET_var.SetValue("qn_prev_login_id", "");
    ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  }
  void TearDown() override {
    ScreenTest::TearDown();
    NET_ReleaseGLManager();
    NET_GlobalRelease();
    std::filesystem::current_path(m_before);
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
  }
  std::filesystem::path m_before, m_folder;
  static CCreateGameTypeButton* GameType() {
    return static_cast<CCreateGameTypeButton*>(Control("CREATEMENU", "IDC_BUTTON_CREATEGAMETYPE"));
  }
  // Draws frames until the condition holds (the browser polls once per
  // drawn frame).
  static bool DrawUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(20));
    while (std::chrono::steady_clock::now() < end) {
      DrawFrame();
      if (done()) return true;
    }
    return false;
  }
};

// Announcements sent to the browser's port become one row in each of the
// four lists; the same game again adds no row; the selection drives the
// columns and the join address; REFRESH empties everything.
TEST_F(LanScreens, TheServerListShowsAnnouncedGames) {
  GUI_NextDialog("SERVERMENU");
  ASSERT_NE(NET_GetGLManager(), nullptr);
  CGUI_Window* names = Control("SERVERMENU", "IDC_LIST_SERVERNAME");
  CGUI_Window* map = Control("SERVERMENU", "IDC_LIST_MAP");
  CGUI_Window* cm = Control("SERVERMENU", "IDC_LIST_CM");
  CGUI_Window* type = Control("SERVERMENU", "IDC_LIST_GAMETYPE");
  int port = 0;
  NET_var.GetValue("s_port", &port);
  CUdp host;
  host.SendTo(port, Announcement(77, "ACE's ARENA", 2));
  ASSERT_TRUE(DrawUntil([&] { return Lines(names) == 1; }));
  EXPECT_EQ(Line(names, 0), "ACE's ARENA");
  EXPECT_EQ(Line(map, 0), "foundry");
  EXPECT_EQ(Line(cm, 0), "2/8");
  EXPECT_EQ(Line(type, 0), "HEAD HUNTER");

  host.SendTo(port, Announcement(77, "ACE's ARENA", 3));
  host.SendTo(port, Announcement(78, "SECOND", 1));
  ASSERT_TRUE(DrawUntil([&] { return Lines(names) == 2; }));
  EXPECT_EQ(Line(names, 1), "SECOND");

  static_cast<CGUI_List*>(names)->SetCurSel(0);
  static_cast<CGUI_List*>(names)->OnSelChange();
  EXPECT_EQ(static_cast<CGUI_List*>(type)->GetCurSel(), 0);
  ASSERT_NE(g_pSelectedServerItem, nullptr);
  char address[64];
  FormatServerAddress(*g_pSelectedServerItem, address, sizeof address);
  EXPECT_STREQ(address, "127.0.0.1");
  EXPECT_EQ(g_pSelectedServerItem->m_dwId, 77u);
  EXPECT_TRUE(SaveScreenshot(DrawFrame(), "lan_servermenu.png"));

  Click(Control("SERVERMENU", "IDC_BUTTON_SERVERREFRESH"));
  EXPECT_EQ(Lines(names), 0);
  EXPECT_EQ(Lines(cm), 0);
  EXPECT_EQ(g_pSelectedServerItem, nullptr);
  // Both games are found again after the refresh.
  host.SendTo(port, Announcement(77, "ACE's ARENA", 3));
  ASSERT_TRUE(DrawUntil([&] { return Lines(names) == 1; }));

  // At most 100 rows until the next refresh.
  for (DWORD id = 100; id < 220; ++id) {
    CGameListItem item;
    item.m_dwId = id;
    AddServerListItem(&item);
  }
  EXPECT_EQ(Lines(names), SERVER_ITEMS_MAX);
  EXPECT_EQ(Lines(type), SERVER_ITEMS_MAX);
}

// JOIN and CREATE need a pilot id; CREATE then opens the creation menu as a
// LAN host that announces itself. Leaving the screen ends the browser.
TEST_F(LanScreens, ThePilotIdIsNeededToGoOn) {
  GUI_NextDialog("SERVERMENU");
  auto* id = dynamic_cast<CGUI_Edit*>(Control("SERVERMENU", "IDC_EDIT_LOCALGAMEIDINPUT"));
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(id->GetMaxLength(), 10);
  Click(Control("SERVERMENU", "IDC_BUTTON_SERVERCREATE"));
  EXPECT_EQ(GUI_GetDialogStack().Top(), Dialog("SERVERMENU"));
  GUI_CloseCurrentMessageBox();
  Control("SERVERMENU", "IDC_EDIT_LOCALGAMEIDINPUT")->SetCaption("Ace");
  NET_bEnableGLMaker = false;
  Click(Control("SERVERMENU", "IDC_BUTTON_SERVERCREATE"));
  EXPECT_EQ(GUI_GetDialogStack().Top(), Dialog("CREATEMENU"));
  EXPECT_TRUE(NET_bLocalGame);
  EXPECT_TRUE(NET_bEnableGLMaker);
  EXPECT_EQ(NET_GetGLManager(), nullptr);
  EXPECT_STREQ(NetVarText("qn_prev_login_id"), "Ace");
}

// JOIN starts the client towards the chosen game's address; the list that
// closes afterwards leaves the started game's drivers alone.
TEST_F(LanScreens, JoiningKeepsTheStartedGamesDrivers) {
  GUI_NextDialog("SERVERMENU");
  Control("SERVERMENU", "IDC_EDIT_LOCALGAMEIDINPUT")->SetCaption("GUEST");
  CGameListItem item;
  item.m_dwId = 4321;
  item.m_abyAddress[0] = 127, item.m_abyAddress[3] = 1;
  AddServerListItem(&item);
  auto* names = static_cast<CGUI_List*>(Control("SERVERMENU", "IDC_LIST_SERVERNAME"));
  names->SetCurSel(0);
  names->OnSelChange();
  Click(Control("SERVERMENU", "IDC_BUTTON_SERVERJOIN"));
  ASSERT_TRUE(NET_bInitialized);
  EXPECT_EQ(server_guid, 4321u);
  EXPECT_EQ(NET_GetGLManager(), nullptr);
  const int drivers = GetSystemNetDriverCount();
  EXPECT_GT(drivers, 0);
  GUI_NextDialog("MAINMENU");  // the list closes, as when the room opens
  EXPECT_EQ(GetSystemNetDriverCount(), drivers);
  NET_Release();
}

// The message box a join shows while it waits: its text, the box's lines
// joined; empty while no box is open.
std::string MessageBoxText() {
  CGUI_Window* box = CGUI_Root::FindChild("MBOX_OK");
  CGUI_Window* list = box ? box->FindChild("IDC_LIST_MESSAGE1") : nullptr;
  std::string text;
  for (int i = 0; list && i < Lines(list); ++i) text += Line(list, i);
  return text;
}

// One frame of a joining client on the test's clock.
void JoinFrame(plat::FakeClock* clock) {
  clock->Advance(100);
  NET_BeginFrame();
  Client_Read();
  Client_Write();
  NET_EndFrame();
}

// A join to an address where nobody answers: the box counts each new try
// with a dot behind "Connecting to Host", and after the sixth time-out the
// join gives up, ends the game and says so in a box of its own.
TEST_F(LanScreens, AJoinNobodyAnswersCountsItsTriesInTheBox) {
  plat::FakeClock clock(1000);
  plat::ScopedClock installed(&clock);
  CNetTime::Init();
  CUdp silent;
  NET_bInitialized = true;
  NET_bLocalGame = true;
  NET_profile.Read();
  NET_var.SetValue("s_port", silent.port);
  bServerSystem = 0;
  ASSERT_EQ(Client_Init(const_cast<char*>("127.0.0.1")), 1);
  std::vector<std::string> shown;
  for (int step = 0; step < 400 && NET_bInitialized; ++step) {
    JoinFrame(&clock);
    std::string text = MessageBoxText();
    if (text.empty() || (!shown.empty() && shown.back() == text)) continue;
    shown.push_back(text);
    if (shown.size() == 4) EXPECT_TRUE(SaveScreenshot(DrawFrame(), "lan_join_tries.png"));
  }
  EXPECT_FALSE(NET_bInitialized) << "the join did not give up";
  EXPECT_EQ(shown, (std::vector<std::string>{"Connecting to Host", "Connecting to Host.", "Connecting to Host..",
                                             "Connecting to Host...", "Connecting to Host....",
                                             "Connecting to Host.....", "Cannot connect to Host."}));
  EXPECT_EQ(MessageBoxText(), "Cannot connect to Host.") << "the player is not told the join gave up";
  bServerSystem = 1;
}

// A host of another protocol version answers the log-on with a refusal:
// the player is told "Version mismatched." and the game ends.
TEST_F(LanScreens, AHostOfAnotherVersionRefusesTheJoinWithItsReason) {
  plat::FakeClock clock(1000);
  plat::ScopedClock installed(&clock);
  CNetTime::Init();
  const int hostPort = FreePort(), joinPort = FreePort();
  NET_bInitialized = true;
  NET_bLocalGame = true;
  NET_profile.Read();
  NET_var.SetValue("s_port", hostPort);
  NET_var.SetValue("c_port", joinPort);
  bServerSystem = 0;
  ASSERT_EQ(Client_Init(const_cast<char*>("127.0.0.1")), 1);
  EXPECT_EQ(MessageBoxText(), "Connecting to Host");

  // The host: a transport endpoint on the game's port that answers the
  // joining socket with the refusal a server of version 14 sends.
  CNetManager host;
  CNetUDP driver(hostPort);
  ASSERT_EQ(driver.Init(), 0);
  host.Init(&driver, NET_PORT_COUNT);
  sockaddr_in joiner{};
  joiner.sin_family = NET_FAMILY_INET;
  ASSERT_EQ(GetAddrFromString(("127.0.0.1:" + std::to_string(joinPort)).c_str(), &joiner), 1);
  auto* answer = new testpeer::COpenClient;
  answer->m_send_buf = new CNetBuf(&driver, &joiner);
  answer->SetOwnPort(new testpeer::CKeptPort);
  ASSERT_EQ(host.AddClient(answer, 0), 0);
  const BYTE refusal[] = {NET_INSTANT_REJECT, NET_REJECT_VERSION, 14};
  ASSERT_GE(answer->WriteInstant(refusal, sizeof refusal), 0);
  std::string told;
  for (int step = 0; step < 200 && NET_bInitialized; ++step) {
    host.BeginFrame();
    host.Read();
    host.Write();
    host.EndFrame();
    JoinFrame(&clock);
    if (std::string text = MessageBoxText(); !text.empty()) told = text;
  }
  EXPECT_FALSE(NET_bInitialized) << "the refused join goes on";
  EXPECT_EQ(told, "Version mismatched.");
  EXPECT_TRUE(SaveScreenshot(DrawFrame(), "lan_join_version_refused.png"));
  host.Release();
  driver.Shutdown();
  bServerSystem = 1;
}

// The room name starts as "QUARN ARENA" or "<last pilot id>'s ARENA", cut
// to the edit's 20 characters.
TEST_F(LanScreens, TheDefaultRoomName) {
  const struct {
    const char* id;
    const char* room;
  } cases[] = {{"", "QUARN ARENA"}, {"Ace", "Ace's ARENA"}, {"ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOPQR's"}};
  for (const auto& c : cases) {
    NET_var.SetValue("qn_prev_login_id", c.id);
    NET_bLocalGame = true;
    GUI_NextDialog("CREATEMENU");
    std::string room;
    Control("CREATEMENU", "IDC_EDIT_CREATEROOMNAME")->GetCaption(room);
    EXPECT_EQ(room, c.room) << c.id;
    GUI_PrevDialog(1, false);
  }
}

// Each type opens its own limit overlay and lists its maps; rotating on from
// PUSHING OUT passes KILL ADMIN over and lands on DEATH MATCH.
TEST_F(LanScreens, TheGameTypeRotationOpensOneOverlayAndSkipsKillAdmin) {
  NET_bLocalGame = true;
  GUI_NextDialog("CREATEMENU");
  EXPECT_TRUE(GUI_IsDialogCreated("GAMETYPEDM"));
  GameType()->Select(7);
  EXPECT_TRUE(GUI_IsDialogCreated("GAMETYPEPO"));
  EXPECT_FALSE(GUI_IsDialogCreated("GAMETYPEDM"));
  Click(GameType());
  EXPECT_EQ(GameType()->GetCurSel(), 0);
  EXPECT_TRUE(GUI_IsDialogCreated("GAMETYPEDM"));
  EXPECT_FALSE(GUI_IsDialogCreated("GAMETYPEPO"));
  EXPECT_FALSE(GUI_IsDialogCreated("GAMETYPEKA"));
  EXPECT_TRUE(SaveScreenshot(DrawFrame(), "lan_createmenu.png"));
  // Closing the menu closes the overlay.
  Click(Control("CREATEMENU", "IDC_BUTTON_CREATECANCEL"));
  EXPECT_FALSE(GUI_IsDialogCreated("GAMETYPEDM"));
}

// The limit overlay lies over the full-screen menu and takes the mouse
// first: its arrows step the limits within their bounds, and the option
// parts button turns.
TEST_F(LanScreens, TheLimitOverlaysControlsTakeTheMouse) {
  NET_bLocalGame = true;
  GUI_NextDialog("CREATEMENU");
  CGUI_Window* time = Control("GAMETYPEDM", "IDC_EDIT_TIMELIMITDM");
  ASSERT_NE(time, nullptr);
  time->SetCaption("2");
  for (const char* expected : {"1", "0", "0"}) {
    Click(Control("GAMETYPEDM", "IDC_BUTTON_TIMEDOWNDM"));
    EXPECT_EQ(time->CaptionRef(), expected);
  }
  time->SetCaption("99");
  Click(Control("GAMETYPEDM", "IDC_BUTTON_TIMEUPDM"));
  EXPECT_EQ(time->CaptionRef(), "99");
  auto* parts = static_cast<CGUI_RotateTextButton*>(Control("GAMETYPEDM", "IDC_BUTTON_OPTIONPARTSDM"));
  const int before = parts->GetCurSel();
  Click(parts);
  EXPECT_NE(parts->GetCurSel(), before);
}

// CREATE writes the room, the type and the open overlay's limits: an empty
// limit is 0 (no limit: the room shows "UNLIMITED"), the option parts count
// down from DOUBLE, and PUSHING OUT leaves armour and shield as they were.
TEST_F(LanScreens, CreateWritesTheGameSettings) {
  NET_bLocalGame = false;  // no start: only the settings are written
  GUI_NextDialog("CREATEMENU");
  SGUI_ServerInfo* info = GUI_GetServerInfo();
  CGUI_Window* room = Control("CREATEMENU", "IDC_EDIT_CREATEROOMNAME");
  room->SetCaption("DUEL");
  Control("CREATEMENU", "IDC_EDIT_CREATEROOMPASS")->SetCaption("pw");
  Control("GAMETYPEDM", "IDC_EDIT_FRAGLIMITDM")->SetCaption("");
  Control("GAMETYPEDM", "IDC_EDIT_TIMELIMITDM")->SetCaption("15");
  Control("GAMETYPEDM", "IDC_EDIT_ARMORPOINTDM")->SetCaption("70");
  CGUI_Window* create = Control("CREATEMENU", "IDC_BUTTON_CREATECREATE");
  for (int parts : {0, 1, 2}) {
    static_cast<CGUI_RotateTextButton*>(Control("GAMETYPEDM", "IDC_BUTTON_OPTIONPARTSDM"))->Select(parts);
    Click(create);
    EXPECT_EQ(info->nRandomOptions, 2 - parts);
  }
  EXPECT_STREQ(info->szRoomName, "DUEL");
  EXPECT_STREQ(info->szRoomPassword, "pw");
  EXPECT_EQ(info->nMode, 0);
  EXPECT_EQ(info->nFragLimit, 0);
  EXPECT_EQ(info->nTimeLimit, 15);
  EXPECT_EQ(info->nSpawnArmour, 70);
  EXPECT_EQ(info->nSpawnShield, 100);

  GameType()->Select(7);
  Control("GAMETYPEPO", "IDC_EDIT_FRAGLIMITPO")->SetCaption("3");
  Click(create);
  EXPECT_EQ(info->nMode, 7);
  EXPECT_EQ(info->nFragLimit, 3);
  EXPECT_EQ(info->nSpawnArmour, 70);

  const struct {
    const char* text;
    int value;
  } numbers[] = {{"", 0}, {"  +12x", 12}, {"-5", -5}, {"abc", 0}, {"99999999999999", 0x7FFFFFFF}};
  for (const auto& n : numbers) EXPECT_EQ(ReadLimitNumber(n.text), n.value) << n.text;
}

// A host that cannot start (its game port is taken) stays in the menu with
// no game marked running, and can try again.
TEST_F(LanScreens, AFailedStartLeavesNoGameRunning) {
  // The start reads the settings again: the port it will want is the
  // configured one.
  NET_profile.Read();
  int port = 0;
  NET_var.GetValue("s_port", &port);
  CUdp taken(port, true);  // held here, or by someone else already
  NET_bLocalGame = true;
  NET_bEnableGLMaker = true;
  GUI_NextDialog("CREATEMENU");
  Click(Control("CREATEMENU", "IDC_BUTTON_CREATECREATE"));
  EXPECT_FALSE(NET_bInitialized);
  EXPECT_TRUE(GUI_IsDialogCreated("CREATEMENU"));
  EXPECT_EQ(server_manager, nullptr);
  NET_bEnableGLMaker = false;
}

// Tags name the game types a map supports by two letters, in any case.
TEST(MapChooser, TagsSelectTheGameTypes) {
  const struct {
    const char* file;
    const char* type;
    int supported;
  } cases[] = {
      {"foundry.gnd", "DEATHMATCH", 1},   {"foundry.gnd", "PUSHING OUT", 1}, {"ring.gnd-PU", "PUSHING OUT", 1},
      {"ring.gnd-PU", "DEATHMATCH", 0},   {"ring.gnd-de", "DEATHMATCH", 1},  {"ring.gnd-D", "DEATHMATCH", 0},
      {"ring.gnd--HE-TE", "TEAM DEATHMATCH", 1}, {"", "DEATHMATCH", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MapSupportsGameType(c.type, c.file), c.supported) << c.file << " " << c.type;
}

// The ground folder's maps for the type, in archive order; six maps page
// as 0-3, then 4-5 with two empty pictures; each page chooses its first map.
TEST_F(LanScreens, TheMapChooserListsAndPages) {
  NET_bLocalGame = true;
  GUI_NextDialog("CREATEMENU");
  // The two arenas and the demo menu's two arenas: every ground file of the
  // folder, none of its subfolders (the missions' arenas).
  EXPECT_EQ(std::set<std::string>(MapList.begin(), MapList.end()),
            (std::set<std::string>{"canyon.gnd", "foundry.gnd", "Deep Colony.gnd", "Desert Arena.gnd"}));
  ASSERT_FALSE(MapList.empty());
  EXPECT_STREQ(GUI_GetServerInfo()->szMap, MapList[0].c_str());
  EXPECT_TRUE(IsMapFileInArchive("canyon.gnd"));
  EXPECT_FALSE(IsMapFileInArchive("nowhere.gnd"));
  EXPECT_STREQ(GetMapLogoPath("canyon.gnd"), "canyon.TGA");
  EXPECT_STREQ(GetMapLogoPath("nowhere.gnd"), "maplogo.tga");

  MapList = {"foundry.gnd", "canyon.gnd", "m3.gnd", "m4.gnd", "m5.gnd", "m6.gnd"};
  ShowMapPage(0);
  Click(Control("CREATEMENU", "IDC_BUTTON_MAPRIGHT"));
  EXPECT_EQ(MapPageFirst, 4);
  EXPECT_STREQ(GUI_GetServerInfo()->szMap, "m5.gnd");
  EXPECT_STRNE(MapImages[1]->GetName(), "");
  EXPECT_STREQ(MapImages[2]->GetName(), "");
  EXPECT_STREQ(MapImages[3]->GetName(), "");
  Sounds().clear();
  Click(MapImages[3]);
  EXPECT_EQ(Sounds(), std::vector<int>{40041});
  EXPECT_STREQ(GUI_GetServerInfo()->szMap, "m5.gnd");
  Click(MapImages[1]);
  EXPECT_STREQ(GUI_GetServerInfo()->szMap, "m6.gnd");
  EXPECT_EQ(SelectedMapImage, MapImages[1]);
  Click(Control("CREATEMENU", "IDC_BUTTON_MAPRIGHT"));
  EXPECT_EQ(MapPageFirst, 4);
  Click(Control("CREATEMENU", "IDC_BUTTON_MAPLEFT"));
  EXPECT_EQ(MapPageFirst, 0);
  EXPECT_STREQ(GUI_GetServerInfo()->szMap, "foundry.gnd");
}

}  // namespace
}  // namespace screens_test
