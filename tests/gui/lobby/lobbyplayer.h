// One player of the lobby process tests: the real game in its own folder
// and private X server, set to the test lobby's address, played with keys
// and clicks; and the log-in from the main menu.
#pragma once

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/net/lobby/lobbyserver.h"
#include "tests/patience.h"

namespace lobbyplayer {

namespace fs = std::filesystem;
constexpr int kW = 800, kH = 600;

using gamewindow::Changed;

// A UDP port of the loopback that nothing holds now (the game's fixed port
// may be held by another program of this machine).
inline int FreeUdpPort() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  int port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
    port = ntohs(a.sin_port);
  if (fd >= 0) close(fd);
  return port;
}

inline int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The orange frame of a message box across the middle of the screen.
inline bool BoxShown(const xscreen::Image& s) {
  int n = 0;
  for (int y = static_cast<int>(0.300 * kH); y < static_cast<int>(0.312 * kH); ++y)
    for (int x = static_cast<int>(0.2 * kW); x < static_cast<int>(0.8 * kW); ++x) {
      std::uint32_t c = s.At(x, y);
      int red = c >> 16 & 0xFF, green = c >> 8 & 0xFF, blue = c & 0xFF;
      n += red > 200 && green > 120 && green < 210 && blue < 80;
    }
  return n > 300;
}

// One player: a game in its own folder and X server, set to the lobby.
class Player {
 public:
  Player(const std::string& name, const lobbytest::LobbyServer& lobby)
      : game(name),
        settings("[project tesmar]\r\nDEBUG=1\r\n[NETWORK]\r\nnet_make_logfile=1\r\n[QUARNNET]\r\nqn_quarnnet_addr=" +
                 lobby.Address() + "\r\n") {}
  ~Player() {
    if (game.Running()) {
      game.Signal(SIGKILL);
      game.WaitExit();
    }
  }

  // Start-up to the main menu, the intro skipped.
  bool ToMainMenu() {
    step = "start";
    xscreen::Image menu = gamewindow::StartToMainMenu(x, game, settings);
    auto menuShown = [](const xscreen::Image& s) { return gamewindow::MainMenuShown(s, RECT{0, 0, kW, kH}); };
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
  void Type(const std::string& text) { gamewindow::Type(x, text); }

  xscreen::Server x{kW, kH};
  gameprocess::Game game;
  std::string settings;  // velko3d.ini beside the intro switch
  std::string step;  // the last step reached, for failure messages
};

// From start-up to the lobby screen: main menu, MULTI PLAY -> ONLINE, the
// log-in screen, id and password typed, Enter. Failures are gtest failures.
inline void LogIn(Player& p, const lobbytest::LobbyServer& lobby, const std::string& id, const std::string& password) {
  ASSERT_TRUE(p.ToMainMenu()) << p.step;
  int connects = lobby.Count("RECV 00");
  ASSERT_TRUE(p.ClickOnline()) << p.game.Log();
  ASSERT_TRUE(lobby.WaitForCount("RECV 00", connects + 1)) << lobby.Output();
  // The log-in screen opens in the frame that reads the connect reply,
  // the id edit focused; keys typed from now on reach it.
  ASSERT_TRUE(p.WaitForNetLog("R E A D-->")) << p.NetLog();
  p.Type(id);
  p.x.Key(XK_Tab);
  p.Type(password);
  p.x.Key(XK_Return);
  ASSERT_TRUE(lobby.WaitForLine("LOGIN " + id)) << lobby.Output() << p.game.Log();
  // The lobby screen asks for the channel list when it is created.
  ASSERT_TRUE(lobby.WaitForLine("RECV 28 " + id)) << lobby.Output();
}

}  // namespace lobbyplayer
