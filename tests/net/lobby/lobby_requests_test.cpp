// The lobby client's requests that the game's screens never make, against
// the test lobby server (which checks every frame it receives), and the
// link upkeep: the keep-alive clock, the server address line, clearing.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "net/game/lobby/quarnclt.h"
#include "tests/net/lobby/lobbypeer.h"
#include "tests/net/lobby/lobbyserver.h"

namespace {

// One logged-in lobby client.
struct SPilot {
  // Stops at the first step that fails. The final wait is on the server's own output, so a true
  // result means the lobby has logged this id in; its reply may still be waiting for a later
  // DataProc.
  bool LogIn(const lobbytest::LobbyServer& lobby, const char* id, const char* password) {
    if (!client.Init(lobby.Address().c_str()) || !client.SendIdPw(id, password)) return false;
    return Until(lobby, std::string("LOGIN ") + id);
  }
  // Polls the client until the lobby has printed the line.
  bool Until(const lobbytest::LobbyServer& lobby, const std::string& line, int count = 1) {
    // Count covers the output since the server started and matches line beginnings, so a test that
    // repeats a request has to raise count to wait for the later line.
    return lobbytest::PollUntil([this] { client.DataProc(); }, [&] { return lobby.Count(line) >= count; });
  }
  QUARN_CLT client;
};

class LobbyRequests : public testing::Test {
 protected:
  // Clt is saved before the first assertion because gtest runs TearDown even when SetUp fails, and
  // TearDown puts the saved pointer back. Clt moves to this client only once the login has
  // succeeded.
  void SetUp() override {
    m_pBefore = Clt;
    ASSERT_GT(lobby.Port(), 0) << lobby.Output();
    ASSERT_TRUE(one.LogIn(lobby, "one", "pw1")) << lobby.Output();
    Clt = &one.client;
  }
  // Clt is restored here, while the client still exists, so it never points at a destroyed one.
  // The ERROR lines are compared after every test, so a malformed frame fails the test even if the
  // client's own fields looked right.
  void TearDown() override {
    Clt = m_pBefore;
    EXPECT_EQ(lobby.Errors(), "");
  }

  // Declared before the client, so the server is started first and stopped last. The third account
  // is there to be deleted.
  lobbytest::LobbyServer lobby{{"--account", "one:pw1", "--account", "two:pw2", "--account", "gone:pw3"}};
  SPilot one;

 private:
  QUARN_CLT* m_pBefore = nullptr;
};

// Until polls only the pilot it is called on, so the second client needs its own polling loop
// before the whisper shows up in its textBuf.
TEST_F(LobbyRequests, AWhisperReachesOnlyItsTarget) {
  SPilot two;
  ASSERT_TRUE(two.LogIn(lobby, "two", "pw2"));
  ASSERT_TRUE(one.client.SendEarMsg("psst two", "two"));
  ASSERT_TRUE(one.Until(lobby, "EAR one two psst two")) << lobby.Output();
  EXPECT_TRUE(lobbytest::PollUntil([&] { two.client.DataProc(); },
                                   [&] { return std::strcmp(two.client.textBuf, "psst two") == 0; }));
  // A text over 240 characters goes out cut to 240.
  ASSERT_TRUE(one.client.SendEarMsg(std::string(300, 'w').c_str(), "two"));
  EXPECT_TRUE(one.Until(lobby, "EAR one two " + std::string(240, 'w'))) << lobby.Output();
}

TEST_F(LobbyRequests, StartCheaterIdChecksAndDeletionReachTheLobbyWellFormed) {
  // Set beforehand so that the clearing done by SendStartGame can be seen.
  one.client.reportPending = 1;
  ASSERT_TRUE(one.client.SendStartGame());
  EXPECT_EQ(one.client.reportPending, 0u);
  EXPECT_EQ(one.client.startPending, 1u);
  // The lobby's start reply clears the pending start.
  EXPECT_TRUE(lobbytest::PollUntil([&] { one.client.DataProc(); }, [&] { return one.client.startPending == 0; }));
  // Read without waiting: the start reply was handled just above, and the test relies on the lobby
  // having printed its line by then.
  EXPECT_EQ(lobby.Count("START one"), 1);

  EXPECT_TRUE(one.client.SendCheater());
  EXPECT_TRUE(one.Until(lobby, "CHEATER one"));
  EXPECT_TRUE(one.client.SendNewID("two"));
  EXPECT_TRUE(one.Until(lobby, "NEWIDCHECK two"));
  EXPECT_TRUE(one.client.SendCheckID("somebody@somewhere", "two"));
  EXPECT_TRUE(one.Until(lobby, "CHECKID somebody@somewhere two"));
  // There is no output line to wait for here; beyond the return value, a malformed frame would
  // show only as an ERROR line in TearDown.
  EXPECT_TRUE(one.client.SendGuildAllow());

  // Deletion: an empty field sends nothing; a right password deletes.
  EXPECT_FALSE(one.client.SendDelIdPw("", "pw3"));
  EXPECT_FALSE(one.client.SendDelIdPw("gone", ""));
  EXPECT_TRUE(one.client.SendDelIdPw("gone", "pw3"));
  EXPECT_TRUE(one.Until(lobby, "DELID gone")) << lobby.Output();
  // Frames arrive in the order they were sent, so by the time DELID is printed the two refused
  // calls would have been counted too. Exactly one means they sent nothing.
  EXPECT_EQ(lobby.Count("RECV 15"), 1);
  EXPECT_TRUE(one.client.connected);
}

// The time is passed in, so the test needs no real waiting. Calls at seconds 0, 0, 3 and 10 give
// true, false, false, true, hence two ALIVE lines.
TEST_F(LobbyRequests, TheKeepAliveGoesOutOnceInEveryTenthSecond) {
  std::tm at{};
  at.tm_year = 126;
  at.tm_mon = 11;
  at.tm_mday = 15;
  at.tm_hour = 12;
  // A negative value lets mktime work out whether daylight saving applies, which keeps the hour as
  // given.
  at.tm_isdst = -1;
  const std::time_t tenth = std::mktime(&at);  // seconds 0
  EXPECT_TRUE(one.client.ConnectReminderAt(tenth));
  EXPECT_FALSE(one.client.ConnectReminderAt(tenth)) << "twice in one second";
  EXPECT_FALSE(one.client.ConnectReminderAt(tenth + 3));
  EXPECT_TRUE(one.client.ConnectReminderAt(tenth + 10));
  EXPECT_TRUE(one.Until(lobby, "ALIVE one", 2));
  // The wait above ends at two or more lines; this makes it exactly two.
  EXPECT_EQ(lobby.Count("ALIVE one"), 2);
}

TEST(LobbyUpkeep, TheServerAddressLineNamesTheKindAndIsCutToItsField) {
  // Only the FARNHOLT word followed by a numeric address gives true and kind 2. In the other rows
  // the result is false and the kind 1, yet whatever follows the first word is still stored as the
  // text.
  struct {
    const char* line;
    bool result;
    int kind;
    const char* text;
  } cases[] = {
      {"FARNHOLT 10.0.0.7", true, 2, "10.0.0.7"},
      {"FARNHOLT localhost", false, 1, "localhost"},
      {"OTHER 10.0.0.7", false, 1, "10.0.0.7"},
      {"FARNHOLT", false, 1, ""},
      {"", false, 1, ""},
  };
  for (const auto& c : cases) {
    QUARN_CLT client;
    EXPECT_EQ(client.GetServerAddress(c.line), c.result) << c.line;
    EXPECT_EQ(client.GetServerKind(), c.kind) << c.line;
    EXPECT_STREQ(client.GetServerAddressText(), c.text) << c.line;
  }
  QUARN_CLT client;
  EXPECT_FALSE(client.GetServerAddress(("FARNHOLT " + std::string(500, '9')).c_str()));
  // The text stops one short of the field's size, which leaves room for the closing NUL.
  EXPECT_EQ(std::strlen(client.GetServerAddressText()), sizeof client.serverAddressText - 1);
  EXPECT_FALSE(client.GetServerAddress(nullptr));
}

TEST(LobbyUpkeep, ClearingEmptiesTheInputFlagsAndLastReport) {
  QUARN_CLT client;
  // Each field gets a nonzero value first, so that a member InitZero skipped would show.
  client.inCount = 40;
  client.inBuf[0] = 7;
  client.outCount = 12;
  client.playerListReceived = client.channelListReceived = client.roomListReceived = 1;
  client.lastResult = 2;
  client.lastPoints = 90;
  client.InitZero();
  EXPECT_EQ(client.inCount, 0);
  EXPECT_EQ(client.inBuf[0], 0);
  EXPECT_EQ(client.outCount, 0);
  EXPECT_EQ(client.playerListReceived + client.channelListReceived + client.roomListReceived, 0);
  EXPECT_EQ(client.lastResult, 0);
  EXPECT_EQ(client.lastPoints, 0);
  // The request flags are reset to 1, unlike the fields above, which go to 0.
  for (std::uint32_t flag : client.requestFlags) EXPECT_EQ(flag, 1u);

  // Not connected: the game connection holds unless the mark is 1.
  EXPECT_TRUE(client.GetGameConnect());
  client.SetGameConnect(1);
  EXPECT_FALSE(client.GetGameConnect());
  client.SetGameConnect(2);
  EXPECT_TRUE(client.GetGameConnect());
}

}  // namespace
