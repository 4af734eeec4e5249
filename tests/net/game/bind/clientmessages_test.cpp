// What the server's status and finale messages do to the robots of the
// machine that receives them, in a hosted game of this process: the host's
// own world stands in for a joined machine's (this process does not host
// while its client reads), and the server keeps a copy of its own of the
// robot, as a host does of a joined player's.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Engine/handler/eventhandler.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/eventscript.h"
#include "game/weapon/gauge.h"
#include "game/weapon/shotsupport.h"
#include "game/world/camera.h"
#include "game/world/character.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"
#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/chrport.h"
#include "net/game/csmanager.h"
#include "net/game/csmessage.h"
#include "net/game/netquarn.h"
#include "net/game/netrecords.h"
#include "net/game/netsettings.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/ruleservices.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"
#include "tests/net/game/core/hostedgame.h"
#include "tests/patience.h"

namespace {

// A robot's controller that keeps the actions it is given.
class CActionLog : public CCharacterHandler {
 public:
  explicit CActionLog(CHARACTER* c) : CCharacterHandler(c, CCH_NOTHING) {}
  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return 1; }
  int Action(int code, ...) override {
    codes.push_back(code);
    return 1;
  }
  int IsReady(int, ...) override { return 1; }
  std::vector<int> codes;
};

class NetClientMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    NET_GlobalInit();
    const int port = nettest::FreeUdpPort();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(nettest::HostLocalGame(port));
    ASSERT_TRUE(RunUntil([] { return NET_GR_client && Client_GetClientChr(0) && Client_GetClientChr(0)->m_created; }));
  }
  void TearDown() override {
    bServerSystem = 1;
    bSceneActive = 0;
    NET_Release();
    ReleaseAllCharacter();
    NET_GlobalRelease();
  }

  // One frame; the client reads as a machine that does not host when
  // `joined` is set.
  void Frame() {
    NET_BeginFrame();
    ASSERT_NE(Server_Frame(), -1);
    bServerSystem = joined ? 0 : 1;
    Client_Read();
    bServerSystem = 1;
    Client_Write();
    NET_EndFrame();
  }
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<int>(quarntest::Patience(seconds) * 1000));
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
      if (::testing::Test::HasFatalFailure()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // A robot with a heat gauge, in the scene.
  static CHARACTER* NewRobot() {
    CHARACTER* c = NewCharacter();
    c->controller = new CCH_Robot(c);
    PlayerList.AddTail(c);
    return c;
  }
  static COverheatGauge* Gauge(CHARACTER* c) { return static_cast<CCH_Robot*>(c->controller)->GetGauge(); }

  bool joined = false;
};

// The host decides armour, shield and heat; the joined player's own robot
// shows them: a lower armour plays the damaged effect, an overheated gauge
// is overheated there too, and a position the host put the robot at moves
// it.
TEST_F(NetClientMessages, AStatusSetsTheJoinedRobotsGaugesHeatDamageAndPlace) {
  joined = true;
  CHARACTER* own = NewRobot();
  CHARACTER* hostCopy = NewRobot();
  Client_GetClientChr(0)->Init(own);
  CS_Message* port = server_manager->GetMessagePort(0);
  port->Init(hostCopy);
  ASSERT_NE(Gauge(own), nullptr);
  ASSERT_NE(Gauge(hostCopy), nullptr);

  // At full armour nothing is damaged.
  dwV3DCurrentFrameTick = 5000;
  ASSERT_EQ(port->Write_ChrStatus(), 1);
  ASSERT_TRUE(RunUntil([&] { return my_client->m_Status.wArmour == 100; }));
  EXPECT_EQ(own->lastDamage, 0u);

  // Hit and hot: armour 60, shield 20, the gauge overheated, and the
  // host put the robot down elsewhere.
  SetNetCharacterGauges(hostCopy, 60, 20);
  ASSERT_EQ(static_cast<CCH_Robot*>(hostCopy->controller)->QueryWeaponGauge(1200.0f, 1), 1);
  ASSERT_TRUE(Gauge(hostCopy)->IsOverheated());
  const int heat = static_cast<int>(Gauge(hostCopy)->GetGauge());
  ASSERT_GT(heat, 0);
  port->m_Status.byMask |= SChrStatus::POSITION;
  port->m_Status.afPosition[0] = 12.5f;
  port->m_Status.afPosition[1] = 3.0f;
  port->m_Status.afPosition[2] = -7.25f;
  dwV3DCurrentFrameTick = 6000;
  ASSERT_EQ(port->Write_ChrStatus(), 1);
  ASSERT_TRUE(RunUntil([&] { return GetNetCharacterArmor(own) == 60; }));
  EXPECT_EQ(own->shield, 20);
  EXPECT_EQ(static_cast<int>(Gauge(own)->GetGauge()), heat);
  EXPECT_TRUE(Gauge(own)->IsOverheated());
  EXPECT_EQ(own->lastDamage, 6000u);
  EXPECT_FLOAT_EQ(own->position.x, 12.5f);
  EXPECT_FLOAT_EQ(own->position.z, -7.25f);

  // Cooled down and untouched: the gauge follows, and nothing is damaged
  // again.
  Gauge(hostCopy)->SetGauge(0.0f, 0);
  dwV3DCurrentFrameTick = 7000;
  ASSERT_EQ(port->Write_ChrStatus(), 1);
  ASSERT_TRUE(RunUntil([&] { return !Gauge(own)->IsOverheated(); }));
  EXPECT_EQ(static_cast<int>(Gauge(own)->GetGauge()), 0);
  EXPECT_EQ(own->lastDamage, 6000u);
  EXPECT_FLOAT_EQ(own->position.x, 12.5f);

  // The hosting machine's own robot is the server's: a status leaves it
  // alone.
  joined = false;
  SetNetCharacterGauges(hostCopy, 30, 0);
  ASSERT_EQ(port->Write_ChrStatus(), 1);
  ASSERT_TRUE(RunUntil([&] { return my_client->m_Status.wArmour == 30; }));
  EXPECT_EQ(GetNetCharacterArmor(own), 60);
}

// At the finale every robot in the match plays its gesture once: the
// leader its win, the others their loss; the player's camera follows its
// own robot.
TEST_F(NetClientMessages, TheFinaleGivesTheLeaderItsWinGestureAndTheOthersTheirLoss) {
  Server_AddBot(3);
  ASSERT_TRUE(RunUntil([] {
    CC_Character* bot = Client_GetClientChr(3);
    CS_Player* player = server_manager->GetPlayer(3);
    return bot && bot->m_created && player && player->m_State.GetCurrentID() == CS_READY &&
           client_manager->GetClientInfo(3);
  }));
  CHARACTER* own = NewCharacter();
  CHARACTER* bot = NewCharacter();
  auto* ownLog = new CActionLog(own);
  auto* botLog = new CActionLog(bot);
  own->controller = ownLog;
  bot->controller = botLog;
  PlayerList.AddTail(own);
  PlayerList.AddTail(bot);
  Client_GetClientChr(0)->Init(own);
  Client_GetClientChr(3)->Init(bot);
  own->shown = 1;
  // The computer player leads by two frags.
  client_manager->GetClientInfo(3)->sKills = 2;
  ASSERT_EQ(NET_GR_client->GetRank(3), 1);
  ASSERT_GT(NET_GR_client->GetRank(0), 1);

  bSceneActive = 1;
  ASSERT_EQ(server_manager->Write_Finale(), 1);
  ASSERT_TRUE(RunUntil([] { return Client_GetClientMsg(0)->m_bFinale && Client_GetClientMsg(3)->m_bFinale; }));
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(ownLog->codes, std::vector<int>{ROBOT_LOST_GESTURE});
  EXPECT_EQ(botLog->codes, std::vector<int>{ROBOT_WIN_GESTURE});
  EXPECT_EQ(GetFollowedCharacter(), own);
}

// A hit's knock-back reaches the hit robot's machine as the host decided
// it: one splash with the same push and length as a game without network
// gives, which moves the robot as far.
TEST_F(NetClientMessages, AKnockBackOnTheJoinedMachineIsALocalGamesKnockBackOnce) {
  joined = true;
  CHARACTER* own = NewRobot();
  Client_GetClientChr(0)->Init(own);
  CHARACTER* alone = NewRobot();
  const __3DCOORD push{2.0f, 0.9f, -1.5f};
  NET_bInitialized = false;
  weaponshot::KnockBack(alone, push, 30);
  NET_bInitialized = true;
  weaponshot::KnockBack(own, push, 30);
  ASSERT_TRUE(RunUntil([&] { return own->effectHandlers.GetCount() > 0; }));
  for (int i = 0; i < 20; ++i) Frame();
  ASSERT_EQ(own->effectHandlers.GetCount(), 1);
  ASSERT_EQ(alone->effectHandlers.GetCount(), 1);
  auto* remote = dynamic_cast<CES_Splash*>(own->effectHandlers.GetHead()->value);
  auto* local = dynamic_cast<CES_Splash*>(alone->effectHandlers.GetHead()->value);
  ASSERT_NE(remote, nullptr);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(remote->GetFrames(), local->GetFrames());
  EXPECT_FLOAT_EQ(remote->GetPush().x, local->GetPush().x);
  EXPECT_FLOAT_EQ(remote->GetPush().y, local->GetPush().y);
  EXPECT_FLOAT_EQ(remote->GetPush().z, local->GetPush().z);
  remote->Handler();
  local->Handler();
  EXPECT_FLOAT_EQ(own->velocity.x, alone->velocity.x);
  EXPECT_FLOAT_EQ(own->velocity.z, alone->velocity.z);
  EXPECT_FLOAT_EQ(own->verticalSpeed, alone->verticalSpeed);
}

// The server's status of a playing robot goes out once per acknowledged
// batch: while one is queued or on its way, or another batch of the
// connection is, a changed armour writes nothing, and the change follows
// once the batch is acknowledged. The
// interpolating pass writes no status at all.
TEST_F(NetClientMessages, AStatusGoesOutOncePerAcknowledgedBatchAndNotFromTheInterpolatingPass) {
  joined = true;
  CHARACTER* own = NewRobot();
  CHARACTER* hostCopy = NewRobot();
  Client_GetClientChr(0)->Init(own);
  CS_Message* port = server_manager->GetMessagePort(0);
  CS_Player* owner = server_manager->GetPlayer(0);
  ASSERT_NE(owner, nullptr);
  port->Init(hostCopy);
  owner->m_State.Jump(CS_PLAYING);
  SetNetCharacterGauges(hostCopy, 100, 0);
  ASSERT_TRUE(RunUntil([&] { return my_client->m_Status.wArmour == 100 && owner->m_reliable_idle; }));
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_TRUE(owner->m_reliable_idle);
  ASSERT_EQ(port->GetWriteBuf()->m_len, 0);

  // Hit: the interpolating pass leaves it; the other pass writes it.
  SetNetCharacterGauges(hostCopy, 80, 0);
  EXPECT_EQ(port->Update(true), 0);
  EXPECT_EQ(port->m_LastStatus.wArmour, 100);
  EXPECT_EQ(port->GetWriteBuf()->m_len, 0);
  ASSERT_EQ(port->Update(false), 1);
  ASSERT_EQ(port->m_LastStatus.wArmour, 80);
  // Hit again while that status is queued, then while it is on its way.
  SetNetCharacterGauges(hostCopy, 70, 0);
  ASSERT_EQ(port->Update(false), 1);
  EXPECT_EQ(port->m_LastStatus.wArmour, 80);
  ASSERT_TRUE(RunUntil([&] { return !owner->m_reliable_idle; }));
  EXPECT_EQ(port->m_LastStatus.wArmour, 80);
  ASSERT_EQ(port->GetWriteBuf()->m_len, 0);
  ASSERT_EQ(port->Update(false), 1);
  EXPECT_EQ(port->m_LastStatus.wArmour, 80);
  // Acknowledged: the second hit follows. The joined robot showed both.
  std::vector<int> shown{my_client->m_Status.wArmour};
  ASSERT_TRUE(RunUntil([&] {
    if (my_client->m_Status.wArmour != shown.back()) shown.push_back(my_client->m_Status.wArmour);
    return shown.back() == 70;
  }));
  EXPECT_EQ(shown, (std::vector<int>{80, 70}));
  EXPECT_EQ(GetNetCharacterArmor(own), 70);

  // A batch of the connection in flight holds the status back even when
  // this port has nothing queued.
  ASSERT_TRUE(RunUntil([&] { return owner->m_reliable_idle && port->GetWriteBuf()->m_len == 0; }));
  SetNetCharacterGauges(hostCopy, 60, 0);
  owner->m_reliable_idle = 0;
  ASSERT_EQ(port->Update(false), 1);
  EXPECT_EQ(port->m_LastStatus.wArmour, 70);
  owner->m_reliable_idle = 1;
  ASSERT_EQ(port->Update(false), 1);
  EXPECT_EQ(port->m_LastStatus.wArmour, 60);
}

// What the server writes of a robot to each receiver: nothing to a
// computer player, nor to the host's own player about a computer player
// (they share the server's world); only the weapons mask to the robot's
// own client and, while the robot waits for its respawn, to everybody;
// state and action byte to the others, each write counted for the
// receiver.
TEST_F(NetClientMessages, TheServerWritesARobotsStateOnlyToReceiversWithoutIt) {
  Server_AddBot(3);
  ASSERT_TRUE(RunUntil([] { return server_manager->GetPlayer(3) && nettest::ServerState(3) == CS_READY; }));
  CS_Player* host = server_manager->GetPlayer(0);
  CS_Player* bot = server_manager->GetPlayer(3);
  ASSERT_EQ(bot->m_peer_kind, 2);
  // A joined player of slot 5, known to the server only as a receiver and
  // by its robot's port.
  CS_Player remote;
  remote.m_slot = 5;
  remote.m_peer_kind = 1;
  remote.m_manager = server_manager;
  for (int slot : {0, 3, 5}) {
    CS_Character* chr = Server_GetClientChr(slot);
    ASSERT_NE(chr, nullptr);
    chr->m_byFlags = CHR_REC_STATE | CHR_REC_ACTION;
    chr->m_State = {{1.0f, 2.0f, 3.0f}, 100, 200, 7, 9};
    chr->m_byAction = 0x21;
    chr->m_wLongWeapons = 0x0105;
  }
  CS_Message* port0 = server_manager->GetMessagePort(0);
  struct SCase {
    const char* what;
    int slot;
    CS_Player* to;
    int receiverSlot;
    bool waiting;
    int flags;  // -1: nothing written
  };
  const SCase cases[] = {
      {"to a computer player", 0, bot, 3, false, -1},
      {"to the host about a computer player", 3, host, 0, false, -1},
      {"to the host about a joined player's robot", 5, host, 0, false, CHR_REC_STATE | CHR_REC_ACTION},
      {"to the host about its own robot", 0, host, 0, false, 0},
      {"to a joined player", 0, &remote, 5, false, CHR_REC_STATE | CHR_REC_ACTION},
      {"to a joined player about a computer player", 3, &remote, 5, false, CHR_REC_STATE | CHR_REC_ACTION},
      {"to the robot's own client", 0, &remote, 0, false, 0},
      {"to a joined player while the robot waits", 0, &remote, 5, true, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CS_Character* chr = Server_GetClientChr(c.slot);
    const int oldSlot = c.to->m_slot;
    if (c.to == &remote) remote.m_slot = c.receiverSlot;
    if (c.waiting)
      port0->m_Status.byMask |= SChrStatus::RESPAWN_PENDING;
    else
      port0->m_Status.byMask &= ~SChrStatus::RESPAWN_PENDING;
    CNetBuf buf(nullptr, nullptr);
    const int mark = buf.m_write_pos;
    const int counted = c.to->m_anWriteCount[chr->m_id][chr->m_generation & 1];
    const int n = chr->Write(&buf, nullptr, 1000, c.to);
    c.to->m_slot = oldSlot;
    if (c.flags < 0) {
      EXPECT_EQ(n, 0);
      EXPECT_EQ(buf.m_write_pos, mark);
      EXPECT_EQ(c.to->m_anWriteCount[chr->m_id][chr->m_generation & 1], counted);
      continue;
    }
    ASSERT_GT(n, 0);
    ASSERT_EQ(buf.m_write_pos - mark, n);
    const BYTE* bytes = buf.GetData() + 1 + mark;
    EXPECT_EQ(bytes[0], c.flags);
    // Flags, the state and the action byte, or the flags alone; then the
    // mask.
    if (c.flags == 0) EXPECT_EQ(n, 3);
    else EXPECT_GT(n, 4);
    EXPECT_EQ(bytes[n - 2] | bytes[n - 1] << 8, 0x0105);
    if (c.flags != 0) EXPECT_EQ(bytes[n - 3], 0x21);
    EXPECT_EQ(c.to->m_anWriteCount[chr->m_id][chr->m_generation & 1], counted + 1);
  }
  port0->m_Status.byMask &= ~SChrStatus::RESPAWN_PENDING;
}

}  // namespace
