// Feeds arbitrary completed messages to the game's message readers through
// the ports the transport hands them to: the server's message port of the
// host's player (messages 101-108), the client's message port (40-67) and
// the server's connection port (log-on); and the unreliable records of the
// character and weapon ports (the client's record the server reads, the
// server's record a client reads, a weapon port's record), each read
// against nothing or against the port's previous state. A hosted session
// in this process is made once and made again whenever an input ended it
// (a message the game cannot read ends nothing: it is only refused), and
// released at exit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/game/ccmanager.h"
#include "net/game/chrport.h"
#include "net/game/weaponport.h"
#include "net/game/ccmessage.h"
#include "net/game/csmanager.h"
#include "net/game/csmessage.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/scoretable.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"

namespace {

void Frame() {
  NET_BeginFrame();
  Server_Frame();
  Client_Read();
  Client_Write();
  NET_EndFrame();
}

bool SessionUp() {
  return NET_bInitialized && server_manager && client_manager && my_client &&
         my_client->m_State.GetCurrentID() >= CC_ACCEPTED && server_manager->GetPlayer(0);
}

bool StartSession() {
  if (NET_bInitialized) NET_Release();
  CNetUDP probe(0);
  if (probe.Init() != 0) return false;
  std::string text = probe.GetAddr();
  int port = std::stoi(text.substr(text.rfind(':') + 1));
  probe.Shutdown();
  NET_bInitialized = true;
  NET_bLocalGame = true;
  NET_profile.Read();
  NET_var.SetValue("s_port", port);
  // Both ends write in every frame: at the game's own rates a start took
  // some 100 ms of waiting for the next write, and the log-on several.
  NET_var.SetValue("s_fps", 0);
  NET_var.SetValue("c_fps", 0);
  bServerSystem = 1;
  if (Server_Init() != 1 || Client_Init(nullptr) != 1) return false;
  // The session goes down at exit before the statics it uses (the loader
  // queue, the loopback endpoints) are destroyed, so the leak check finds
  // nothing it held. Registered after each start: exit handlers run newest
  // first, and the start made those statics.
  std::atexit([] {
    if (NET_bInitialized) NET_Release();
  });
  for (int i = 0; i < 200 && !SessionUp(); ++i) Frame();
  return SessionUp();
}

void Feed(CNetReliable* port, const std::uint8_t* data, std::size_t size) {
  if (size >= SNetMsgBuf::SIZE) size = SNetMsgBuf::SIZE - 1;
  std::memcpy(port->m_in.data, data, size);
  port->m_in.m_len = static_cast<int>(size);
  port->m_in.m_pos = 0;
  port->ReadingCompleted();
  port->m_in.m_pos = port->m_in.m_len = 0;
}

// Reads one record into the port (against a copy of its state when asked)
// and writes the result back out, as the two ends of a link would.
template <class Port>
void FeedRecord(const std::uint8_t* data, std::size_t size) {
  static Port port;
  static Port base;
  if (size < 1) return;
  bool against = data[0] & 1;
  ++data;
  --size;
  CNetBuf in(nullptr, nullptr);
  if (size > CNetBuf::SIZE - 1) size = CNetBuf::SIZE - 1;
  std::memcpy(in.m_data + 1, data, size);
  in.m_length = static_cast<int>(size);
  base.CopyFrom(&port);
  if (port.Read(&in, against ? &base : nullptr, nullptr) < 0) return;
  CNetBuf out(nullptr, nullptr);
  port.Write(&out, against ? &base : nullptr, 900, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool once = (NET_GlobalInit(), true);
  (void)once;
  if (size < 1) return 0;
  std::uint8_t which = data[0] % 6;
  ++data;
  --size;
  if (which == 3) return FeedRecord<CS_Character>(data, size), 0;
  if (which == 4) return FeedRecord<CC_Character>(data, size), 0;
  if (which == 5) return FeedRecord<CA_Weapon>(data, size), 0;
  if (!SessionUp() && !StartSession()) return 0;
  CNetReliable* port = nullptr;
  if (which == 0) port = server_manager->GetMessagePort(0);
  if (which == 1) port = client_manager->GetMessagePort(my_client->m_slot);
  if (which == 2) {
    CNetClient* player = server_manager->GetPlayer(0);
    port = player && player->m_own_port ? static_cast<CNetReliable*>(player->m_own_port->m_object) : nullptr;
  }
  if (port) Feed(port, data, size);
  // What the input changed goes through one frame of the real game.
  Frame();
  return 0;
}
