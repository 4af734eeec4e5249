// The real game program on the test lobby server: each game runs in a
// window of its own private X server and is played with keys and clicks,
// MULTI PLAY -> ONLINE connecting to the lobby address of its settings (the
// server's free loopback port). Two games log in and chat, each seeing the
// other's line once; an outdated client starts the patch program of its
// folder and ends, and keeps running when the patch program cannot start.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/net/lobby/lobbyserver.h"
#include "tests/patience.h"

namespace {

namespace fs = std::filesystem;
constexpr int kW = 800, kH = 600;

int Changed(const xscreen::Image& s, const xscreen::Image& base, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint32_t a = s.At(x, y), b = base.At(x, y);
      int d = 0;
      for (int shift : {16, 8, 0})
        d = std::max(d, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
      n += d > 40;
    }
  return n;
}

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// One player: a game in its own folder and X server, set to the lobby.
class Player {
 public:
  Player(const std::string& name, const lobbytest::LobbyServer& lobby) : game(name) {
    std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n[project tesmar]\r\nDEBUG=1\r\n"
                                               << "[NETWORK]\r\nnet_make_logfile=1\r\n[QUARNNET]\r\nqn_quarnnet_addr=" << lobby.Address() << "\r\n";
    if (Display* d = XOpenDisplay(x.Name().c_str())) {
      XAutoRepeatOff(d);
      XCloseDisplay(d);
    }
  }
  ~Player() {
    if (game.Running()) {
      game.Signal(SIGKILL);
      game.WaitExit();
    }
  }

  // Start-up to the main menu, the intro skipped.
  bool ToMainMenu() {
    step = "start";
    if (!x.Ok() || !game.Start(gamewindow::XEnvironment(x))) return false;
    if (!game.WaitForLog("Movie : movie\\wemba.mpg (")) return false;
    x.KeyDown(XK_Escape, true);
    bool skipped = game.WaitForLog("Movie : movie\\duvo.mpeg skipped");
    x.KeyDown(XK_Escape, false);
    if (!skipped) return false;
    auto menuShown = [](const xscreen::Image& s) { return gamewindow::MainMenuShown(s, RECT{0, 0, kW, kH}); };
    xscreen::Image menu = gamewindow::WaitForScreen(x, game, menuShown);
    step = "main menu";
    if (menu.width == 0) return false;
    // The script console opened and closed once: from then on the debug
    // lines (the lobby's among them) reach the process log.
    x.KeyDown(XK_grave, true);
    xscreen::Image open = gamewindow::WaitForScreen(
        x, game, [&](const xscreen::Image& s) { return Changed(s, menu, 0, 0, kW, kH / 4) > 2000; },
        quarntest::Patience(60));
    x.KeyDown(XK_grave, false);
    step = "console opened";
    if (open.width == 0) return false;
    x.Click(778, 13);  // the console's close button
    xscreen::Image closed = gamewindow::WaitForScreen(x, game, [&](const xscreen::Image& s) {
      return Changed(s, open, 0, 0, kW, kH / 4) > 2000 && menuShown(s);
    });
    step = "console closed";
    if (closed.width == 0) gamewindow::Save(x.Capture(), "lobby_process_console_left_open.png");
    return closed.width > 0;
  }
  // MULTI PLAY, then ONLINE once the multiplayer choice is up (both
  // buttons stand at the same place).
  bool ClickOnline() {
    xscreen::Image menu = x.Capture();
    x.Click(kW / 2, static_cast<int>(0.525 * kH));
    xscreen::Image choice = gamewindow::WaitForScreen(
        x, game, [&](const xscreen::Image& s) { return Changed(s, menu, 0, 0, kW, kH) > 2000; },
        quarntest::Patience(60));
    if (choice.width == 0) return false;
    x.Click(kW / 2, static_cast<int>(0.515 * kH));
    return true;
  }
  // The process log, where the debug lines go.
  std::string NetLog() const { return gameprocess::ReadText(game.folder / "net_log.txt"); }
  bool WaitForNetLog(const std::string& text) { return game.WaitForFile("net_log.txt", text); }
  void Type(const std::string& text) {
    for (char c : text) x.Key(static_cast<unsigned long>(static_cast<unsigned char>(c)));
  }

  xscreen::Server x{kW, kH};
  gameprocess::Game game;
  std::string step;  // the last step reached, for failure messages
};

TEST(LobbyProcess, TwoGamesLogInAndEachSeesTheOthersChatOnce) {
  lobbytest::LobbyServer lobby({"--account", "one:pw1", "--account", "two:pw2"});
  ASSERT_GT(lobby.Port(), 0) << lobby.Output();
  Player one("lobby_one", lobby), two("lobby_two", lobby);

  // One after the other (the main menu replays the intro after ten idle
  // seconds, so each goes on from it at once).
  for (auto [p, id, password] : {std::tuple{&one, "one", "pw1"}, std::tuple{&two, "two", "pw2"}}) {
    ASSERT_TRUE(p->ToMainMenu()) << p->step;
    int connects = lobby.Count("RECV 00");
    ASSERT_TRUE(p->ClickOnline()) << p->game.Log();
    ASSERT_TRUE(lobby.WaitForCount("RECV 00", connects + 1)) << lobby.Output();
    // The log-in screen opens on the connect reply, the id edit focused.
    ASSERT_TRUE(p->WaitForNetLog("R E A D-->")) << p->NetLog();
    xscreen::Image before = p->x.Capture();
    ASSERT_GT(gamewindow::WaitForScreen(
                  p->x, p->game, [&](const xscreen::Image& s) { return Changed(s, before, 0, 0, kW, kH) > 2000; },
                  quarntest::Patience(30))
                  .width,
              0);
    if (p == &one) gamewindow::Save(p->x.Capture(), "lobby_process_login.png");
    p->Type(id);
    p->x.Key(XK_Tab);
    p->Type(password);
    p->x.Key(XK_Return);
    ASSERT_TRUE(lobby.WaitForLine(std::string("LOGIN ") + id)) << lobby.Output() << p->game.Log();
    // The lobby screen asks for the channel list when it is created.
    ASSERT_TRUE(lobby.WaitForLine(std::string("RECV 28 ") + id)) << lobby.Output();
  }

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
