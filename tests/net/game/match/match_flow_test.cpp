// The stages of a match as the players live them, hosted in this process
// (server, the host's player in slot 0 and computer players, each a client
// of the server over the transport): a restart keeps the player killed
// last, a dead player who presses nothing is brought back after the
// server's dead delay, and a closed room left with one team ends with the
// host leaving instead of restarting.
#include <gtest/gtest.h>

#include <functional>

#include "Engine/handler/eventhandler.h"
#include "game/world/camera.h"
#include "game/world/character.h"
#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/csmanager.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
#include "net/game/portmap.h"
#include "net/game/roomrecords.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"
#include "tests/net/game/core/hostedgame.h"
#include "tests/patience.h"

SGUI_ServerInfo* GUI_GetServerInfo();

namespace {

class MatchFlow : public ::testing::Test {
 protected:
  // The host's player presses and releases a key in turn while set.
  bool pressing = true;

  void Host(int mode, int fragLimit, const std::function<void()>& settings = {}) {
    NET_GlobalInit();
    SGUI_ServerInfo* room = GUI_GetServerInfo();
    ASSERT_NE(room, nullptr);
    *room = {};
    room->nMode = mode;
    room->nFragLimit = fragLimit;
    room->nTimeLimit = 10;
    room->nSpawnArmour = 100;
    ASSERT_TRUE(nettest::HostLocalGame(nettest::FreeUdpPort(), [&] {
      NET_var.SetValue("c_dead_delay", 0);
      NET_var.SetValue("s_restart_delay", 0);
      if (settings) settings();
    }));
  }
  void TearDown() override {
    dwCurrentFrameKey = dwPreviousFrameKey = 0;
    NET_Release();
    ReleaseAllCharacter();
    NET_GlobalRelease();
  }

  void Frame() {
    dwPreviousFrameKey = dwCurrentFrameKey;
    dwCurrentFrameKey = pressing && !dwPreviousFrameKey ? 1 : 0;
    NET_BeginFrame();
    ASSERT_NE(Server_Frame(), -1);
    Client_Read();
    Client_Write();
    NET_EndFrame();
    // Bare robots for the slots (a process without data loads none).
    if (client_manager) nettest::BindBareRobots();
  }
  bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
    return nettest::RunFramesUntil(done, [this] { Frame(); }, seconds);
  }
  static int State(int slot) { return nettest::ServerState(slot); }
  static int Stage() { return server_manager ? server_manager->m_Stage.GetCurrentID() : -1; }
  static bool Playing(int slot) {
    CS_Player* p = server_manager ? server_manager->GetPlayer(slot) : nullptr;
    return p && p->m_State.GetCurrentID() == CS_PLAYING && !p->m_State.IsRequesting();
  }

  // Computer players in slots 1..bots, each team as given by team(slot);
  // everyone ready, started, and playing.
  void StartWith(int bots, const std::function<DWORD(int)>& team) {
    for (int s = 1; s <= bots; ++s) Server_AddBot(s);
    ASSERT_TRUE(RunUntil([&] {
      for (int s = 0; s <= bots; ++s)
        if (State(s) != CS_READY) return false;
      return true;
    }));
    for (int s = 0; s <= bots; ++s) {
      server_manager->GetPlayer(s)->m_Info.dwTeam = team(s);
      server_manager->Write_ClientInfo(s);
    }
    ASSERT_TRUE(server_manager->CanStart());
    ASSERT_EQ(server_manager->Write_Start(), 1);
    ASSERT_TRUE(RunUntil([&] {
      for (int s = 0; s <= bots; ++s)
        if (!Playing(s)) return false;
      return Stage() == STAGE_PLAYING;
    })) << "states " << State(0) << State(1) << State(2);
  }
};

// The kill that ends the match leaves its victim dead through the finale;
// the restart hides every robot and brings the victim back with everyone
// else instead of dropping it.
TEST_F(MatchFlow, ARestartKeepsThePlayerKilledLast) {
  Host(0, 1);
  StartWith(2, [](int s) { return 1000u + s; });
  // Bare robots have no respawn action that would show them again: what
  // the restart hides stays hidden.
  for (int s = 0; s <= 2; ++s)
    if (CHARACTER* c = Client_GetCharacter(NET_GetPortID(s, 0, 0))) c->shown = 1;
  ASSERT_TRUE(NET_GR_server->ClientDestroyed(2, 0));
  ASSERT_TRUE(RunUntil([] { return Stage() == STAGE_FINALE; }));
  // The host's key restarts; every player plays again.
  ASSERT_TRUE(RunUntil([] { return Stage() == STAGE_PLAYING && Playing(0) && Playing(1) && Playing(2); }))
      << "stage " << Stage() << ", states " << State(0) << State(1) << State(2);
  EXPECT_TRUE(server_manager->IsValidClient(2));
  for (int s = 0; s <= 2; ++s) {
    CHARACTER* c = Client_GetCharacter(NET_GetPortID(s, 0, 0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->shown, 0) << "slot " << s << " was hidden at the restart";
  }
  ASSERT_NE(client_manager->GetClientInfo(2), nullptr);
  EXPECT_EQ(server_manager->GetPlayer(2)->m_Info.sKills, 0);
}

// The host's player dies and touches nothing: the server spawns it after
// its dead delay, and the player's own client is playing again.
TEST_F(MatchFlow, ADeadPlayerWhoPressesNothingIsBackAfterTheDeadDelay) {
  Host(0, 10, [] { NET_var.SetValue("s_client_dead_delay", 300); });
  StartWith(1, [](int s) { return 1000u + s; });
  pressing = false;
  ASSERT_TRUE(NET_GR_server->ClientDestroyed(0, 1));
  ASSERT_TRUE(RunUntil([] { return my_client->m_State.GetCurrentID() == CC_WAITING; }));
  ASSERT_TRUE(RunUntil([] { return Playing(0) && my_client->m_State.GetCurrentID() == CC_PLAYING; }))
      << "server state " << State(0) << ", client state " << my_client->m_State.GetCurrentID();
  EXPECT_EQ(server_manager->GetPlayer(0)->m_Info.sDeaths, 1);
}

// A mode without respawning (last man standing) leaves the dead player
// dead however long it waits; it is not spawned by the server either, and
// its keys make its camera follow the other players instead.
TEST_F(MatchFlow, ADeadPlayerOfAModeWithoutRespawningStaysDead) {
  Host(2, 1, [] { NET_var.SetValue("s_client_dead_delay", 0); });
  StartWith(2, [](int s) { return 1000u + s; });
  pressing = false;
  ASSERT_TRUE(NET_GR_server->ClientDestroyed(0, 1));
  ASSERT_TRUE(RunUntil([] { return my_client->m_State.GetCurrentID() == CC_WAITING; }));
  for (int f = 0; f < 50; ++f) Frame();
  EXPECT_EQ(my_client->m_State.GetCurrentID(), CC_WAITING);
  EXPECT_FALSE(Playing(0));

  // Each key press follows the next robot that is shown, in slot order,
  // round again; the player never asks to spawn.
  CHARACTER* first = Client_GetCharacter(NET_GetPortID(1, 0, 0));
  CHARACTER* second = Client_GetCharacter(NET_GetPortID(2, 0, 0));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  first->shown = second->shown = 1;
  pressing = true;
  for (CHARACTER* next : {first, second, first}) {
    ASSERT_TRUE(RunUntil([&] { return GetFollowedCharacter() == next; }))
        << "following " << Client_GetClientMsg(0)->m_nFollowSlot;
    pressing = false;
    Frame();
    pressing = true;
  }
  EXPECT_EQ(my_client->m_State.GetCurrentID(), CC_WAITING);
  EXPECT_FALSE(server_manager->GetPlayer(0)->m_State.GetCurrentID() == CS_WAITING);
  DestroyAllEventScript();
}

// A closed room whose players end up in one team ends the match; the
// host's key then leaves the arena: the network game ends instead of a
// restart that would find one team again.
TEST_F(MatchFlow, AClosedRoomLeftWithOneTeamEndsWithTheHostLeaving) {
  Host(1, 10);
  server_manager->m_ServerInfo.byOpen = 0;
  StartWith(1, [](int s) { return 1u + s; });
  server_manager->GetPlayer(1)->m_Info.dwTeam = 1;
  ASSERT_TRUE(RunUntil([] { return Stage() == STAGE_FINALE; }));
  ASSERT_TRUE(RunUntil([] { return !NET_bInitialized; })) << "stage " << Stage();
}

}  // namespace
