// Reliable messages through a lossy relay, the transport side by side with
// ENet in the same run. Both run over real UDP on 127.0.0.1 through one
// relay that loses, duplicates and delays datagrams (so they overtake each
// other), and both are driven once per game frame (20 per second) on one
// simulated clock, so a run of minutes takes well under a second.
//
// Per case (library, loss, sender), summed over 5 seeds of 2,000 32-byte
// messages: delivered, in_order (1 when every run delivered in order
// without loss or repeats), disconnects, p50_ms and p99_ms (from the
// frame a message was handed over to the frame it was read) and
// udp_bytes_per_msg (UDP payload bytes both ways per delivered message).
//
// The same traffic also runs once on the real clock, as the anchor of the
// simulated figures ("1_per_frame_real_time", no loss, one seed of 200
// messages, about ten seconds a library): the frames are then 50 ms of real
// time, and its udp_bytes_per_msg must come out as the simulated one does.
//
// Senders: "1" hands one message per frame over; "ring" hands the ring's
// 10 messages per frame over. Both libraries get the same messages at the
// same frames, stamped when handed over: ENet queues what it is given, and
// the transport's messages that its ring cannot take yet wait in the
// sender's queue, so the latency counts the waiting on both sides.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/net/transport/nettest.h"

namespace {

// Messages per run and whether the runs go by the real clock (see above).
int g_nMessages = 2000;
bool g_bRealTime = false;
constexpr int kRealTimeMessages = 200;
constexpr int kMessageBytes = 32;
constexpr int kFrameMs = 50;
constexpr int kTickMs = 5;
constexpr int kRing = CNetReliable::RING;
constexpr int kDrainFrames = 2400;  // 2 minutes after the last write
constexpr int kSeeds = 5;

// The simulated time both libraries read, in ms.
std::uint32_t g_now = 0;

}  // namespace

// ENet reads its clock through this exported function: the bench's own
// definition replaces the library's, so ENet runs on the simulated time.
extern "C" enet_uint32 enet_time_get(void) { return g_now; }
extern "C" void enet_time_set(enet_uint32) {}

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  return a;
}

int BoundPort(int fd) {
  sockaddr_in a{};
  socklen_t n = sizeof(a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  return ntohs(a.sin_port);
}

// Two sockets: the sender's end talks to "front", the receiver's end to
// "back". Every datagram is lost, or forwarded once or twice after a
// random delay.
class CRelay {
 public:
  CRelay(unsigned seed, int lossPercent) : m_rng(seed), m_loss(lossPercent) {
    for (int* fd : {&m_front, &m_back}) {
      *fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_in a = Loopback(0);
      bind(*fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    }
  }
  ~CRelay() {
    close(m_front);
    close(m_back);
  }
  CRelay(const CRelay&) = delete;
  CRelay& operator=(const CRelay&) = delete;

  int FrontPort() const { return BoundPort(m_front); }
  int BackPort() const { return BoundPort(m_back); }
  void SetReceiver(int port) { m_receiver = Loopback(port); }

  // Takes what both ends sent and forwards what is due.
  void Pump() {
    Drain(m_front, &m_sender, m_back, &m_receiver);
    Drain(m_back, nullptr, m_front, &m_sender);
    std::stable_sort(m_queue.begin(), m_queue.end(), [](const Item& x, const Item& y) { return x.due < y.due; });
    while (!m_queue.empty() && m_queue.front().due <= g_now) {
      Item& i = m_queue.front();
      sendto(i.out, i.bytes.data(), i.bytes.size(), 0, reinterpret_cast<sockaddr*>(&i.to), sizeof(i.to));
      m_queue.erase(m_queue.begin());
    }
  }

  long bytes = 0;  // UDP payload bytes sent by both ends

 private:
  struct Item {
    std::uint32_t due;
    int out;
    sockaddr_in to;
    std::vector<std::uint8_t> bytes;
  };

  bool Roll(int percent) { return std::uniform_int_distribution<int>(0, 99)(m_rng) < percent; }

  void Drain(int in, sockaddr_in* learn, int out, sockaddr_in* to) {
    std::uint8_t data[2048];
    for (;;) {
      sockaddr_in from{};
      socklen_t n = sizeof(from);
      ssize_t len = recvfrom(in, data, sizeof(data), 0, reinterpret_cast<sockaddr*>(&from), &n);
      if (len < 0) return;
      if (learn) *learn = from;
      bytes += len;
      if (Roll(m_loss)) continue;
      int copies = Roll(5) ? 2 : 1;
      for (int c = 0; c < copies; ++c) {
        std::uint32_t delay = std::uniform_int_distribution<std::uint32_t>(10, 60)(m_rng);
        m_queue.push_back({g_now + delay, out, *to, std::vector<std::uint8_t>(data, data + len)});
      }
    }
  }

  std::mt19937 m_rng;
  int m_loss;
  int m_front = -1;
  int m_back = -1;
  sockaddr_in m_sender{};
  sockaddr_in m_receiver{};
  std::vector<Item> m_queue;
};

// What one run measured.
struct SRun {
  long delivered = 0;
  bool in_order = true;
  int disconnects = 0;
  long udp_bytes = 0;
  std::vector<std::uint32_t> latencies;

  void Take(const std::uint8_t* msg, long* expected) {
    std::uint32_t index;
    std::uint32_t handedOver;
    std::memcpy(&index, msg, 4);
    std::memcpy(&handedOver, msg + 4, 4);
    if (index != static_cast<std::uint32_t>(*expected)) in_order = false;
    *expected = index + 1;
    ++delivered;
    latencies.push_back(g_now - handedOver);
  }
};

void MakeMessage(std::uint8_t* msg, long index) {
  std::memset(msg, 0x5a, kMessageBytes);
  std::uint32_t i = static_cast<std::uint32_t>(index);
  std::memcpy(msg, &i, 4);
  std::memcpy(msg + 4, &g_now, 4);
}

// ------------------------------------------------------------ transport

class CCollectPort : public CNetReliable {
 public:
  SRun* run = nullptr;
  long expected = 0;
  int ReadingCompleted() override {
    std::uint8_t msg[kMessageBytes];
    while (GetReadAvailable() >= kMessageBytes && Read(msg, kMessageBytes) == kMessageBytes) run->Take(msg, &expected);
    return 1;
  }
};

struct SQuarnEnd {
  CNetUDP driver{"127.0.0.1:0"};
  nettest::CTestManager manager;
  nettest::CTestPeer* peer = nullptr;
};

int DriverPort(CNetDriver* d) {
  std::string t = d->GetAddr();
  return std::stoi(t.substr(t.rfind(':') + 1));
}

void SetupQuarn(SQuarnEnd& end, CNetReliable* port, int peerPort, bool sender) {
  end.manager.Init(&end.driver, 4);
  end.manager.SetPort(1, port);
  end.manager.InitPort(1, -1);
  end.peer = new nettest::CTestPeer;
  (sender ? end.peer->send_ports : end.peer->accept_ports) = {1};
  sockaddr_in to = Loopback(peerPort);
  end.peer->m_send_buf = new CNetBuf(&end.driver, &to);
  end.manager.AddClient(end.peer, 0);
}

SRun RunQuarn(unsigned seed, int loss, bool ring) {
  plat::FakeClock clock(1000);
  plat::ScopedClock scope(g_bRealTime ? nullptr : &clock);
  CNetTime::Init();
  g_now = CNetTime::GetTime();
  CRelay relay(seed, loss);
  SQuarnEnd tx, rx;
  tx.driver.Init();
  rx.driver.Init();
  relay.SetReceiver(DriverPort(&rx.driver));
  auto* out = new CNetReliable;
  auto* in = new CCollectPort;
  SRun run;
  in->run = &run;
  SetupQuarn(tx, out, relay.FrontPort(), true);
  SetupQuarn(rx, in, relay.BackPort(), false);

  // The application hands its messages over on ENet's schedule and stamps
  // each as it does so; what the transport cannot take yet (a full ring, a
  // full open message) waits in the application's own queue with its stamp,
  // as ENet's queue keeps the messages it was given.
  std::deque<std::array<std::uint8_t, kMessageBytes>> waiting;
  long handed = 0;
  for (int frame = 0; run.delivered < g_nMessages && frame < g_nMessages + kDrainFrames; ++frame) {
    for (int n = 0; handed < g_nMessages && n < (ring ? kRing : 1); ++n) {
      waiting.emplace_back();
      MakeMessage(waiting.back().data(), handed++);
    }
    while (!waiting.empty()) {
      if (out->Write(waiting.front().data(), kMessageBytes) != kMessageBytes) break;
      waiting.pop_front();
      if (ring && out->Begin() == -1) break;
    }
    if (tx.manager.Frame() == -1) ++run.disconnects;
    if (rx.manager.Frame() == -1) ++run.disconnects;
    for (int t = 0; t < kFrameMs; t += kTickMs) {
      relay.Pump();
      if (g_bRealTime)
        plat::SleepMs(kTickMs);
      else
        clock.Advance(kTickMs);
      CNetTime::Update();
      g_now = CNetTime::GetTime();
    }
  }
  run.disconnects += tx.manager.m_peer_errors + rx.manager.m_peer_errors;
  run.udp_bytes = relay.bytes;
  return run;
}

// ------------------------------------------------------------------ ENet

// disconnects counts the sender's side only: one per dropped connection.
void Service(ENetHost* host, SRun* run, long* expected, bool* connected, bool countDisconnects) {
  ENetEvent ev;
  while (enet_host_service(host, &ev, 0) > 0) {
    if (ev.type == ENET_EVENT_TYPE_CONNECT) *connected = true;
    if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
      *connected = false;
      if (countDisconnects) ++run->disconnects;
    }
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      if (ev.packet->dataLength == kMessageBytes) run->Take(ev.packet->data, expected);
      enet_packet_destroy(ev.packet);
    }
  }
}

SRun RunEnet(unsigned seed, int loss, bool ring) {
  g_now = 1000;
  const std::uint32_t start = plat::TimeGetTime();
  CRelay relay(seed, loss);
  ENetAddress any{};
  enet_address_set_host_ip(&any, "127.0.0.1");
  any.port = 0;
  ENetHost* server = enet_host_create(&any, 1, 1, 0, 0);
  ENetHost* client = enet_host_create(&any, 1, 1, 0, 0);
  ENetAddress bound{};
  enet_socket_get_address(server->socket, &bound);
  relay.SetReceiver(bound.port);
  ENetAddress front{};
  enet_address_set_host_ip(&front, "127.0.0.1");
  front.port = static_cast<enet_uint16>(relay.FrontPort());
  ENetPeer* peer = enet_host_connect(client, &front, 1, 0);

  SRun run;
  long expected = 0;
  bool clientUp = false;
  bool serverUp = false;
  auto step = [&]() {
    Service(client, &run, &expected, &clientUp, true);
    Service(server, &run, &expected, &serverUp, false);
    for (int t = 0; t < kFrameMs; t += kTickMs) {
      relay.Pump();
      if (g_bRealTime) {
        plat::SleepMs(kTickMs);
        g_now = 1000 + (plat::TimeGetTime() - start);
      } else {
        g_now += kTickMs;
      }
    }
  };
  // The handshake crosses the same relay; its time is not counted.
  for (int i = 0; i < 2000 && !(clientUp && serverUp) && run.disconnects == 0; ++i) step();

  long handed = 0;
  for (int frame = 0; run.delivered < g_nMessages && frame < g_nMessages + kDrainFrames && clientUp; ++frame) {
    std::uint8_t msg[kMessageBytes];
    for (int n = 0; handed < g_nMessages && n < (ring ? kRing : 1); ++n, ++handed) {
      MakeMessage(msg, handed);
      enet_peer_send(peer, 0, enet_packet_create(msg, kMessageBytes, ENET_PACKET_FLAG_RELIABLE));
    }
    step();
  }
  run.udp_bytes = relay.bytes;
  enet_host_destroy(client);
  enet_host_destroy(server);
  return run;
}

// ----------------------------------------------------------------- cases

void Report(benchmark::State& state, const std::vector<SRun>& runs) {
  long delivered = 0;
  long bytes = 0;
  int disconnects = 0;
  bool inOrder = true;
  std::vector<std::uint32_t> lat;
  for (const SRun& r : runs) {
    delivered += r.delivered;
    bytes += r.udp_bytes;
    disconnects += r.disconnects;
    inOrder = inOrder && r.in_order;
    lat.insert(lat.end(), r.latencies.begin(), r.latencies.end());
  }
  std::sort(lat.begin(), lat.end());
  auto pct = [&](double p) { return lat.empty() ? 0.0 : static_cast<double>(lat[static_cast<std::size_t>(p * (lat.size() - 1))]); };
  state.counters["delivered"] = static_cast<double>(delivered);
  state.counters["of"] = static_cast<double>(g_nMessages) * static_cast<double>(runs.size());
  state.counters["in_order"] = inOrder ? 1 : 0;
  state.counters["disconnects"] = disconnects;
  state.counters["p50_ms"] = pct(0.5);
  state.counters["p99_ms"] = pct(0.99);
  state.counters["udp_bytes_per_msg"] = delivered ? static_cast<double>(bytes) / static_cast<double>(delivered) : 0.0;
}

// The runs of one case: 5 seeds of 2,000 messages on the simulated clock,
// or one of 200 on the real clock.
template <class RUN>
std::vector<SRun> Runs(benchmark::State& state, bool realTime, RUN run) {
  g_bRealTime = realTime;
  g_nMessages = realTime ? kRealTimeMessages : 2000;
  std::vector<SRun> runs;
  for (auto _ : state)
    for (unsigned seed = 1; seed <= (realTime ? 1u : unsigned(kSeeds)); ++seed) runs.push_back(run(seed));
  return runs;
}

void Quarn(benchmark::State& state, int loss, bool ring, bool realTime) {
  std::vector<SRun> runs = Runs(state, realTime, [&](unsigned seed) { return RunQuarn(seed, loss, ring); });
  Report(state, runs);
}

void Enet(benchmark::State& state, int loss, bool ring, bool realTime) {
  static bool up = enet_initialize() == 0;
  if (!up) {
    state.SkipWithError("enet_initialize failed");
    return;
  }
  std::vector<SRun> runs = Runs(state, realTime, [&](unsigned seed) { return RunEnet(seed, loss, ring); });
  Report(state, runs);
}

// Each case twice, the transport then ENet, so the table sets them side by side.
const bool kRegistered = [] {
  for (bool ring : {false, true})
    for (int loss : {0, 5, 30}) {
      std::string name = std::string(ring ? "ring" : "1_per_frame") + "/loss" + std::to_string(loss);
      for (auto [lib, fn] : {std::pair{"Quarn/", &Quarn}, std::pair{"ENet/", &Enet}})
        benchmark::RegisterBenchmark((lib + name).c_str(), fn, loss, ring, false)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
  for (auto [lib, fn] : {std::pair{"Quarn/", &Quarn}, std::pair{"ENet/", &Enet}})
    benchmark::RegisterBenchmark((std::string(lib) + "1_per_frame_real_time/loss0").c_str(), fn, 0, false, true)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  return true;
}();

}  // namespace
