// One match per game mode, hosted in this process as the create menu hosts
// it (the room's mode and limits), with the host's player in slot 0 and
// computer players in slots 1 to 3, each a client of the server over the
// transport. Everyone spawns; kills are handed to the server rule as the
// damage path hands them over when a robot's armour runs out. Each mode's
// kill list ends its match by the mode's own rule: the last kill, and not
// the one before it, turns the stage to the finale, the host's client gets
// the finale, and its copies of the scores are the server's.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/csmanager.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
#include "net/game/roomrecords.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"
#include "net/transport/netdriver.h"
#include "tests/net/game/core/hostedgame.h"
#include "tests/patience.h"

SGUI_ServerInfo* GUI_GetServerInfo();

namespace {

struct SKill {
  int victim, killer;
};

struct SModeRow {
  const char* name;  // the mode's name in the registry
  int mode;
  int fragLimit;
  bool teams;  // slots 0 and 1 against 2 and 3; else each alone
  std::vector<SKill> kills;  // the last one ends the match
};
void PrintTo(const SModeRow& row, std::ostream* os) { *os << row.name; }

// How each mode's own rule ends it, with limits kept short.
const SModeRow kRows[] = {
    // The first to the frag limit.
    {"DEATHMATCH", 0, 2, false, {{2, 1}, {3, 1}}},
    // A team's shared frags reach the limit.
    {"TEAM DEATHMATCH", 1, 2, true, {{2, 1}, {3, 0}}},
    // One life each: the last one standing.
    {"LAST MAN STANDING", 2, 1, false, {{1, 0}, {2, 0}, {3, 0}}},
    // Only a head's death scores: slot 3 is no head, slot 2 heads its team.
    {"HEAD HUNTER", 3, 1, true, {{3, 0}, {2, 0}}},
    // Slot 1 hunts slot 0, slot 0 hunts slot 3: its target is worth 5.
    {"HUNTING TARGET", 4, 5, false, {{2, 1}, {3, 0}}},
    // Every member of the other team killed: one frag for the team.
    {"ALL KILL ONE MARK", 5, 1, true, {{2, 0}, {3, 1}}},
    // A team falls together and its killers' team scores.
    {"SHARING ARMOR", 6, 1, true, {{2, 0}}},
    // Pushed out: a player's own fall takes its one life.
    {"PUSHING OUT", 7, 1, false, {{2, 1}, {3, 3}}},
    // Only killing the admin (slot 0) scores.
    {"KILL ADMIN", 8, 1, false, {{2, 1}, {0, 1}}},
};

class ModeEndings : public ::testing::TestWithParam<SModeRow> {
 protected:
  void SetUp() override {
    const SModeRow& row = GetParam();
    NET_GlobalInit();
    SGUI_ServerInfo* room = GUI_GetServerInfo();
    ASSERT_NE(room, nullptr);
    *room = {};
    room->nMode = row.mode;
    room->nFragLimit = row.fragLimit;
    room->nTimeLimit = 10;
    room->nSpawnArmour = 100;
    ASSERT_TRUE(nettest::HostLocalGame(nettest::FreeUdpPort(), [] { NET_var.SetValue("c_dead_delay", 0); }));
  }
  void TearDown() override {
    dwCurrentFrameKey = dwPreviousFrameKey = 0;
    NET_Release();
    NET_GlobalRelease();
  }

  // One frame of the host; the player holds a key every other frame (a new
  // press is what spawns it).
  void Frame() {
    static DWORD toggle = 0;
    dwPreviousFrameKey = dwCurrentFrameKey;
    dwCurrentFrameKey = toggle ^= 1;
    NET_BeginFrame();
    ASSERT_NE(Server_Frame(), -1);
    Client_Read();
    Client_Write();
    NET_EndFrame();
  }
  bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
    return nettest::RunFramesUntil(done, [this] { Frame(); }, seconds);
  }
  static int State(int slot) { return nettest::ServerState(slot); }
  static int Stage() { return server_manager->m_Stage.GetCurrentID(); }
};

TEST_P(ModeEndings, TheMatchEndsByTheModesOwnRule) {
  const SModeRow& row = GetParam();
  ASSERT_STREQ(NET_GetGameRuleInfo(row.mode)->pszName, row.name);
  for (int s = 1; s <= 3; ++s) Server_AddBot(s);
  ASSERT_TRUE(RunUntil([] {
    for (int s = 0; s <= 3; ++s)
      if (State(s) != CS_READY) return false;
    return true;
  }));
  for (int s = 0; s <= 3; ++s) {
    server_manager->GetPlayer(s)->m_Info.dwTeam = row.teams ? 1 + s / 2 : 1000 + s;
    server_manager->Write_ClientInfo(s);
  }
  ASSERT_TRUE(server_manager->CanStart());
  ASSERT_EQ(server_manager->Write_Start(), 1);
  // Everyone spawns and plays.
  ASSERT_TRUE(RunUntil([] {
    if (Stage() != STAGE_PLAYING) return false;
    for (int s = 0; s <= 3; ++s)
      if (State(s) != CS_PLAYING || !Client_GetClientMsg(s) || Client_GetClientMsg(s)->m_bFinale) return false;
    return true;
  })) << "stage " << Stage() << ", states " << State(0) << State(1) << State(2) << State(3);
  // Pushed out, robots come back whole whatever the room says (its shield
  // is 0 here): the match's spawn gauges are 100 and 100.
  if (row.mode == 7) {
    EXPECT_EQ(server_manager->m_ServerInfo.wSpawnArmour, 100);
    EXPECT_EQ(server_manager->m_ServerInfo.wSpawnShield, 100);
  } else {
    EXPECT_EQ(server_manager->m_ServerInfo.wSpawnShield, 0);
  }

  for (std::size_t i = 0; i < row.kills.size(); ++i) {
    // Before this kill the match goes on.
    for (int f = 0; f < 5; ++f) Frame();
    ASSERT_EQ(Stage(), STAGE_PLAYING) << "ended before kill " << i + 1;
    ASSERT_TRUE(NET_GR_server->ClientDestroyed(row.kills[i].victim, row.kills[i].killer)) << "kill " << i + 1;
  }
  ASSERT_TRUE(RunUntil([] { return Stage() == STAGE_FINALE; })) << "the last kill did not end the match";
  // The host's player hears of it, and its copies of the scores are the
  // server's.
  ASSERT_TRUE(RunUntil([] { return Client_GetClientMsg(0)->m_bFinale; }));
  ASSERT_TRUE(RunUntil([] {
    for (int s = 0; s <= 3; ++s) {
      SClientInfo* copy = client_manager->GetClientInfo(s);
      const SClientInfo& real = server_manager->GetPlayer(s)->m_Info;
      if (!copy || copy->sKills != real.sKills || copy->sDeaths != real.sDeaths) return false;
    }
    return true;
  }));
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ModeEndings, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<SModeRow>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (*c != ' ') name += *c;
                           return name;
                         });

}  // namespace
