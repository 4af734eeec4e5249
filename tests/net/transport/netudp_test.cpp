// Real UDP sockets on 127.0.0.x.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/net/transport/nettest.h"
#include "tests/patience.h"

namespace {

using nettest::CTestManager;
using nettest::CTestMsgPort;
using nettest::CTestPeer;
using nettest::CTestState;

sockaddr_in InetAddr(const std::string& text) {
  sockaddr_in a{};
  a.sin_family = NET_FAMILY_INET;
  EXPECT_EQ(GetAddrFromString(text.c_str(), &a), 1) << text;
  return a;
}

// The port a UDP driver was bound to, from its address text.
int BoundPort(CNetDriver* d) {
  std::string t = d->GetAddr();
  return std::stoi(t.substr(t.rfind(':') + 1));
}

// A port on 127.0.0.1 that nobody listens on (bound, then closed).
int DeadPort() {
  int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  socklen_t n = sizeof(a);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(s);
  return ntohs(a.sin_port);
}

// Receives until something arrives (loopback delivery is immediate, but
// give the kernel a moment).
int RecvSoon(CNetDriver* d, int* len, void* data, sockaddr_in* from) {
  int cap = *len;
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(10));
  do {
    *len = cap;
    int r = d->RecvFrom(len, data, from);
    if (r != 0 || *len != 0) return r;
    plat::SleepMs(1);
  } while (std::chrono::steady_clock::now() < end);
  return 0;
}

TEST(NetUDP, DatagramsBetweenTwoSockets) {
  CNetUDP a("127.0.0.1:0"), b("127.0.0.1:0");
  ASSERT_EQ(a.Init(), 0);
  ASSERT_EQ(b.Init(), 0);
  EXPECT_EQ(std::string(a.GetAddr()).rfind("127.0.0.1:", 0), 0u);
  sockaddr_in tb = InetAddr("127.0.0.1:" + std::to_string(BoundPort(&b)));
  BYTE buf[1000];
  int len = sizeof(buf);
  sockaddr_in from{};
  EXPECT_EQ(b.RecvFrom(&len, buf, &from), 0) << "nothing waiting: would block";
  EXPECT_EQ(len, 0);
  BYTE hello[] = {0, 'h', 'i'};
  EXPECT_EQ(a.SendTo(3, hello, &tb), 0);
  len = sizeof(buf);
  EXPECT_EQ(RecvSoon(&b, &len, buf, &from), 0);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(BoundPort(&a), ntohs(from.sin_port));

  // Larger than the receiver's buffer: -1, the sender named, the next one fine.
  std::vector<BYTE> big(1200, 1);
  EXPECT_EQ(a.SendTo(static_cast<int>(big.size()), big.data(), &tb), 0);
  EXPECT_EQ(a.SendTo(3, hello, &tb), 0);
  len = sizeof(buf);
  EXPECT_EQ(RecvSoon(&b, &len, buf, &from), -1);
  EXPECT_EQ(b.m_error, NET_ERR_OVERSIZE);
  EXPECT_EQ(ntohs(from.sin_port), BoundPort(&a));
  len = sizeof(buf);
  EXPECT_EQ(RecvSoon(&b, &len, buf, &from), 0);
  EXPECT_EQ(len, 3);

  // Broadcast permission, sent here to a loopback address only.
  EXPECT_EQ(a.Broadcast(3, hello, &tb), 0);
  EXPECT_TRUE(a.m_broadcast);
  EXPECT_EQ(a.MakeBroadcastCapable(), 0);
}

TEST(NetUDP, UnreachablePeerIsReportedWithItsAddress) {
  CNetUDP a("127.0.0.1:0");
  ASSERT_EQ(a.Init(), 0);
  sockaddr_in dead = InetAddr("127.0.0.1:" + std::to_string(DeadPort()));
  BYTE d[] = {0, 1};
  EXPECT_EQ(a.SendTo(2, d, &dead), 0);
  BYTE buf[1000];
  int len = sizeof(buf);
  sockaddr_in from{};
  EXPECT_EQ(RecvSoon(&a, &len, buf, &from), NET_EVENT_DISCONNECTED);
  EXPECT_EQ(len, 0);
  EXPECT_TRUE(CompareAddrAndPort(&from, &dead));
  // Sending on after the refusal works.
  EXPECT_EQ(a.SendTo(2, d, &dead), 0);
}

TEST(NetUDP, ManagerNoticesAnUnreachablePeer) {
  plat::FakeClock clock(0);
  plat::ScopedClock scope(&clock);
  CNetTime::Init();
  CNetUDP d("127.0.0.1:0");
  ASSERT_EQ(d.Init(), 0);
  CTestManager m;
  ASSERT_EQ(m.Init(&d, 4), 1);
  m.SetPort(1, new CTestMsgPort);
  m.InitPort(1, -1);
  auto* p = new CTestPeer;
  p->send_ports = {1};
  sockaddr_in dead = InetAddr("127.0.0.1:" + std::to_string(DeadPort()));
  p->m_send_buf = new CNetBuf(&d, &dead);
  ASSERT_EQ(m.AddClient(p, 4), 4);
  static_cast<CTestMsgPort*>(m.GetPort(1)->m_object)->WriteDword(1);
  for (int i = 0; i < 100 && m.destroyed.empty(); ++i) {
    clock.Advance(33);
    CNetTime::Update();
    ASSERT_EQ(m.Frame(), 1);
    plat::SleepMs(1);
  }
  EXPECT_EQ(m.destroyed, std::vector<int>{4}) << "disconnected long before any time-out";
  EXPECT_EQ(m.GetNumClients(), 0);
}

// A server manager that admits eight clients, each on its own socket on one
// host address, and exchanges messages and states with all of them.
TEST(NetUDP, ServerWithEightPeersOnOneAddress) {
  plat::FakeClock clock(0);
  plat::ScopedClock scope(&clock);
  CNetTime::Init();
  const int kPorts = 1 + 8 * 3;  // per slot: message up, message down, state down
  auto up = [](int s) { return 1 + s * 3; };
  auto down = [](int s) { return 2 + s * 3; };
  auto state = [](int s) { return 3 + s * 3; };

  CNetUDP sd("127.0.0.1:0");
  ASSERT_EQ(sd.Init(), 0);
  CTestManager server;
  ASSERT_EQ(server.Init(&sd, kPorts), 1);
  for (int s = 0; s < 8; ++s) {
    server.SetPort(up(s), new CTestMsgPort);
    server.SetPort(down(s), new CTestMsgPort);
    server.SetPort(state(s), new CTestState);
    server.GetPort(state(s))->SetWritingHistory(new CNetDataHistory(16, new CTestState, state(s)));
  }
  for (int id = 1; id < kPorts; ++id) server.InitPort(id, -1);
  server.accept_unknown = true;
  int admitted = 0;
  server.make_peer = [&]() {
    // The slot is only known once added: open every slot's ports, the
    // test checks that each client gets only its own traffic right.
    auto* p = new CTestPeer;
    int s = admitted++;
    p->accept_ports = {up(s)};
    p->send_ports = {down(s), state(s)};
    return p;
  };
  sockaddr_in serverAddr = InetAddr("127.0.0.1:" + std::to_string(BoundPort(&sd)));

  struct Client {
    std::unique_ptr<CNetUDP> driver;
    std::unique_ptr<CTestManager> manager;
    CTestPeer* peer;
  };
  std::vector<Client> clients;
  for (int s = 0; s < 8; ++s) {
    Client c;
    // Half of them on 127.0.0.2: peers differ by address or by port.
    c.driver = std::make_unique<CNetUDP>(s % 2 ? "127.0.0.2:0" : "127.0.0.1:0");
    ASSERT_EQ(c.driver->Init(), 0);
    c.manager = std::make_unique<CTestManager>();
    ASSERT_EQ(c.manager->Init(c.driver.get(), kPorts), 1);
    c.manager->SetPort(up(s), new CTestMsgPort);
    c.manager->SetPort(down(s), new CTestMsgPort);
    c.manager->SetPort(state(s), new CTestState);
    c.manager->GetPort(state(s))->SetReadingHistory(new CNetDataHistory(16, new CTestState, state(s)));
    for (int id : {up(s), down(s), state(s)}) c.manager->InitPort(id, -1);
    c.peer = new CTestPeer;
    c.peer->accept_ports = {down(s), state(s)};
    c.peer->send_ports = {up(s)};
    c.peer->m_send_buf = new CNetBuf(c.driver.get(), &serverAddr);
    ASSERT_EQ(c.manager->AddClient(c.peer, 0), 0);
    clients.push_back(std::move(c));
  }
  // Clients log on one at a time so that slot s is client s.
  for (int s = 0; s < 8; ++s) {
    static_cast<CTestMsgPort*>(clients[s].manager->GetPort(up(s))->m_object)->WriteDword(100 + s);
    for (int i = 0; i < 20 && server.GetNumClients() <= s; ++i) {
      clock.Advance(10);
      CNetTime::Update();
      ASSERT_EQ(clients[s].manager->Frame(), 1);
      plat::SleepMs(1);
      ASSERT_EQ(server.Frame(), 1);
    }
    ASSERT_EQ(server.GetNumClients(), s + 1);
  }
  for (int s = 0; s < 8; ++s) {
    static_cast<CTestMsgPort*>(server.GetPort(down(s))->m_object)->WriteDword(200 + s);
    static_cast<CTestState*>(server.GetPort(state(s))->m_object)->v[1] = 300 + s;
  }
  for (int round = 0; round < 30; ++round) {
    clock.Advance(33);
    CNetTime::Update();
    ASSERT_EQ(server.Frame(), 1);
    plat::SleepMs(1);
    for (Client& c : clients) ASSERT_EQ(c.manager->Frame(), 1);
    plat::SleepMs(1);
  }
  EXPECT_EQ(server.m_peer_errors, 0);
  for (int s = 0; s < 8; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(static_cast<CTestMsgPort*>(server.GetPort(up(s))->m_object)->received,
              std::vector<DWORD>{DWORD(100 + s)});
    EXPECT_EQ(static_cast<CTestMsgPort*>(clients[s].manager->GetPort(down(s))->m_object)->received,
              std::vector<DWORD>{DWORD(200 + s)});
    auto* st = static_cast<CTestState*>(clients[s].manager->GetReadingHistory(state(s), 0));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->v[1], 300 + s);
    EXPECT_EQ(clients[s].manager->m_peer_errors, 0);
    EXPECT_GT(clients[s].peer->m_ping, -1);
  }
}

// A flood of datagrams too large for the buffer holds nothing back: each is
// counted against its sender and dropped, and the datagram after them is
// read in the same frame.
TEST(NetUDP, OversizedDatagramsDoNotHoldBackTheRestOfTheFrame) {
  CNetUDP sd("127.0.0.1:0");
  ASSERT_EQ(sd.Init(), 0);
  CTestManager server;
  ASSERT_EQ(server.Init(&sd, 4), 1);
  sockaddr_in to = InetAddr("127.0.0.1:" + std::to_string(BoundPort(&sd)));
  int flood = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(flood, 0);
  sockaddr_in from = InetAddr("127.0.0.2:0");
  ASSERT_EQ(::bind(flood, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
  std::vector<BYTE> big(1200, 0), browser(900, 7);
  browser[0] = 1;  // an out-of-band datagram of the browser's channel
  constexpr int kBig = 5;
  for (int i = 0; i < kBig; ++i)
    ASSERT_EQ(::sendto(flood, big.data(), big.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              ssize_t(big.size()));
  ASSERT_EQ(::sendto(flood, browser.data(), browser.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
            ssize_t(browser.size()));
  ::close(flood);
  // Every datagram is in the socket's queue before the one read of the
  // frame (each takes at least its own length there).
  auto queued = [&] {
    std::uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t n = sizeof info;
    return ::getsockopt(sd.m_socket, SOL_SOCKET, SO_MEMINFO, info, &n) == 0 ? info[SK_MEMINFO_RMEM_ALLOC] : 0u;
  };
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(10));
  while (queued() < kBig * big.size() + browser.size() && std::chrono::steady_clock::now() < end) plat::SleepMs(1);
  ASSERT_GE(queued(), kBig * big.size() + browser.size());
  ASSERT_EQ(server.Read(), 1);
  EXPECT_EQ(server.m_peer_errors, kBig);
  EXPECT_EQ(server.m_peer_error.error, NET_ERR_OVERSIZE);
  EXPECT_EQ(server.m_peer_error.slot, -1);
  EXPECT_EQ(server.out_of_band, 1) << "the datagram after the flood waits for another frame";
}

}  // namespace
