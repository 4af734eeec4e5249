// A game hosted in this process (server and the host's player) joined by
// real clients, each in a forked process of its own, over UDP on
// 127.0.0.1: what one machine changes reaches the copies on the others.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Engine/handler/eventhandler.h"
#include "game/world/character.h"
#include "net/game/ccmanager.h"
#include "net/game/chrport.h"
#include "net/game/csmanager.h"
#include "net/game/csmessage.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
#include "net/game/portmap.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/ruleservices.h"
#include "net/transport/netdriver.h"
#include "tests/net/game/core/foreignsender.h"
#include "tests/net/game/core/hostedgame.h"
#include "tests/net/game/core/remoteclient.h"
#include "tests/patience.h"

namespace {

using nettest::CRemoteClient;
using nettest::SRemoteClientOptions;
using nettest::SRemoteStatus;

class NetRemote : public ::testing::Test {
 protected:
  int port = 0;
  bool hosted = false;
  // The host binds a bare robot to each slot's character port.
  bool bindRobots = false;
  std::vector<std::unique_ptr<CRemoteClient>> remotes;

  void SetUp() override { port = nettest::FreeUdpPort(); }
  void TearDown() override {
    remotes.clear();
    if (!hosted) return;
    NET_Release();
    ReleaseAllCharacter();
    NET_GlobalRelease();
  }

  // The clients are forked before this process hosts (they join on Go).
  CRemoteClient* AddRemote(SRemoteClientOptions o) {
    o.serverPort = port;
    remotes.push_back(std::make_unique<CRemoteClient>(o));
    EXPECT_TRUE(remotes.back()->Started());
    return remotes.back().get();
  }
  void Host(const std::function<void()>& prepare = {}) {
    NET_GlobalInit();
    hosted = true;
    ASSERT_TRUE(nettest::HostLocalGame(port, prepare));
  }

  void Frame() {
    NET_BeginFrame();
    NET_ProcessLoading();
    ASSERT_NE(Server_Frame(), -1);
    Client_Read();
    Client_Write();
    NET_EndFrame();
    if (bindRobots) nettest::BindBareRobots();
  }
  // Each wait is for an event: its time-out only matters when the event
  // never comes, so it leaves room for a loaded machine.
  bool RunUntil(const std::function<bool()>& done, double seconds = 60) {
    return nettest::RunFramesUntil(done, [this] { Frame(); }, seconds);
  }
  static int ServerState(int slot) { return nettest::ServerState(slot); }
  // The flag on the server's character of the slot (the host's player
  // shares it); -1 without one.
  static long HostFlag(int slot, BYTE id) {
    CHARACTER* c = Server_GetCharacter(slot);
    unsigned long value = 0;
    return c && GetNetCharacterOptionFlag(c, id, &value) ? static_cast<long>(value) : -1;
  }
};

// The mark a server rule puts on a player (option flag 100, bit 0) reaches
// that player's own character and the other player's copy of it; the
// player's own change of the flag reaches the server and the other player.
TEST_F(NetRemote, OptionFlagsReachEveryCopyOfTheCharacter) {
  SRemoteClientOptions o;
  o.bindRobots = true;
  o.name = "ALPHA";
  CRemoteClient* alpha = AddRemote(o);
  o.name = "BRAVO";
  CRemoteClient* bravo = AddRemote(o);
  Host();
  bindRobots = true;
  alpha->Go();
  bravo->Go();
  // Everybody has a character for both players (flag 100 starts at 0).
  int a = -1, b = -1;
  auto everyCopy = [&] {
    a = alpha->Poll().slot;
    b = bravo->Poll().slot;
    return a > 0 && b > 0 && alpha->Poll().flag[a] == 0 && alpha->Poll().flag[b] == 0 && bravo->Poll().flag[a] == 0 &&
           bravo->Poll().flag[b] == 0 && HostFlag(a, OPTFLAG_RULE_MARK) == 0 && HostFlag(b, OPTFLAG_RULE_MARK) == 0;
  };
  ASSERT_TRUE(RunUntil(everyCopy)) << a << " " << b;
  ASSERT_NE(a, b);

  NET_GR_server->MarkClient(a, true);
  ASSERT_TRUE(RunUntil([&] { return alpha->Poll().flag[a] == 1 && bravo->Poll().flag[a] == 1; }))
      << alpha->Poll().flag[a] << " " << bravo->Poll().flag[a];
  EXPECT_TRUE(NET_GR_server->IsClientMarked(a));
  EXPECT_FALSE(NET_GR_server->IsClientMarked(b));
  EXPECT_EQ(alpha->Poll().flag[b], 0);
  EXPECT_EQ(bravo->Poll().flag[b], 0);

  // A client sends its character's changes once its match is loaded.
  ASSERT_TRUE(RunUntil([] { return server_manager->CanStart(); }))
      << ServerState(0) << ServerState(a) << ServerState(b);
  ASSERT_EQ(server_manager->Write_Start(), 1);
  ASSERT_TRUE(RunUntil([&] { return ServerState(a) >= CS_PREPARE_PLAYING && ServerState(b) >= CS_PREPARE_PLAYING; }))
      << ServerState(a) << " " << ServerState(b);
  // The marked player clears the mark on its own character.
  alpha->SetFlag(OPTFLAG_RULE_MARK, 0);
  ASSERT_TRUE(RunUntil([&] { return !NET_GR_server->IsClientMarked(a) && bravo->Poll().flag[a] == 0; }))
      << HostFlag(a, OPTFLAG_RULE_MARK) << " " << bravo->Poll().flag[a];
  EXPECT_EQ(alpha->Poll().flag[a], 0);
  // A value beyond the mark bit travels whole (16 bits).
  bravo->SetFlag(OPTFLAG_RULE_MARK, 0x8101);
  ASSERT_TRUE(RunUntil([&] { return alpha->Poll().flag[b] == 0x8101; })) << alpha->Poll().flag[b];
  EXPECT_EQ(HostFlag(b, OPTFLAG_RULE_MARK), 0x8101);
  EXPECT_TRUE(NET_GR_server->IsClientMarked(b));
}

// A deathmatch against two computer players, the remote player's datagrams
// crossing a wire that loses, duplicates and reorders them both ways, runs
// to its frag limit; the remote client's score table then equals the
// server's.
// A lost batch holds the slot's message port for a resend time-out while
// kills go on: the records written meanwhile must queue, not be refused.
TEST_F(NetRemote, AMatchOverALossyLinkEndsWithTheSameScoresOnBothSides) {
  SRemoteClientOptions o;
  o.name = "LOSSY";
  o.relayed = true;
  o.wire = {.seed = static_cast<unsigned>(std::random_device{}()),
            .loss_percent = 5,
            .duplicate_percent = 5,
            .min_delay_ms = 0,
            .max_delay_ms = 40};
  CRemoteClient* remote = AddRemote(o);
  Host([] { server_manager->m_ServerInfo.wFragLimit = 8; });
  Server_AddBot(1);
  Server_AddBot(2);
  remote->Go();
  int slot = -1;
  ASSERT_TRUE(RunUntil(
      [&] {
        slot = remote->Poll().slot;
        return slot > 0 && slot != 1 && slot != 2 && ServerState(slot) == CS_READY && ServerState(0) == CS_READY &&
               ServerState(1) == CS_READY && ServerState(2) == CS_READY;
      },
      60))
      << "seed " << o.wire.seed << " slot " << slot << " state " << ServerState(slot);
  ASSERT_TRUE(server_manager->CanStart());
  ASSERT_EQ(server_manager->Write_Start(), 1);
  ASSERT_TRUE(RunUntil([&] { return ServerState(slot) == CS_PLAYING && ServerState(0) >= CS_PREPARE_PLAYING; }, 60))
      << "seed " << o.wire.seed << " state " << ServerState(slot);

  // Kills among the four, self-kills among them, every few frames until
  // the frag limit ends the match.
  std::mt19937 rng(o.wire.seed);
  const int slots[] = {0, 1, 2, slot};
  int kills = 0;
  auto ended = [&] {
    if (server_manager->m_Stage.GetCurrentID() == STAGE_FINALE) return true;
    if (rng() % 4 == 0) {
      int victim = slots[rng() % 4];
      int killer = rng() % 6 == 0 ? victim : slots[rng() % 4];
      EXPECT_TRUE(NET_GR_server->ClientDestroyed(victim, killer));
      ++kills;
    }
    return false;
  };
  ASSERT_TRUE(RunUntil(ended, 120)) << "seed " << o.wire.seed;
  EXPECT_GT(kills, 8);
  // When the remote client has the finale it has every kill before it, and
  // nothing changes its table after.
  ASSERT_TRUE(RunUntil([&] { return remote->Poll().finale; }, 60))
      << "seed " << o.wire.seed << " remote state " << remote->Poll().state << " server's " << ServerState(slot);
  SRemoteStatus atFinale = remote->Poll();
  for (int i = 0; i < 20; ++i) Frame();

  const SRemoteStatus& seen = remote->Poll();
  EXPECT_TRUE(seen.finale);
  int best = -9999;
  for (int s : slots) {
    SClientInfo& server = server_manager->GetPlayer(s)->m_Info;
    EXPECT_EQ(atFinale.kills[s], server.sKills) << "slot " << s << " seed " << o.wire.seed;
    EXPECT_EQ(atFinale.deaths[s], server.sDeaths) << "slot " << s << " seed " << o.wire.seed;
    EXPECT_EQ(seen.kills[s], server.sKills) << "slot " << s << " seed " << o.wire.seed;
    EXPECT_EQ(seen.deaths[s], server.sDeaths) << "slot " << s << " seed " << o.wire.seed;
    if (server.sKills > best) best = server.sKills;
  }
  EXPECT_GE(best, 8);
  // The slots nobody took have no record on the remote client either.
  for (int s = 3; s < 8; ++s) {
    if (s == slot) continue;
    EXPECT_EQ(seen.kills[s], SRemoteStatus::NONE) << s;
  }
}

// Damage is dealt on the host alone: the joined player's own robot shows
// the armour the host's copy is left with, as its gauges on its HUD do,
// while it plays; and the spawn refills it on both sides.
TEST_F(NetRemote, AJoinedPlayersArmourFollowsTheHostsDamage) {
  SRemoteClientOptions o;
  o.bindRobots = true;
  o.name = "HIT";
  CRemoteClient* remote = AddRemote(o);
  Host([] { server_manager->m_ServerInfo.wSpawnArmour = 100; });
  bindRobots = true;
  remote->Go();
  int slot = -1;
  ASSERT_TRUE(RunUntil([&] {
    slot = remote->Poll().slot;
    return slot > 0 && ServerState(slot) == CS_READY && ServerState(0) == CS_READY;
  }));
  ASSERT_TRUE(server_manager->CanStart());
  ASSERT_EQ(server_manager->Write_Start(), 1);
  ASSERT_TRUE(RunUntil([&] {
    return ServerState(slot) == CS_PLAYING && Server_GetCharacter(slot) && remote->Poll().state == CC_PLAYING;
  })) << ServerState(slot) << " " << remote->Poll().state;
  CHARACTER* hit = Server_GetCharacter(slot);
  ASSERT_TRUE(RunUntil([&] { return remote->Poll().armour[slot] == GetNetCharacterArmor(hit); }))
      << remote->Poll().armour[slot] << " " << GetNetCharacterArmor(hit);
  for (int armour : {73, 41, 12}) {
    SetNetCharacterGauges(hit, armour, 0);
    ASSERT_TRUE(RunUntil([&] { return remote->Poll().armour[slot] == armour; }))
        << "armour " << armour << ", the joined player shows " << remote->Poll().armour[slot];
  }
}

// Datagrams in the name of either end, sent from another address of the
// loopback range as anybody on a LAN can send them, end neither the
// player's game nor its place on the server: each is dropped by itself and
// counted, and the match then starts for both.
TEST_F(NetRemote, ForgedDatagramsInEitherEndsNameEndNoSession) {
  nettest::CForeignSender forger;
  if (!forger.CanSendAs()) GTEST_SKIP() << "datagrams in another socket's name need a raw socket (root)";
  SRemoteClientOptions o;
  o.name = "TARGET";
  CRemoteClient* remote = AddRemote(o);
  Host();
  remote->Go();
  int slot = -1;
  // Both players ready (the host's own too: the match is started below).
  ASSERT_TRUE(RunUntil([&] {
    slot = remote->Poll().slot;
    return slot > 0 && ServerState(slot) == CS_READY && ServerState(0) == CS_READY &&
           remote->Poll().state == CC_READY;
  })) << "slot " << slot << " state " << ServerState(slot) << ", host's " << ServerState(0) << ", remote's "
      << remote->Poll().state;
  const sockaddr_in client = *server_manager->GetPlayer(slot)->m_send_buf->GetAddr();
  const sockaddr_in server = nettest::LoopbackAddr("127.0.0.1", port);
  // Each datagram with its channel byte.
  std::vector<std::vector<BYTE>> forged = {
      {0x00},                           // no packet at all
      {0x00, 0x10, 1, 0},               // a header cut short
      {0x00, 0x80},                     // an instant datagram without its id
      {0x00, 0x80, 99},                 // an instant datagram of no known kind
      {0x00, 0x80, NET_INSTANT_REJECT, NET_REJECT_FULL},  // a refusal long after the log-on
      {0x00, 0x00, 0, 0, 0x40, 0, 0, 0, 255},  // a sequence 2^22 ahead, acknowledging nothing
      std::vector<BYTE>(1200, 0),       // larger than any datagram
  };
  const int serverDropped = server_manager->m_peer_errors;
  for (const std::vector<BYTE>& bytes : forged) {
    ASSERT_TRUE(forger.SendAs(server, client, bytes));
    ASSERT_TRUE(forger.SendAs(client, server, bytes));
    for (int i = 0; i < 5; ++i) Frame();
  }
  // The server refuses all but the instant datagrams, which it reads and
  // passes over; the client refuses every one.
  ASSERT_TRUE(RunUntil([&] {
    return server_manager->m_peer_errors >= serverDropped + 4 && remote->Poll().dropped >= int(forged.size());
  })) << server_manager->m_peer_errors - serverDropped << " " << remote->Poll().dropped;
  EXPECT_EQ(server_manager->m_peer_error.slot, slot);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(remote->Poll().state, CC_READY);
  EXPECT_EQ(remote->Poll().slot, slot);
  EXPECT_EQ(ServerState(slot), CS_READY);

  ASSERT_TRUE(server_manager->CanStart());
  ASSERT_EQ(server_manager->Write_Start(), 1);
  ASSERT_TRUE(RunUntil([&] { return ServerState(slot) >= CS_PREPARE_PLAYING && remote->Poll().state >= CC_LOADING; }))
      << ServerState(slot) << " " << remote->Poll().state;
}

}  // namespace
