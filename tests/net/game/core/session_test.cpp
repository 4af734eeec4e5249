// A hosted game in this process (server, the host's player and a computer
// player over the loopback endpoints) and a remote peer on 127.0.0.1 built
// from the transport alone, so the test can send what a real client would
// and what a broken or hostile one might.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Engine/handler/eventhandler.h"
#include "Engine/math/vector.h"
#include "game/world/camera.h"
#include "game/world/character.h"
#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/chrport.h"
#include "net/game/chrservices.h"
#include "net/game/csmanager.h"
#include "net/game/gameservices.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/portmap.h"
#include "net/game/weaponport.h"
#include "net/game/netsettings.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/scoretable.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"
#include "net/transport/nettime.h"
#include "tests/net/game/core/foreignsender.h"
#include "tests/net/game/core/hostedgame.h"
#include "tests/net/game/core/testpeer.h"
#include "tests/patience.h"

// The chat area of the GUI: what reached the player.
std::vector<std::string> g_ChatLines;
void GUI_ChatMessage(unsigned long, char* text, char* sender) {
  g_ChatLines.push_back(std::string(sender ? sender : "") + "|" + (text ? text : ""));
}

namespace {

// The peer's connection, recording the instant messages it gets.
class CPeerClient : public testpeer::COpenClient {
 public:
  std::vector<std::vector<BYTE>> instants;
  DWORD guid = 0;
  std::string word = "QuarN";  // the connect request's word
  bool accepted = false;
  // As a real client does: a log-on not answered in time goes again, with
  // the connect request ahead of it.
  int TimeOut() override {
    if (!accepted && m_send_buf->m_write_pos == 0) {
      m_send_buf->WriteDword(guid);
      m_send_buf->WriteString(word.c_str());
    }
    return 0;
  }
  int ReadInstant(CNetBuf* b) override {
    std::vector<BYTE> v;
    BYTE x;
    while (b->GetAvailable(true) > 0 && b->ReadByte(&x) >= 0) v.push_back(x);
    instants.push_back(v);
    return 0;
  }
};

// A remote participant: its own manager on a UDP socket of its own.
struct SPeer : testpeer::STestPeer<CPeerClient> {
  SPeer(int serverPort, DWORD guid, BYTE version, BYTE kind, const char* name)
      : STestPeer(serverPort, guid, version, kind, name) {
    client->guid = guid;
  }
  // Opens the slot's message port once the accept names the slot.
  bool Accepted() {
    if (messages) return true;
    if (!ReadAccept()) return false;
    client->accepted = true;
    OpenMessagePort();
    // As a real client, it reads its own character port (the server sends
    // it the long-weapons mask).
    int chr = NET_GetPortID(slot, 0, 0);
    manager.SetPort(chr, new CC_Character);
    manager.GetPort(chr)->SetReadingHistory(new CNetDataHistory(60, new CC_Character, chr));
    client->m_port_refs[chr].m_accept = 1;
    return true;
  }
  // Every message id the server sent on the slot's message port.
  bool Received(BYTE id, int slotField = -1) const {
    if (!messages) return false;
    for (const auto& m : messages->messages)
      for (std::size_t i = 0; i < m.size(); ++i)
        if (m[i] == id && (slotField < 0 || (i + 1 < m.size() && m[i + 1] == slotField))) return true;
    return false;
  }
};

class NetSession : public ::testing::Test {
 protected:
  int port = 0;

  void SetUp() override {
    NET_GlobalInit();
    g_ChatLines.clear();
    // Hosting as NET_Init does, on a port of the test's own.
    port = nettest::FreeUdpPort();
    ASSERT_TRUE(nettest::HostLocalGame(port));
  }
  void TearDown() override {
    NET_Release();
    EXPECT_FALSE(NET_bInitialized);
    EXPECT_EQ(GetSystemNetDriverCount(), 0);
    NET_GlobalRelease();
  }

  void Frame(SPeer* peer) { testpeer::HostFrame(peer); }
  // Runs frames until the condition holds; false at the time-out.
  bool RunUntil(const std::function<bool()>& done, SPeer* peer = nullptr, double seconds = 10) {
    return nettest::RunFramesUntil(done, [&] { Frame(peer); }, seconds);
  }
  static int ServerState(int slot) { return nettest::ServerState(slot); }
};

TEST_F(NetSession, TheHostAndAComputerPlayerAreAdmittedOverTheLoopbackAndGetReady) {
  Server_AddBot(3);
  ASSERT_TRUE(RunUntil([] { return ServerState(0) == CS_READY && ServerState(3) == CS_READY; }));
  EXPECT_EQ(my_client->m_State.GetCurrentID(), CC_READY);
  EXPECT_EQ(server_manager->GetMenuState(3), MENU_COMPUTER);
  EXPECT_EQ(server_manager->GetMenuState(0), MENU_PLAYER);
  // The host's client knows the computer player by name.
  ASSERT_TRUE(RunUntil([] { return client_manager->GetClientInfo(3) != nullptr; }));
  EXPECT_STREQ(client_manager->GetClientInfo(3)->szName, "COM3");
  // Start: both load (no loaders need run here) and reach the wait.
  ASSERT_TRUE(server_manager->CanStart());
  ASSERT_EQ(server_manager->Write_Start(), 1);
  ASSERT_TRUE(RunUntil([] { return server_manager->m_Stage.GetCurrentID() == STAGE_PLAYING; }));
}

// A start the server sends out of turn (the client is loading or playing
// already) is refused whole and queues no second load of the arena.
// The transport's clock, held by the test: each frame moves it on by the
// milliseconds the test gives.
int g_nHeldTime = 0;
int HeldTime() { return g_nHeldTime; }

// A frame of the host that takes longer than the log-on time-out (a busy
// machine, a slow drawing) right after a computer player was added: the
// server had no frame in which to answer the log-on, so the player is not
// lost; it is admitted in the frames that follow.
TEST_F(NetSession, AComputerPlayerAddedJustBeforeALongFrameIsStillAdmitted) {
  ASSERT_TRUE(RunUntil([] { return ServerState(0) == CS_READY; }));
  CNetTime::TimerProc realClock = CNetTime::m_timer_proc;
  g_nHeldTime = CNetTime::GetTime();
  CNetTime::m_timer_proc = &HeldTime;
  auto frames = [&](int n, int ms) {
    for (int i = 0; i < n; ++i) {
      g_nHeldTime += ms;
      Frame(nullptr);
    }
  };
  Server_AddBot(2);
  ASSERT_NE(client_manager->GetClient(2), nullptr);
  // The log-on goes out (the client writes at most c_fps times a second)
  // and the next frame begins long after.
  CC_Client* bot = client_manager->GetClient(2);
  for (int i = 0; i < 20 && bot->m_reliable_idle; ++i) frames(1, 20);
  ASSERT_FALSE(bot->m_reliable_idle) << "the log-on was not sent";
  frames(1, 3500);
  frames(100, 16);
  CNetTime::m_timer_proc = realClock;
  CNetTime::Update();
  ASSERT_NE(client_manager->GetClient(2), nullptr) << "the computer player was dropped";
  EXPECT_EQ(ServerState(2), CS_READY);
  EXPECT_EQ(server_manager->GetMenuState(2), MENU_COMPUTER);
  ASSERT_NE(client_manager->GetClientInfo(2), nullptr);
  EXPECT_STREQ(client_manager->GetClientInfo(2)->szName, "COM2");
}

TEST_F(NetSession, AStartOutOfTurnIsRefusedAndQueuesNoLoad) {
  ASSERT_TRUE(RunUntil([] { return my_client->m_State.GetCurrentID() == CC_READY; }));
  ASSERT_EQ(server_manager->Write_Start(), 1);
  ASSERT_TRUE(RunUntil([] { return server_manager->m_Stage.GetCurrentID() == STAGE_PLAYING; }));
  int queued = NET_GetTotalNumLoaders();
  CC_Message* port = client_manager->GetMessagePort(my_client->m_slot);
  ASSERT_NE(port, nullptr);
  port->m_in.data[0] = NET_SMSG_START;
  port->m_in.m_len = 1;
  port->m_in.m_pos = 0;
  EXPECT_EQ(port->Parse(), -1);
  port->m_in.m_pos = port->m_in.m_len = 0;
  EXPECT_EQ(NET_GetTotalNumLoaders(), queued);
}

// The frames' status lines are formatted for the on-screen overlay only:
// none while net_show_status is 0; the server's, the client's and the
// loaders' while it is set.
TEST_F(NetSession, StatusLinesAreWrittenOnlyWhileTheOverlayIsOn) {
  ASSERT_TRUE(RunUntil([] { return ServerState(0) == CS_READY && my_client->m_State.GetCurrentID() == CC_READY; }));
  // The server's port of a slot speaks once it has the slot's robot.
  nettest::BindBareRobots();
  auto lines = [] {
    std::vector<std::string> out;
    for (int i = 0; i < GetDebugMsgCount(); ++i) out.emplace_back(GetDebugMsgLine(i));
    return out;
  };
  NET_var.SetValue("net_show_status", 0);
  Frame(nullptr);
  for (const std::string& line : lines()) ADD_FAILURE() << line;
  NET_var.SetValue("net_show_status", 1);
  Frame(nullptr);
  std::vector<std::string> shown = lines();
  NET_var.SetValue("net_show_status", 0);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Server Status"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Client Status"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "NumLoadingThread:0"), shown.end());
  // Each message port tells its slot's state once a frame, on both sides
  // (the interpolating pass tells nothing).
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "SERVER0 STATE : READY"), 1);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "CLIENT0 STATE : READY"), 1);
}

// A one-minute limit ends the match once a minute of play has passed: the
// stage moves on to the finale and the host's player gets the finale.
TEST_F(NetSession, TheTimeLimitEndsTheMatch) {
  server_manager->m_ServerInfo.wTimeLimit = 1;
  ASSERT_TRUE(RunUntil([] { return ServerState(0) == CS_READY; }));
  ASSERT_TRUE(server_manager->CanStart());
  ASSERT_EQ(server_manager->Write_Start(), 1);
  ASSERT_TRUE(RunUntil([] { return server_manager->m_Stage.GetCurrentID() == STAGE_PLAYING; }));
  for (int i = 0; i < 5; ++i) Frame(nullptr);
  EXPECT_EQ(server_manager->m_Stage.GetCurrentID(), STAGE_PLAYING);  // not before the minute
  server_manager->m_nStartTime = server_manager->m_now - 60000;
  ASSERT_TRUE(RunUntil([] { return server_manager->m_Stage.GetCurrentID() == STAGE_FINALE; }));
}

TEST_F(NetSession, ARemotePlayerJoinsChatsAndLeaves) {
  Server_AddBot(1);
  ASSERT_TRUE(RunUntil([] { return ServerState(1) == CS_READY; }));
  SPeer peer(port, 0, 13, 1, "REMOTE");
  ASSERT_TRUE(RunUntil([&] { return peer.Accepted(); }, &peer));
  ASSERT_GE(peer.slot, 0);
  EXPECT_NE(peer.slot, 0);
  EXPECT_NE(peer.slot, 1);
  // The host's player hears of the newcomer.
  int slot = peer.slot;
  ASSERT_TRUE(RunUntil([&] { return client_manager->GetClientInfo(slot) != nullptr; }, &peer));
  EXPECT_STREQ(client_manager->GetClientInfo(slot)->szName, "REMOTE");
  // The newcomer is told about the others' settings.
  ASSERT_TRUE(RunUntil([&] { return peer.Received(NET_SMSG_CLIENT_INFO, 0); }, &peer));

  // Chat: a text that looks like a format is relayed as it is.
  peer.messages->WriteByte(NET_CMSG_TEXT);
  peer.messages->WriteString("gg %s %n");
  auto relayed = [] {
    for (const std::string& line : g_ChatLines)
      if (line == "REMOTE|gg %s %n") return true;
    return false;
  };
  ASSERT_TRUE(RunUntil(relayed, &peer));
  ASSERT_TRUE(RunUntil([&] { return peer.Received(NET_SMSG_TEXT); }, &peer));

  // Leaving: the host's player sees the slot emptied.
  const BYTE leaving[] = {NET_INSTANT_LEAVING, 0};
  peer.client->WriteInstant(leaving, sizeof leaving);
  ASSERT_TRUE(RunUntil([&] { return client_manager->GetClientInfo(slot) == nullptr; }, &peer));
  EXPECT_EQ(server_manager->GetMenuState(slot), MENU_OPEN);
}

TEST_F(NetSession, AKnockBackGoesToTheClientOfTheVictimsSlotOnly) {
  SPeer peer(port, 0, 13, 1, "PUSHED");
  ASSERT_TRUE(RunUntil([&] { return peer.Accepted(); }, &peer));
  // The accept has been delivered once the server's messages reach the
  // peer; the knock-back must travel the same stream.
  ASSERT_TRUE(RunUntil([&] { return !peer.messages->messages.empty(); }, &peer));
  CHARACTER victim;
  victim.slot = peer.slot;
  __3DCOORD push{1.5f, 2.0f, -3.0f};
  EXPECT_EQ(NET_Effect_KnockBack(&victim, &push, 30), 1);
  std::vector<BYTE> expected = {NET_SMSG_EFFECT, 1, static_cast<BYTE>(peer.slot)};
  const BYTE* p = reinterpret_cast<const BYTE*>(&push);
  expected.insert(expected.end(), p, p + 12);
  expected.push_back(30);
  auto got = [&] {
    for (const auto& m : peer.messages->messages)
      if (std::search(m.begin(), m.end(), expected.begin(), expected.end()) != m.end()) return true;
    return false;
  };
  ASSERT_TRUE(RunUntil(got, &peer));
  // A character outside the slots, or none, sends nothing.
  CHARACTER stray;
  stray.slot = 9;
  EXPECT_EQ(NET_Effect_KnockBack(&stray, &push, 30), 1);
  EXPECT_EQ(NET_Effect_KnockBack(nullptr, &push, 30), 1);
}

TEST_F(NetSession, AdmissionRefusesWrongVersionsRemoteComputerPlayersAndStaleGameIds) {
  ASSERT_TRUE(RunUntil([] { return ServerState(0) == CS_READY; }));
  auto remoteAdmitted = [] {
    for (int s = 1; s < 8; ++s)
      if (server_manager->GetPlayer(s)) return true;
    return false;
  };
  {
    SPeer old(port, 0, 12, 1, "OLD");
    ASSERT_TRUE(RunUntil([&] { return !old.client->instants.empty(); }, &old));
    EXPECT_EQ(old.client->instants[0], (std::vector<BYTE>{NET_INSTANT_REJECT, NET_REJECT_VERSION, 13}));
    EXPECT_FALSE(remoteAdmitted());
  }
  {
    // Claims to be a computer player from another machine.
    SPeer fake(port, 0, 13, 2, "FAKE");
    for (int i = 0; i < 50; ++i) Frame(&fake);
    EXPECT_FALSE(remoteAdmitted());
    EXPECT_TRUE(fake.connection->messages.empty());
  }
  {
    SPeer stale(port, server_guid + 1, 13, 1, "STALE");
    for (int i = 0; i < 50; ++i) Frame(&stale);
    EXPECT_FALSE(remoteAdmitted());
    EXPECT_TRUE(stale.connection->messages.empty());
    EXPECT_TRUE(stale.client->instants.empty());
  }
  SPeer current(port, server_guid, 13, 1, "CURRENT");
  ASSERT_TRUE(RunUntil([&] { return current.Accepted(); }, &current));
}

// A connect request must carry the game's word behind the game id: one
// with another word, a longer one or none gets no answer and no slot.
TEST_F(NetSession, AConnectRequestWithoutTheGamesWordIsIgnored) {
  ASSERT_TRUE(RunUntil([] { return ServerState(0) == CS_READY; }));
  for (const char* word : {"quarn", "QuarN!", "Quar", ""}) {
    SCOPED_TRACE(word);
    SPeer peer(port, server_guid, 13, 1, "WORDLESS");
    peer.client->word = word;
    peer.client->m_send_buf->m_write_pos = 0;  // the request the log-on wrote
    peer.client->m_send_buf->WriteDword(server_guid);
    peer.client->m_send_buf->WriteString(word);
    for (int i = 0; i < 50; ++i) Frame(&peer);
    for (int s = 1; s < 8; ++s) EXPECT_EQ(server_manager->GetPlayer(s), nullptr) << s;
    EXPECT_TRUE(peer.connection->messages.empty());
    EXPECT_TRUE(peer.client->instants.empty());
  }
  // The word itself admits.
  SPeer peer(port, server_guid, 13, 1, "WORD");
  EXPECT_TRUE(RunUntil([&] { return peer.Accepted(); }, &peer));
}

// A computer player whose log-on the server never answers is taken out of
// the game once the log-on times out; the player stays.
TEST_F(NetSession, AComputerPlayerNeverAnsweredIsRemovedAtItsTimeOut) {
  ASSERT_TRUE(RunUntil([] { return my_client->m_State.GetCurrentID() == CC_READY; }));
  Server_AddBot(3);
  ASSERT_NE(client_manager->GetClient(3), nullptr);
  // The server is silent: only the clients run (the player's own
  // connection, silent for 25 s, would end the game).
  EXPECT_TRUE(nettest::RunFramesUntil([] { return !client_manager || client_manager->GetClient(3) == nullptr; },
                                      [] {
                                        NET_BeginFrame();
                                        Client_Read();
                                        Client_Write();
                                        NET_EndFrame();
                                      },
                                      20));
  ASSERT_NE(client_manager, nullptr) << "the game ended first";
  EXPECT_FALSE(Client_Shutdown);
  EXPECT_EQ(client_manager->GetClient(0), my_client);
  EXPECT_EQ(my_client->m_State.GetCurrentID(), CC_READY);
}

// The host takes six computer players out of a full room at once: the
// server lets each go at once, as it does one alone, and their slots open.
TEST_F(NetSession, SixComputerPlayersRemovedAtOnceLeaveTheServerAtOnce) {
  auto players = [] {
    int n = 0;
    for (int s = 0; s < 8; ++s) n += server_manager->GetPlayer(s) != nullptr;
    return n;
  };
  for (int s = 1; s < 8; ++s) Server_AddBot(s);
  // Taken out as soon as the server has all eight, whether or not each
  // has read its accept yet.
  ASSERT_TRUE(RunUntil([&] { return players() == 8; }));
  for (int s = 2; s < 8; ++s) Server_RemoveBot(s);
  // Well before a silent player's 25 s time-out.
  const auto removed = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunUntil([&] { return players() == 2; }, nullptr, 20)) << players() << " players";
  EXPECT_LT(std::chrono::steady_clock::now() - removed, std::chrono::seconds(5));
  for (int s = 2; s < 8; ++s) EXPECT_EQ(server_manager->GetMenuState(s), MENU_OPEN) << s;
  EXPECT_TRUE(RunUntil([] { return ServerState(1) == CS_READY; }));
}

// A computer player taken out while it has not yet read the server's
// accept leaves the server as soon: the server, which admitted it, is told.
TEST_F(NetSession, AComputerPlayerRemovedBeforeItReadsTheAcceptLeavesTheServerAtOnce) {
  ASSERT_TRUE(RunUntil([] { return ServerState(0) == CS_READY; }));
  // The server writes once a second: the computer player is admitted
  // well before the accept goes out.
  NET_var.SetValue("s_fps", 1);
  Server_AddBot(3);
  ASSERT_TRUE(RunUntil([] { return ServerState(3) >= CS_ACCEPTED; }));
  NET_var.SetValue("s_fps", 20);
  ASSERT_NE(client_manager->GetClient(3), nullptr);
  ASSERT_EQ(client_manager->GetClient(3)->m_State.GetCurrentID(), CC_CONNECTING);
  Server_RemoveBot(3);
  const auto removed = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunUntil([] { return server_manager->GetPlayer(3) == nullptr; }, nullptr, 30));
  EXPECT_LT(std::chrono::steady_clock::now() - removed, std::chrono::seconds(5));
  EXPECT_EQ(server_manager->GetMenuState(3), MENU_OPEN);
  EXPECT_EQ(ServerState(0), CS_READY);
}

// A banned address is turned away whatever its port, a room whose slots
// are all taken answers "full", and a closed room that has started answers
// "already started"; none of them keeps a place on the server.
TEST_F(NetSession, AdmissionTurnsAwayABannedAddressAFullRoomAndAStartedClosedRoom) {
  ASSERT_TRUE(RunUntil([] { return ServerState(0) == CS_READY; }));
  auto players = [] {
    int n = 0;
    for (int s = 0; s < 8; ++s) n += server_manager->GetPlayer(s) != nullptr;
    return n;
  };
  {
    SPeer banned(port, server_guid, 13, 1, "BANNED");
    ASSERT_TRUE(RunUntil([&] { return banned.Accepted(); }, &banned));
    ASSERT_EQ(server_manager->BanClient(banned.slot), 1);
  }
  ASSERT_TRUE(RunUntil([&] { return players() == 1; }));
  {
    SPeer again(port, server_guid, 13, 1, "AGAIN");
    ASSERT_TRUE(RunUntil([&] { return !again.client->instants.empty(); }, &again));
    EXPECT_EQ(again.client->instants[0], (std::vector<BYTE>{NET_INSTANT_BANNED}));
    EXPECT_EQ(players(), 1);
  }
  server_manager->m_BanList.clear();

  for (int s = 1; s < 8; ++s) Server_AddBot(s);
  ASSERT_TRUE(RunUntil([&] { return players() == 8; }));
  {
    SPeer ninth(port, server_guid, 13, 1, "NINTH");
    ASSERT_TRUE(RunUntil([&] { return !ninth.client->instants.empty(); }, &ninth));
    EXPECT_EQ(ninth.client->instants[0], (std::vector<BYTE>{NET_INSTANT_REJECT, NET_REJECT_FULL}));
  }
  // The full room closes and starts: a newcomer is now told it started,
  // which is checked before the free places.
  server_manager->m_ServerInfo.byOpen = 0;
  ASSERT_EQ(server_manager->Write_Start(), 1);
  SPeer late(port, server_guid, 13, 1, "LATE");
  ASSERT_TRUE(RunUntil([&] { return !late.client->instants.empty(); }, &late));
  EXPECT_EQ(late.client->instants[0], (std::vector<BYTE>{NET_INSTANT_REJECT, NET_REJECT_STARTED}));
  EXPECT_EQ(players(), 8);
}

// A message the server cannot read is not applied, and nobody is dropped
// for it: anybody can send a datagram in a player's name. The sender's next
// message is read as usual.
TEST_F(NetSession, AMalformedMessageIsNotAppliedAndDropsNobody) {
  SPeer peer(port, 0, 13, 1, "BROKEN");
  ASSERT_TRUE(RunUntil([&] { return peer.Accepted(); }, &peer));
  int slot = peer.slot;
  ASSERT_TRUE(RunUntil([&] { return client_manager->GetClientInfo(slot) != nullptr; }, &peer));
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"unknown id", {99}},
      {"client info cut short", {NET_CMSG_CLIENT_INFO, 0x02, 0x00, 'A'}},
      {"option flags not in records", {NET_CMSG_OPTION_FLAG, 2, 1, 2}},
      {"chat mode out of range", {NET_CMSG_CHAT_MODE, 7}},
  };
  int line = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int errors = server_manager->m_peer_errors;
    peer.messages->Write(c.bytes.data(), static_cast<int>(c.bytes.size()));
    ASSERT_TRUE(RunUntil([&] { return server_manager->m_peer_errors > errors; }, &peer));
    EXPECT_EQ(server_manager->m_peer_error.slot, slot);
    EXPECT_EQ(server_manager->m_peer_error.error, NET_ERR_REFUSED);
    // The sender is still in, and what it says next is heard.
    std::string text = "still here " + std::to_string(line++);
    peer.messages->WriteByte(NET_CMSG_TEXT);
    peer.messages->WriteString(text.c_str());
    ASSERT_TRUE(RunUntil(
        [&] { return std::find(g_ChatLines.begin(), g_ChatLines.end(), "BROKEN|" + text) != g_ChatLines.end(); },
        &peer));
    EXPECT_EQ(ServerState(slot), CS_ACCEPTED);
  }
  EXPECT_NE(client_manager->GetClientInfo(slot), nullptr);
  EXPECT_TRUE(peer.client->instants.empty()) << "the sender was told it is dropped";
}

// A connect request whose log-on never comes (here one that carries no
// packet the server can read) takes a slot: it is freed after the log-on
// time-out, and a player who comes meanwhile takes it at once.
TEST_F(NetSession, AConnectRequestThatNeverLogsOnHoldsNoSlot) {
  ASSERT_TRUE(RunUntil([] { return ServerState(0) == CS_READY; }));
  // One slot open to remote players.
  for (int s = 2; s < 8; ++s) server_manager->UpdateMenuState(s, MENU_CLOSED);
  const std::vector<BYTE> junk = {0, 0, 0, 0, 0, 'Q', 'u', 'a', 'r', 'N', 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  nettest::CForeignSender stranger;
  const sockaddr_in server = nettest::LoopbackAddr("127.0.0.1", port);
  ASSERT_TRUE(stranger.Send(0, server, junk));
  ASSERT_TRUE(RunUntil([] { return server_manager->GetPlayer(1) != nullptr; }));
  EXPECT_EQ(ServerState(1), CS_DISCONNECTED);
  EXPECT_EQ(server_manager->GetMenuState(1), MENU_OPEN);
  ASSERT_TRUE(RunUntil([] { return server_manager->GetPlayer(1) == nullptr; }, nullptr, 30))
      << "the slot is still held";

  // A flood of such requests from many ports goes on while a player joins.
  int next = 0;
  auto flood = [&] {
    for (int i = 0; i < 4; ++i) stranger.Send(next++ % 24, server, junk);
  };
  for (int i = 0; i < 10; ++i) {
    flood();
    Frame(nullptr);
  }
  ASSERT_NE(server_manager->GetPlayer(1), nullptr);
  SPeer peer(port, 0, 13, 1, "HONEST");
  ASSERT_TRUE(RunUntil(
      [&] {
        flood();
        return peer.Accepted();
      },
      &peer));
  EXPECT_EQ(peer.slot, 1);
  for (int i = 0; i < 50; ++i) {
    flood();
    Frame(&peer);
  }
  EXPECT_EQ(ServerState(1), CS_ACCEPTED);
  EXPECT_TRUE(peer.client->instants.empty());
}

// A player joins and chats over a link that loses one datagram in twenty
// each way: the log-on, the accept and every line get through, in order and
// once each, and the player stays in the game.
TEST_F(NetSession, JoiningAndChatSurviveALossyLink) {
  // One datagram in twenty each way is lost.
  server_manager->m_test_drop = 5;
  SPeer peer(port, 0, 13, 1, "LOSSY");
  peer.manager.m_test_drop = 5;
  ASSERT_TRUE(RunUntil([&] { return peer.Accepted(); }, &peer, 30))
      << server_manager->m_peer_errors << " " << server_manager->m_peer_error.error << " "
      << peer.manager.m_peer_errors << " " << peer.manager.m_peer_error.error << " " << peer.client->instants.size();
  EXPECT_TRUE(Client_CompareGameType("DEATHMATCH"));
  EXPECT_TRUE(Server_CompareGameType("DEATHMATCH"));
  EXPECT_FALSE(Server_CompareGameType("TEAM DEATHMATCH"));
  // The host's own player may still be logging on when the remote one is
  // in (its log-on or accept may be the datagram lost): chat sent before
  // it is in the room never reaches it. It is in once it knows the
  // newcomer.
  int slot = peer.slot;
  ASSERT_TRUE(RunUntil([&] { return client_manager->GetClientInfo(slot) != nullptr; }, &peer, 30));
  auto count = [](const std::string& line) {
    int n = 0;
    for (const std::string& got : g_ChatLines) n += got == line;
    return n;
  };
  for (int i = 0; i < 5; ++i) {
    std::string text = "line " + std::to_string(i);
    peer.messages->WriteByte(NET_CMSG_TEXT);
    peer.messages->WriteString(text.c_str());
    ASSERT_TRUE(RunUntil([&] { return count("LOSSY|" + text) > 0; }, &peer, 30))
        << testing::PrintToString(g_ChatLines) << " " << ServerState(slot);
  }
  // In order, each once.
  std::vector<std::string> got;
  for (const std::string& line : g_ChatLines)
    if (line.rfind("LOSSY|line ", 0) == 0) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"LOSSY|line 0", "LOSSY|line 1", "LOSSY|line 2", "LOSSY|line 3",
                                           "LOSSY|line 4"}));
  EXPECT_EQ(ServerState(slot), CS_ACCEPTED);
  // Loss alone never makes a genuine datagram look malformed to either end.
  EXPECT_EQ(server_manager->m_peer_errors, 0);
  EXPECT_EQ(peer.manager.m_peer_errors, 0);
}

// Option-flag records for a slot whose character is not loaded yet wait on
// the player's message port (a newer value of the same flag replaces the
// waiting one, and the buffer never grows past its 300 bytes) and are
// applied once the character is there.
TEST_F(NetSession, OptionFlagsForASlotWithoutACharacterWaitForIt) {
  Server_AddBot(3);
  ASSERT_TRUE(RunUntil([] {
    CC_Character* chr = Client_GetClientChr(3);
    return ServerState(0) == CS_READY && client_manager->GetClientInfo(3) && chr && chr->m_created;
  }));
  auto* port = static_cast<CC_Message*>(client_manager->GetPort(NET_GetPortID(0, 1, 0))->m_object);
  const BYTE first[] = {47, 7, 0, 60, 1, 0};
  const BYTE newer[] = {47, 0x34, 0x12};
  ASSERT_EQ(server_manager->Write_OptionFlag(3, first, sizeof first), 1);
  ASSERT_EQ(server_manager->Write_OptionFlag(3, newer, sizeof newer), 1);
  ASSERT_TRUE(RunUntil([&] { return port->m_nOptionFlagBytes == 6; }));
  for (int i = 0; i < 10; ++i) Frame(nullptr);
  EXPECT_EQ(port->m_nOptionFlagBytes, 6);

  CHARACTER* robot = NewCharacter();
  InitCharacterStructure(robot);
  Client_GetClientChr(3)->Init(robot);
  ASSERT_TRUE(RunUntil([&] { return port->m_nOptionFlagBytes == 0; }));
  unsigned long value = 0;
  ASSERT_TRUE(robot->optionFlags->GetFlag(47, &value));
  EXPECT_EQ(value, 0x1234u);
  ASSERT_TRUE(robot->optionFlags->GetFlag(60, &value));
  EXPECT_EQ(value, 1u);
  // Applied as they came: nothing goes back to the server.
  BYTE out[90];
  EXPECT_EQ(robot->optionFlags->GetUpdateData(out), 0);

  // 120 different flags for an empty slot: 100 records wait, the rest are
  // dropped; a slot that is emptied loses its waiting records.
  BYTE many[255];
  for (int id = 0; id < 120; id += 60) {
    for (int i = 0; i < 60; ++i) {
      many[3 * i] = static_cast<BYTE>(id + i);
      many[3 * i + 1] = 1;
      many[3 * i + 2] = 0;
    }
    ASSERT_EQ(server_manager->Write_OptionFlag(5, many, 180), 1);
  }
  ASSERT_TRUE(RunUntil([&] { return port->m_nOptionFlagBytes == CC_Message::OPTION_FLAG_WAIT; }));
  for (int i = 0; i < 10; ++i) Frame(nullptr);
  EXPECT_EQ(port->m_nOptionFlagBytes, CC_Message::OPTION_FLAG_WAIT);
  // The robot is the test's (the computer player's port keeps it bound).
  Client_GetClientChr(3)->m_pCharacter = nullptr;
  ReleaseCharacter(robot);
}

// The events this process handles itself: with a game running, those of
// the player's own character and of AI-driven ones; with none, every one.
// Only the player's own robot handler sends to the server, and only while
// a game runs.
TEST_F(NetSession, LocalEventsAreThoseOfThePlayersOwnAndAIDrivenCharacters) {
  CHARACTER* own = NewCharacter();
  CHARACTER* other = NewCharacter();
  InitCharacterStructure(own);
  InitCharacterStructure(other);
  CHARACTER* const controlled = pControlCharacter;
  pControlCharacter = own;
  CCH_Nothing ownHandler(own), otherHandler(other);
  EXPECT_TRUE(NET_IsLocalEvent(own));
  EXPECT_FALSE(NET_IsLocalEvent(other));
  EXPECT_FALSE(NET_IsLocalEvent(nullptr));
  SetNetCharacterAI(other, true);
  EXPECT_TRUE(NET_IsLocalEvent(other));
  SetNetCharacterAI(other, false);
  EXPECT_TRUE(NET_NeedSendToServer(&ownHandler));
  EXPECT_FALSE(NET_NeedSendToServer(&otherHandler));
  EXPECT_FALSE(NET_NeedSendToServer(nullptr));
  NET_bInitialized = false;
  EXPECT_TRUE(NET_IsLocalEvent(other));
  EXPECT_FALSE(NET_NeedSendToServer(&ownHandler));
  NET_bInitialized = true;
  pControlCharacter = controlled;
  ReleaseCharacter(own);
  ReleaseCharacter(other);
}

// A server message 66 the client cannot use makes the whole packet
// malformed; a whole one is read to its end.
TEST(NetOptionFlagMessage, RecordsOutsideTheirBoundsAreMalformed) {
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    int result;
  } cases[] = {
      {"two records", {NET_SMSG_OPTION_FLAG, 2, 6, 100, 1, 0, 47, 2, 0}, 1},
      {"no records", {NET_SMSG_OPTION_FLAG, 2, 0}, 1},
      {"slot out of range", {NET_SMSG_OPTION_FLAG, 8, 3, 100, 1, 0}, -1},
      {"length not in records", {NET_SMSG_OPTION_FLAG, 2, 4, 100, 1, 0, 0}, -1},
      {"records cut short", {NET_SMSG_OPTION_FLAG, 2, 6, 100, 1, 0}, -1},
      {"count missing", {NET_SMSG_OPTION_FLAG, 2}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CC_Message port(2);
    std::memcpy(port.m_in.data, c.bytes.data(), c.bytes.size());
    port.m_in.m_len = static_cast<int>(c.bytes.size());
    EXPECT_EQ(port.Parse(), c.result);
  }
}

TEST(NetStart, AFailedStartLeavesNothingRunningAndASecondStartChangesNothing) {
  NET_GlobalInit();
  EXPECT_EQ(NET_Init(false, const_cast<char*>("not an address"), true, false), -1);
  EXPECT_FALSE(NET_bInitialized);
  EXPECT_EQ(client_manager, nullptr);
  EXPECT_EQ(GetSystemNetDriverCount(), 0);
  EXPECT_EQ(NET_Release(), 0);

  // A join that waits for an answer; a second start meanwhile is refused.
  ASSERT_EQ(NET_Init(false, const_cast<char*>("127.0.0.1"), true, false), 1);
  CC_Manager* running = client_manager;
  EXPECT_EQ(NET_Init(true, nullptr, true, false), 0);
  EXPECT_EQ(client_manager, running);
  EXPECT_EQ(server_manager, nullptr);
  EXPECT_EQ(NET_Release(), 0);
  EXPECT_FALSE(NET_bInitialized);
  NET_GlobalRelease();
}

}  // namespace

// What the server tells the clients reaches the characters on their
// screens: a chat mark over the chatting robot, a knock-back pushing the
// robot it hit, and at the finale the camera following the player's own
// robot.
TEST_F(NetSession, ServerMessagesActOnTheClientsCharacters) {
  Server_AddBot(3);
  ASSERT_TRUE(RunUntil([] {
    CC_Character* bot = Client_GetClientChr(3);
    CC_Character* own = Client_GetClientChr(0);
    return ServerState(3) == CS_READY && bot && bot->m_created && own && own->m_created && NET_GR_client;
  }));
  nettest::BindBareRobots();
  CHARACTER* own = Client_GetClientChr(0)->m_pCharacter;
  CHARACTER* bot = Client_GetClientChr(3)->m_pCharacter;
  ASSERT_NE(own, nullptr);
  ASSERT_NE(bot, nullptr);

  ASSERT_EQ(server_manager->Write_ChatMode(3, true), 1);
  ASSERT_TRUE(RunUntil([&] { return bot->sayMark; }));
  ASSERT_EQ(server_manager->Write_ChatMode(3, false), 1);
  ASSERT_TRUE(RunUntil([&] { return !bot->sayMark; }));

  int effects = bot->effectHandlers.GetCount();
  __3DCOORD push{0.5f, 0.0f, -0.5f};
  EXPECT_EQ(NET_Effect_KnockBack(bot, &push, 10), 1);
  ASSERT_TRUE(RunUntil([&] { return bot->effectHandlers.GetCount() == effects + 1; }));
  EXPECT_EQ(own->effectHandlers.GetCount(), 0);

  bSceneActive = 1;
  own->shown = 1;
  ASSERT_EQ(server_manager->Write_Finale(), 1);
  ASSERT_TRUE(RunUntil([] { return Client_GetClientMsg(0)->m_bFinale; }));
  bSceneActive = 0;
  EXPECT_EQ(GetFollowedCharacter(), own);
  DestroyAllEventScript();
}

// A player whose own robot is out of the arena when the match ends
// (destroyed and gone, or not yet spawned) controls no robot under the
// game-over table: no robot input, no crosshair, as when its robot stands.
TEST_F(NetSession, AtTheFinaleAPlayerWhoseRobotIsGoneControlsNoRobot) {
  ASSERT_TRUE(RunUntil([] {
    CC_Character* own = Client_GetClientChr(0);
    return own && own->m_created && NET_GR_client;
  }));
  nettest::BindBareRobots();
  CHARACTER* own = Client_GetClientChr(0)->m_pCharacter;
  ASSERT_NE(own, nullptr);
  // The player controlled its robot until the robot was destroyed and left
  // the arena.
  pControlCharacter = own;
  own->shown = 0;
  bSceneActive = 1;
  ASSERT_EQ(server_manager->Write_Finale(), 1);
  ASSERT_TRUE(RunUntil([] { return Client_GetClientMsg(0)->m_bFinale; }));
  bSceneActive = 0;
  EXPECT_EQ(pControlCharacter, nullptr);
  EXPECT_NE(GetFollowedCharacter(), own) << "a robot out of the arena is not followed";
  pControlCharacter = nullptr;
  DestroyAllEventScript();
}

// A remote player who enters play is told which items are there (message
// 63 with every present item) and where each playing robot stands (a spawn
// at its position).
TEST_F(NetSession, APlayerEnteringPlaySeesThePresentItemsAndWhereTheRobotsStand) {
  Server_AddBot(1);
  SPeer peer(port, 0, 13, 1, "LATE");
  ASSERT_TRUE(RunUntil([&] { return peer.Accepted(); }, &peer));
  // As a real client, it reads the other slots' robots and every slot's
  // weapons once it plays.
  auto accept = [&](int id, CNetUnreliable* object, CNetUnreliable* prototype) {
    peer.manager.SetPort(id, object);
    peer.manager.GetPort(id)->SetReadingHistory(new CNetDataHistory(60, prototype, id));
    peer.client->m_port_refs[id].m_accept = 1;
  };
  for (int s = 0; s < 8; ++s) {
    if (s != peer.slot) accept(NET_GetPortID(s, 0, 0), new CC_Character, new CC_Character);
    for (int i = 0; i < NET_SHORT_WEAPON_PORTS; ++i) accept(NET_GetPortID(s, 2, i), new CA_Weapon, new CA_Weapon);
    for (int i = 0; i < NET_LONG_WEAPON_PORTS; ++i) accept(NET_GetPortID(s, 3, i), new CA_Weapon, new CA_Weapon);
  }
  SClientInfo ready;
  ready.Clear();
  ready.byReady = 1;
  SClientInfo none;
  none.Clear();
  const BYTE lead[] = {NET_CMSG_CLIENT_INFO};
  ASSERT_GE(ready.Write(peer.messages, ready.MakeFlag(&none), lead, sizeof lead), 0);
  int slot = peer.slot;
  ASSERT_TRUE(RunUntil(
      [&] { return ServerState(0) == CS_READY && ServerState(1) == CS_READY && ServerState(slot) == CS_READY; }, &peer));
  server_manager->ItemSpawned(3);
  server_manager->ItemSpawned(7);
  // The robots are there before the match starts, as the loaders make them,
  // so that the computer player's spawn places its robot.
  ASSERT_TRUE(RunUntil([] {
    nettest::BindBareRobots();
    return Server_GetCharacter(1) != nullptr;
  }, &peer));
  ASSERT_EQ(server_manager->Write_Start(), 1);
  auto got = [&](const std::vector<BYTE>& wanted) {
    for (const auto& m : peer.messages->messages)
      if (std::search(m.begin(), m.end(), wanted.begin(), wanted.end()) != m.end()) return true;
    return false;
  };
  // The computer player plays (the host's player waits for a key): its
  // spawn reaches every player (the peer too), and once the host has taken
  // it its robot stands where the spawn put it. Only then does the robot
  // go elsewhere; placed before, the spawn would move it back.
  const float spawnedAt[3] = {0.0f, 200.0f, 0.0f};  // no start points here
  std::vector<BYTE> firstSpawn = {NET_SMSG_SPAWN, 1, 0xFF, 0xFF};
  firstSpawn.insert(firstSpawn.end(), reinterpret_cast<const BYTE*>(spawnedAt),
                    reinterpret_cast<const BYTE*>(spawnedAt) + 12);
  ASSERT_TRUE(RunUntil([&] {
    const CHARACTER* c = Server_GetCharacter(1);
    return ServerState(1) == CS_PLAYING && got(firstSpawn) && c && c->position.x == spawnedAt[0] &&
           c->position.y == spawnedAt[1] && c->position.z == spawnedAt[2];
  }, &peer)) << "state " << ServerState(1) << ", spawn seen " << got(firstSpawn);
  Server_GetCharacter(1)->position = {12.0f, 0.0f, -4.0f};
  peer.messages->WriteByte(NET_CMSG_PREPARE_PLAYING);
  std::vector<BYTE> items = {NET_SMSG_ITEM_SPAWNED, 2, 3, 7};
  std::vector<BYTE> spawn = {NET_SMSG_SPAWN, 1, 0xFF, 0xFF};
  const float at[3] = {12.0f, 0.0f, -4.0f};
  const BYTE* p = reinterpret_cast<const BYTE*>(at);
  spawn.insert(spawn.end(), p, p + 12);
  ASSERT_TRUE(RunUntil([&] { return got(items) && got(spawn); }, &peer))
      << "items " << got(items) << ", spawn " << got(spawn);
}
