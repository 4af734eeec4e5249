// Feeds arbitrary bytes from a lobby server to the lobby client through its
// real link: a server end in this process on the loopback sends the input
// in pieces (the first byte chooses the piece size, 1 splitting at every
// byte) and the client polls after each, in the lobby phase or the room
// phase. A link the input ended is made again for the next input.
// A network game "already runs", so the join and create replies start
// none, and the patch program's start is recorded instead of made.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/game/lobby/quarnclt.h"
#include "net/game/netquarn.h"
#include "platform/system/process.h"
#include "tests/net/lobby/lobbypeer.h"

namespace {

bool NoLaunch(const std::string&, const std::vector<std::string>&) { return false; }

std::unique_ptr<lobbytest::Peer> g_pPeer;
std::unique_ptr<QUARN_CLT> g_pClient;

void Connect() {
  g_pClient.reset();
  g_pPeer = std::make_unique<lobbytest::Peer>();
  g_pClient = std::make_unique<QUARN_CLT>();
  Clt = g_pClient.get();
  if (g_pClient->Init(g_pPeer->Address().c_str())) g_pPeer->Accept();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  NET_bInitialized = true;
  plat::SetProcessLauncher(NoLaunch);
  if (!g_pClient || !g_pClient->connected) Connect();
  QUARN_CLT& client = *g_pClient;
  std::size_t piece = 1 + (data[0] & 0x3F);
  client.inBattle = data[0] >> 7;
  for (std::size_t at = 1; at < size && client.connected; at += piece) {
    std::size_t n = size - at < piece ? size - at : piece;
    g_pPeer->Send(lobbytest::Bytes(data + at, data + at + n));
    if (client.inBattle) client.BattleProc();
    else client.DataProc();
  }
  // What is held is handled to the end, a frame a poll.
  for (int i = 0; i < 64 && client.connected && client.inCount > 0; ++i) {
    if (client.inBattle) client.BattleProc();
    else client.DataProc();
  }
  if (client.connected) {
    client.inCount = 0;
    client.outCount = 0;
  }
  return 0;
}
