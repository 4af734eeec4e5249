// Characters and weapons of a hosted game carried over the real transport:
// the host (server and its own player in this process, over the loopback
// endpoints) and a remote peer on 127.0.0.1 built from the transport with
// the client's own character and weapon records. The peer's ports only
// record what they receive; the host's ports run as in the game.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Engine/math/vector.h"
#include "game/equipment/opteffect.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/character.h"
#include "game/world/charweapon.h"
#include "game/world/robot.h"
#include "net/game/ccmanager.h"
#include "net/game/chrport.h"
#include "net/game/csmanager.h"
#include "net/game/csmessage.h"
#include "net/game/firedispatch.h"
#include "net/game/firerecord.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/netrecords.h"
#include "net/game/netsettings.h"
#include "net/game/portmap.h"
#include "net/game/weaponport.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"
#include "tests/net/game/core/hostedgame.h"
#include "tests/net/game/core/testpeer.h"
#include "tests/patience.h"
#include "game/weapon/shotsupport.h"

namespace {

// A gun that counts its shots and keeps their points.
class CCountingGun : public CWeaponHandler {
 public:
  explicit CCountingGun(_WEAPON* w) : CWeaponHandler(w, 1) {}
  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return 1; }
  int Fire(...) override {
    va_list args;
    WEAPON_VA_START(args);
    const __3DCOORD* at = va_arg(args, const __3DCOORD*);
    va_end(args);
    if (at) shots.push_back(*at);
    return 1;
  }
  std::vector<__3DCOORD> shots;
};

// A weapon of any kind that counts how often its fire action ran.
class CKindWeapon : public CWeaponHandler {
 public:
  CKindWeapon(_WEAPON* w, int kind) : CWeaponHandler(w, kind) {}
  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return 1; }
  int Fire(...) override {
    ++fired;
    return 1;
  }
  int fired = 0;
};

// Gives the character a weapon of the kind, in the list the kind is kept
// in (the equipment list for the blade and 48-63).
CKindWeapon* Arm(CHARACTER* c, int kind) {
  auto* w = new _WEAPON();
  w->owner = c;
  auto* h = new CKindWeapon(w, kind);
  w->handler = h;
  (kind == 5 || kind >= 48 ? c->activeWeapons : c->weapons).AddTail(w);
  return h;
}

// A launcher of projectiles the weapon ports follow (missiles, grenades or
// rockets by its kind): each fire makes one, or a salvo's count, that stay
// until the test ends them.
class CShotWeapon : public CWeaponHandler {
 public:
  struct SShot {
    __3DCOORD position = {0, 0, 0};
    __3DCOORD velocity = {0, 0, 0};
    bool ended = false;
    CHARACTER* victim = nullptr;
  };
  CShotWeapon(_WEAPON* w, int kind) : CWeaponHandler(w, kind) {}
  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return 1; }
  int Fire(...) override {
    int count = 1;
    if (GetType() == 2) {
      va_list args;
      WEAPON_VA_START(args);
      count = va_arg(args, int);
      va_end(args);
    }
    for (int i = 0; i < count; ++i) shots.emplace_back();
    return 1;
  }
  void* GetShot(int back) override {
    if (back < 0 || back >= static_cast<int>(shots.size())) return nullptr;
    auto it = shots.end();
    std::advance(it, -(back + 1));
    return &*it;
  }
  bool GetShotState(void* shot, SShotState* out) override {
    SShot* s = Held(shot);
    if (!s) return false;
    *out = {s->ended ? 1 : 0, s->ended ? s->victim : nullptr, 1, s->position, s->velocity};
    return true;
  }
  void EndShot(void* shot, CHARACTER* victim) override {
    if (SShot* s = Held(shot); s && !s->ended) {
      s->ended = true;
      s->victim = victim;
    }
  }
  void PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) override {
    if (SShot* s = Held(shot)) {
      if (position) s->position = *position;
      if (velocity) s->velocity = *velocity;
    }
  }
  SShot& At(int i) { return *std::next(shots.begin(), i); }
  std::list<SShot> shots;

 private:
  SShot* Held(void* shot) {
    for (SShot& s : shots)
      if (&s == shot) return &s;
    return nullptr;
  }
};

CShotWeapon* ArmShots(CHARACTER* c, int kind) {
  auto* w = new _WEAPON();
  w->owner = c;
  auto* h = new CShotWeapon(w, kind);
  w->handler = h;
  c->weapons.AddTail(w);
  return h;
}

// An item whose use runs an effect (the kind given) until the test stops it.
class CFakeEffect : public COPT_Effect {
 public:
  CFakeEffect(_WEAPON* w, int kind) : COPT_Effect(w, kind) {}
  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return 1; }
  int LoadParam(COPT_ParamList*, unsigned long) override { return 1; }
  int Fire(...) override {
    running = true;
    ++uses;
    BeginEffect();
    return 1;
  }
  bool running = false;
  int uses = 0;

 protected:
  bool EffectRunning() const override { return running; }
  void StopEffect() override { running = false; }
};

// A robot of the test: no model, one counting gun, in the scene's list.
CHARACTER* MakeRobot(CCountingGun** gun) {
  CHARACTER* c = NewCharacter();
  auto* w = new _WEAPON();
  w->owner = c;
  *gun = new CCountingGun(w);
  w->handler = *gun;
  c->weapons.AddTail(w);
  PlayerList.AddTail(c);
  return c;
}

// The peer's character records: read and written as a client's, but no
// game character behind them.
class CPeerCharacter : public CC_Character {
 public:
  CNetData* Clone() override { return new CPeerCharacter; }
  int Update(bool) override { return 0; }
  // The record stays as it was read (or set by the test).
  int Interp(float, CNetUnreliable*, CNetUnreliable*, CNetDataPort*) override { return 0; }
};

// The peer's weapon port: keeps each record it takes.
class CPeerWeapon : public CA_Weapon {
 public:
  struct SRecord {
    BYTE fire;
    int count;
    float x;
    BYTE flags;  // of the first sub-object
  };
  CNetData* Clone() override { return new CPeerWeapon; }
  int Read(CNetBuf* buf, CNetUnreliable* base, CNetClient* client) override {
    int r = CA_Weapon::Read(buf, base, client);
    if (r >= 0) records.push_back({m_byFire, m_byCount, m_aSubs[0].afPosition[0], m_aSubs[0].byFlags});
    return r;
  }
  std::vector<SRecord> records;
};

// A remote player: its own manager on a UDP socket of its own.
struct SPeer : testpeer::STestPeer<> {
  CPeerCharacter* own = nullptr;
  CPeerCharacter* host = nullptr;  // the host player's character (slot 0)
  CPeerWeapon* shortWeapon = nullptr;
  CPeerWeapon* longWeapons[NET_LONG_WEAPON_PORTS] = {};

  using STestPeer::STestPeer;
  // Opens the peer's ports once the accept names its slot.
  bool Accepted() {
    if (messages) return true;
    if (!ReadAccept()) return false;
    int mine = NET_GetPortID(slot, 0, 0);
    own = new CPeerCharacter;
    manager.SetPort(mine, own);
    manager.GetPort(mine)->SetWritingHistory(new CNetDataHistory(60, new CPeerCharacter, mine));
    manager.GetPort(mine)->SetReadingHistory(new CNetDataHistory(60, new CPeerCharacter, mine));
    manager.InitPort(mine, -1);
    client->m_port_refs[mine].m_accept = client->m_port_refs[mine].m_send = 1;
    int theirs = NET_GetPortID(0, 0, 0);
    host = new CPeerCharacter;
    manager.SetPort(theirs, host);
    manager.GetPort(theirs)->SetReadingHistory(new CNetDataHistory(60, new CPeerCharacter, theirs));
    client->m_port_refs[theirs].m_accept = 1;
    int weapon = NET_GetPortID(slot, 2, 0);
    shortWeapon = new CPeerWeapon;
    manager.SetPort(weapon, shortWeapon);
    manager.GetPort(weapon)->SetReadingHistory(new CNetDataHistory(60, new CPeerWeapon, weapon));
    client->m_port_refs[weapon].m_accept = 1;
    for (int i = 0; i < NET_LONG_WEAPON_PORTS; ++i) {
      int id = NET_GetPortID(slot, 3, i);
      longWeapons[i] = new CPeerWeapon;
      manager.SetPort(id, longWeapons[i]);
      manager.GetPort(id)->SetReadingHistory(new CNetDataHistory(60, new CPeerWeapon, id));
      client->m_port_refs[id].m_accept = 1;
    }
    // The slot's message port is read and not looked at.
    OpenMessagePort();
    return true;
  }
};

class NetBind : public ::testing::Test {
 protected:
  int port = 0;
  CCountingGun* hostGun = nullptr;
  CCountingGun* peerGun = nullptr;  // the host's copy of the peer's robot
  CHARACTER* hostRobot = nullptr;
  CHARACTER* peerRobot = nullptr;

  void SetUp() override {
    NET_GlobalInit();
    port = nettest::FreeUdpPort();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(nettest::HostLocalGame(port));
  }
  void TearDown() override {
    NET_Release();
    ReleaseAllCharacter();
    NET_GlobalRelease();
  }

  void Frame(SPeer* peer) { testpeer::HostFrame(peer); }
  bool RunUntil(const std::function<bool()>& done, SPeer* peer, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<int>(quarntest::Patience(seconds) * 1000));
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame(peer);
      if (::testing::Test::HasFatalFailure()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // The host's player and the peer admitted, both robots bound to their
  // slots' ports as their loaders would bind them, both sent as at a spawn.
  void Join(SPeer* peer) {
    ASSERT_TRUE(RunUntil([&] { return peer->Accepted(); }, peer));
    int slot = peer->slot;
    ASSERT_TRUE(RunUntil([&] { return client_manager->GetClientInfo(slot) && Client_GetClientChr(slot)->m_created; },
                         peer));
    hostRobot = MakeRobot(&hostGun);
    peerRobot = MakeRobot(&peerGun);
    Client_GetClientChr(0)->Init(hostRobot);
    Client_GetClientChr(slot)->Init(peerRobot);
    my_client->m_port_refs[NET_GetPortID(0, 0, 0)].m_send = 1;
    server_manager->GetPlayer(slot)->StartWriting();
    server_manager->GetPlayer(0)->StartWriting();
  }
};

TEST_F(NetBind, TheHostsRobotMovedAndTurnedReachesTheRemoteCopy) {
  SPeer peer(port);
  Join(&peer);
  hostRobot->position = {10.0f, 20.0f, -30.0f};
  hostRobot->heading = 3000;
  ASSERT_TRUE(RunUntil([&] { return peer.host->m_State.afPosition[0] == 10.0f; }, &peer));
  EXPECT_FLOAT_EQ(peer.host->m_State.afPosition[1], 20.0f);
  EXPECT_FLOAT_EQ(peer.host->m_State.afPosition[2], -30.0f);
  EXPECT_EQ(peer.host->m_State.wDir1, 3000);
  // A later move follows.
  hostRobot->position.x = 55.0f;
  ASSERT_TRUE(RunUntil([&] { return peer.host->m_State.afPosition[0] == 55.0f; }, &peer));
}

TEST_F(NetBind, TheRemotePlayersMoveDrivesTheHostsCopyOfItsRobot) {
  SPeer peer(port);
  Join(&peer);
  peer.own->m_byFlags = CHR_REC_STATE | CHR_REC_ACTION;
  peer.own->m_State.afPosition[0] = -12.0f;
  peer.own->m_State.afPosition[2] = 7.5f;
  peer.own->m_State.wDir1 = 2500;
  ASSERT_TRUE(RunUntil([&] { return std::fabs(peerRobot->position.x + 12.0f) < 0.01f; }, &peer));
  EXPECT_NEAR(peerRobot->position.z, 7.5f, 0.01f);
  EXPECT_EQ(peerRobot->heading, 2500);
  // The host's own robot is never driven by what the server echoes.
  EXPECT_EQ(hostRobot->position.x, 0.0f);
}

// The action bits carry a robot's jump (its special state) both ways, and
// the aiming mode with the machine gun carried beside the selected weapon.
TEST_F(NetBind, AJumpAndTheAimingModeTravelWithTheActionBits) {
  SPeer peer(port);
  Join(&peer);
  auto* hostController = new CCH_Robot(hostRobot);
  hostRobot->controller = hostController;
  auto* peerController = new CCH_Robot(peerRobot);
  peerRobot->controller = peerController;
  CKindWeapon* machineGun = new CKindWeapon(new _WEAPON(), 17);
  machineGun->m_pWeapon->owner = peerRobot;
  machineGun->m_pWeapon->handler = machineGun;
  machineGun->m_pWeapon->selected = 1;
  peerRobot->activeWeapons.AddTail(machineGun->m_pWeapon);

  // The host's robot jumps: the remote copy's record shows it.
  hostController->m_bJumpStarted = true;
  ASSERT_TRUE(RunUntil([&] { return (peer.host->m_byAction & SActionState::SPECIAL) != 0; }, &peer));
  hostController->m_bJumpStarted = false;
  ASSERT_TRUE(RunUntil([&] { return (peer.host->m_byAction & SActionState::SPECIAL) == 0; }, &peer));

  // The remote robot aims, then jumps: the host's copy aims and counts as
  // jumping (its machine gun stays active).
  peer.own->m_byFlags = CHR_REC_STATE | CHR_REC_ACTION;
  peer.own->m_byAction = 0;
  ASSERT_TRUE(RunUntil([&] { return peerRobot->aimingMode != 0; }, &peer));
  EXPECT_FALSE(peerController->m_bJumpStarted);
  peer.own->m_byAction = SActionState::SPECIAL;
  ASSERT_TRUE(RunUntil([&] { return peerController->m_bJumpStarted; }, &peer));
  EXPECT_EQ(machineGun->m_pWeapon->selected, 1);
  // It leaves its aiming mode: so does the copy, and its machine gun rests.
  peer.own->m_byAction = SActionState::NO_AIMING;
  ASSERT_TRUE(RunUntil([&] { return peerRobot->aimingMode == 0; }, &peer));
  EXPECT_EQ(machineGun->m_pWeapon->selected, 0);
  peer.own->m_byAction = 0;
  ASSERT_TRUE(RunUntil([&] { return peerRobot->aimingMode != 0; }, &peer));
  EXPECT_EQ(machineGun->m_pWeapon->selected, 1);
}

TEST_F(NetBind, AShotOfTheRemotePlayerFiresOnceOnTheHostAndReachesItsWeaponPortOnce) {
  SPeer peer(port);
  Join(&peer);
  const float at[3] = {4.0f, 5.0f, 6.0f};
  peer.own->SetFire(1, at, sizeof at);  // the first gun
  ASSERT_TRUE(RunUntil([&] { return !peerGun->shots.empty() && !peer.shortWeapon->records.empty(); }, &peer));
  // The fire travelled in three packets; later frames bring nothing new.
  for (int i = 0; i < 30; ++i) Frame(&peer);
  ASSERT_EQ(peerGun->shots.size(), 1u);
  EXPECT_FLOAT_EQ(peerGun->shots[0].x, 4.0f);
  EXPECT_FLOAT_EQ(peerGun->shots[0].z, 6.0f);
  EXPECT_TRUE(hostGun->shots.empty());
  ASSERT_EQ(peer.shortWeapon->records.size(), 1u);
  EXPECT_EQ(peer.shortWeapon->records[0].fire, 1);
  EXPECT_EQ(peer.shortWeapon->records[0].count, 1);
  EXPECT_FLOAT_EQ(peer.shortWeapon->records[0].x, 4.0f);
  // The server's port went after its one round.
  CNetDataPort* p = server_manager->GetPort(NET_GetPortID(peer.slot, 2, 0));
  EXPECT_FALSE(p->m_object->m_created);
}

TEST_F(NetBind, TheHostsOwnShotIsARequestThatTheServerExecutes) {
  SPeer peer(port);
  Join(&peer);
  __3DCOORD point = {1.0f, 2.0f, 3.0f};
  // Not used locally on the key press: it becomes the fire record.
  ASSERT_EQ(NET_FirePoint(hostGun, &point), 1);
  EXPECT_TRUE(hostGun->shots.empty());
  EXPECT_EQ(Client_GetClientChr(0)->m_Fire.byFire, 1);
  ASSERT_TRUE(RunUntil([&] { return !hostGun->shots.empty(); }, &peer));
  for (int i = 0; i < 30; ++i) Frame(&peer);
  EXPECT_EQ(hostGun->shots.size(), 1u);
  // A handler of no character of this process, or of an unknown kind, is
  // refused.
  CCountingGun stray(nullptr);
  EXPECT_EQ(NET_FirePoint(&stray, &point), -1);
}

TEST_F(NetBind, AFireRequestOfDataItsKindDoesNotCarryIsRefusedAndLeavesNoRecord) {
  SPeer peer(port);
  Join(&peer);
  const __3DCOORD point = {1.0f, 2.0f, 3.0f};
  const unsigned char targets[1] = {0};
  // The gun carries a point: every other request is refused before it
  // touches the record.
  EXPECT_EQ(NET_FireNoData(hostGun), -1);
  EXPECT_EQ(NET_FireByte(hostGun, 7), -1);
  EXPECT_EQ(NET_FireMissiles(hostGun, 1, targets), -1);
  EXPECT_EQ(NET_FireTwoPoints(hostGun, &point, &point), -1);
  EXPECT_EQ(NET_FireByteAndPoint(hostGun, 7, &point), -1);
  const SFireRecord& fire = Client_GetClientChr(0)->m_Fire;
  EXPECT_FALSE(fire.Pending());
  // Its own request writes the fire byte and the 12 bytes of the point.
  ASSERT_EQ(NET_FirePoint(hostGun, &point), 1);
  EXPECT_EQ(fire.byFire, WEAPON_KIND_GUN);
  ASSERT_EQ(fire.nLength, 12);
  float sent[3];
  std::memcpy(sent, fire.abyData, sizeof sent);
  EXPECT_EQ(sent[0], 1.0f);
  EXPECT_EQ(sent[1], 2.0f);
  EXPECT_EQ(sent[2], 3.0f);
}

TEST_F(NetBind, AWeaponPortFromTheServerIsReplayedOnceOnTheCopyOfTheFiringRobot) {
  SPeer peer(port);
  Join(&peer);
  // As a record of the peer's slot arrives at another client: the port
  // made, one bullet in it.
  int id = NET_GetPortID(peer.slot, 2, 1);
  auto* w = static_cast<CA_Weapon*>(client_manager->GetPort(id)->m_object);
  client_manager->InitPort(id, -1);
  w->Start(1);
  const float at[3] = {-1.0f, 0.5f, 9.0f};
  ASSERT_TRUE(w->AddSub(at));
  ASSERT_TRUE(RunUntil([&] { return !peerGun->shots.empty(); }, &peer));
  for (int i = 0; i < 30; ++i) Frame(&peer);
  ASSERT_EQ(peerGun->shots.size(), 1u);
  EXPECT_FLOAT_EQ(peerGun->shots[0].z, 9.0f);
  EXPECT_FALSE(w->m_created);
}

// The created long weapon port of the slot in one manager and its index;
// null when none.
CA_Weapon* LongPort(CNetManager* manager, int slot, int* index = nullptr) {
  for (int i = 0; i < NET_LONG_WEAPON_PORTS; ++i) {
    auto* w = static_cast<CA_Weapon*>(manager->GetPort(NET_GetPortID(slot, 3, i))->m_object);
    if (!w->m_created) continue;
    if (index) *index = i;
    return w;
  }
  return nullptr;
}

// The peer fires a rocket and a grenade, throws a repair station, drops a
// time bomb, throws a barricade, drops a mine and throws a web: the server
// follows the projectile or object its robot's weapon made, copying its
// position (and the velocity of rockets, and of grenades scaled by 0.1);
// when it ends on the host's robot, the sub-object is finished with that
// slot, and the port goes once the finished state has reached the peer.
TEST_F(NetBind, TheServerFollowsAProjectileUntilItEndsThenSendsTheEndAndReleasesThePort) {
  SPeer peer(port);
  Join(&peer);
  struct SCase {
    int kind;
    int length;       // the fire data's bytes
    float velocityZ;  // the velocity 2 as the sub-object carries it
  };
  // A repair station's velocity field keeps the direction of its throw.
  for (const SCase& k : {SCase{10, 12, 2.0f}, SCase{8, 0, 0.2f}, SCase{49, 24, 1.0f}, SCase{50, 1, 0.0f},
                         SCase{51, 0, 0.0f}, SCase{52, 0, 0.0f}, SCase{60, 12, 0.0f}}) {
    SCOPED_TRACE(k.kind);
    CShotWeapon* launcher = ArmShots(peerRobot, k.kind);
    const float data[6] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    peer.own->SetFire(static_cast<BYTE>(k.kind), data, k.length);
    CA_Weapon* server = nullptr;
    int index = -1;
    ASSERT_TRUE(RunUntil([&] { return (server = LongPort(server_manager, peer.slot, &index)) != nullptr; }, &peer));
    ASSERT_EQ(launcher->shots.size(), 1u);
    CShotWeapon::SShot& shot = launcher->At(0);
    EXPECT_EQ(server->m_byCount, 1);
    EXPECT_EQ(server->m_aSubs[0].pObject, &shot);
    shot.position = {7.0f, 8.0f, 9.0f};
    shot.velocity = {0.5f, 0.0f, 2.0f};
    Frame(&peer);
    EXPECT_FLOAT_EQ(server->m_aSubs[0].afPosition[0], 7.0f);
    EXPECT_FLOAT_EQ(server->m_aSubs[0].afPosition[2], 9.0f);
    EXPECT_FLOAT_EQ(server->m_aSubs[0].afVelocity[2], k.velocityZ);
    EXPECT_FALSE(server->m_aSubs[0].byFlags & WPN_FINISHED);
    CPeerWeapon* seen = peer.longWeapons[index];
    ASSERT_TRUE(RunUntil([&] { return !seen->records.empty() && seen->records.back().x == 7.0f; }, &peer));

    shot.ended = true;
    shot.victim = hostRobot;  // slot 0
    Frame(&peer);
    EXPECT_EQ(server->m_aSubs[0].byFlags & (WPN_FINISHED | WPN_ON_CHARACTER), WPN_FINISHED | WPN_ON_CHARACTER);
    EXPECT_EQ(server->m_aSubs[0].byByte, 0);
    EXPECT_EQ(server->m_aSubs[0].pObject, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !server->m_created; }, &peer));
    ASSERT_TRUE(RunUntil(
        [&] { return !seen->records.empty() && (seen->records.back().flags & WPN_FINISHED); }, &peer));
    EXPECT_TRUE(seen->records.back().flags & WPN_ON_CHARACTER);
  }
}

// A salvo of three is one long port with three sub-objects. The host's
// client takes the server's records as the wire carries them (the local
// player gets no weapon ports of its own): it replays the salvo on its copy
// of the robot, ends each local missile as the server reports its end, on
// the character of the sub-object's slot with bit 7, and releases the port
// only with the last.
TEST_F(NetBind, AMissileSalvoIsOnePortThatTheClientReleasesWithItsLastMissile) {
  SPeer peer(port);
  Join(&peer);
  if (pCharacter[0] != hostRobot) {
    ASSERT_TRUE(PlaceCharacterInSlot(hostRobot, 0));
  }
  CShotWeapon* launcher = ArmShots(peerRobot, 2);
  const BYTE salvo[4] = {3, 0, 0, 0};
  peer.own->SetFire(2, salvo, sizeof salvo);
  CA_Weapon* server = nullptr;
  int index = -1;
  ASSERT_TRUE(RunUntil([&] { return (server = LongPort(server_manager, peer.slot, &index)) != nullptr; }, &peer));
  ASSERT_EQ(server->m_byCount, 3);
  ASSERT_EQ(launcher->shots.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(server->m_aSubs[i].pObject, &launcher->At(i));

  // The client's copy of the robot learns the port is alive (its record's
  // mask has the last port in bit 0) before the port's first record.
  WORD alive = static_cast<WORD>(1u << (NET_LONG_WEAPON_PORTS - 1 - index));
  ASSERT_TRUE(RunUntil([&] { return (Client_GetClientChr(peer.slot)->m_wLongWeapons & alive) != 0; }, &peer));
  int id = NET_GetPortID(peer.slot, 3, index);
  auto* client = static_cast<CA_Weapon*>(client_manager->GetPort(id)->m_object);
  client_manager->InitPort(id, -1);
  // Each frame the client reads the server's full record.
  auto deliver = [&] {
    if (!client->m_created) return;
    CNetBuf out(nullptr, nullptr);
    ASSERT_GT(server->Write(&out, nullptr, 900, nullptr), 0);
    CNetBuf in(nullptr, nullptr);
    std::memcpy(in.m_data, out.m_data, CNetBuf::SIZE);
    in.m_length = out.m_write_pos;
    ASSERT_GT(client->Read(&in, nullptr, nullptr), 0);
  };
  ASSERT_TRUE(RunUntil(
      [&] {
        deliver();
        return launcher->shots.size() == 6;
      },
      &peer));
  ASSERT_EQ(client->m_byCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(client->m_aSubs[i].pObject, &launcher->At(3 + i));

  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    launcher->At(i).ended = true;
    launcher->At(i).victim = i == 1 ? hostRobot : nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
          deliver();
          return launcher->At(3 + i).ended;
        },
        &peer));
    EXPECT_EQ(launcher->At(3 + i).victim, i == 1 ? hostRobot : nullptr);
    for (int j = i + 1; j < 3; ++j) EXPECT_FALSE(launcher->At(3 + j).ended);
    EXPECT_EQ(client->m_created != 0, i < 2);
  }
  ASSERT_TRUE(RunUntil([&] { return !server->m_created; }, &peer));
}

// The server follows the effect an item's use runs (a booster, an E.M.P.
// pulse, a lightning chain): the port holds it while it runs, and the
// frame it stops the sub-object is finished (on nothing); the port goes
// once the peer has the end.
TEST_F(NetBind, TheServerFollowsAnItemsEffectUntilItStops) {
  SPeer peer(port);
  Join(&peer);
  for (auto [kind, length] : {std::pair{59, 0}, std::pair{56, 13}, std::pair{63, 0}}) {
    SCOPED_TRACE(kind);
    auto* w = new _WEAPON();
    w->owner = peerRobot;
    auto* item = new CFakeEffect(w, kind);
    w->handler = item;
    peerRobot->activeWeapons.AddTail(w);
    const float direction[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    BYTE data[13] = {1};
    std::memcpy(data + 1, direction + 1, 12);
    peer.own->SetFire(static_cast<BYTE>(kind), data, length);
    CA_Weapon* server = nullptr;
    int index = -1;
    ASSERT_TRUE(RunUntil([&] { return (server = LongPort(server_manager, peer.slot, &index)) != nullptr; }, &peer));
    ASSERT_EQ(item->uses, 1);
    ASSERT_NE(item->GetShot(0), nullptr);
    EXPECT_EQ(server->m_aSubs[0].pObject, item->GetShot(0));
    CPeerWeapon* seen = peer.longWeapons[index];
    ASSERT_TRUE(RunUntil([&] { return !seen->records.empty(); }, &peer));
    EXPECT_FALSE(seen->records.back().flags & WPN_FINISHED);
    EXPECT_FALSE(server->m_aSubs[0].byFlags & WPN_FINISHED) << "the effect still runs";

    item->running = false;
    Frame(&peer);
    EXPECT_EQ(server->m_aSubs[0].byFlags & (WPN_FINISHED | WPN_ON_CHARACTER), WPN_FINISHED);
    EXPECT_EQ(server->m_aSubs[0].pObject, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !server->m_created; }, &peer));
    ASSERT_TRUE(RunUntil(
        [&] { return !seen->records.empty() && (seen->records.back().flags & WPN_FINISHED); }, &peer));
  }
}

// A charge fires on the host and goes to the other clients as its
// robot's booster (kind 59 at the charge's index).
TEST_F(NetBind, AChargeReachesTheOtherClientsAsTheBooster) {
  SPeer peer(port);
  Join(&peer);
  CKindWeapon* charge = Arm(peerRobot, 62);
  BYTE data[13] = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  peer.own->SetFire(62, data, sizeof data);
  ASSERT_TRUE(RunUntil([&] { return !peer.shortWeapon->records.empty(); }, &peer));
  EXPECT_EQ(charge->fired, 1);
  EXPECT_EQ(peer.shortWeapon->records[0].fire, 59);
}

// Each teleport of a round takes a short port of its own: the port is
// looked up under the extension's kind, which a teleport's port never
// carries, so a second teleport does not overwrite the first.
TEST_F(NetBind, TwoTeleportsInOneRoundTakeTwoShortPorts) {
  SPeer peer(port);
  Join(&peer);
  CKindWeapon* teleport = Arm(peerRobot, 57);
  CS_Character* chr = Server_GetClientChr(peer.slot);
  ASSERT_TRUE(RunUntil([&] { return chr->m_pCharacter == peerRobot; }, &peer));
  SFireRecord fire;
  fire.byFire = 57;
  fire.nLength = 13;
  fire.abyData[0] = 1;
  ASSERT_EQ(ParseWeapon(chr, peer.slot, fire), 1);
  fire.abyData[0] = 2;
  ASSERT_EQ(ParseWeapon(chr, peer.slot, fire), 1);
  EXPECT_EQ(teleport->fired, 2);
  int created = 0;
  for (int i = 0; i < NET_SHORT_WEAPON_PORTS; ++i) {
    auto* w = static_cast<CA_Weapon*>(server_manager->GetPort(NET_GetPortID(peer.slot, 2, i))->m_object);
    if (!w->m_created) continue;
    ++created;
    EXPECT_EQ(w->m_byFire, 57);
  }
  EXPECT_EQ(created, 2);
}

// A hold laser's port, as another client receives it: every record that
// arrives while it is held fires the laser again on the copy of the
// firing robot; once records stop for the latency the port goes.
TEST_F(NetBind, AHeldLaserFiresWithEveryRecordAndGoesAfterTheLatency) {
  SPeer peer(port);
  Join(&peer);
  NET_var.SetValue("w_hl_latency", 100);
  CKindWeapon* laser = Arm(peerRobot, 9);
  int id = NET_GetPortID(peer.slot, 3, 4);
  // The server holds the laser's long port (the character records tell
  // the clients it is alive).
  auto* held = static_cast<CA_Weapon*>(server_manager->GetPort(id)->m_object);
  server_manager->InitPort(id, -1);
  held->Start(9);
  held->m_byCount = 1;
  CC_Character* copy = Client_GetClientChr(peer.slot);
  ASSERT_TRUE(RunUntil([&] { return copy->m_wLongWeapons != 0; }, &peer));
  auto* w = static_cast<CA_Weapon*>(client_manager->GetPort(id)->m_object);
  client_manager->InitPort(id, -1);
  w->Start(9);
  w->m_byCount = 1;
  w->m_aSubs[0].afVelocity[2] = 1.0f;
  for (int i = 0; i < 5; ++i) {
    w->m_updated = 1;  // a record arrived this frame
    Frame(&peer);
  }
  EXPECT_EQ(laser->fired, 5);
  EXPECT_TRUE(w->m_created);
  ASSERT_TRUE(RunUntil([&] { return !w->m_created; }, &peer));
  EXPECT_EQ(laser->fired, 5);
}

TEST(FireDispatch, HandlersAreFoundByKindAndIndexInTheirList) {
  CCountingGun* first = nullptr;
  CHARACTER* c = MakeRobot(&first);
  auto* w = new _WEAPON();
  w->owner = c;
  auto* second = new CCountingGun(w);
  w->handler = second;
  c->weapons.AddTail(w);
  EXPECT_EQ(GetWeaponHandler(c, 1, 0), first);
  EXPECT_EQ(GetWeaponHandler(c, 1, 1), second);
  EXPECT_EQ(GetWeaponHandler(c, 1, 2), nullptr);
  EXPECT_EQ(GetWeaponHandler(c, 4, 0), nullptr);
  EXPECT_EQ(GetWeaponIndex(c, second), 1);
  CCountingGun stray(nullptr);
  EXPECT_EQ(GetWeaponIndex(c, &stray), -1);
  // A record executed against it: data that is not a number is refused.
  const float bad[3] = {NAN, 0, 0};
  EXPECT_EQ(NET_FireByRecord(c, 64 + 1, reinterpret_cast<const BYTE*>(bad), 12), -1);
  const float good[3] = {1, 2, 3};
  EXPECT_EQ(NET_FireByRecord(c, 64 + 1, reinterpret_cast<const BYTE*>(good), 12), 1);
  EXPECT_EQ(second->shots.size(), 1u);
  EXPECT_TRUE(first->shots.empty());
  // A weapon the character does not carry.
  EXPECT_EQ(NET_FireByRecord(c, 2 * 64 + 1, reinterpret_cast<const BYTE*>(good), 12), -1);
  DeleteCharacter(c);
}

using FireFn = int (*)(CHARACTER*, int, const BYTE*, int, CA_Weapon*);

TEST(FireDispatch, EachKindsFireFiresOnlyThatKindsWeaponAtItsIndex) {
  struct SCase {
    int kind;
    FireFn fire;
  };
  const SCase cases[] = {
      {1, FireGun},          {2, FireMissile},    {4, FireLaser},    {5, FireBlade},          {6, FireFlame},
      {8, FireGrenade},      {9, FireHoldLaser},  {10, FireRocket},  {11, FireShotObject},    {17, FireMachineGun},
      {18, FireBoundingObj}, {19, FireHeavyGun},  {48, FireMDField}, {49, FireRepairStation}, {50, FireTimeBomb},
      {51, FireBarricade},   {52, FireMine},      {53, FireCooler},  {55, FireStealth},       {56, FireEMP},
      {57, FireTeleport},    {58, FireKamikaze},  {59, FireBooster}, {60, FireWeb},           {61, FireExtension},
      {62, FireCharge},      {63, FireLightning},
  };
  int saved = bServerSystem;
  bServerSystem = 0;
  for (const SCase& k : cases) {
    SCOPED_TRACE(k.kind);
    // Zeros are a valid position; a salvo is one missile at slot 0.
    BYTE data[SFireRecord::MAX_DATA] = {};
    int length = NET_FireDataSize(k.kind);
    if (k.kind == 2) {
      data[0] = 1;
      length = 2;
    }
    ASSERT_GE(length, 0);
    // A robot with the weapon of the kind, and one with a weapon of every
    // other kind but that.
    CHARACTER* armed = NewCharacter();
    CHARACTER* other = NewCharacter();
    PlayerList.AddTail(armed);
    PlayerList.AddTail(other);
    CKindWeapon* weapon = Arm(armed, k.kind);
    std::vector<CKindWeapon*> others;
    for (const SCase& o : cases)
      if (o.kind != k.kind) others.push_back(Arm(other, o.kind));
    EXPECT_EQ(k.fire(armed, 0, data, length, nullptr), 1);
    EXPECT_EQ(weapon->fired, 1);
    EXPECT_EQ(k.fire(armed, 1, data, length, nullptr), -1) << "no second weapon of the kind";
    EXPECT_EQ(k.fire(other, 0, data, length, nullptr), -1);
    for (CKindWeapon* o : others) EXPECT_EQ(o->fired, 0) << o->GetType();
    // A fire record of the kind goes to the same function.
    EXPECT_EQ(NET_FireByRecord(armed, static_cast<BYTE>(k.kind), data, length), 1);
    EXPECT_EQ(weapon->fired, 2);
    // Queued bullets fire only the bullet kinds.
    SBullet bullet{};
    bullet.byKind = static_cast<BYTE>(k.kind);
    EXPECT_EQ(NET_FireBullet(armed, bullet), NET_IsBulletKind(k.kind) ? 1 : -1);
    EXPECT_EQ(weapon->fired, NET_IsBulletKind(k.kind) ? 3 : 2);
    DeleteCharacter(armed);
    DeleteCharacter(other);
  }
  bServerSystem = saved;
}

TEST(FireDispatch, TheServerRefusesAnOverheatedRobotAllButFlameAndBlade) {
  int saved = bServerSystem;
  bServerSystem = 1;
  CHARACTER* c = NewCharacter();
  PlayerList.AddTail(c);
  auto* robot = new CCH_Robot(c);
  c->controller = robot;
  CKindWeapon* gun = Arm(c, 1);
  CKindWeapon* flame = Arm(c, 6);
  CKindWeapon* blade = Arm(c, 5);
  CKindWeapon* mine = Arm(c, 52);
  BYTE data[12] = {};
  BYTE press = 0;
  EXPECT_EQ(FireGun(c, 0, data, 12), 1) << "not yet overheated";
  ASSERT_EQ(robot->QueryWeaponGauge(1200.0f, 1), 1);
  ASSERT_TRUE(robot->IsOverheated());
  EXPECT_EQ(FireGun(c, 0, data, 12), -1);
  EXPECT_EQ(FireMine(c, 0, nullptr, 0), -1);
  EXPECT_EQ(gun->fired, 1);
  EXPECT_EQ(mine->fired, 0);
  EXPECT_EQ(FireFlame(c, 0, nullptr, 0), 1);
  EXPECT_EQ(FireBlade(c, 0, &press, 1), 1);
  EXPECT_EQ(flame->fired, 1);
  EXPECT_EQ(blade->fired, 1);
  // A client replays what the server allowed, heat or not.
  bServerSystem = 0;
  EXPECT_EQ(FireGun(c, 0, data, 12), 1);
  EXPECT_EQ(gun->fired, 2);
  bServerSystem = saved;
  DeleteCharacter(c);
}

// A weapon of any kind that reads its fire arguments as the handlers of
// that kind do and keeps them as text.
class CArgumentWeapon : public CWeaponHandler {
 public:
  CArgumentWeapon(_WEAPON* w, int kind) : CWeaponHandler(w, kind) {}
  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return 1; }
  int Fire(...) override {
    va_list args;
    WEAPON_VA_START(args);
    auto point = [&] {
      const __3DCOORD* p = va_arg(args, const __3DCOORD*);
      return std::to_string(p->x) + "," + std::to_string(p->y) + "," + std::to_string(p->z);
    };
    switch (GetType()) {
      case 1: case 56: case 60:
        got = point();
        break;
      case 2: {
        int count = va_arg(args, int);
        const unsigned char* slots = va_arg(args, const unsigned char*);
        got = std::to_string(count) + ":" + std::string(slots, slots + count);
        break;
      }
      case 5: case 50: case 52:
        got = std::to_string(va_arg(args, int));
        break;
      case 49:
        got = point();
        got += "/" + point();
        break;
      case 57: case 62:
        got = std::to_string(va_arg(args, int));
        got += "@" + point();
        break;
      default:
        got = "none";
    }
    va_end(args);
    return 1;
  }
  std::string got;
};

TEST(FireDispatch, EachKindsHandlerGetsTheArgumentsItsRecordCarries) {
  const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  auto bytes = [](std::initializer_list<std::pair<const void*, int>> parts) {
    std::vector<BYTE> out;
    for (auto [p, n] : parts) out.insert(out.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
    return out;
  };
  const BYTE seven = 7, two = 2, salvo[] = {3, 'x', 'y', 'z'};
  const std::string at = "1.000000,2.000000,3.000000", to = "4.000000,5.000000,6.000000";
  struct SCase {
    int kind;
    std::vector<BYTE> data;
    std::string expected;  // empty: refused
  };
  const SCase cases[] = {
      {1, bytes({{a, 12}}), at},
      {60, bytes({{a, 12}}), at},
      {2, bytes({{salvo, 4}}), "3:xyz"},
      {5, bytes({{&seven, 1}}), "7"},
      {50, bytes({{&seven, 1}}), "7"},
      {52, {}, "0"},
      {6, {}, "none"},
      {49, bytes({{a, 12}, {b, 12}}), at + "/" + to},
      {56, bytes({{&seven, 1}, {a, 12}}), at},
      {57, bytes({{&two, 1}, {a, 12}}), "2@" + at},
      {62, bytes({{&seven, 1}, {b, 12}}), "7@" + to},
  };
  int saved = bServerSystem;
  bServerSystem = 0;
  for (const SCase& k : cases) {
    SCOPED_TRACE(k.kind);
    CHARACTER* c = NewCharacter();
    PlayerList.AddTail(c);
    auto* w = new _WEAPON();
    w->owner = c;
    auto* h = new CArgumentWeapon(w, k.kind);
    w->handler = h;
    (k.kind == 5 || k.kind >= 48 ? c->activeWeapons : c->weapons).AddTail(w);
    EXPECT_EQ(NET_FireByRecord(c, static_cast<BYTE>(k.kind), k.data.data(), static_cast<int>(k.data.size())), 1);
    EXPECT_EQ(h->got, k.expected);
    DeleteCharacter(c);
  }
  // A salvo of more missiles than a record holds is refused, not copied.
  CHARACTER* c = NewCharacter();
  PlayerList.AddTail(c);
  CKindWeapon* launcher = Arm(c, 2);
  BYTE big[1 + 2 * SFireRecord::MAX_MISSILES] = {2 * SFireRecord::MAX_MISSILES};
  EXPECT_EQ(NET_FireByRecord(c, 2, big, sizeof big), -1);
  EXPECT_EQ(launcher->fired, 0);
  DeleteCharacter(c);
  bServerSystem = saved;
}

}  // namespace
