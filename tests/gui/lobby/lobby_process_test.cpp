// The real game program on the test lobby server: each game runs in a
// window of its own private X server and is played with keys and clicks,
// MULTI PLAY -> ONLINE connecting to the lobby address of its settings (the
// server's free loopback port). Two games log in and chat, each seeing the
// other's line once; an outdated client starts the patch program of its
// folder and ends, and keeps running when the patch program cannot start.
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "tests/gui/lobby/lobbyplayer.h"

namespace {

using namespace lobbyplayer;

TEST(LobbyProcess, TwoGamesLogInAndEachSeesTheOthersChatOnce) {
  lobbytest::LobbyServer lobby({"--account", "one:pw1", "--account", "two:pw2"});
  ASSERT_GT(lobby.Port(), 0) << lobby.Output();
  Player one("lobby_one", lobby), two("lobby_two", lobby);

  // One after the other (the main menu replays the intro after ten idle
  // seconds, so each goes on from it at once).
  LogIn(one, lobby, "one", "pw1");
  if (HasFatalFailure()) return;
  gamewindow::Save(one.x.Capture(), "lobby_process_lobby.png");
  LogIn(two, lobby, "two", "pw2");
  if (HasFatalFailure()) return;

  one.Type("hello from one");
  one.x.Key(XK_Return);
  ASSERT_TRUE(lobby.WaitForLine("CHAT one hello from one")) << lobby.Output();
  two.Type("hi from two");
  two.x.Key(XK_Return);
  ASSERT_TRUE(lobby.WaitForLine("CHAT two hi from two")) << lobby.Output();

  EXPECT_TRUE(one.WaitForNetLog("lobby chat: two : hi from two")) << one.NetLog();
  EXPECT_TRUE(two.WaitForNetLog("lobby chat: one : hello from one")) << two.NetLog();
  EXPECT_TRUE(two.WaitForNetLog("lobby chat: two : hi from two"));
  EXPECT_EQ(Occurrences(one.NetLog(), "lobby chat: two : hi from two"), 1);
  EXPECT_EQ(Occurrences(two.NetLog(), "lobby chat: one : hello from one"), 1);
  gamewindow::Save(one.x.Capture(), "lobby_process_chat.png");
  EXPECT_EQ(lobby.Errors(), "");
  // The passwords never reach the logs.
  EXPECT_EQ(one.NetLog().find("pw1"), std::string::npos);
  EXPECT_EQ(two.NetLog().find("pw2"), std::string::npos);
}

// The patch program of the game's folder: a marker that leaves a file.
void InstallMarkerPatcher(const fs::path& folder) {
  fs::remove(folder / "refolio");
  std::ofstream(folder / "refolio") << "#!/bin/sh\necho started > patcher_ran.txt\n";
  fs::permissions(folder / "refolio", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

TEST(LobbyProcess, AnOutdatedClientStartsThePatcherAndEnds) {
  lobbytest::LobbyServer lobby({"--outdated"});
  ASSERT_GT(lobby.Port(), 0) << lobby.Output();
  Player p("lobby_outdated", lobby);
  InstallMarkerPatcher(p.game.folder);
  ASSERT_TRUE(p.ToMainMenu()) << p.step;
  ASSERT_TRUE(p.ClickOnline());
  EXPECT_TRUE(p.game.WaitForFile("patcher_ran.txt", "started")) << p.game.Log();
  EXPECT_EQ(p.game.WaitExit(), 0) << p.game.Log();
}

TEST(LobbyProcess, AnOutdatedClientKeepsRunningWhenThePatcherCannotStart) {
  lobbytest::LobbyServer lobby({"--outdated"});
  ASSERT_GT(lobby.Port(), 0) << lobby.Output();
  Player p("lobby_nopatcher", lobby);
  fs::remove(p.game.folder / "refolio");
  ASSERT_TRUE(p.ToMainMenu()) << p.step;
  ASSERT_TRUE(p.ClickOnline());
  ASSERT_TRUE(p.WaitForNetLog("lobby: the patch program could not be started")) << p.NetLog();
  // The game goes on after the reply: it still draws and takes input (the
  // script console opens over the box that tells of the failed start).
  xscreen::Image shown = p.x.Capture();
  gamewindow::Save(shown, "lobby_process_nopatcher.png");
  EXPECT_TRUE(p.game.Running());
  p.x.Key(XK_grave);
  EXPECT_NE(gamewindow::WaitForScreen(
                p.x, p.game, [&](const xscreen::Image& s) { return Changed(s, shown, 0, 0, kW, kH) > 500; },
                quarntest::Patience(30))
                .width,
            0);
  EXPECT_TRUE(p.game.Running());
}

}  // namespace
