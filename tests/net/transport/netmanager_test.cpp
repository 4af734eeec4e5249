/*
 * Drives a manager by hand over loopback drivers to check its frame clock, client slots, peer
 * lookup and disconnect handling. The later tests run two managers through CTestLink to check
 * datagram dropping, port lifetimes, state histories and interpolation. Each Step there advances
 * the fake clock, runs A's whole frame and then B's, so on an undelayed wire what A sends is read
 * in the same step, while what B sends waits for the next one. Several expected counts rest on
 * that order.
 */
#include "net/transport/netmanager.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/net/transport/nettest.h"

namespace {

using nettest::CTestLink;
using nettest::CTestManager;
using nettest::CTestPeer;
using nettest::CTestState;

// Time is measured from CNetTime::Init, so the clock's starting value of 100 never shows and m_now
// is 250. The first BeginFrame has no earlier frame to measure from and reports 0 instead of those
// 250 ms; the second reports the 40 ms since the first.
TEST(NetManager, FirstFrameHasNoFrameTime) {
  plat::FakeClock clock(100);
  plat::ScopedClock scope(&clock);
  CNetTime::Init();
  CNetLoopDriver d(40);
  ASSERT_EQ(d.Init(), 0);
  CTestManager m;
  ASSERT_EQ(m.Init(&d, 4), 1);
  clock.Advance(250);
  CNetTime::Update();
  ASSERT_EQ(m.BeginFrame(), 1);
  EXPECT_EQ(m.m_frame_time, 0);
  EXPECT_EQ(m.m_now, 250);
  clock.Advance(40);
  CNetTime::Update();
  ASSERT_EQ(m.BeginFrame(), 1);
  EXPECT_EQ(m.m_frame_time, 40);
}

TEST(NetManager, ClientSlots) {
  CNetLoopDriver d(41);
  ASSERT_EQ(d.Init(), 0);
  CTestManager m;
  ASSERT_EQ(m.Init(&d, 4), 1);
  auto* first = new CTestPeer;
  EXPECT_EQ(m.AddClient(first, 3), 3);
  auto* second = new CTestPeer;
  EXPECT_EQ(m.AddClient(second, 3), 0) << "slot 3 is used: the first free slot from 0";
  // Slots 3 and 0 are taken, so these six fill the table of 8. Only the first can get slot 5; the
  // others ask for a used slot and fall back to a free one.
  for (int i = 0; i < 6; ++i) EXPECT_NE(m.AddClient(new CTestPeer, 5), -1);
  EXPECT_EQ(m.GetNumClients(), 8);
  // This peer can live on the stack because a full table refuses it, so the manager never comes to
  // own it.
  CTestPeer extra;
  EXPECT_EQ(m.AddClient(&extra, 1), -1);
  EXPECT_EQ(m.RemoveClient(3), 3);
  // Reading first is still valid here, since removal releases the client but keeps the object
  // until its slot is reused. After third takes slot 3, first must not be touched.
  EXPECT_EQ(first->releases, 1);
  EXPECT_EQ(m.RemoveClient(3), -1);
  EXPECT_EQ(m.RemoveClient(9), -1);
  EXPECT_EQ(m.GetNumClients(), 7);
  auto* third = new CTestPeer;
  EXPECT_EQ(m.AddClient(third, 3), 3) << "the removed client object is deleted when its slot is reused";
  EXPECT_EQ(third->m_port_count, 4);
  EXPECT_EQ(third->m_port_refs[2].m_port, m.GetPort(2));

  // A client that refuses its Init is handed back and the slot stays free.
  struct CRefuser : CTestPeer {
    int Init() override { return -1; }
  } refuser;
  // Filling slot 3 again brought the count back to 8, so one slot has to be emptied before the
  // refusal can come from Init and not from a full table.
  m.RemoveClient(6);
  EXPECT_EQ(m.AddClient(&refuser, 6), -1);
  EXPECT_EQ(m.GetClient(6), nullptr);
  EXPECT_EQ(m.GetNumClients(), 7);

  // An Init that could only build an unusable manager (no driver, or a
  // port count that byte-sized port ids cannot address) is refused and
  // leaves the manager as it was.
  for (auto [driver, ports] : {std::pair<CNetDriver*, int>{nullptr, 4}, {&d, 0}, {&d, -1}, {&d, 256}}) {
    EXPECT_EQ(m.Init(driver, ports), -1) << ports;
    EXPECT_EQ(m.GetNumClients(), 7);
    EXPECT_EQ(m.m_port_count, 4);
  }
  EXPECT_EQ(m.Init(&d, 255), 1) << "255 ports: ids 0 to 254";
  EXPECT_EQ(m.GetNumClients(), 0) << "a new Init starts with empty client entries";
}

TEST(NetManager, PeersAreMatchedByAddressAndPort) {
  CNetLoopDriver d(42);
  ASSERT_EQ(d.Init(), 0);
  CTestManager m;
  ASSERT_EQ(m.Init(&d, 4), 1);
  sockaddr_in a{}, b{};
  a.sin_family = b.sin_family = NET_FAMILY_INET;
  GetAddrFromString("127.0.0.1:5000", &a);
  GetAddrFromString("127.0.0.1:5001", &b);
  auto* pa = new CTestPeer;
  pa->m_send_buf = new CNetBuf(&d, &a);
  auto* pb = new CTestPeer;
  pb->m_send_buf = new CNetBuf(&d, &b);
  ASSERT_EQ(m.AddClient(pa, 0), 0);
  ASSERT_EQ(m.AddClient(pb, 1), 1);
  EXPECT_EQ(m.FindClient(&a), 0);
  EXPECT_EQ(m.FindClient(&b), 1);
  // Same address as a, with only the port changed, so a match on the address alone would wrongly
  // find slot 0.
  sockaddr_in c = a;
  c.sin_port = htons(5002);
  EXPECT_EQ(m.FindClient(&c), -1);
  // A client with a receive buffer of its own is found by its buffer, not by address.
  pb->m_recv_buf = new CNetBuf(&d, nullptr);
  EXPECT_EQ(m.FindClient(&b), -1);
}

TEST(NetManager, DisconnectionEventsReachTheirPeer) {
  CNetLoopDriver d(43);
  ASSERT_EQ(d.Init(), 0);
  CTestManager m;
  ASSERT_EQ(m.Init(&d, 4), 1);
  sockaddr_in a = nettest::LocalAddr(7);
  auto* p = new CTestPeer;
  p->m_send_buf = new CNetBuf(&d, &a);
  ASSERT_EQ(m.AddClient(p, 2), 2);
  // Both dispatches return 2, so the return value cannot tell them apart; the destroyed list,
  // filled by CTestManager::DestroyClient, shows whether a peer was really ended.
  EXPECT_EQ(m.DispatchEvent(NET_EVENT_DISCONNECTED, -1), 2) << "about nobody: ignored";
  EXPECT_TRUE(m.destroyed.empty());
  EXPECT_EQ(m.DispatchEvent(NET_EVENT_DISCONNECTED, 2), 2);
  EXPECT_EQ(m.destroyed, std::vector<int>{2});
  EXPECT_EQ(m.GetNumClients(), 0);
}

TEST(NetManager, TestDropThrowsDatagramsAway) {
  // The two extremes make a random drop certain, so exact counts can be expected: five steps give
  // five packets read, or none.
  for (int drop : {0, 100}) {
    CTestLink link;
    link.MessagesOnly();
    link.b.m_test_drop = drop;
    nettest::CTestMsgPort* out = CTestLink::Msg(link.a, CTestLink::MSG_AB);
    for (DWORD i = 0; i < 5; ++i) {
      out->WriteDword(i);
      ASSERT_EQ(link.Step(), 1);
    }
    EXPECT_EQ(link.pb->m_packets_read, drop == 0 ? 5 : 0) << drop;
    EXPECT_EQ(CTestLink::Msg(link.b, CTestLink::MSG_AB)->received.size(), drop == 0 ? 5u : 0u);
  }
}

TEST(NetManager, PortLifeRunsOutWithFrameTime) {
  CTestLink link;
  ASSERT_EQ(link.Step(), 1);  // the first frame counts no time
  CNetData* p = link.a.GetPort(CTestLink::MSG2_AB)->m_object;
  CNetData* forever = link.a.GetPort(CTestLink::MSG_AB)->m_object;
  // CTestLink already opened this port with life -1; opening it again replaces that with 500 ms.
  // The generation is read after this call so that the later comparison sees only the reopening.
  EXPECT_EQ(link.a.InitPort(CTestLink::MSG2_AB, 500), 1);
  int gen = p->m_generation;
  for (int i = 0; i < 4; ++i) ASSERT_EQ(link.Step(100), 1);
  EXPECT_TRUE(p->m_created) << "400 ms counted";
  ASSERT_EQ(link.Step(100), 1);
  EXPECT_FALSE(p->m_created) << "500 ms counted";
  // The port was already released when its life ran out, so a second release reports -1.
  EXPECT_EQ(link.a.ReleasePort(CTestLink::MSG2_AB), -1);
  EXPECT_EQ(link.a.InitPort(CTestLink::MSG2_AB, -1), 1);
  EXPECT_NE(p->m_generation, gen);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(link.Step(100), 1);
  EXPECT_TRUE(forever->m_created);
  EXPECT_TRUE(p->m_created);

  // Life -2: its last state goes out in the next round, then it is released.
  CNetData* st = link.b.GetPort(CTestLink::STATE_BA)->m_object;
  static_cast<CTestState*>(st)->v[2] = 77;
  st->m_life = -2;
  ASSERT_EQ(link.Step(), 1);
  EXPECT_FALSE(st->m_created);
  // B wrote the last state after A's frame had ended, so A can read it only in this further step,
  // when the port on B is already released.
  ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(static_cast<CTestState*>(link.a.GetReadingHistory(CTestLink::STATE_BA, 0))->v[2], 77);
}

TEST(NetManager, HistoriesAndTheirLinks) {
  CTestLink link;
  CTestState* st = CTestLink::State(link.b, CTestLink::STATE_BA);
  for (int i = 0; i < 4; ++i) {
    st->v[0] = 10 * (i + 1);
    ASSERT_EQ(link.Step(), 1);
  }
  // A reads B's packet n in step n + 1, so a fifth step is needed before packet 4 arrives. A also
  // acknowledges packet n in that step before B writes the next one, which gives B a base for
  // every copy but the first.
  ASSERT_EQ(link.Step(), 1);
  CNetDataHistory* h = link.a.GetPort(CTestLink::STATE_BA)->m_read_history;
  EXPECT_EQ(h->m_newest, 4) << "A has read B's packets 1 to 4";
  EXPECT_EQ(h->GetLink(4), 3);
  EXPECT_EQ(h->GetLink(3), 2);
  EXPECT_EQ(h->GetLink(1), CNetDataHistory::NONE);
  EXPECT_EQ(static_cast<CTestState*>(link.a.GetReadingHistory(CTestLink::STATE_BA, 0))->v[0], 40);
  // The second argument counts links back from the newest copy: 4, then 3, then 2, whose value is
  // 20. Four copies give ages 0 to 3, so age 4 finds nothing.
  EXPECT_EQ(static_cast<CTestState*>(link.a.GetReadingHistory(CTestLink::STATE_BA, 2))->v[0], 20);
  EXPECT_EQ(static_cast<CTestState*>(link.a.GetReadingHistory(CTestLink::STATE_BA, 3))->v[0], 10);
  EXPECT_EQ(link.a.GetReadingHistory(CTestLink::STATE_BA, 4), nullptr);
  EXPECT_EQ(h->m_full_count, 1) << "only the first copy went without a base";
  EXPECT_EQ(h->m_delta_count, 3);
  EXPECT_EQ(static_cast<CTestState*>(link.b.GetWritingHistory(CTestLink::STATE_BA, 1))->v[0], 40);
  EXPECT_EQ(link.b.GetWritingHistory(CTestLink::STATE_BA, 100), nullptr);

  CNetDataHistory four(4, new CTestState, 9);
  for (int i = 0; i < 3; ++i) four.SetLink(i);
  EXPECT_EQ(four.m_newest, 2);
  EXPECT_EQ(four.GetLink(2), 1);
  EXPECT_EQ(four.GetLink(1), 0);
  EXPECT_EQ(four.GetLink(0), CNetDataHistory::NONE);
  // CTestState::Clone does not copy an id, so the history itself must give 9 to its entries,
  // including this one that was never linked.
  EXPECT_EQ(four.m_items[3]->m_id, 9);
}

TEST(NetManager, InterpolationNeverPassesTheNewestCopy) {
  CTestLink link;
  CNetDataPort* slot = link.a.GetPort(CTestLink::STATE_BA);
  CNetDataHistory* h = slot->m_read_history;
  // Stands in for the arrival of a copy: stamp and value are filled in, the entry is linked behind
  // the previous newest, and the slot's newest stamp moves along. Calls must come in rising stamp
  // order for the links to lead back in time.
  auto put = [&](int index, int stamp, int v0) {
    auto* c = static_cast<CTestState*>(h->m_items[index]);
    c->m_time = stamp;
    c->v[0] = v0;
    h->SetLink(index);
    slot->m_newest_stamp = stamp;
  };
  put(0, 1000, 0);
  put(1, 1100, 100);
  put(2, 1200, 200);
  CTestState* st = CTestLink::State(link.a, CTestLink::STATE_BA);

  slot->m_interp_time = 1170;  // newest is 30 ms ahead
  // 1170 + 50 would pass the newest stamp, 1200, so the time stays put and the slot is marked
  // starved. The state is still computed at 1170, which is 0.7 of the way from 100 to 200, giving
  // 170.
  link.a.Interp(CTestLink::STATE_BA, 50);
  EXPECT_EQ(slot->m_interp_time, 1170);
  EXPECT_TRUE(slot->m_starved);
  EXPECT_EQ(st->v[0], 170);

  slot->m_interp_time = 1040;
  // 1040 + 20 = 1060 fits between the copies at 1000 and 1100, so v[0] is 0.6 of the way from 0 to
  // 100.
  link.a.Interp(CTestLink::STATE_BA, 20);
  EXPECT_FALSE(slot->m_starved);
  EXPECT_EQ(slot->m_interp_time, 1060);
  EXPECT_EQ(st->v[0], 60);

  // More than two copies behind: the time jumps to the older copy of the last pair.
  slot->m_interp_time = 900;
  link.a.Interp(CTestLink::STATE_BA, 10);
  EXPECT_EQ(slot->m_interp_time, 1000);
  EXPECT_EQ(st->v[0], 0);

  // A stale link (an older entry overwritten by a later copy) is cut.
  static_cast<CTestState*>(h->m_items[1])->m_time = 1300;
  slot->m_interp_time = 1150;
  link.a.Interp(CTestLink::STATE_BA, 10);
  EXPECT_EQ(h->GetLink(2), CNetDataHistory::NONE);
  EXPECT_EQ(st->v[0], 200);
}

}  // namespace
