// Every kind of malformed or out-of-place datagram is dropped by itself and
// counted against the sending peer; it never ends the connection nor the
// manager's read, for anybody can send a datagram in a peer's name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/transport/netraw.h"
#include "tests/net/transport/nettest.h"

namespace {

using nettest::CTestLink;
using nettest::CTestMsgPort;
using nettest::CTestState;
using nettest::Header;
using nettest::SendRaw;

std::vector<BYTE> Cat(std::vector<BYTE> a, const std::vector<BYTE>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

template <typename T>
void Put(std::vector<BYTE>* out, const T& v) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&v);
  out->insert(out->end(), p, p + sizeof(T));
}

// Everything of B's connection and ports that taking a packet can change,
// as bytes (the packet counter and the last error excepted).
std::vector<BYTE> Snapshot(CTestLink& link) {
  std::vector<BYTE> s;
  CNetClient* c = link.pb;
  for (int v : {c->m_peer_seq, c->m_accepted_toggle, c->m_toggle_at_send, c->m_acked_seq, c->m_own_seq,
                c->m_send_toggle, int(c->m_reliable_idle), int(c->m_resend_mode), c->m_last_recv_time,
                c->m_last_reliable_recv_time, c->m_batch_send_time, c->m_ping, c->m_stale_packets,
                c->m_lost_packets, c->m_pending_count})
    Put(&s, v);
  for (int i = 0; i < c->m_pending_count; ++i) Put(&s, c->m_pending_ports[i]);
  Put(&s, c->m_ack_times);
  Put(&s, c->m_recv_seqs);
  Put(&s, c->m_recv_times);
  for (int id = 1; id < CTestLink::PORTS; ++id) {
    CNetDataPort* slot = link.b.GetPort(id);
    CNetData* d = slot->m_object;
    if (!d) continue;
    for (int v : {d->m_time, d->m_generation, d->m_life, int(d->m_created), int(d->m_updated), slot->m_newest_stamp,
                  slot->m_bytes_read})
      Put(&s, v);
    if (d->m_reliable) {
      auto* m = static_cast<nettest::CTestMsgPort*>(d);
      Put(&s, m->m_out);
      Put(&s, m->m_in);
      for (int v : {m->m_send_index, m->m_write_index, m->m_ready, m->completed_messages, m->written_messages})
        Put(&s, v);
      for (DWORD v : m->received) Put(&s, v);
    } else {
      Put(&s, static_cast<CTestState*>(d)->v);
    }
    if (CNetDataHistory* h = slot->m_read_history) {
      Put(&s, h->m_newest);
      Put(&s, h->m_delta_count);
      Put(&s, h->m_full_count);
      for (int i = 0; i < h->m_count; ++i) {
        Put(&s, h->m_links[i]);
        Put(&s, static_cast<CTestState*>(h->m_items[i])->v);
      }
    }
  }
  return s;
}

struct Case {
  std::string name;
  std::vector<BYTE> payload;
  int error;
};

std::vector<BYTE> Int(int v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

// A malformed datagram changes nothing: not the sequence, the toggles, the
// acknowledgement or the batch in flight, nor any port, even when valid
// records come before the bad one.
TEST(NetMalformed, EachDatagramIsDroppedAndReportedAsThePeersFailure) {
  CTestLink link;
  link.MessagesOnly();
  nettest::CTestMsgPort* in = CTestLink::Msg(link.b, CTestLink::MSG_AB);
  CTestLink::Msg(link.a, CTestLink::MSG_AB)->WriteDword(1);
  ASSERT_EQ(link.Step(), 1);
  ASSERT_EQ(in->received.size(), 1u);
  // B holds a state and has a batch in flight whose acknowledgement (an
  // acknowledge toggle of 0) every hand-made packet below carries.
  SendRaw(link, Cat(Header(0, link.pb->m_peer_seq + 1, 0), Cat({CTestLink::STATE_AB, 0, 0x0f}, Cat(Int(1), Cat(Int(2), Cat(Int(3), Cat(Int(4), {255})))))));
  ASSERT_EQ(link.b.Frame(), 1);
  ASSERT_EQ(link.b.GetReadingHistory(CTestLink::STATE_AB, 0) != nullptr, true);
  link.wire.drop = [](int to) { return to == CTestLink::A_PORT; };
  CTestLink::Msg(link.b, CTestLink::MSG_BA)->WriteDword(5);
  ASSERT_EQ(link.b.Frame(), 1);
  link.wire.drop = nullptr;
  ASSERT_FALSE(link.pb->m_reliable_idle);
  ASSERT_EQ(link.pb->m_send_toggle, 0);

  const int rel = CNetClient::FLAG_RELIABLE;
  const std::vector<BYTE> msg = {CTestLink::MSG_AB, 0x04, 0x80, 1, 2, 3, 4};
  const std::vector<BYTE> state = Cat({CTestLink::STATE_AB, 0, 0x01}, Int(9));
  std::vector<BYTE> longRecord = {CTestLink::MSG_AB, 0x20, 0x83};  // 800 bytes
  longRecord.resize(longRecord.size() + 800, 7);
  longRecord.push_back(255);
  // Two pieces of one message, 500 and 300 bytes: together they reach 800.
  std::vector<BYTE> twoPieces = {CTestLink::MSG_AB, 0xf4, 0x01};
  twoPieces.resize(twoPieces.size() + 500, 7);
  twoPieces.insert(twoPieces.end(), {CTestLink::MSG_AB, 0x2c, 0x81});
  twoPieces.resize(twoPieces.size() + 300, 7);
  twoPieces.push_back(255);

  for (int pass = 0; pass < 2; ++pass) {
    int s = link.pb->m_peer_seq + 1;
    int toggle = (link.pb->m_accepted_toggle ^ 1) << 1;  // a new batch
    const std::vector<Case> cases = {
        {"empty datagram", {}, NET_ERR_SHORT_HEADER},
        {"short header", {0x10, 1, 0}, NET_ERR_SHORT_HEADER},
        {"time block cut short", Cat(Header(CNetClient::FLAG_TIME, s, 0), {1, 0}), NET_ERR_SHORT_HEADER},
        {"reliable record without the reliable flag", Cat(Header(toggle, s, 0), Cat(msg, {255})), NET_ERR_BAD_FLAGS},
        {"acknowledge of a packet never sent", Cat(Header(0, s, 5000), {255}), NET_ERR_BAD_ACK},
        {"unknown port", Cat(Header(0, s, 0), {200, 255}), NET_ERR_BAD_PORT},
        {"port beyond the table", Cat(Header(0, s, 0), {CTestLink::PORTS, 255}), NET_ERR_BAD_PORT},
        {"port not open for reading", Cat(Header(rel | toggle, s, 0), {CTestLink::CLOSED, 0x04, 0x80, 1, 2, 3, 4, 255}),
         NET_ERR_PORT_CLOSED},
        {"length past the end", Cat(Header(rel | toggle, s, 0), {CTestLink::MSG_AB, 0xf4, 0x81, 1, 2, 3, 255}),
         NET_ERR_BAD_LENGTH},
        {"huge length", Cat(Header(rel | toggle, s, 0), {CTestLink::MSG_AB, 0xff, 0xff, 1, 255}), NET_ERR_BAD_LENGTH},
        {"message reaching 800 bytes", Cat(Header(rel | toggle, s, 0), longRecord), NET_ERR_BAD_LENGTH},
        {"two pieces reaching 800 bytes", Cat(Header(rel | toggle, s, 0), twoPieces), NET_ERR_BAD_LENGTH},
        {"missing end byte", Cat(Header(rel | toggle, s, 0), msg), NET_ERR_NO_END},
        {"record cut inside its length", Cat(Header(rel | toggle, s, 0), {CTestLink::MSG_AB, 0x04}),
         NET_ERR_BAD_LENGTH},
        {"base index out of range", Cat(Header(0, s, 0), {CTestLink::STATE_AB, (63 << 2) | 1, 0, 255}),
         NET_ERR_BAD_BASE},
        {"state record without its head", Cat(Header(0, s, 0), {CTestLink::STATE_AB}), NET_ERR_BAD_LENGTH},
        {"state its port refuses", Cat(Header(0, s, 0), {CTestLink::STATE_AB, 0, 0x0f, 1, 2, 255}), NET_ERR_REFUSED},
        {"state with an unknown field", Cat(Header(0, s, 0), {CTestLink::STATE_AB, 0, 0x1f, 255}), NET_ERR_REFUSED},
        // Bad records after valid ones.
        {"unknown port after a state", Cat(Header(0, s, 0), Cat(state, {200, 255})), NET_ERR_BAD_PORT},
        {"refused state after a message", Cat(Header(rel | toggle, s, 0), Cat(msg, {CTestLink::STATE_AB, 0, 0x0f, 1, 255})),
         NET_ERR_REFUSED},
        {"bad base after a state", Cat(Header(0, s, 0), Cat(state, {CTestLink::STATE_AB, (63 << 2) | 1, 0, 255})),
         NET_ERR_BAD_BASE},
        {"message past the end after a state",
         Cat(Header(rel | toggle, s, 0), Cat(state, {CTestLink::MSG_AB, 0xf4, 0x81, 1, 2, 255})), NET_ERR_BAD_LENGTH},
        {"missing end byte after a message and a state", Cat(Header(rel | toggle, s, 0), Cat(msg, state)),
         NET_ERR_NO_END},
    };
    for (const Case& c : cases) {
      int errors = link.b.m_peer_errors;
      ASSERT_EQ(link.b.BeginFrame(), 1);
      const std::vector<BYTE> before = Snapshot(link);
      SendRaw(link, c.payload);
      ASSERT_EQ(link.b.Read(), 1) << c.name;
      ASSERT_EQ(link.b.m_peer_errors, errors + 1) << c.name;
      EXPECT_EQ(link.b.m_peer_error.slot, 0) << c.name;
      EXPECT_EQ(link.b.m_peer_error.error, c.error) << c.name;
      EXPECT_EQ(link.b.m_peer_error.addr.sin_port, CTestLink::A_PORT);
      EXPECT_TRUE(Snapshot(link) == before) << c.name << ": state changed";
      EXPECT_EQ(link.b.GetClient(0), link.pb) << c.name << ": the connection ended";
      ASSERT_EQ(link.b.EndFrame(), 1);
    }
  }
  EXPECT_TRUE(link.b.destroyed.empty());
  EXPECT_EQ(in->received.size(), 1u);
  EXPECT_FALSE(link.pb->m_reliable_idle) << "the batch in flight was never acknowledged";

  // The connection still works both ways (the hand-made packets took
  // sequences in A's name).
  link.pa->m_own_seq = link.pb->m_peer_seq + 1;
  CTestLink::Msg(link.a, CTestLink::MSG_AB)->WriteDword(2);
  CTestLink::Msg(link.b, CTestLink::MSG_BA)->WriteDword(3);
  for (int i = 0; i < 60 && CTestLink::Msg(link.a, CTestLink::MSG_BA)->received.size() < 2; ++i)
    ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(in->received, (std::vector<DWORD>{1, 2}));
  EXPECT_EQ(CTestLink::Msg(link.a, CTestLink::MSG_BA)->received, (std::vector<DWORD>{5, 3}));
  EXPECT_EQ(link.a.m_peer_errors, 0);
}

// A well-formed packet in a peer's name whose sequence lies far ahead would
// make every genuine packet after it look old, freezing the connection
// until its time-out; one whose acknowledge goes back behind what the peer
// acknowledged before cannot come from the peer. Both are dropped before
// their sequence is taken, and the genuine traffic goes on.
TEST(NetMalformed, AForgedSequenceJumpIsRefusedAndTheConnectionGoesOn) {
  CTestLink link;
  link.MessagesOnly();
  CTestMsgPort* in = CTestLink::Msg(link.b, CTestLink::MSG_AB);
  CTestMsgPort* out = CTestLink::Msg(link.a, CTestLink::MSG_AB);
  out->WriteDword(1);
  CTestLink::Msg(link.b, CTestLink::MSG_BA)->WriteDword(2);
  for (int i = 0; i < 6; ++i) ASSERT_EQ(link.Step(), 1);
  ASSERT_EQ(in->received, std::vector<DWORD>{1});
  ASSERT_GT(link.pb->m_acked_seq, 0) << "B's packets have been acknowledged";

  const int peerSeq = link.pb->m_peer_seq;
  const int ack = link.pb->m_own_seq - 1;
  const struct {
    const char* name;
    std::vector<BYTE> payload;
    int error;
  } forged[] = {
      {"2^22 ahead, acknowledging B's newest packet", Cat(Header(0, peerSeq + (1 << 22), ack), {255}),
       NET_ERR_BAD_SEQ},
      {"just past the bound", Cat(Header(0, peerSeq + NET_SEQ_MAX_AHEAD + 1, ack), {255}), NET_ERR_BAD_SEQ},
      {"a little ahead, acknowledging nothing", Cat(Header(0, peerSeq + 10, 0), {255}), NET_ERR_BAD_ACK},
  };
  for (const auto& f : forged) {
    int errors = link.b.m_peer_errors;
    SendRaw(link, f.payload);
    ASSERT_EQ(link.b.Read(), 1) << f.name;
    EXPECT_EQ(link.b.m_peer_errors, errors + 1) << f.name;
    EXPECT_EQ(link.b.m_peer_error.error, f.error) << f.name;
    EXPECT_EQ(link.pb->m_peer_seq, peerSeq) << f.name << ": the sequence was taken";
  }
  // A's own packets are still new to B: its next message arrives.
  out->WriteDword(3);
  for (int i = 0; i < 6 && in->received.size() < 2; ++i) ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(in->received, (std::vector<DWORD>{1, 3}));
  EXPECT_EQ(link.pb->m_stale_packets, 0);
  // A genuine jump within the bound (packets lost on the way) is taken.
  link.pa->m_own_seq += NET_SEQ_MAX_AHEAD - 1;
  out->WriteDword(4);
  for (int i = 0; i < 6 && in->received.size() < 3; ++i) ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(in->received, (std::vector<DWORD>{1, 3, 4}));
}

TEST(NetMalformed, AnOversizedLoopbackDatagramIsCountedAgainstItsSender) {
  CTestLink link;
  link.MessagesOnly();
  std::vector<BYTE> big(1200, 0);
  sockaddr_in to = nettest::LocalAddr(CTestLink::B_PORT);
  ASSERT_EQ(link.da.m_inner.SendTo(static_cast<int>(big.size()), big.data(), &to), 0);
  ASSERT_EQ(link.b.Read(), 1);
  ASSERT_EQ(link.b.m_peer_errors, 1);
  EXPECT_EQ(link.b.m_peer_error.slot, 0);
  EXPECT_EQ(link.b.m_peer_error.error, NET_ERR_OVERSIZE);
  EXPECT_EQ(link.b.GetClient(0), link.pb);

  // From a sender that is nobody's peer it is counted the same.
  CNetLoopDriver stranger(555);
  ASSERT_EQ(stranger.Init(), 0);
  ASSERT_EQ(stranger.SendTo(static_cast<int>(big.size()), big.data(), &to), 0);
  ASSERT_EQ(link.b.Read(), 1);
  EXPECT_EQ(link.b.m_peer_errors, 2);
  EXPECT_EQ(link.b.m_peer_error.slot, -1);
}

}  // namespace
