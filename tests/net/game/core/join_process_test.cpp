// The real game program joins a game by address from its script console:
// this test process hosts the game (server, host's player and a computer
// player) on the loopback, the program in a window of a private X server
// types "net_join 127.0.0.1". The host admits it, its chat reaches the
// program, and when the program goes away the host drops it and shows it.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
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
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/scoretable.h"
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/net/game/core/testhost.h"
#include "tests/patience.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600;

using CHost = nettest::CTestHost;

int RemoteSlot() {
  for (int s = 0; s < 8; ++s)
    if (CS_Player* p = server_manager->GetPlayer(s))
      if (!p->m_byLocal && p->m_State.GetCurrentID() >= CS_ACCEPTED) return s;
  return -1;
}

TEST(NetJoinProcess, TheProgramJoinsByAddressHearsTheChatAndIsDroppedWhenItGoes) {
  CHost host;
  ASSERT_TRUE(host.Started()) << "the host could not start (is the game's UDP port taken by another program?)";
  ASSERT_TRUE(host.WaitFor([] { return server_manager->IsValidClient(0) && server_manager->IsValidClient(1); }, 30));

  xscreen::Server x(kScreenW, kScreenH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  gameprocess::Game game("net_join");
  xscreen::Image menu =
      gamewindow::StartToMainMenu(x, game, "[project tesmar]\r\nDEBUG=1\r\n[NETWORK]\r\nnet_make_logfile=1\r\n");
  ASSERT_GT(menu.width, 0) << game.Log();

  // The script console (held open until its panel shows), and the join.
  x.KeyDown(XK_grave, true);
  xscreen::Image open = gamewindow::WaitForScreen(x, game, gamewindow::ConsoleShown, quarntest::Patience(60));
  x.KeyDown(XK_grave, false);
  ASSERT_GT(open.width, 0) << game.Log();
  gamewindow::Type(x, "net_join 127.0.0.1");
  x.Key(XK_Return);

  // The host admits the program as a player in the first open slot.
  ASSERT_TRUE(host.WaitFor([] { return RemoteSlot() == 2; }, 60)) << game.Log();
  std::string name;
  host.Do([&] { name = server_manager->GetPlayer(2)->m_name; });
  EXPECT_EQ(name, "NONAME");
  ASSERT_TRUE(host.WaitFor([] { return client_manager->GetClientInfo(2) != nullptr; }, 30));

  // The host's chat line reaches the program.
  host.Do([] { server_manager->Write_TextMsg(0, "hello from the host"); });
  EXPECT_TRUE(game.WaitForLog("hello from the host", quarntest::Patience(60))) << game.Log();

  // The program goes away without a word: after the time-out the host
  // drops it, and its own player sees the slot emptied.
  game.Signal(SIGKILL);
  game.WaitExit();
  EXPECT_TRUE(host.WaitFor([] { return RemoteSlot() < 0 && client_manager->GetClientInfo(2) == nullptr; }, 60));
  host.Do([] { EXPECT_EQ(server_manager->GetMenuState(2), MENU_OPEN); });
}

}  // namespace
