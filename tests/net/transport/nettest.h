// Test ports, peers and managers over the transport, and a driver that
// wraps the loopback driver with seeded loss, duplication, reordering and
// delay. Shared by the tests, the fuzz target and the benchmarks.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "net/transport/network.h"
#include "platform/system/clock.h"

namespace nettest {

// A state of four ints, sent as a mask byte and the fields that differ
// from the base (all four without a base).
class CTestState : public CNetUnreliable {
 public:
  int v[4] = {};
  // When set, a state equal to its base sends nothing.
  bool quiet_when_equal = false;
  int interps = 0;

  CNetData* Clone() override {
    auto* c = new CTestState;
    c->quiet_when_equal = quiet_when_equal;
    return c;
  }
  int CopyFrom(CNetUnreliable* o) override {
    std::memcpy(v, static_cast<CTestState*>(o)->v, sizeof(v));
    return 1;
  }
  int Write(CNetBuf* buf, CNetUnreliable* base, int room, CNetClient*) override {
    const CTestState* b = static_cast<CTestState*>(base);
    int mask = 0;
    for (int i = 0; i < 4; ++i)
      if (!b || b->v[i] != v[i]) mask |= 1 << i;
    if (mask == 0 && quiet_when_equal) return 0;
    int size = 1 + 4 * std::popcount(static_cast<unsigned>(mask));
    if (size > room) return room + 1;
    buf->WriteByte(static_cast<BYTE>(mask));
    for (int i = 0; i < 4; ++i)
      if (mask & (1 << i)) buf->WriteInt(v[i]);
    return size;
  }
  int Read(CNetBuf* buf, CNetUnreliable* base, CNetClient*) override {
    BYTE mask;
    if (buf->ReadByte(&mask) < 0 || (mask & 0xf0)) return -1;
    int next[4] = {};
    if (base) std::memcpy(next, static_cast<CTestState*>(base)->v, sizeof(next));
    for (int i = 0; i < 4; ++i)
      if ((mask & (1 << i)) && buf->ReadInt(&next[i]) < 0) return -1;
    std::memcpy(v, next, sizeof(v));
    return 1 + 4 * std::popcount(static_cast<unsigned>(mask));
  }
  int Interp(float t, CNetUnreliable* from, CNetUnreliable* to, CNetDataPort*) override {
    auto* f = static_cast<CTestState*>(from);
    auto* g = static_cast<CTestState*>(to);
    ++interps;
    std::memcpy(v, g->v, sizeof(v));
    v[0] = f->v[0] + static_cast<int>(t * static_cast<float>(g->v[0] - f->v[0]));
    return 1;
  }
};

// A message stream of u32 values; every completed message is split into
// its values in order.
class CTestMsgPort : public CNetReliable {
 public:
  std::vector<DWORD> received;
  int completed_messages = 0;
  int written_messages = 0;
  int priority = 0;
  int refuse = 0;        // ReadingCompleted answers -1
  int refuse_write = 0;  // WritingCompleted answers -1

  int ReadingCompleted() override {
    if (refuse) return -1;
    ++completed_messages;
    DWORD v;
    while (GetReadAvailable() >= 4 && ReadDword(&v) == 4) received.push_back(v);
    return 1;
  }
  int WritingCompleted() override {
    ++written_messages;
    return refuse_write ? -1 : 1;
  }
  int GetPriority(CNetClient*) override { return priority; }
};

// A connection that opens the given ports for reading and sending.
class CTestPeer : public CNetClient {
 public:
  std::vector<int> accept_ports;
  std::vector<int> send_ports;
  int timeouts = 0;
  int releases = 0;
  std::vector<std::vector<BYTE>> instants;

  int Init() override {
    for (int id : accept_ports) m_port_refs[id].m_accept = 1;
    for (int id : send_ports) m_port_refs[id].m_send = 1;
    return 1;
  }
  int Release() override {
    ++releases;
    return 1;
  }
  int TimeOut() override {
    ++timeouts;
    return 0;
  }
  int ReadInstant(CNetBuf* buf) override {
    std::vector<BYTE> bytes(static_cast<std::size_t>(buf->GetAvailable(true)));
    if (!bytes.empty()) buf->Read(bytes.data(), static_cast<int>(bytes.size()));
    instants.push_back(bytes);
    return 1;
  }
};

// A manager that can admit unknown senders and records what happens to
// its peers.
class CTestManager : public CNetManager {
 public:
  bool accept_unknown = false;
  std::function<CTestPeer*()> make_peer;
  std::vector<int> destroyed;
  int out_of_band = 0;

  int CreateClient(CNetBuf* buf) override {
    if (!accept_unknown || !make_peer) return -1;
    CTestPeer* p = make_peer();
    p->m_send_buf = buf->Clone();
    int s = AddClient(p, 0);
    if (s < 0) delete p;
    return s;
  }
  int DestroyClient(int slot) override {
    destroyed.push_back(slot);
    return RemoveClient(slot);
  }
  int ReadOutOfBand(CNetBuf*) override {
    ++out_of_band;
    return 1;
  }
  // One whole frame: begin, read, both updates, write, end.
  int Frame() {
    if (BeginFrame() == -1 || Read() == -1 || Update(true) == -1 || Update(false) == -1 || Write() == -1 ||
        EndFrame() == -1)
      return -1;
    return 1;
  }
};

inline sockaddr_in LocalAddr(int port) {
  sockaddr_in a{};
  a.sin_family = NET_FAMILY_LOCAL;
  a.sin_port = static_cast<in_port_t>(port);
  return a;
}

// ------------------------------------------------------------ lossy wire

class CLossyDriver;

// The medium between lossy drivers: every datagram sent is lost, delayed,
// or delivered (and maybe duplicated) at a later time, so datagrams overtake
// each other. Time is the transport's clock.
class CTestWire {
 public:
  struct Settings {
    unsigned seed = 1;
    int loss_percent = 0;
    int duplicate_percent = 0;
    int min_delay_ms = 0;
    int max_delay_ms = 0;
  };
  explicit CTestWire(Settings s) : m_settings(s), m_rng(s.seed) {}

  struct Item {
    int deliver_at;
    long order;
    CLossyDriver* from;
    int to_port;
    std::vector<BYTE> bytes;
  };

  bool Roll(int percent) { return std::uniform_int_distribution<int>(0, 99)(m_rng) < percent; }
  int Delay() { return std::uniform_int_distribution<int>(m_settings.min_delay_ms, m_settings.max_delay_ms)(m_rng); }

  void Post(CLossyDriver* from, int toPort, const void* data, int len) {
    ++sent;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    last_posted.assign(bytes, bytes + len);
    if ((drop && drop(toPort)) || Roll(m_settings.loss_percent)) {
      ++lost;
      return;
    }
    int copies = Roll(m_settings.duplicate_percent) ? 2 : 1;
    duplicated += copies - 1;
    const BYTE* p = static_cast<const BYTE*>(data);
    for (int i = 0; i < copies; ++i)
      m_items.push_back({CNetTime::GetTime() + Delay(), m_order++, from, toPort, std::vector<BYTE>(p, p + len)});
  }

  // The earliest datagram due at port, taken off the wire.
  bool Take(int port, Item* out) {
    int now = CNetTime::GetTime();
    auto best = m_items.end();
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
      if (it->to_port != port || it->deliver_at > now) continue;
      if (best == m_items.end() || it->deliver_at < best->deliver_at ||
          (it->deliver_at == best->deliver_at && it->order < best->order))
        best = it;
    }
    if (best == m_items.end()) return false;
    *out = std::move(*best);
    m_items.erase(best);
    return true;
  }

  // When set, datagrams to the ports it names are lost.
  std::function<bool(int toPort)> drop;
  std::vector<BYTE> last_posted;
  int sent = 0;
  int lost = 0;
  int duplicated = 0;

 private:
  Settings m_settings;
  std::mt19937 m_rng;
  std::vector<Item> m_items;
  long m_order = 0;
};

// A loopback endpoint whose datagrams cross the test wire. Each datagram
// still travels through the real loopback drivers: when it is due, the
// sender's loopback driver sends it into this endpoint's mailbox and this
// endpoint's loopback driver receives it.
class CLossyDriver : public CNetDriver {
 public:
  CLossyDriver(CTestWire* wire, int port) : m_wire(wire), m_inner(port) {}

  int SetBlockMode(bool b) override { return m_inner.SetBlockMode(b); }
  int MakeBroadcastCapable() override { return m_inner.MakeBroadcastCapable(); }
  int Init() override { return m_inner.Init(); }
  int Shutdown() override { return m_inner.Shutdown(); }
  int Connected(sockaddr_in* a) override { return m_inner.Connected(a); }
  int Disconnected(sockaddr_in* a) override { return m_inner.Disconnected(a); }
  const char* GetAddr() override { return m_inner.GetAddr(); }
  int SendTo(int len, void* data, sockaddr_in* to) override {
    if (!to || len < 0 || len > CNetLoopDriver::MAX_DATAGRAM) return -1;
    m_wire->Post(this, to->sin_port, data, len);
    return 0;
  }
  int RecvFrom(int* len, void* data, sockaddr_in* from) override {
    CTestWire::Item item;
    if (m_inner.m_pending_len == 0 && m_wire->Take(m_inner.m_port, &item)) {
      sockaddr_in me = LocalAddr(m_inner.m_port);
      item.from->m_inner.SendTo(static_cast<int>(item.bytes.size()), item.bytes.data(), &me);
    }
    int r = m_inner.RecvFrom(len, data, from);
    m_error = m_inner.m_error;
    return r;
  }
  int Broadcast(int len, void* data, sockaddr_in* to) override { return SendTo(len, data, to); }

  CTestWire* m_wire;
  CNetLoopDriver m_inner;
};

struct SLinkOptions {
  CTestWire::Settings wire;
  int history = 16;
  bool quiet_states = false;
};

// Two managers joined by a test wire, each with one peer for the other.
// Ports: 1 messages A->B, 2 messages B->A, 3 state A->B, 4 state B->A,
// 5 a second message port A->B, 6 a port B never opens for reading.
class CTestLink {
 public:
  enum { MSG_AB = 1, MSG_BA = 2, STATE_AB = 3, STATE_BA = 4, MSG2_AB = 5, CLOSED = 6, PORTS = 8 };
  static constexpr int A_PORT = 100;
  static constexpr int B_PORT = 0;

  using Options = SLinkOptions;

  CTestLink() : CTestLink(Options{}) {}
  explicit CTestLink(Options o) : clock(5000), scope(&clock), wire(o.wire), da(&wire, A_PORT), db(&wire, B_PORT) {
    CNetTime::Init();
    da.Init();
    db.Init();
    a.Init(&da, PORTS);
    b.Init(&db, PORTS);
    for (CTestManager* m : {&a, &b}) {
      for (int id : {int(MSG_AB), int(MSG_BA), int(MSG2_AB), int(CLOSED)}) m->SetPort(id, new CTestMsgPort);
      for (int id : {int(STATE_AB), int(STATE_BA)}) {
        auto* st = new CTestState;
        st->quiet_when_equal = o.quiet_states;
        m->SetPort(id, st);
      }
      for (int id = 1; id < PORTS; ++id) m->InitPort(id, -1);
    }
    auto proto = [&]() {
      auto* st = new CTestState;
      st->quiet_when_equal = o.quiet_states;
      return st;
    };
    a.GetPort(STATE_AB)->SetWritingHistory(new CNetDataHistory(o.history, proto(), STATE_AB));
    b.GetPort(STATE_AB)->SetReadingHistory(new CNetDataHistory(o.history, proto(), STATE_AB));
    b.GetPort(STATE_BA)->SetWritingHistory(new CNetDataHistory(o.history, proto(), STATE_BA));
    a.GetPort(STATE_BA)->SetReadingHistory(new CNetDataHistory(o.history, proto(), STATE_BA));

    pa = new CTestPeer;
    pa->accept_ports = {MSG_BA, STATE_BA};
    pa->send_ports = {MSG_AB, STATE_AB, MSG2_AB, CLOSED};
    sockaddr_in tb = LocalAddr(B_PORT);
    pa->m_send_buf = new CNetBuf(&da, &tb);
    a.AddClient(pa, 0);
    pb = new CTestPeer;
    pb->accept_ports = {MSG_AB, STATE_AB, MSG2_AB};
    pb->send_ports = {MSG_BA, STATE_BA};
    sockaddr_in ta = LocalAddr(A_PORT);
    pb->m_send_buf = new CNetBuf(&db, &ta);
    b.AddClient(pb, 0);
  }

  // Stops both state ports from being sent: only messages travel.
  void MessagesOnly() {
    pa->m_port_refs[STATE_AB].m_send = 0;
    pb->m_port_refs[STATE_BA].m_send = 0;
  }

  static CTestMsgPort* Msg(CNetManager& m, int id) { return static_cast<CTestMsgPort*>(m.GetPort(id)->m_object); }
  static CTestState* State(CNetManager& m, int id) { return static_cast<CTestState*>(m.GetPort(id)->m_object); }

  // One frame of both ends, ms after the last one.
  int Step(int ms = 33) {
    clock.Advance(static_cast<std::uint32_t>(ms));
    CNetTime::Update();
    if (a.Frame() == -1) return -1;
    return b.Frame();
  }

  plat::FakeClock clock;
  plat::ScopedClock scope;
  CTestWire wire;
  CLossyDriver da;
  CLossyDriver db;
  CTestManager a;
  CTestManager b;
  CTestPeer* pa = nullptr;
  CTestPeer* pb = nullptr;
};

}  // namespace nettest
