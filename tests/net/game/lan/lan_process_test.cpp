// Two real game programs on two machines of one LAN (two network
// namespaces joined by a veth pair, each program on its own private X
// server and in its own copy of the game folder), played through from the
// menus: A goes MULTI PLAY -> LAN GAME -> CREATE, sets a time limit of four
// minutes and hosts; B's server list shows A's game within the announcement
// period and B joins it from the list. B presses "O  K", A presses START,
// both pass the loading scene into the match and, at a key, are spawned in
// the arena, where each sees its own robot from behind (looked at through
// the script console: the robot stands in the lower middle of the screen,
// the follow camera behind and above it); each says a line in the match's chat that the other's chat
// shows once, with the sender's name; the time limit ends the match with
// the game-over table on both screens, and each leaves through the pause
// menu's LEAVE GAME back to the main menu. Every screen on the way is saved
// from both sides.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/net/game/lan/lanmatch.h"
#include "tests/net/game/lan/lanplayer.h"
#include "tests/net/game/lan/netns.h"
#include "tests/patience.h"

namespace {

using lantest::CPlayer;
using namespace lantest;

// The room's second and third rows' ready marks.
constexpr double kSecondRowReady[4] = {0.600, 0.210, 0.635, 0.250};
constexpr double kThirdRowReady[4] = {0.600, 0.260, 0.635, 0.300};

// The match's chat: the amber "SAY :" mark in front of the open input, and
// the list of lines above it.
constexpr double kSayMark[4] = {0.020, 0.712, 0.080, 0.748};
constexpr double kChatList[4] = {0.032, 0.500, 0.608, 0.700};

// The mark's amber by its hue, not its brightness: under a score table (the
// computer player destroyed the player's robot, or the match ended) the
// open input's mark shows at two fifths of its brightness.
bool ChatInputOpen(const xscreen::Image& s) {
  int n = 0;
  for (int y = static_cast<int>(kSayMark[1] * kH); y < static_cast<int>(kSayMark[3] * kH); ++y)
    for (int x = static_cast<int>(kSayMark[0] * kW); x < static_cast<int>(kSayMark[2] * kW); ++x) {
      std::uint32_t c = s.At(x, y);
      int red = c >> 16 & 0xFF, green = c >> 8 & 0xFF, blue = c & 0xFF;
      n += red > 80 && green * 10 >= red * 6 && green * 100 <= red * 85 && blue * 4 < red;
    }
  return n > 15;
}

// The pure white pixels of the chat list that are pure white in two
// pictures taken one after the other and were not in `before`: a new chat
// line's letters stay where they are, while the white of an explosion's
// flash or of a robot's highlight passing through the list's rectangle
// moves or fades between pictures.
int NewChatText(const xscreen::Image& s, const xscreen::Image& previous, const xscreen::Image& before) {
  if (previous.width != s.width || previous.height != s.height || before.width != s.width ||
      before.height != s.height)
    return 0;
  auto white = [](std::uint32_t c) { return (c & 0xFFFFFF) == 0xFFFFFF; };
  int n = 0;
  for (int y = static_cast<int>(kChatList[1] * kH); y < static_cast<int>(kChatList[3] * kH); ++y)
    for (int x = static_cast<int>(kChatList[0] * kW); x < static_cast<int>(kChatList[2] * kW); ++x)
      n += white(s.At(x, y)) && white(previous.At(x, y)) && !white(before.At(x, y));
  return n;
}

// Waits until `shown` holds on the player's screen. The computer player may
// destroy the player meanwhile, and the score table then covers and darkens
// the chat: the player leaves it with Space, as a player would, and the wait
// goes on.
xscreen::Image WaitInArena(CPlayer& p, const std::function<bool(const xscreen::Image&)>& shown, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(seconds));
  while (p.game.Running()) {
    const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    bool hit = false;  // `shown` is asked once a picture: it may compare with the one before
    xscreen::Image s = gamewindow::WaitForScreen(
        p.x, p.game, [&](const xscreen::Image& i) { return (hit = shown(i)) || ScoreTableShown(i); }, left);
    if (s.width == 0 || hit) return s;
    if (gamewindow::PressSpaceUntilInArena(p.x, p.game).width == 0) break;
  }
  return {};
}

// In the match: Enter opens the chat input (its mark shows), the line is
// typed and Enter sends it at once, typed as fast as the keys go, so the
// last letters and the Enter can arrive in one frame; the input closes.
bool Say(CPlayer& p, const std::string& side, const std::string& line) {
  p.x.Key(XK_Return);
  xscreen::Image open = gamewindow::WaitForScreen(p.x, p.game, ChatInputOpen, quarntest::Patience(30));
  if (open.width == 0) return p.Failed(side + "_chat_input_missing.png");
  gamewindow::Type(p.x, line);
  p.x.Key(XK_Return);
  xscreen::Image closed = gamewindow::WaitForScreen(
      p.x, p.game, [](const xscreen::Image& s) { return !ChatInputOpen(s); }, quarntest::Patience(30));
  if (closed.width == 0) return p.Failed(side + "_chat_input_stays.png");
  return true;
}

// How often `text` stands in the program's log.
int Count(const std::string& log, const std::string& text) {
  int n = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

// Two machines on a network without a default route: nothing routes the
// limited broadcast (255.255.255.255), so the host announces its game on
// its interface's own broadcast address, and the other machine finds it
// and joins. Then the host is ended with SIGTERM in its room and the
// guest's window is closed: both end with status 0.
TEST(LanProcesses, AGameIsFoundOnANetworkWithoutADefaultRoute) {
  lantest::CNamespacePair net(false);
  if (!net.Problem().empty()) GTEST_SKIP() << "two LAN machines cannot be made here: " << net.Problem();
  CPlayer a("lan_noroute_host", "HOSTA"), b("lan_noroute_guest", "GUEST");
  ASSERT_TRUE(a.StartToMainMenu(net, 0)) << a.Story();
  ASSERT_TRUE(a.ToCreateMenu("lan_noroute_host")) << a.game.Log();
  xscreen::Image room = a.ClickToNextScreen(kCreateCreate[0], kCreateCreate[1]);
  ASSERT_GT(room.width, 0) << a.game.Log();
  ASSERT_TRUE(b.StartToMainMenu(net, 1)) << b.Story();
  ASSERT_TRUE(b.JoinFirstGame("lan_noroute_guest", room)) << "B did not reach the room\nB: " << b.Story()
                                                          << "\nA: " << a.Story();
  EXPECT_EQ(a.NetLog().find("could not be announced"), std::string::npos) << a.NetLog();
  a.game.Signal(SIGTERM);
  EXPECT_EQ(a.game.WaitExit(), 0) << a.Story();
  ASSERT_TRUE(b.x.Close("Quarn"));
  EXPECT_EQ(b.game.WaitExit(), 0) << b.Story();
}

TEST(LanProcesses, AGameIsHostedJoinedPlayedToItsEndAndLeftFromTheMenus) {
  lantest::CNamespacePair net;
  if (!net.Problem().empty()) GTEST_SKIP() << "two LAN machines cannot be made here: " << net.Problem();

  // One after the other, each straight from its main menu (an idle main
  // menu would go back to the intro movie).
  // Both with the script console, which marks each player's own robot.
  CPlayer a("lan_host", "HOSTA", true), b("lan_guest", "GUEST", true);
  ASSERT_TRUE(a.StartToMainMenu(net, 0)) << a.Story();
  ASSERT_TRUE(a.ToCreateMenu("lan_host")) << a.game.Log();
  // The time limit from 10 down to 4 minutes, one click at a time: each
  // click is seen in the edit before the next. Four minutes leave both
  // players, spawned, time to look at their robots and chat on two loaded
  // cores under the sanitizers (two minutes ran out there while the joined
  // player looked at its robot: its pictures showed the game-over table).
  for (int step = 0; step < 6; ++step) {
    xscreen::Image before = a.x.Capture();
    xscreen::Image after = a.ClickUntil(kTimeDown[0], kTimeDown[1], [&](const xscreen::Image& s) {
      return Changed(s, before, kTimeEdit[0], kTimeEdit[1], kTimeEdit[2], kTimeEdit[3]) > 5;
    });
    ASSERT_GT(after.width, 0) << "the time limit did not step down at click " << step + 1;
  }
  gamewindow::Save(a.x.Capture(), "lan_host_createmenu_four_minutes.png");
  xscreen::Image room = a.ClickToNextScreen(kCreateCreate[0], kCreateCreate[1]);
  ASSERT_GT(room.width, 0) << a.game.Log();
  gamewindow::Save(room, "lan_host_room.png");

  ASSERT_TRUE(b.StartToMainMenu(net, 1)) << b.Story();
  // B's server list shows A's game; B chooses it and joins: the server
  // admits it and B's room opens (the same screen as the host's).
  ASSERT_TRUE(b.JoinFirstGame("lan_guest", room)) << "B did not reach the room\nB: " << b.Story() << "\nA: "
                                                  << a.Story();

  // B presses "O  K": its row's ready mark lights on A's screen too.
  xscreen::Image ready = b.ClickUntil(kRoomStart[0], kRoomStart[1],
                                      [](const xscreen::Image& s) { return ReadyGreen(s, kSecondRowReady) > 15; });
  ASSERT_GT(ready.width, 0) << "B's ready mark did not light\n" << b.Story();
  gamewindow::Save(ready, "lan_guest_room_ready.png");
  xscreen::Image hostSeesReady = gamewindow::WaitForScreen(
      a.x, a.game, [](const xscreen::Image& s) { return ReadyGreen(s, kSecondRowReady) > 15; },
      quarntest::Patience(60));
  ASSERT_GT(hostSeesReady.width, 0) << "A did not see B ready\n" << a.Story();
  gamewindow::Save(hostSeesReady, "lan_host_room_ready.png");

  // A turns the third row into a computer player, which is always ready:
  // its mark lights in both rooms.
  xscreen::Image withComputer = a.ClickUntil(0.0575, RowButtonY(3),
                                             [](const xscreen::Image& s) { return ReadyGreen(s, kThirdRowReady) > 15; });
  ASSERT_GT(withComputer.width, 0) << "no computer player in A's room\n" << a.Story();
  gamewindow::Save(withComputer, "lan_host_room_computer.png");
  xscreen::Image guestSeesComputer = gamewindow::WaitForScreen(
      b.x, b.game, [](const xscreen::Image& s) { return ReadyGreen(s, kThirdRowReady) > 15; },
      quarntest::Patience(60));
  ASSERT_GT(guestSeesComputer.width, 0) << "B did not see the computer player\n" << b.Story();
  gamewindow::Save(guestSeesComputer, "lan_guest_room_computer.png");

  // A presses START: both leave the room for the loading scene and then the
  // match, whose HUD both draw.
  xscreen::Image roomA = a.x.Capture(), roomB = b.x.Capture();
  a.x.Click(static_cast<int>(kRoomStart[0] * kW), static_cast<int>(kRoomStart[1] * kH));
  auto leftRoom = [](const xscreen::Image& room) {
    return [&room](const xscreen::Image& s) { return Changed(s, room, 0.0, 0.0, 1.0, 0.12) > 3000; };
  };
  xscreen::Image loadingA = gamewindow::WaitForScreen(a.x, a.game, leftRoom(roomA), quarntest::Patience(60));
  ASSERT_GT(loadingA.width, 0) << "A stayed in the room\n" << a.Story();
  gamewindow::Save(loadingA, "lan_host_loading.png");
  xscreen::Image loadingB = gamewindow::WaitForScreen(b.x, b.game, leftRoom(roomB), quarntest::Patience(60));
  ASSERT_GT(loadingB.width, 0) << "B stayed in the room\n" << b.Story();
  gamewindow::Save(loadingB, "lan_guest_loading.png");
  // Each match opens on the score table until the player, prompted, presses
  // a key: the server spawns the player and the table gives way to the
  // arena and its HUD (the player's own robot arrived).
  ASSERT_TRUE(a.Spawn("lan_host")) << a.Story();
  ASSERT_TRUE(b.Spawn("lan_guest")) << b.Story();
  // Each machine's picture shows its own robot from behind, at the start
  // point it spawned on: the follow camera had room behind and above it
  // there, and the robot stands in the lower middle of the picture, a
  // robot's worth of it (a camera stopped by a bridge or lifted over a wall
  // shows little of it or none, one inside it the robot all over the
  // picture). The robots are listed in their slots' order: A's first, then
  // B's.
  // B's robot is kept whole by A, which deals the damage, while B looks.
  for (auto [p, side, own, other, pilot, host] :
       {std::tuple{&a, "lan_host", 0, &b, "HOSTA", static_cast<CPlayer*>(nullptr)},
        std::tuple{&b, "lan_guest", 1, &a, "GUEST", &a}}) {
    const SOwnRobot seen = SeeOwnRobotFromBehind(*p, side, own, *other, pilot, host, 0);
    EXPECT_TRUE(seen.inLowerMiddle) << side << ": the robot covered " << seen.lowerMiddle
                                    << " pixels of the lower middle and " << seen.view << " of the view"
                                    << (a.game.Log().find("Game Over") != std::string::npos
                                            ? " (the match had ended meanwhile)"
                                            : "");
    ASSERT_TRUE(seen.back) << side << " did not take its robot back\n" << p->NetLog();
  }

  // A says a line: B's log has it with A's name and B's chat list shows it;
  // then B answers and A's log has the answer with B's name. Each line
  // arrives whole and once. A chat line rolls out of the list some seconds
  // after it came: when the computer player destroys B's robot about then,
  // B spends them under the score table and B's line may be gone before
  // its robot is back, so A then says another line.
  const std::string hostLines[] = {"hi from host", "once more from host", "last try from host"};
  std::vector<std::string> heard;
  xscreen::Image said;
  for (const std::string& text : hostLines) {
    xscreen::Image guestInArena = WaitInArena(b, [](const xscreen::Image& s) { return !ScoreTableShown(s); }, 60);
    ASSERT_GT(guestInArena.width, 0) << "B stays under the score table\n" << b.Story();
    xscreen::Image previous = guestInArena;
    ASSERT_TRUE(Say(a, "lan_host", text)) << a.Story();
    heard.push_back("chat : HOSTA : " + text);
    ASSERT_TRUE(b.game.WaitForLog(heard.back(), quarntest::Patience(60)))
        << "B did not get A's line\nB: " << b.Story() << "\nA: " << a.Story();
    // The line's letters are some three hundred pixels.
    said = WaitInArena(
        b,
        [&](const xscreen::Image& s) {
          const bool shown = NewChatText(s, previous, guestInArena) > 150;
          previous = s;
          return shown;
        },
        20);
    if (said.width > 0) break;
    std::fprintf(stderr, "B's chat list did not show \"%s\"; A says another line\n", text.c_str());
  }
  if (said.width == 0) b.Failed("lan_guest_chat_missing.png");
  ASSERT_GT(said.width, 0) << "B's chat list does not show A's line";
  gamewindow::Save(said, "lan_guest_chat.png");
  const std::string guestLine = "chat : GUEST : hello host";
  ASSERT_TRUE(Say(b, "lan_guest", "hello host")) << b.Story();
  ASSERT_TRUE(a.game.WaitForLog(guestLine, quarntest::Patience(60))) << "A did not get B's line\nA: " << a.Story()
                                                                      << "\nB: " << b.Story();
  ASSERT_TRUE(b.game.WaitForLog(guestLine, quarntest::Patience(60))) << b.Story();
  for (const std::string& line : heard) EXPECT_EQ(Count(b.game.Log(), line), 1) << b.game.Log();
  EXPECT_EQ(Count(a.game.Log(), guestLine), 1) << a.game.Log();

  // The four-minute limit ends the match: the game-over table on both.
  xscreen::Image overA = gamewindow::WaitForScreen(a.x, a.game, GameOverShown, quarntest::Patience(270));
  if (overA.width == 0) a.Failed("lan_host_game_over_missing.png");
  ASSERT_GT(overA.width, 0) << "no game-over table on A\n" << a.Story();
  gamewindow::Save(overA, "lan_host_game_over.png");
  xscreen::Image overB = gamewindow::WaitForScreen(b.x, b.game, GameOverShown, quarntest::Patience(60));
  if (overB.width == 0) b.Failed("lan_guest_game_over_missing.png");
  ASSERT_GT(overB.width, 0) << "no game-over table on B\n" << b.Story();
  gamewindow::Save(overB, "lan_guest_game_over.png");

  // Each leaves through the pause menu: B, then the host.
  ASSERT_TRUE(b.LeaveToMainMenu("lan_guest")) << b.Story();
  ASSERT_TRUE(a.LeaveToMainMenu("lan_host")) << a.Story();
  EXPECT_TRUE(a.game.Running()) << a.game.Terminal();
  EXPECT_TRUE(b.game.Running()) << b.game.Terminal();
}

// The robot a player steps to in the room is the robot both machines load:
// B steps the room's robot chooser to its third robot (the robot of id 5:
// the chooser's order differs from the robots' ids), A to its first (id 1).
// Once A starts, A loads the robot of id 5 for B's slot.
TEST(LanProcesses, TheRobotChosenInTheRoomIsTheRobotTheOtherMachineLoads) {
  lantest::CNamespacePair net;
  if (!net.Problem().empty()) GTEST_SKIP() << "two LAN machines cannot be made here: " << net.Problem();
  CPlayer a("lan_robot_host", "HOSTA"), b("lan_robot_guest", "GUEST");
  ASSERT_TRUE(a.StartToMainMenu(net, 0)) << a.Story();
  ASSERT_TRUE(a.ToCreateMenu("lan_robot_host")) << a.game.Log();
  xscreen::Image room = a.ClickToNextScreen(kCreateCreate[0], kCreateCreate[1]);
  ASSERT_GT(room.width, 0) << a.game.Log();
  ASSERT_TRUE(b.StartToMainMenu(net, 1)) << b.Story();
  ASSERT_TRUE(b.JoinFirstGame("lan_robot_guest", room)) << "B did not reach the room\nB: " << b.Story();

  // The chooser's down arrow steps one robot on; each step shows another
  // robot name in the player's own row.
  constexpr double kRobotDown[2] = {0.916, 0.641};
  auto step = [](CPlayer& p, int row, int times) {
    const double top = 0.13 + 0.05 * row;
    for (int i = 0; i < times; ++i) {
      xscreen::Image before = p.x.Capture();
      xscreen::Image after = p.ClickUntil(kRobotDown[0], kRobotDown[1], [&](const xscreen::Image& s) {
        return Changed(s, before, 0.310, top, 0.430, top + 0.04) > 5;
      });
      if (after.width == 0) return false;
    }
    return true;
  };
  ASSERT_TRUE(step(b, 2, 3)) << "B's robot did not step\n" << b.Story();
  gamewindow::Save(b.x.Capture(), "lan_robot_guest_room.png");
  ASSERT_TRUE(step(a, 1, 1)) << "A's robot did not step\n" << a.Story();
  // B is ready; A sees it and starts.
  ASSERT_GT(b.ClickUntil(kRoomStart[0], kRoomStart[1],
                         [](const xscreen::Image& s) { return ReadyGreen(s, kSecondRowReady) > 15; })
                .width,
            0)
      << b.Story();
  ASSERT_GT(gamewindow::WaitForScreen(
                a.x, a.game, [](const xscreen::Image& s) { return ReadyGreen(s, kSecondRowReady) > 15; },
                quarntest::Patience(60))
                .width,
            0)
      << a.Story();
  gamewindow::Save(a.x.Capture(), "lan_robot_host_room.png");
  // A's own room preview loaded A's robot only (B's preview is B's).
  ASSERT_EQ(a.game.Log().find("begin to load 5"), std::string::npos) << a.game.Log();
  a.x.Click(static_cast<int>(kRoomStart[0] * kW), static_cast<int>(kRoomStart[1] * kH));
  ASSERT_TRUE(a.game.WaitForLog("begin to load 5", quarntest::Patience(120))) << a.Story();
  EXPECT_EQ(a.game.Log().find("begin to load 3"), std::string::npos) << a.game.Log();
  gamewindow::Save(a.x.Capture(), "lan_robot_host_loading.png");
}

}  // namespace
