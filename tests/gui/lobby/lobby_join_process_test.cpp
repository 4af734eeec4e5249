// The real game joins a lobby room from JOINMENU: this test process hosts
// the game on the loopback (server, host's player), the test lobby lists it
// as a room whose host is 127.0.0.1, and the program, logged in to the
// lobby, picks the room and enters it. The host admits the player, and when
// the host goes away the program's game ends with the end-of-game report to
// the lobby and the lobby screen again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "net/game/ccmanager.h"
#include "net/game/csmanager.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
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

TEST(LobbyJoinProcess, TheProgramJoinsARoomFromTheJoinScreen) {
  CHost host;
  ASSERT_TRUE(host.Started());
  lobbytest::LobbyServer lobby({"--account", "two:pw2", "--room", "Dusk:127.0.0.1"});
  ASSERT_GT(lobby.Port(), 0) << lobby.Output();
  Player two("lobby_join", lobby);
  LogIn(two, lobby, "two", "pw2");
  if (HasFatalFailure()) return;

  // JOIN, the room list arrives; the room's line, its players; ENTER.
  xscreen::Image lobbyScreen = two.x.Capture();
  two.x.Click(static_cast<int>(0.400 * kW), static_cast<int>(0.895 * kH));
  ASSERT_TRUE(lobby.WaitForLine("RECV 27 two")) << lobby.Output();
  ASSERT_GT(gamewindow::WaitForScreen(
                two.x, two.game,
                [&](const xscreen::Image& s) { return Changed(s, lobbyScreen, 0, 0, kW, kH) > 2000; },
                quarntest::Patience(30))
                .width,
            0);
  // The room's line is drawn in the list's first row.
  xscreen::Image joinScreen = gamewindow::WaitForScreen(
      two.x, two.game,
      [&](const xscreen::Image& s) {
        return s.Brightest(static_cast<int>(0.06 * kW), static_cast<int>(0.172 * kH), static_cast<int>(0.40 * kW),
                           static_cast<int>(0.198 * kH)) > 150;
      },
      quarntest::Patience(30));
  if (joinScreen.width == 0) gamewindow::Save(two.x.Capture(), "lobby_process_join_failed.png");
  ASSERT_GT(joinScreen.width, 0) << lobby.Output() << two.NetLog();
  // A click on the line asks for the room's players; it is made again
  // while no request comes (a click while the list is drawn anew can miss
  // the line), and asking twice does no harm. The request follows a taken
  // click within a frame or two, so each click is given two seconds (times
  // the sanitizers' patience): a missed click, seen in about one run of
  // five under the sanitizers on two busy cores, then costs that much
  // rather than holding the game's port, which other tests wait for.
  bool asked = false;
  for (int click = 0; click < 12 && !asked; ++click) {
    two.x.Click(static_cast<int>(0.150 * kW), static_cast<int>(0.185 * kH));
    asked = lobby.WaitForLine("RECV 31 two", quarntest::Patience(2));
    if (!asked) std::printf("click %d on the room's line brought no request; clicking again\n", click + 1);
  }
  if (!asked) gamewindow::Save(two.x.Capture(), "lobby_process_join_failed.png");
  ASSERT_TRUE(asked) << lobby.Output();
  xscreen::Image rows = gamewindow::WaitForScreen(
      two.x, two.game,
      [&](const xscreen::Image& s) {
        int top = static_cast<int>(0.16 * kH), bottom = static_cast<int>(0.22 * kH);
        return Changed(s, joinScreen, static_cast<int>(0.47 * kW), top, kW, bottom) > 20;
      },
      quarntest::Patience(30));
  ASSERT_GT(rows.width, 0);
  gamewindow::Save(rows, "lobby_process_join.png");
  two.x.Click(static_cast<int>(0.300 * kW), static_cast<int>(0.895 * kH));
  ASSERT_TRUE(lobby.WaitForLine("JOIN two Dusk")) << lobby.Output();

  // The join reply starts the game: the host admits the program.
  EXPECT_TRUE(host.WaitFor(RemotePlayerAccepted, 60)) << two.NetLog();
  EXPECT_EQ(lobby.Errors(), "");
}

}  // namespace
