// The game room in the real program: this test process hosts the game on
// the loopback (the host's player and a computer player); the program, in a
// window of a private X server, joins it from its script console with
// "net_join 127.0.0.1", which opens the room as a client. There the player
// steps the robot preview to the first robot, presses "O  K"; the host
// starts, the program shows the loading scene and enters the match.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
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
#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/xscreen.h"
#include "tests/net/game/core/testhost.h"
#include "tests/patience.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600;
constexpr int kProgramSlot = 2;

using gamewindow::Changed;

// Pixels of the picture "crandom.tga"'s amber in the rectangle.
int Amber(const xscreen::Image& s, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = s.At(x, y);
      n += (p >> 16 & 0xFF) > 220 && (p >> 8 & 0xFF) > 150 && (p >> 8 & 0xFF) < 220 && (p & 0xFF) < 90;
    }
  return n;
}

// The pixel of a screen point given in screen units.
int Px(float u) { return static_cast<int>(u * kScreenW); }
int Py(float v) { return static_cast<int>(v * kScreenH); }

// The hosted room (host player plus a computer player) on the room's arena,
// one of the data set's; the host's own player loads too.
class CHost : public nettest::CTestHost {
 public:
  CHost() : CTestHost(Options()) {}

 private:
  static nettest::SHostOptions Options() {
    nettest::SHostOptions o;
    o.prepare = [] {
      SGUI_ServerInfo* room = GUI_GetServerInfo();
      std::memset(room, 0, sizeof *room);
      std::strcpy(room->szRoomName, "ROOM PROCESS");
      std::strcpy(room->szMap, "foundry.gnd");
    };
    o.processLoading = true;
    return o;
  }
};

int ProgramState() {
  CS_Player* p = server_manager->GetPlayer(kProgramSlot);
  return p && !p->m_byLocal ? p->m_State.GetCurrentID() : -1;
}

std::string Describe() {
  std::string out;
  out += "stage " + std::to_string(server_manager->m_Stage.GetCurrentID());
  for (int s = 0; s < 3; ++s)
    if (CS_Player* p = server_manager->GetPlayer(s))
      out += " p" + std::to_string(s) + "=" + std::to_string(p->m_State.GetCurrentID());
  out += " my " + std::to_string(my_client ? my_client->m_State.GetCurrentID() : -1);
  out += " loaders " + std::to_string(NET_GetNumLoaders());
  return out;
}

bool EveryoneReady() {
  for (int s = 0; s < 8; ++s)
    if (server_manager->IsValidClient(s) && server_manager->GetPlayer(s)->m_State.GetCurrentID() != CS_READY)
      return false;
  return true;
}

TEST(RoomProcess, TheProgramPicksARobotGetsReadyAndEntersTheMatch) {
  CHost host;
  ASSERT_TRUE(host.Started());
  ASSERT_TRUE(host.WaitFor([] { return server_manager->IsValidClient(0) && server_manager->IsValidClient(1); }, 30));

  xscreen::Server x(kScreenW, kScreenH);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  gameprocess::Game game("room_join");
  xscreen::Image menu = gamewindow::StartToMainMenu(x, game, "[project tesmar]\r\nDEBUG=1\r\n");
  ASSERT_GT(menu.width, 0) << game.Log();

  // The script console, and the join.
  x.KeyDown(XK_grave, true);
  xscreen::Image open = gamewindow::WaitForScreen(
      x, game, [&](const xscreen::Image& s) { return Changed(s, menu, 0, 0, kScreenW, kScreenH / 4) > 2000; },
      quarntest::Patience(60));
  x.KeyDown(XK_grave, false);
  ASSERT_GT(open.width, 0) << game.Log();
  for (char c : std::string("net")) x.Key(static_cast<unsigned long>(c));
  x.KeyDown(XK_Shift_L, true);
  x.Key(XK_underscore);
  x.KeyDown(XK_Shift_L, false);
  for (char c : std::string("join 127.0.0.1")) x.Key(static_cast<unsigned long>(static_cast<unsigned char>(c)));
  x.Key(XK_Return);
  ASSERT_TRUE(host.WaitFor([] { return ProgramState() >= CS_ACCEPTED; }, 60)) << game.Log();
  // The console goes away; the room is on the screen: the rows of the host's
  // player, its computer player and the program.
  x.KeyDown(XK_grave, true);
  x.KeyDown(XK_grave, false);
  // The room opens on "RANDOM": the preview shows its picture.
  const int box[4] = {Px(0.66f), Py(0.40f), Px(0.88f), Py(0.66f)};
  xscreen::Image room = gamewindow::WaitForScreen(
      x, game,
      [&](const xscreen::Image& s) {
        return Changed(s, menu, Px(0.04f), Py(0.16f), Px(0.64f), Py(0.55f)) > 3000 &&
               Amber(s, box[0], box[1], box[2], box[3]) > 500;
      },
      quarntest::Patience(60));
  ASSERT_GT(room.width, 0) << game.Log();
  gamewindow::Save(room, "room_client.png");

  // One step up from "RANDOM": the last robot, in the preview and sent to
  // the host.
  x.Click(Px(0.916f), Py(0.421f));
  ASSERT_TRUE(host.WaitFor([] { return server_manager->GetPlayer(kProgramSlot)->m_Info.dwCharacterId == 8; }, 60))
      << game.Log();
  xscreen::Image preview = gamewindow::WaitForScreen(
      x, game,
      [&](const xscreen::Image& s) {
        return Amber(s, box[0], box[1], box[2], box[3]) < 50 && Changed(s, room, box[0], box[1], box[2], box[3]) > 500;
      },
      quarntest::Patience(30));
  ASSERT_GT(preview.width, 0) << "the robot preview did not change";
  gamewindow::Save(preview, "room_robot_preview.png");

  // "O  K": the program's player is ready; the host starts.
  x.Click(Px(0.400f), Py(0.895f));
  ASSERT_TRUE(host.WaitFor([] { return ProgramState() == CS_READY && EveryoneReady(); }, 60)) << game.Log();
  bool started = false;
  host.Do([&] { started = server_manager->CanStart() && server_manager->Write_Start() >= 0; });
  ASSERT_TRUE(started);

  // The loading scene with the last robot's picture (tinted blue).
  xscreen::Image loading = gamewindow::WaitForScreen(
      x, game,
      [](const xscreen::Image& s) {
        const std::uint32_t p = s.At(Px(0.5f), Py(0.33f));
        return (p >> 16 & 0xFF) < 140 && (p >> 8 & 0xFF) < 140 && (p & 0xFF) > 150;
      },
      quarntest::Patience(60));
  ASSERT_GT(loading.width, 0) << "no loading scene seen";
  gamewindow::Save(loading, "room_loading.png");

  // The match: the server moves the program's player on to play, and the
  // program closes the loading scene for the match view.
  const bool playing = host.WaitFor([] { return ProgramState() >= CS_PREPARE_PLAYING; }, 120);
  std::string why;
  host.Do([&] { why = Describe(); });
  ASSERT_TRUE(playing) << why;
  xscreen::Image match = gamewindow::WaitForScreen(
      x, game,
      [&](const xscreen::Image& s) {
        const std::uint32_t p = s.At(Px(0.5f), Py(0.33f));
        return !((p >> 16 & 0xFF) < 140 && (p >> 8 & 0xFF) < 140 && (p & 0xFF) > 150) &&
               Changed(s, loading, Px(0.2f), Py(0.79f), Px(0.8f), Py(0.86f)) > 1000;
      },
      quarntest::Patience(60));
  ASSERT_GT(match.width, 0) << "the loading scene stayed";
  gamewindow::Save(match, "room_match.png");
  game.Signal(SIGTERM);
  game.WaitExit();
}

}  // namespace
