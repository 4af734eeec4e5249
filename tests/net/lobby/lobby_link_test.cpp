// The lobby client's link and its requests and replies, against a server
// end in this process on the loopback. No screen is bound here: what the
// replies show goes to lists that are not there, so these tests look at the
// client's fields, at what it sends, and at how the link ends.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/shell/shell.h"
#include "net/game/lobby/quarnclt.h"
#include "platform/system/process.h"
#include "tests/net/lobby/lobbypeer.h"

namespace {

using lobbytest::Bytes;
using lobbytest::Field;
using lobbytest::Frame;
using lobbytest::PollUntil;
using lobbytest::operator+;

const Bytes kLogOut{0x04, 0x00, 0x07, 0x07};

Bytes ServerInfo(std::uint8_t a, std::uint8_t b, std::uint8_t c) { return Frame({0x08, 0, a, 0, b, 0, c}); }

class LobbyLink : public testing::Test {
 protected:
  void SetUp() override {
    m_pBefore = Clt;
    Clt = &client;
    ASSERT_TRUE(client.Init(peer.Address().c_str()));
    ASSERT_TRUE(peer.Accept());
  }
  void TearDown() override { Clt = m_pBefore; }
  void Poll() { client.DataProc(); }
  bool PollUntil(const std::function<bool()>& done) {
    return lobbytest::PollUntil([this] { Poll(); }, done);
  }
  // The client's next frame, polling the client until it has sent one.
  std::optional<Bytes> Answer() {
    if (!PollUntil([this] { return peer.HasData(); })) return std::nullopt;
    return peer.ReadFrame();
  }

  lobbytest::Peer peer;
  QUARN_CLT client;

 private:
  QUARN_CLT* m_pBefore = nullptr;
};

TEST_F(LobbyLink, AFrameSplitOverPollsIsHandledWhenWholeAndTwoInOneReadOnePerPoll) {
  Bytes f = ServerInfo(1, 2, 3);
  for (std::size_t i = 0; i + 1 < f.size(); ++i) {
    peer.Send({f[i]});
    ASSERT_TRUE(PollUntil([&] { return client.inCount == static_cast<int>(i + 1); })) << i;
    EXPECT_EQ(client.serverInfo[0], 0) << "handled before its last byte, at " << i;
  }
  peer.Send({f.back()});
  ASSERT_TRUE(PollUntil([&] { return client.serverInfo[0] == 1; }));
  EXPECT_EQ(client.serverInfo[2], 3);
  EXPECT_EQ(client.inCount, 0);

  peer.Send(ServerInfo(4, 5, 6) + ServerInfo(7, 8, 9));
  ASSERT_TRUE(PollUntil([&] { return client.serverInfo[0] != 1; }));
  EXPECT_EQ(client.serverInfo[0], 4);
  EXPECT_EQ(client.inCount, 10) << "the second frame waits for the next poll";
  Poll();
  EXPECT_EQ(client.serverInfo[0], 7);
}

TEST_F(LobbyLink, AWrongCheckByteDropsThatFrameOnly) {
  Bytes bad = ServerInfo(1, 1, 1);
  bad[2] ^= 0x40;
  peer.Send(bad + ServerInfo(2, 2, 2));
  ASSERT_TRUE(PollUntil([&] { return client.serverInfo[0] != 0; }));
  EXPECT_EQ(client.serverInfo[0], 2);
  EXPECT_TRUE(client.connected);
}

// Lengths that no frame can have (shorter than its header, longer than the
// buffer) end the link with a log-out instead of wrapping or stalling.
TEST(LobbyLinkLengths, EveryImpossibleLengthEndsTheLink) {
  for (unsigned length : {1u, 2u, 5121u, 0x8000u, 0xFFFFu}) {
    lobbytest::Peer peer;
    QUARN_CLT client;
    ASSERT_TRUE(client.Init(peer.Address().c_str()));
    ASSERT_TRUE(peer.Accept());
    peer.Send({static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8), 0x08, 0x08, 0, 1, 0, 2});
    EXPECT_TRUE(PollUntil([&] { client.DataProc(); }, [&] { return !client.connected; })) << length;
    Bytes rest;
    EXPECT_TRUE(peer.WaitForEnd(&rest)) << length;
    EXPECT_EQ(rest, kLogOut) << length;
    EXPECT_EQ(client.serverInfo[0], 0) << length;
  }
}

TEST_F(LobbyLink, LengthZeroAndUnknownCommandsDropAllHeldInput) {
  peer.Send(Bytes{0, 0, 0} + ServerInfo(1, 1, 1));
  ASSERT_TRUE(PollUntil([&] { return client.inCount == 0; }));
  peer.Send(Frame({0x55, 1}) + ServerInfo(2, 2, 2));
  ASSERT_TRUE(PollUntil([&] { return client.inCount == 0; }));
  EXPECT_EQ(client.serverInfo[0], 0);
  peer.Send(ServerInfo(3, 3, 3));
  ASSERT_TRUE(PollUntil([&] { return client.serverInfo[0] == 3; }));
  EXPECT_TRUE(client.connected);
}

// In the room phase a lobby reply still under way is passed over alone;
// the room list behind it is handled. An unknown command drops the input.
TEST_F(LobbyLink, TheRoomPhaseKeepsTheRoomRepliesBehindALateLobbyReply) {
  client.inBattle = 1;
  peer.Send(Frame(Bytes{0x76, 0, 0, 0}) + ServerInfo(5, 5, 5));
  ASSERT_TRUE(lobbytest::PollUntil([&] { client.BattleProc(); }, [&] { return client.inCount == 0; }));
  EXPECT_EQ(client.serverInfo[0], 5);
  peer.Send(Frame({0x55}) + ServerInfo(6, 6, 6));
  ASSERT_TRUE(lobbytest::PollUntil([&] { client.BattleProc(); }, [&] { return client.inCount == 0; }));
  EXPECT_EQ(client.serverInfo[0], 5);
}

// The watchdog drops a frame that never completes, and only that: a long
// run of good frames with the same command is handled to the end.
TEST_F(LobbyLink, TheWatchdogDropsAStalledFrameButNotARunOfGoodOnes) {
  Bytes run;
  for (int i = 1; i <= 150; ++i) run = run + ServerInfo(static_cast<std::uint8_t>(i), 0, 0);
  peer.Send(run);
  ASSERT_TRUE(PollUntil([&] { return client.serverInfo[0] == 150; }));

  peer.Send({0x0A, 0x00, 0x00, 0x08, 0x00});  // a frame of 10 whose rest never comes
  ASSERT_TRUE(PollUntil([&] { return client.inCount == 5; }));
  int polls = 0;
  while (client.inCount != 0 && polls < 1000) {
    Poll();
    ++polls;
  }
  EXPECT_EQ(client.inCount, 0);
  EXPECT_GT(polls, QUARN_CLT::kHeadRepeatLimit - 1);
  EXPECT_LE(polls, QUARN_CLT::kHeadRepeatLimit + 2);
}

TEST_F(LobbyLink, AClosedServerIsNoticed) {
  peer.Hangup();
  EXPECT_TRUE(PollUntil([&] { return !client.connected; }));
}

// Output the server never takes: the frame that does not fit ends the link
// with one log-out, not an endless run of them.
TEST_F(LobbyLink, OutputThatNoLongerFitsEndsTheLinkWithOneLogOut) {
  int written = 0;
  std::string line(200, 'x');
  while (client.SendChatMsg(line.c_str()) && written < 1000) ++written;
  EXPECT_EQ(written, 5120 / 208);
  EXPECT_FALSE(client.connected);
  Bytes rest;
  ASSERT_TRUE(peer.WaitForEnd(&rest));
  EXPECT_EQ(rest, kLogOut);
}

TEST_F(LobbyLink, RequestsAreBuiltAsTheServerReadsThem) {
  EXPECT_FALSE(client.SendIdPw("ABCDEFGHIJK", "pw")) << "an 11-character id";
  EXPECT_FALSE(client.SendIdPw("pilot", "123456789")) << "a 9-character password";
  EXPECT_FALSE(client.SendIdPw("", "pw"));
  EXPECT_EQ(client.SendCreateGame("room", "", 9), 0);
  EXPECT_EQ(client.SendCreateGame("", "", 8), 0);
  EXPECT_FALSE(client.SendJoinGame("", "", "10.0.0.5"));
  std::strcpy(client.channelName, "Free Zone");
  EXPECT_TRUE(client.SendChgChannel("Free Zone")) << "the current channel: nothing sent";

  ASSERT_TRUE(client.SendIdPw("ABCDEFGHIJ", "12345678"));
  auto login = peer.ReadFrame();
  ASSERT_TRUE(login) << "the refused requests sent nothing before it";
  EXPECT_EQ(*login, Bytes{0x12} + Field("ABCDEFGHIJ", 11) + Field("12345678", 9));

  ASSERT_EQ(client.SendCreateGame("room", "pw", 8), 1);
  auto create = peer.ReadFrame();
  ASSERT_TRUE(create);
  ASSERT_EQ(create->size(), 58u);
  EXPECT_EQ(std::string(create->begin() + 31, create->begin() + 35), "0000");
  EXPECT_EQ((*create)[30], 8);
  EXPECT_EQ(Bytes(create->begin() + 1, create->begin() + 30), Field("room", 20) + Field("pw", 9));

  ASSERT_TRUE(client.SendJoinGame("room", "pw", "10.0.0.5"));
  auto join = peer.ReadFrame();
  ASSERT_TRUE(join);
  ASSERT_EQ(join->size(), 34u);
  EXPECT_EQ(Bytes(join->begin() + 30, join->end()), (Bytes{5, 0, 0, 10}));

  ASSERT_TRUE(client.SendPointGame(1, 300));
  EXPECT_EQ(peer.ReadFrame(), (Bytes{0x32, 1, 0, 0, 0x01, 0x2C}));
  EXPECT_EQ(client.lastPoints, 300);

  ASSERT_TRUE(client.SendChatMsg("hi"));
  Poll();
  EXPECT_EQ(peer.ReadFrame(), (Bytes{0x02, 0, 4, 2, 'h', 'i', 0}));

  ASSERT_TRUE(client.SendLogOut());
  Bytes rest;
  ASSERT_TRUE(peer.WaitForEnd(&rest));
  EXPECT_EQ(rest, kLogOut);
}

TEST_F(LobbyLink, RepliesFillTheOwnRecordAndAnswerTheEcho) {
  peer.Send(Frame({0x77, 0, 0, 0, 10, 0, 0, 0, 2, 0, 7, 0, 3, 0, 0, 1, 0xF4}));
  ASSERT_TRUE(PollUntil([&] { return client.score == 500; }));
  EXPECT_EQ(client.totalPlayers, 10u);
  EXPECT_EQ(client.ranking, 2u);
  EXPECT_EQ(client.wins, 7);
  EXPECT_EQ(client.losses, 3);

  Bytes account(56, 0);
  account[0] = 0x63;
  for (int i = 0; i < 20; ++i) account[23 + i] = 'C';  // a channel name of 20 characters
  account[55] = 9;
  peer.Send(Frame(account));
  ASSERT_TRUE(PollUntil([&] { return client.totalPlayers == 9; }));
  EXPECT_EQ(std::string(client.channelName), std::string(20, 'C'));

  // The echo answer carries the first five bytes the input held, which with
  // nothing else arrived are the echo frame's own.
  peer.Send(Frame({0x03, 0x09}));
  EXPECT_EQ(Answer(), (Bytes{0x05, 0x00, 0x0A, 0x03, 0x09}));
}

TEST_F(LobbyLink, AnnouncementsBeforeTheWholeListAskForIt) {
  peer.Send(Frame(Bytes{0x76, 1} + Field("ace", 44)));
  EXPECT_EQ(Answer(), Bytes{0x29});
  peer.Send(Frame(Bytes{0x75, 2} + Field("room", 48)));
  EXPECT_EQ(Answer(), Bytes{0x27});
  peer.Send(Frame(Bytes{0x74, 1} + Field("chan", 20)));
  EXPECT_EQ(Answer(), Bytes{0x28});
  EXPECT_FALSE(client.playerListReceived);
}

// Counts the server declares beyond its frame are read only as far as the
// frame goes (the sanitizer build shows any read past it).
TEST_F(LobbyLink, DeclaredCountsAreCutToTheFrame) {
  peer.Send(Frame(Bytes{0x74, 0, 0, 21 * 3} + Field("one", 21)));
  peer.Send(Frame(Bytes{0x76, 0, 0, 44 * 5} + Field("ace", 44)));
  Bytes room = Field("room", 48);
  room[20] = 2;  // the further listed state, read like the others
  peer.Send(Frame(Bytes{0x75, 0, 0, 48 * 3} + room));
  peer.Send(Frame(Bytes{0x81, 0, 127} + Field("ace", 18)));
  peer.Send(Frame({0x02, 0}));
  peer.Send(Frame(Bytes{0x02, 0} + Field("ace", 11) + Bytes{0xFF, 0xFF, 'h', 'i'}));
  ASSERT_TRUE(PollUntil([&] { return client.inCount == 0 && std::strcmp(client.textBuf, "hi") == 0; }));
  EXPECT_TRUE(client.roomListReceived);
  EXPECT_TRUE(client.channelListReceived);
  EXPECT_TRUE(client.playerListReceived);
  EXPECT_STREQ(client.textBuf, "hi");
  EXPECT_TRUE(client.connected);

  // A whole channel list whose length is no multiple of 21 changes nothing.
  QUARN_CLT fresh;
  Clt = &fresh;
  lobbytest::Peer second;
  ASSERT_TRUE(fresh.Init(second.Address().c_str()));
  ASSERT_TRUE(second.Accept());
  second.Send(Frame(Bytes{0x74, 0, 0, 22} + Field("one", 22)));
  ASSERT_TRUE(lobbytest::PollUntil([&] { fresh.DataProc(); }, [&] { return fresh.inCount == 0; }));
  EXPECT_FALSE(fresh.channelListReceived);
  Clt = &client;
}

// The update reply starts the patch program and ends the game only when it
// started.
bool g_bLaunchWorks = false;
std::string g_strLaunched;
bool FakeLauncher(const std::string& file, const std::vector<std::string>&) {
  g_strLaunched = file;
  return g_bLaunchWorks;
}

TEST_F(LobbyLink, TheUpdateReplyEndsTheGameOnlyWhenThePatcherStarted) {
  plat::SetProcessLauncher(FakeLauncher);
  bHalt = 0;
  g_bLaunchWorks = false;
  peer.Send(Frame({0x06, 2}));
  ASSERT_TRUE(PollUntil([&] { return !g_strLaunched.empty(); }));
  EXPECT_EQ(bHalt, 0);
  EXPECT_EQ(g_strLaunched.substr(g_strLaunched.rfind('/') + 1), "refolio");
  g_bLaunchWorks = true;
  peer.Send(Frame({0x06, 2}));
  EXPECT_TRUE(PollUntil([&] { return bHalt == 1; }));
  plat::SetProcessLauncher(nullptr);
  bHalt = 0;
}

}  // namespace
