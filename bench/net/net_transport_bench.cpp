// Reliable message throughput of the transport and the bytes it puts on the
// wire per message: two managers, one sending 16-byte game messages on a
// reliable port, over the loopback driver and over UDP on 127.0.0.1.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tests/net/transport/nettest.h"

namespace {

constexpr int kMessageBytes = 16;
constexpr int kPort = 1;

// Counts the 16-byte messages of each completed message.
class CCountPort : public CNetReliable {
 public:
  long messages = 0;
  int ReadingCompleted() override {
    messages += GetReadAvailable() / kMessageBytes;
    return 1;
  }
};

struct SEnd {
  std::unique_ptr<CNetDriver> driver;
  nettest::CTestManager manager;
  nettest::CTestPeer* peer = nullptr;
  CCountPort* port = nullptr;
};

void Setup(SEnd& end, CNetDriver* driver, sockaddr_in peer, bool sender) {
  end.driver.reset(driver);
  end.manager.Init(driver, 4);
  end.port = new CCountPort;
  end.manager.SetPort(kPort, end.port);
  end.manager.InitPort(kPort, -1);
  end.peer = new nettest::CTestPeer;
  (sender ? end.peer->send_ports : end.peer->accept_ports) = {kPort};
  end.peer->m_send_buf = new CNetBuf(driver, &peer);
  end.manager.AddClient(end.peer, 0);
}

// perFrame: messages written each frame; 0 writes as many as the message
// buffer takes.
void Run(benchmark::State& state, SEnd& tx, SEnd& rx, int perFrame) {
  CNetTime::Init();
  BYTE msg[kMessageBytes] = {};
  long written = 0;
  for (auto _ : state) {
    int n = perFrame > 0 ? perFrame : 1000;
    for (int i = 0; i < n && tx.port->Write(msg, kMessageBytes) == kMessageBytes; ++i) ++written;
    CNetTime::Update();
    tx.manager.Frame();
    rx.manager.Frame();
  }
  long delivered = rx.port->messages;
  long wire = tx.peer->m_bytes_sent + rx.peer->m_bytes_sent;
  state.counters["messages"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
  state.counters["wire_bytes_per_msg"] = delivered ? static_cast<double>(wire) / static_cast<double>(delivered) : 0.0;
  state.counters["msgs_per_frame"] = static_cast<double>(delivered) / static_cast<double>(state.iterations());
  (void)written;
}

void BM_ReliableLoopback(benchmark::State& state) {
  auto* dtx = new CNetLoopDriver(100);
  auto* drx = new CNetLoopDriver(200);
  dtx->Init();
  drx->Init();
  SEnd tx, rx;
  Setup(tx, dtx, nettest::LocalAddr(200), true);
  Setup(rx, drx, nettest::LocalAddr(100), false);
  Run(state, tx, rx, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ReliableLoopback)->Arg(1)->Arg(0);

sockaddr_in UdpPeer(CNetDriver* d) {
  std::string t = d->GetAddr();
  sockaddr_in a{};
  a.sin_family = NET_FAMILY_INET;
  GetAddrFromString(("127.0.0.1:" + t.substr(t.rfind(':') + 1)).c_str(), &a);
  return a;
}

void BM_ReliableUdp(benchmark::State& state) {
  auto* dtx = new CNetUDP("127.0.0.1:0");
  auto* drx = new CNetUDP("127.0.0.1:0");
  dtx->Init();
  drx->Init();
  SEnd tx, rx;
  Setup(tx, dtx, UdpPeer(drx), true);
  Setup(rx, drx, UdpPeer(dtx), false);
  Run(state, tx, rx, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ReliableUdp)->Arg(1)->Arg(0);

}  // namespace
