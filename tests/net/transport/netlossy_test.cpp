// Two ends over a wire that loses, duplicates, delays and reorders
// datagrams: every message arrives exactly once and in order, every state
// received is one the sender really had, and the states converge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/transport/nettest.h"

namespace {

using nettest::CTestLink;
using nettest::CTestMsgPort;
using nettest::CTestState;

// The state of frame f: fields that change at different rates, so deltas
// leave most of them out and a wrong base shows as a mismatch.
void StateOfFrame(int f, int* v) {
  v[0] = f;
  v[1] = (f / 3) * 7919 % 100003;
  v[2] = (f / 7) * 31 + 5;
  v[3] = (f / 13) * (f / 13);
}

bool Consistent(const CTestState* s) {
  int v[4];
  StateOfFrame(s->v[0], v);
  return v[1] == s->v[1] && v[2] == s->v[2] && v[3] == s->v[3];
}

struct Scenario {
  std::string name;
  nettest::SLinkOptions options;
  int start_seq = 0;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class NetLossy : public ::testing::TestWithParam<Scenario> {};

TEST_P(NetLossy, MessagesExactlyOnceInOrderAndStatesConverge) {
  const Scenario& sc = GetParam();
  CTestLink link(sc.options);
  if (sc.start_seq > 0) {
    for (CNetClient* c : {static_cast<CNetClient*>(link.pa), static_cast<CNetClient*>(link.pb)}) {
      c->m_own_seq = sc.start_seq;
      c->m_peer_seq = sc.start_seq - 1;
      c->m_acked_seq = sc.start_seq - 1;
    }
  }
  CTestMsgPort* outAB = CTestLink::Msg(link.a, CTestLink::MSG_AB);
  CTestMsgPort* outBA = CTestLink::Msg(link.b, CTestLink::MSG_BA);
  CTestMsgPort* inAB = CTestLink::Msg(link.b, CTestLink::MSG_AB);
  CTestMsgPort* inBA = CTestLink::Msg(link.a, CTestLink::MSG_BA);
  CTestState* stAB = CTestLink::State(link.a, CTestLink::STATE_AB);
  CTestState* stBA = CTestLink::State(link.b, CTestLink::STATE_BA);
  std::vector<DWORD> sentAB, sentBA;
  DWORD next = 1;
  std::mt19937 rng(sc.options.wire.seed + 99);

  const int active = 400;
  int frame = 0;
  for (; frame < active; ++frame) {
    for (auto [out, sent] : {std::pair{outAB, &sentAB}, std::pair{outBA, &sentBA}}) {
      int n = static_cast<int>(rng() % 4);
      for (int i = 0; i < n; ++i) {
        if (out->WriteDword(next) != 4) break;  // the message is full until the head is delivered
        sent->push_back(next++);
      }
    }
    StateOfFrame(frame, stAB->v);
    StateOfFrame(frame + 1000, stBA->v);
    ASSERT_EQ(link.Step(), 1) << "frame " << frame;
    for (CNetManager* m : {static_cast<CNetManager*>(&link.a), static_cast<CNetManager*>(&link.b)}) {
      int id = m == &link.a ? CTestLink::STATE_BA : CTestLink::STATE_AB;
      if (auto* newest = static_cast<CTestState*>(m->GetReadingHistory(id, 0))) {
        ASSERT_TRUE(Consistent(newest)) << "a state decoded against the wrong base, frame " << frame;
      }
    }
  }
  for (int quiet = 0; quiet < 900; ++quiet, ++frame) {
    ASSERT_EQ(link.Step(), 1);
    auto* a = static_cast<CTestState*>(link.a.GetReadingHistory(CTestLink::STATE_BA, 0));
    auto* b = static_cast<CTestState*>(link.b.GetReadingHistory(CTestLink::STATE_AB, 0));
    bool done = inAB->received.size() == sentAB.size() && inBA->received.size() == sentBA.size() && a && b &&
                a->v[0] == stBA->v[0] && b->v[0] == stAB->v[0] && quiet > 60;
    if (done) break;
  }
  EXPECT_EQ(inAB->received, sentAB);
  EXPECT_EQ(inBA->received, sentBA);
  EXPECT_GT(sentAB.size(), 100u);
  EXPECT_EQ(link.a.m_peer_errors, 0);
  EXPECT_EQ(link.b.m_peer_errors, 0);
  // The shown states (interpolated) reach the latest state.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(CTestLink::State(link.a, CTestLink::STATE_BA)->v[i], stBA->v[i]);
    EXPECT_EQ(CTestLink::State(link.b, CTestLink::STATE_AB)->v[i], stAB->v[i]);
  }
  const auto& w = sc.options.wire;
  if (w.loss_percent > 0) {
    EXPECT_GT(link.wire.lost, 0);
    EXPECT_GT(link.pa->m_resends + link.pb->m_resends, 0) << "lost batches were sent again";
    EXPECT_GT(link.pb->m_lost_packets, 0);
  }
  if (w.duplicate_percent > 0 || w.max_delay_ms > w.min_delay_ms) {
    EXPECT_GT(link.pb->m_stale_packets, 0);
  }
  if (sc.start_seq > 0) {
    EXPECT_GT(link.pa->m_own_seq, 1 << 24);
  }
  CNetDataHistory* h = link.b.GetPort(CTestLink::STATE_AB)->m_read_history;
  if (sc.options.history >= 16) {
    EXPECT_GT(h->m_delta_count, h->m_full_count) << "most states travel as deltas";
  } else {
    // Acknowledgements come back later than the history reaches: the
    // copies they name are gone, so states go whole.
    EXPECT_GT(h->m_full_count, h->m_delta_count);
  }
}

std::vector<Scenario> Scenarios() {
  std::vector<Scenario> s;
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    Scenario c;
    c.name = "loss30_dup10_reorder_seed" + std::to_string(seed);
    c.options.wire = {.seed = seed, .loss_percent = 30, .duplicate_percent = 10, .min_delay_ms = 0, .max_delay_ms = 90};
    s.push_back(c);
  }
  Scenario slow;
  slow.name = "long_delay_short_history";
  slow.options.wire = {
      .seed = 11, .loss_percent = 10, .duplicate_percent = 5, .min_delay_ms = 100, .max_delay_ms = 160};
  slow.options.history = 4;
  s.push_back(slow);
  Scenario wrap;
  wrap.name = "sequence_wrap";
  wrap.options.wire = {.seed = 21, .loss_percent = 30, .duplicate_percent = 10, .min_delay_ms = 0, .max_delay_ms = 90};
  wrap.start_seq = (1 << 24) - 150;
  s.push_back(wrap);
  Scenario clean;
  clean.name = "perfect_wire";
  s.push_back(clean);
  return s;
}

// A sender that writes faster than the stop-and-wait batch drains: every
// frame it closes message after message until the ring refuses the next.
// Nothing is lost, repeated or reordered, and the connection never stalls.
TEST(NetLossyRing, ASenderThatFillsTheRingEveryFrame) {
  for (int loss : {0, 30}) {
    nettest::SLinkOptions o;
    o.wire = {.seed = 7, .loss_percent = loss, .duplicate_percent = loss ? 5 : 0, .min_delay_ms = 0,
              .max_delay_ms = loss ? 60 : 0};
    CTestLink link(o);
    link.MessagesOnly();
    CTestMsgPort* out = CTestLink::Msg(link.a, CTestLink::MSG_AB);
    CTestMsgPort* in = CTestLink::Msg(link.b, CTestLink::MSG_AB);
    std::vector<DWORD> sent;
    DWORD next = 1;
    int full = 0;
    const int frames = 600;
    for (int f = 0; f < frames; ++f) {
      for (;;) {
        if (out->WriteDword(next) != 4) break;  // the open message reached its limit
        sent.push_back(next++);
        if (out->Begin() == -1) {
          ++full;
          break;
        }
      }
      ASSERT_EQ(link.Step(), 1) << "loss " << loss << " frame " << f;
    }
    for (int f = 0; f < 2000 && in->received.size() < sent.size(); ++f) ASSERT_EQ(link.Step(), 1);
    EXPECT_EQ(in->received, sent) << "loss " << loss;
    EXPECT_GT(full, frames / 2) << "the ring was full in most frames";
    EXPECT_EQ(link.a.m_peer_errors, 0);
    EXPECT_EQ(link.b.m_peer_errors, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Wire, NetLossy, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& i) { return i.param.name; });

}  // namespace
