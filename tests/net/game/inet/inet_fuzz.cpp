// Feeds arbitrary datagrams to the game browser's readers: as received by a
// list manager with the LAN and the internet listener (the first byte is
// the channel), and as a master server's reply to the announcer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/game/lan/gamelistinet.h"
#include "net/game/netsettings.h"
#include "net/transport/netbuf.h"
#include "tests/net/game/inet/masterdriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool once = [] {
    NET_RegisterVars();
    NET_var.SetValue("net_master_server_addr", "127.0.0.1:16970");
    return true;
  }();
  (void)once;
  inettest::CMasterDriver driver;
  {
    CGameListManager manager(8);
    manager.Init(&driver);
    manager.AddListener(new CGLL_LAN(&manager));
    auto* inet = new CGLL_Inet(&manager);
    manager.AddListener(inet);
    inet->Init();
    driver.queue.emplace_back(reinterpret_cast<const char*>(data), size);
    manager.Update(16);
  }
  CGLM_Inet maker(&driver);
  maker.Init();
  CNetBuf reply(nullptr, nullptr);
  std::size_t n = size < CNetBuf::SIZE - 1 ? size : CNetBuf::SIZE - 1;
  if (n) std::memcpy(reply.m_data + 1, data, n);
  reply.m_length = static_cast<int>(n);
  maker.Read(&reply);
  return 0;
}
