// Two real game programs play a lobby game: both log in to the test lobby
// and chat, one creates a room from the lobby (CREATE, CREATE), the other
// finds it in the join screen and enters it; both reach the room, the guest
// marks itself ready, the host starts, and both load the match. The host
// then leaves: the lobby receives its end-of-game report and the guest's
// point report, every frame well formed.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/gui/lobby/lobbyplayer.h"

namespace {

using namespace lobbyplayer;

// Centres of the buttons of the UI script (fractions of the screen).
constexpr double kLobbyCreate[2] = {0.200, 0.895}, kLobbyJoin[2] = {0.400, 0.895};
constexpr double kCreateCreate[2] = {0.400, 0.895};
constexpr double kJoinEnter[2] = {0.300, 0.895}, kJoinFirstRoom[2] = {0.150, 0.185};
constexpr double kRoomStart[2] = {0.400, 0.895};
constexpr double kLeaveGame[2] = {0.500, 0.495}, kLeaveYes[2] = {0.385, 0.545};

void Click(Player& p, const double at[2]) { p.x.Click(static_cast<int>(at[0] * kW), static_cast<int>(at[1] * kH)); }

// The screen once it differs clearly from `before` in the rectangle
// (fractions); width 0 when it never did.
xscreen::Image WaitForChange(Player& p, const xscreen::Image& before, double x0, double y0, double x1, double y1,
                             int pixels) {
  return gamewindow::WaitForScreen(
      p.x, p.game,
      [&](const xscreen::Image& s) {
        return Changed(s, before, static_cast<int>(x0 * kW), static_cast<int>(y0 * kH), static_cast<int>(x1 * kW),
                       static_cast<int>(y1 * kH)) > pixels;
      },
      quarntest::Patience(60));
}

// Clicks and waits for another screen title.
xscreen::Image ClickToNextScreen(Player& p, const double at[2]) {
  xscreen::Image before = p.x.Capture();
  Click(p, at);
  return WaitForChange(p, before, 0.25, 0.04, 0.75, 0.11, 300);
}

// The blue frame of the loading screen's gauge (its fill turns from grey
// to yellow as the scene loads).
// The game room: the host's own row (row 1) carries its lit ready mark, a
// bright green that the create menu and the lobby screens do not have there.
bool RoomShown(const xscreen::Image& s) {
  int green = 0;
  for (int y = static_cast<int>(0.160 * kH); y < static_cast<int>(0.210 * kH); ++y)
    for (int x = static_cast<int>(0.600 * kW); x < static_cast<int>(0.635 * kW); ++x) {
      std::uint32_t c = s.At(x, y);
      int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      green += g > 150 && g > r + 50 && g > b + 50;
    }
  return green > 15 && !BoxShown(s);
}

bool LoadingShown(const xscreen::Image& s) {
  int n = 0;
  for (int y = static_cast<int>(0.800 * kH); y < static_cast<int>(0.806 * kH); ++y)
    for (int x = static_cast<int>(0.21 * kW); x < static_cast<int>(0.79 * kW); ++x) {
      std::uint32_t c = s.At(x, y);
      int red = c >> 16 & 0xFF, green = c >> 8 & 0xFF, blue = c & 0xFF;
      n += red > 50 && red < 80 && green > 80 && green < 115 && blue > 125 && blue < 170;
    }
  return n > 600;
}

std::string Logs(Player& p) { return p.game.Log() + p.game.Terminal() + p.NetLog(); }

TEST(LobbyGameProcess, ARoomCreatedInTheLobbyIsJoinedPlayedAndReported) {
  lobbytest::LobbyServer lobby({"--account", "one:pw1", "--account", "two:pw2"});
  ASSERT_GT(lobby.Port(), 0) << lobby.Output();
  Player one("lobby_game_host", lobby), two("lobby_game_guest", lobby);
  const int gamePort = FreeUdpPort();
  ASSERT_GT(gamePort, 0);
  for (Player* p : {&one, &two}) p->settings += "[SERVER]\r\ns_port=" + std::to_string(gamePort) + "\r\n";

  // The host logs in and opens its room at once (an idle main menu would
  // replay the intro).
  LogIn(one, lobby, "one", "pw1");
  if (HasFatalFailure()) return;
  one.Type("room for two");
  one.x.Key(XK_Return);
  ASSERT_TRUE(lobby.WaitForLine("CHAT one room for two")) << lobby.Output();
  xscreen::Image create = ClickToNextScreen(one, kLobbyCreate);
  ASSERT_GT(create.width, 0) << Logs(one);
  gamewindow::Save(create, "lobby_game_createmenu.png");
  Click(one, kCreateCreate);
  // The default room name is the lobby id's arena.
  ASSERT_TRUE(lobby.WaitForLine("CREATE one one's ARENA")) << lobby.Output();
  // The room itself, and the request's message box closed.
  xscreen::Image hostRoom = gamewindow::WaitForScreen(one.x, one.game, RoomShown, quarntest::Patience(60));
  if (hostRoom.width == 0) gamewindow::Save(one.x.Capture(), "lobby_game_host_failed.png");
  ASSERT_GT(hostRoom.width, 0) << Logs(one);
  gamewindow::Save(hostRoom, "lobby_game_host_room.png");

  // The guest logs in, sees the chat line, and enters the room from the
  // join screen.
  LogIn(two, lobby, "two", "pw2");
  if (HasFatalFailure()) return;
  xscreen::Image lobbyScreen = two.x.Capture();
  Click(two, kLobbyJoin);
  ASSERT_TRUE(lobby.WaitForLine("RECV 27 two")) << lobby.Output();
  xscreen::Image listed = gamewindow::WaitForScreen(
      two.x, two.game,
      [&](const xscreen::Image& s) {
        return Changed(s, lobbyScreen, kW / 4, static_cast<int>(0.04 * kH), kW * 3 / 4, static_cast<int>(0.11 * kH)) >
                   300 &&
               s.Brightest(static_cast<int>(0.06 * kW), static_cast<int>(0.172 * kH), static_cast<int>(0.40 * kW),
                           static_cast<int>(0.198 * kH)) > 150;
      },
      quarntest::Patience(60));
  if (listed.width == 0) gamewindow::Save(two.x.Capture(), "lobby_game_join_failed.png");
  ASSERT_GT(listed.width, 0) << lobby.Output() << Logs(two);
  // The program samples the pointer once a frame: a click lost to a busy
  // machine is made again until the room is chosen.
  bool chosen = false;
  for (int i = 0; i < 5 && !chosen; ++i) {
    Click(two, kJoinFirstRoom);
    chosen = lobby.WaitForLine("RECV 31 two", 10);
  }
  if (!chosen) gamewindow::Save(two.x.Capture(), "lobby_game_join_failed.png");
  ASSERT_TRUE(chosen) << lobby.Output();
  // The room's details: its map picture and the host's row.
  xscreen::Image details = gamewindow::WaitForScreen(
      two.x, two.game,
      [&](const xscreen::Image& s) {
        auto brightest = [&](double x0, double y0, double x1, double y1) {
          return s.Brightest(static_cast<int>(x0 * kW), static_cast<int>(y0 * kH), static_cast<int>(x1 * kW),
                             static_cast<int>(y1 * kH));
        };
        // The picture inside the map frame, the host's name in row 1.
        return brightest(0.49, 0.64, 0.62, 0.81) > 90 && brightest(0.48, 0.16, 0.70, 0.22) > 150;
      },
      quarntest::Patience(60));
  if (details.width == 0) gamewindow::Save(two.x.Capture(), "lobby_game_join_failed.png");
  ASSERT_GT(details.width, 0) << "no map picture or player row";
  gamewindow::Save(details, "lobby_game_join.png");
  Click(two, kJoinEnter);
  ASSERT_TRUE(lobby.WaitForLine("JOIN two one's ARENA")) << lobby.Output();
  xscreen::Image guestRoom = gamewindow::WaitForScreen(two.x, two.game, RoomShown, quarntest::Patience(60));
  if (guestRoom.width == 0) gamewindow::Save(two.x.Capture(), "lobby_game_guest_failed.png");
  ASSERT_GT(guestRoom.width, 0) << Logs(two) << Logs(one);
  gamewindow::Save(guestRoom, "lobby_game_guest_room.png");

  // Ready, START: both load the match. The host starts once the guest's
  // ready mark shows in its room (the column of marks brightens).
  xscreen::Image beforeReady = one.x.Capture();
  Click(two, kRoomStart);
  xscreen::Image ready = WaitForChange(one, beforeReady, 0.600, 0.160, 0.635, 0.560, 10);
  if (ready.width == 0) gamewindow::Save(one.x.Capture(), "lobby_game_ready_failed.png");
  ASSERT_GT(ready.width, 0) << Logs(one) << Logs(two);
  gamewindow::Save(ready, "lobby_game_host_room_ready.png");
  Click(one, kRoomStart);
  ASSERT_TRUE(one.game.WaitForLog("Ground Loading Completed", quarntest::Patience(60))) << Logs(one) << Logs(two);
  ASSERT_TRUE(two.game.WaitForLog("Ground Loading Completed", quarntest::Patience(60))) << Logs(two);
  // The scenes themselves, the loading screens gone.
  auto inScene = [](const xscreen::Image& room) {
    return [&room](const xscreen::Image& s) {
      return !LoadingShown(s) && Changed(s, room, 0, 0, kW, kH) > 20000;
    };
  };
  xscreen::Image hostMatch = gamewindow::WaitForScreen(one.x, one.game, inScene(hostRoom), quarntest::Patience(60));
  ASSERT_GT(hostMatch.width, 0);
  gamewindow::Save(hostMatch, "lobby_game_host_match.png");
  xscreen::Image guestMatch = gamewindow::WaitForScreen(two.x, two.game, inScene(guestRoom), quarntest::Patience(60));
  ASSERT_GT(guestMatch.width, 0);
  gamewindow::Save(guestMatch, "lobby_game_guest_match.png");

  // The host leaves through its pause menu: it closes the room with its
  // report, and the guest, dropped by the host, reports its points.
  one.x.KeyDown(XK_Escape, true);
  xscreen::Image pause = WaitForChange(one, hostMatch, 0.3, 0.3, 0.7, 0.7, 500);
  one.x.KeyDown(XK_Escape, false);
  ASSERT_GT(pause.width, 0);
  gamewindow::Save(pause, "lobby_game_host_pause.png");
  Click(one, kLeaveGame);
  xscreen::Image leave = WaitForChange(one, pause, 0.25, 0.35, 0.75, 0.65, 300);
  ASSERT_GT(leave.width, 0);
  Click(one, kLeaveYes);
  EXPECT_TRUE(lobby.WaitForLine("REPORT 23 one 0 0")) << lobby.Output() << Logs(one);
  // The host is back in the lobby screen, which asks for the channels.
  EXPECT_TRUE(lobby.WaitForCount("RECV 28 one", 2)) << lobby.Output();
  EXPECT_TRUE(lobby.WaitForLine("REPORT 32 two")) << lobby.Output() << Logs(two);
  EXPECT_EQ(lobby.Errors(), "");
  EXPECT_TRUE(one.game.Running()) << Logs(one);
  EXPECT_TRUE(two.game.Running()) << Logs(two);
  gamewindow::Save(one.x.Capture(), "lobby_game_host_back_in_lobby.png");
  gamewindow::Save(two.x.Capture(), "lobby_game_guest_after_host_left.png");
  EXPECT_EQ(one.NetLog().find("pw1"), std::string::npos);
  EXPECT_EQ(two.NetLog().find("pw2"), std::string::npos);
}

}  // namespace
