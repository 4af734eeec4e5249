// The real game joins a lobby room from JOINMENU: this test process hosts
// the game on the loopback (server, host's player), the test lobby lists it
// as a room whose host is 127.0.0.1, and the program, logged in to the
// lobby, picks the room and enters it. The host admits the player, and when
// the host goes away the program's game ends with the end-of-game report to
// the lobby and the lobby screen again. A room whose host cannot be reached
// brings the player back to the lobby with a message saying so.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/game/ccmanager.h"
#include "net/game/csmanager.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
#include "tests/game/shell/matchwindow.h"
#include "tests/gui/lobby/lobbyplayer.h"
#include "tests/net/game/core/testhost.h"

namespace {

using namespace lobbyplayer;

// The hosted game, without computer players.
class CHost : public nettest::CTestHost {
 public:
  CHost() : CTestHost(Options()) {}

 private:
  static nettest::SHostOptions Options() {
    nettest::SHostOptions o;
    o.addBot = false;
    return o;
  }
};

bool RemotePlayerAccepted() {
  for (int s = 0; s < 8; ++s)
    if (CS_Player* p = server_manager->GetPlayer(s))
      if (!p->m_byLocal && p->m_State.GetCurrentID() >= CS_ACCEPTED) return true;
  return false;
}

// From the lobby screen: JOIN, the room list arrives, the first room's line
// is chosen and its players' rows are drawn. The join screen then, or one
// of width 0 (a gtest failure says why).
xscreen::Image ChooseFirstRoom(Player& p, const lobbytest::LobbyServer& lobby, const std::string& id) {
  xscreen::Image lobbyScreen = p.x.Capture();
  p.x.Click(static_cast<int>(0.400 * kW), static_cast<int>(0.895 * kH));
  EXPECT_TRUE(lobby.WaitForLine("RECV 27 " + id)) << lobby.Output();
  if (gamewindow::WaitForScreen(
          p.x, p.game,
          [&](const xscreen::Image& s) { return Changed(s, lobbyScreen, 0, 0, kW, kH) > 2000; },
          quarntest::Patience(30))
          .width == 0) {
    ADD_FAILURE() << "no join screen";
    return {};
  }
  // The room's line is drawn in the list's first row.
  xscreen::Image joinScreen = gamewindow::WaitForScreen(
      p.x, p.game,
      [&](const xscreen::Image& s) {
        return s.Brightest(static_cast<int>(0.06 * kW), static_cast<int>(0.172 * kH), static_cast<int>(0.40 * kW),
                           static_cast<int>(0.198 * kH)) > 150;
      },
      quarntest::Patience(30));
  if (joinScreen.width == 0) {
    gamewindow::Save(p.x.Capture(), "lobby_process_join_failed.png");
    ADD_FAILURE() << "no room listed\n" << lobby.Output() << p.NetLog();
    return {};
  }
  // A click on the line asks for the room's players; it is made again
  // while no request comes (a click while the list is drawn anew can miss
  // the line), and asking twice does no harm. The request follows a taken
  // click within a frame or two, so each click is given two seconds (times
  // the sanitizers' patience): a missed click, seen in about one run of
  // five under the sanitizers on two busy cores, then costs that much
  // rather than holding the game's port, which other tests wait for.
  const int asks = lobby.Count("RECV 31 " + id);
  bool asked = false;
  for (int click = 0; click < 12 && !asked; ++click) {
    p.x.Click(static_cast<int>(0.150 * kW), static_cast<int>(0.185 * kH));
    asked = lobby.WaitForCount("RECV 31 " + id, asks + 1, quarntest::Patience(2));
    if (!asked) std::printf("click %d on the room's line brought no request; clicking again\n", click + 1);
  }
  if (!asked) {
    gamewindow::Save(p.x.Capture(), "lobby_process_join_failed.png");
    ADD_FAILURE() << "the room's details were never asked for\n" << lobby.Output();
    return {};
  }
  xscreen::Image rows = gamewindow::WaitForScreen(
      p.x, p.game,
      [&](const xscreen::Image& s) {
        int top = static_cast<int>(0.16 * kH), bottom = static_cast<int>(0.22 * kH);
        return Changed(s, joinScreen, static_cast<int>(0.47 * kW), top, kW, bottom) > 20;
      },
      quarntest::Patience(30));
  if (rows.width == 0) ADD_FAILURE() << "no player rows";
  return rows;
}

TEST(LobbyJoinProcess, TheProgramJoinsARoomFromTheJoinScreen) {
  CHost host;
  ASSERT_TRUE(host.Started());
  lobbytest::LobbyServer lobby({"--account", "two:pw2", "--room", "Dusk:127.0.0.1"});
  ASSERT_GT(lobby.Port(), 0) << lobby.Output();
  Player two("lobby_join", lobby);
  LogIn(two, lobby, "two", "pw2");
  if (HasFatalFailure()) return;

  // JOIN, the room and its players; ENTER.
  xscreen::Image rows = ChooseFirstRoom(two, lobby, "two");
  ASSERT_GT(rows.width, 0);
  gamewindow::Save(rows, "lobby_process_join.png");
  two.x.Click(static_cast<int>(0.300 * kW), static_cast<int>(0.895 * kH));
  ASSERT_TRUE(lobby.WaitForLine("JOIN two Dusk")) << lobby.Output();

  // The join reply starts the game: the host admits the program.
  EXPECT_TRUE(host.WaitFor(RemotePlayerAccepted, 60)) << two.NetLog();
  EXPECT_EQ(lobby.Errors(), "");
}

// A room whose host does not answer (nothing listens on the game port of
// its address): ENTER is accepted by the lobby, the connection to the host
// is refused, and the program is back in the lobby screen with a message
// box saying that the host cannot be reached. The lobby hears that the
// player left the room again (the cancel report), and no match result.
TEST(LobbyJoinProcess, ARoomWhoseHostCannotBeReachedIsExplained) {
  lobbytest::LobbyServer lobby({"--account", "two:pw2", "--room", "Gone:127.0.0.1"});
  ASSERT_GT(lobby.Port(), 0) << lobby.Output();
  Player two("lobby_join_unreachable", lobby);
  const int port = FreeUdpPort();
  ASSERT_GT(port, 0);
  two.settings += "[SERVER]\r\ns_port=" + std::to_string(port) + "\r\n";
  LogIn(two, lobby, "two", "pw2");
  if (HasFatalFailure()) return;

  xscreen::Image rows = ChooseFirstRoom(two, lobby, "two");
  ASSERT_GT(rows.width, 0);
  gamewindow::Save(rows, "lobby_join_unreachable_room.png");
  const int lobbyScreens = lobby.Count("RECV 28 two");
  two.x.Click(static_cast<int>(0.300 * kW), static_cast<int>(0.895 * kH));
  ASSERT_TRUE(lobby.WaitForLine("JOIN two Gone")) << lobby.Output();
  // The game ends at once: the lobby is told the player left the room, and
  // the lobby screen opens again (it asks for the channel list).
  EXPECT_TRUE(lobby.WaitForLine("REPORT 21 two 0 0")) << lobby.Output() << two.NetLog();
  ASSERT_TRUE(lobby.WaitForCount("RECV 28 two", lobbyScreens + 1)) << lobby.Output() << two.game.Log();
  EXPECT_TRUE(two.game.WaitForLog("chat : Cannot connect to Host.")) << two.game.Log();
  // Over the lobby screen, the box that says why.
  xscreen::Image box = gamewindow::WaitForScreen(two.x, two.game, BoxShown, quarntest::Patience(30));
  if (box.width == 0) gamewindow::Save(two.x.Capture(), "lobby_join_unreachable_failed.png");
  ASSERT_GT(box.width, 0) << "no message box over the lobby\n" << two.game.Log();
  gamewindow::Save(box, "lobby_join_unreachable.png");
  // O K: the box goes and the lobby screen stands (another title than the
  // join screen's).
  EXPECT_TRUE(gamewindow::ClickWhenHovered(two.x, two.game, 0.5, 0.633));
  xscreen::Image back = gamewindow::WaitForScreen(
      two.x, two.game,
      [&](const xscreen::Image& s) {
        return !BoxShown(s) && Changed(s, rows, kW / 4, static_cast<int>(0.04 * kH), kW * 3 / 4,
                                       static_cast<int>(0.11 * kH)) > 300;
      },
      quarntest::Patience(30));
  if (back.width == 0) gamewindow::Save(two.x.Capture(), "lobby_join_unreachable_failed.png");
  EXPECT_GT(back.width, 0) << "the lobby screen did not come back";
  if (back.width > 0) gamewindow::Save(back, "lobby_join_unreachable_lobby.png");
  EXPECT_EQ(lobby.Count("REPORT 32"), 0) << lobby.Output();
  EXPECT_EQ(lobby.Errors(), "");
  EXPECT_TRUE(two.game.Running()) << two.game.Terminal();
}

}  // namespace
