// The client of a hosted game as its player meets it, in this process: the
// robot each slot's room choice loads, the view and the music a match opens
// on, the lobby grade in the room, the teams and random options an accept
// gives, and a join that nobody answers, on a clock the test moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Engine/camera/camera.h"
#include "Engine/math/angle.h"
#include "game/startup/resdll.h"
#include "game/world/character.h"
#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/csmanager.h"
#include "net/game/gameloaders.h"
#include "net/game/gameservices.h"
#include "net/game/lobby/quarnclt.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
#include "net/game/portmap.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"
#include "net/transport/nettime.h"
#include "platform/system/clock.h"
#include "tests/net/game/core/hostedgame.h"
#include "tests/net/game/core/testpeer.h"
#include "tests/patience.h"

// The chat area, kept by the session tests of this program.
extern std::vector<std::string> g_ChatLines;

// The music the game starts and stops, as the player would hear it.
namespace {
std::vector<std::string> g_Music;
}
void PlayMainBGM() { g_Music.emplace_back("main"); }
void PlayCharacterBGM() { g_Music.emplace_back("match"); }
void StopBGM() { g_Music.emplace_back("stop"); }

namespace {

// A remote player built from the transport alone: it logs on, and once
// accepted tells the server its room choices as a real client does.
struct SChoosingPeer : testpeer::STestPeer<> {
  using STestPeer::STestPeer;
  bool Accepted() {
    if (messages) return true;
    if (!ReadAccept()) return false;
    OpenMessagePort();
    return true;
  }
  // The peer's room choices: robot `character` of the chooser, no options,
  // ready.
  void SendChoice(DWORD character) {
    SClientInfo info;
    info.Clear();
    info.byKind = 1;
    std::strcpy(info.szName, "REMOTE");
    info.dwCharacterId = character;
    info.byOptionCount = 2;
    info.byReady = 1;
    const BYTE lead[] = {NET_CMSG_CLIENT_INFO};
    EXPECT_GE(info.Write(messages, 0xFFFF & ~0x00C0, lead, sizeof lead), 0);
  }
};

class ClientMatch : public ::testing::Test {
 protected:
  int port = 0;

  void SetUp() override {
    // The engine's angle tables, which the camera works with.
    sin_ptr = MakeSinTable(V3D_ANGLE_UNITS_PER_DEGREE, V3D_ANGLE_TABLE_SIZE);
    cos_ptr = MakeCosTable(V3D_ANGLE_UNITS_PER_DEGREE, V3D_ANGLE_TABLE_SIZE);
    NET_GlobalInit();
    g_Music.clear();
    g_ChatLines.clear();
    port = nettest::FreeUdpPort();
  }
  void TearDown() override {
    NET_Release();
    EXPECT_FALSE(NET_bInitialized);
    NET_GlobalRelease();
    delete[] sin_ptr;
    delete[] cos_ptr;
    sin_ptr = cos_ptr = nullptr;
    // The network clock back on the real clock, after a test moved its own.
    CNetTime::Init();
  }
  void Frame(SChoosingPeer* peer) { testpeer::HostFrame(peer); }
  bool RunUntil(const std::function<bool()>& done, SChoosingPeer* peer = nullptr, double seconds = 10) {
    return nettest::RunFramesUntil(done, [&] { Frame(peer); }, seconds);
  }
  // The host's player starts the match and waits for its first spawn.
  void StartMatch(SChoosingPeer* peer = nullptr) {
    ASSERT_TRUE(RunUntil([] { return nettest::ServerState(0) == CS_READY; }, peer));
    ASSERT_EQ(server_manager->Write_Start(), 1);
    ASSERT_TRUE(RunUntil([] { return my_client->m_State.GetCurrentID() == CC_WAITING; }, peer));
  }
  // The player's camera is the fixed start view, and the player controls no
  // robot.
  static void ExpectStartView() {
    EXPECT_EQ(pControlCharacter, nullptr);
    EXPECT_FLOAT_EQ(Camera.x, 0.0f);
    EXPECT_FLOAT_EQ(Camera.y, 250.0f);
    EXPECT_FLOAT_EQ(Camera.z, -200.0f);
    EXPECT_EQ(ViewT, GetV3DDegree(-30));
    EXPECT_EQ(ViewP, 0);
  }
};

// Robot 3 of the room's chooser is the robot of id 5 (the chooser's order
// differs from the robots' ids): the host loads that one for its own player
// and for a remote player who chose it.
TEST_F(ClientMatch, TheRobotChosenInTheRoomIsTheRobotLoaded) {
  ASSERT_TRUE(nettest::HostLocalGame(port));
  SChoosingPeer peer(port);
  ASSERT_TRUE(RunUntil([&] { return peer.Accepted(); }, &peer));
  const int remote = peer.slot;
  peer.SendChoice(3);
  GUI_GetClientInfo(0)->nCharacterId = 3;
  ASSERT_TRUE(RunUntil(
      [&] {
        SClientInfo* info = client_manager->GetClientInfo(remote);
        return info && info->dwCharacterId == 3 && nettest::ServerState(remote) == CS_READY;
      },
      &peer));
  ASSERT_TRUE(RunUntil([] { return nettest::ServerState(0) == CS_READY; }, &peer));
  ASSERT_EQ(server_manager->Write_Start(), 1);
  // The loaders are queued as the start arrives and run in later frames.
  ASSERT_TRUE(RunUntil([&] { return client_manager->m_apLoader[0] && client_manager->m_apLoader[remote]; }, &peer));
  EXPECT_EQ(GetCharacterID(3), 5);
  EXPECT_EQ(static_cast<CLoadCharacter*>(client_manager->m_apLoader[0])->m_nCharacterId, 5);
  EXPECT_EQ(static_cast<CLoadCharacter*>(client_manager->m_apLoader[remote])->m_nCharacterId, 5);
}

// As the match starts, and again at each restart, the waiting player has no
// robot to drive and looks over the arena from the fixed start view (the
// arena here has no respawn camera flight); the match music plays.
TEST_F(ClientMatch, TheMatchOpensOnTheStartViewWithItsMusicAndARestartReturnsToIt) {
  ASSERT_TRUE(nettest::HostLocalGame(port));
  CHARACTER* robot = NewCharacter();
  InitCharacterStructure(robot);
  pControlCharacter = robot;
  SetCameraToWorld(10.0f, 20.0f, 30.0f, 5760, 5760, 0);
  StartMatch();
  ExpectStartView();
  EXPECT_EQ(std::count(g_Music.begin(), g_Music.end(), "match"), 1);
  EXPECT_EQ(g_Music.back(), "match");

  // Some play later the server restarts the match.
  pControlCharacter = robot;
  SetCameraToWorld(-40.0f, 5.0f, 12.0f, 5760, 6000, 0);
  CC_Message* port = client_manager->GetMessagePort(my_client->m_slot);
  ASSERT_NE(port, nullptr);
  port->m_in.data[0] = NET_SMSG_RESTART;
  port->m_in.m_len = 1;
  port->m_in.m_pos = 0;
  ASSERT_EQ(port->Parse(), 1);
  port->m_in.m_pos = port->m_in.m_len = 0;
  ExpectStartView();
  EXPECT_EQ(my_client->m_State.GetCurrentID(), CC_WAITING);
  pControlCharacter = nullptr;
  ReleaseCharacter(robot);
}

// The lobby's grade of the logged-in pilot goes into the player's record:
// the room shows it as the player's rank, and the server has it; a computer
// player has no rank. In a mode without team colours each slot is its own
// team (1000 + slot).
TEST_F(ClientMatch, TheLobbyGradeAndTheSlotsTeamReachTheRoomAndTheServer) {
  Clt->grade = 4;
  ASSERT_TRUE(nettest::HostLocalGame(port));
  Server_AddBot(3);
  ASSERT_TRUE(RunUntil([] {
    CS_Player* host = server_manager->GetPlayer(0);
    return host && host->m_Info.byGrade == 4 && client_manager->GetClientInfo(3) &&
           GUI_GetClientInfo(3)->nTeam == 1003;
  }));
  EXPECT_EQ(my_client->m_Info.byGrade, 4);
  EXPECT_EQ(GUI_GetClientInfo(0)->nRank, 4);
  EXPECT_EQ(GUI_GetClientInfo(0)->nTeam, 1000);
  EXPECT_EQ(client_manager->GetClientInfo(3)->dwTeam, 1003u);
  EXPECT_EQ(GUI_GetClientInfo(3)->nRank, -1);
  Clt->grade = 0;
}

// A room that draws both option weapons at random gives the player two
// options marked as drawn, which the room's choosers show as random (0).
TEST_F(ClientMatch, ARoomWithTwoRandomOptionsGivesThePlayerTwoRandomOptions) {
  ASSERT_TRUE(nettest::HostLocalGame(port, [] { server_manager->m_ServerInfo.byRandomOptions = 2; }));
  ASSERT_TRUE(RunUntil([] { return my_client->m_State.GetCurrentID() >= CC_ACCEPTED; }));
  EXPECT_EQ(my_client->m_Info.byOptionCount, 2);
  EXPECT_TRUE(my_client->m_Info.abyOptionIds[0] & SClientInfo::RANDOM_MARK);
  EXPECT_TRUE(my_client->m_Info.abyOptionIds[1] & SClientInfo::RANDOM_MARK);
  EXPECT_EQ(GUI_GetClientInfo(my_client->m_slot)->nLeftOptionId, 0);
  EXPECT_EQ(GUI_GetClientInfo(my_client->m_slot)->nRightOptionId, 0);
}

// A player whose game speaks protocol 14 joins a host that speaks 13: the
// host refuses it (reason 1, with its own version), the game ends and the
// player never gets a slot.
TEST_F(ClientMatch, AJoinWithAnotherProtocolVersionIsRefusedAndEndsTheGame) {
  nettest::PrepareLocalGame(port);
  ASSERT_EQ(Server_Init(), 1);
  NET_var.SetValue("net_protocol_version", 14);
  ASSERT_EQ(Client_Init(const_cast<char*>("127.0.0.1")), 1);
  NET_var.SetValue("net_protocol_version", 13);
  ASSERT_TRUE(RunUntil([] { return !NET_bInitialized; }));
  EXPECT_EQ(client_manager, nullptr);
  EXPECT_EQ(server_manager, nullptr);
}

// A join to a host whose port takes datagrams but never answers: the log-on
// goes out six times, three seconds apart, then the player is told "Cannot
// connect to Host." and the game ends. An idle host connection, in turn,
// keeps itself alive with a keep-alive every five seconds, so the server
// never times it out.
TEST_F(ClientMatch, AJoinNobodyAnswersGivesUpAfterSixTriesAndAnIdleHostStaysConnected) {
  InitResDLL(QUARN_GAME_DIR);
  plat::FakeClock clock(1000);
  plat::ScopedClock installed(&clock);
  CNetTime::Init();

  CNetUDP silent(0);
  ASSERT_EQ(silent.Init(), 0);
  std::string address = silent.GetAddr();
  const int silentPort = std::stoi(address.substr(address.rfind(':') + 1));
  nettest::PrepareLocalGame(silentPort);
  bServerSystem = 0;
  ASSERT_EQ(Client_Init(const_cast<char*>("127.0.0.1")), 1);
  // Each try carries the connect request ("QuarN" behind the game id).
  int logons = 0;
  auto drain = [&] {
    for (;;) {
      BYTE bytes[1200];
      int len = sizeof bytes;
      sockaddr_in from{};
      if (silent.RecvFrom(&len, bytes, &from) != 0 || len <= 0) return;
      static const char kMagic[] = "QuarN";
      logons += std::search(bytes, bytes + len, kMagic, kMagic + 5) != bytes + len;
    }
  };
  for (int step = 0; step < 400 && NET_bInitialized; ++step) {
    clock.Advance(100);
    NET_BeginFrame();
    Client_Read();
    Client_Write();
    NET_EndFrame();
    drain();
  }
  EXPECT_FALSE(NET_bInitialized) << "the join did not give up";
  EXPECT_EQ(logons, 6);
  EXPECT_NE(std::find(g_ChatLines.begin(), g_ChatLines.end(), "|Cannot connect to Host."), g_ChatLines.end())
      << testing::PrintToString(g_ChatLines);
  silent.Shutdown();
  bServerSystem = 1;

  // Hosting: a minute without any news from the player, but its
  // keep-alives, and it is still in.
  ASSERT_TRUE(nettest::HostLocalGame(port));
  for (int step = 0; step < 200 && nettest::ServerState(0) != CS_READY; ++step) {
    clock.Advance(20);
    Frame(nullptr);
  }
  ASSERT_EQ(nettest::ServerState(0), CS_READY);
  for (int second = 0; second < 60; ++second) {
    clock.Advance(1000);
    Frame(nullptr);
  }
  EXPECT_EQ(nettest::ServerState(0), CS_READY);
  EXPECT_TRUE(NET_bInitialized);
  NET_Release();
}

}  // namespace
