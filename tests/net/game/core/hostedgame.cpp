/*
 * Brings up a server and its client inside the test process and drives them by frames.
 * HostLocalGame sets the flags and port first, then starts the server and only then the client.
 * RunFramesUntil advances the game until a condition holds, and BindBareRobots can then give the
 * created character ports a robot.
 */
#include "tests/net/game/core/hostedgame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "Engine/handler/eventhandler.h"
#include "game/world/character.h"
#include "net/game/ccmanager.h"
#include "net/game/chrport.h"
#include "net/game/csmanager.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
#include "net/transport/netdriver.h"
#include "tests/patience.h"

namespace nettest {

int FreeUdpPort() {
  // Port 0 lets the system choose; the number is read back from behind the last colon of the
  // address text.
  CNetUDP probe(0);
  EXPECT_EQ(probe.Init(), 0);
  std::string text = probe.GetAddr();
  std::size_t colon = text.rfind(':');
  int port = colon == std::string::npos ? 0 : std::atoi(text.c_str() + colon + 1);
  probe.Shutdown();
  EXPECT_GT(port, 0) << text;
  return port;
}

void PrepareLocalGame(int port) {
  NET_bInitialized = true;
  NET_bLocalGame = true;
  NET_profile.Read();
  // Set last, so nothing the profile brings in replaces the test's port.
  NET_var.SetValue("s_port", port);
}

bool HostLocalGame(int port, const std::function<void()>& afterServer) {
  PrepareLocalGame(port);
  bServerSystem = 1;
  bool server = Server_Init() == 1;
  EXPECT_TRUE(server) << "the server did not start";
  if (!server) return false;
  // Changes made here are in place before the client starts.
  if (afterServer) afterServer();
  bool client = Client_Init(nullptr) == 1;
  EXPECT_TRUE(client) << "the host's client did not start";
  return client;
}

void BindBareRobots() {
  for (int s = 0; s < 8; ++s) {
    CC_Character* chr = Client_GetClientChr(s);
    // Skipping bound slots makes repeated calls harmless to robots already there.
    if (!chr || !chr->m_created || chr->m_pCharacter) continue;
    CHARACTER* c = NewCharacter();
    InitCharacterStructure(c);
    PlayerList.AddTail(c);
    chr->Init(c);
  }
}

bool RunFramesUntil(const std::function<bool()>& done, const std::function<void()>& frame, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(seconds));
  while (!done()) {
    // Checked after done(), so a condition met by the last frame still counts.
    if (std::chrono::steady_clock::now() > end) return false;
    frame();
    if (::testing::Test::HasFatalFailure()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

int ServerState(int slot) {
  CS_Player* p = server_manager ? server_manager->GetPlayer(slot) : nullptr;
  return p ? p->m_State.GetCurrentID() : -1;
}

}  // namespace nettest
