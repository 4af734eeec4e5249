/*
 * Checks how CNetClient packs port data into sequenced packets, acknowledges them, sends lost
 * batches again and counts what goes missing. Most tests write to a port object at end a of a
 * CTestLink, run frames on a fake clock, and then look at the raw datagram, the fields of the two
 * clients pa and pb, and the values received at end b. Losses are forced by setting
 * link.wire.drop, which cuts one direction. Step moves the whole link on, while Frame on one end
 * runs it at the current time, so the choice and order of these calls decide what each end has
 * seen.
 */
#include "net/transport/netclient.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/net/transport/netraw.h"
#include "tests/net/transport/nettest.h"

namespace {

using nettest::CTestLink;
using nettest::CTestMsgPort;
using nettest::CTestState;
using nettest::Header;
using nettest::SendRaw;

// Three bytes, lowest first: 1, 2, 3 give 0x030201. The caller must make sure that at + 2 lies
// inside d, since operator[] checks nothing.
int U24(const std::vector<BYTE>& d, int at) { return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16); }

// Runs one end's frame alone.
int FrameOf(CTestLink& link, nettest::CTestManager& m, int ms = 33) {
  // CNetTime keeps its old value until Update, so the clock has to move first and Update must run
  // before the frame.
  link.clock.Advance(static_cast<std::uint32_t>(ms));
  CNetTime::Update();
  return m.Frame();
}

TEST(NetClient, FirstPacketHasTheShortHeaderThenTheTimeBlock) {
  CTestLink link;
  link.MessagesOnly();
  CTestLink::Msg(link.a, CTestLink::MSG_AB)->WriteDword(42);
  ASSERT_EQ(FrameOf(link, link.a), 1);
  std::vector<BYTE> d = link.wire.last_posted;
  // Channel byte, 7-byte header (flags and two 24-bit sequences), port id, length word, 4 data
  // bytes and the closing 255: 16 bytes. The size has to be asserted because the fixed indexes
  // below depend on it.
  ASSERT_EQ(d.size(), 1u + 7 + 1 + 2 + 4 + 1);
  EXPECT_EQ(d[0], 0) << "channel 0";
  EXPECT_EQ(d[1], 0x10 | CNetClient::FLAG_ACK_TOGGLE | CNetClient::FLAG_RELIABLE)
      << "sequence 1, send toggle 0, accepted toggle 1, no time block";
  EXPECT_EQ(U24(d, 2), 1);
  EXPECT_EQ(U24(d, 5), 0);
  EXPECT_EQ(d[8], CTestLink::MSG_AB);
  // Low byte first: the length 4 of the record's data, with the top bit of the word set.
  EXPECT_EQ(d[9] | (d[10] << 8), 0x8004);
  EXPECT_EQ(d.back(), 255);

  // b runs without moving the clock, so its acknowledgement waits on the wire until a's frame 33
  // ms later. Those 33 ms and the 20 before the second message make up the 53 checked below.
  ASSERT_EQ(link.b.Frame(), 1);
  ASSERT_EQ(FrameOf(link, link.a), 1);
  EXPECT_EQ(link.pa->m_acked_seq, 1);
  CTestLink::Msg(link.a, CTestLink::MSG_AB)->WriteDword(43);
  ASSERT_EQ(FrameOf(link, link.a, 20), 1);
  d = link.wire.last_posted;
  // The time block is a 24-bit sequence and a 16-bit time, 5 bytes, so the header grows from 7 to
  // 12. With the channel byte in front, the first record then starts at index 13.
  EXPECT_NE(d[1] & CNetClient::FLAG_TIME, 0);
  EXPECT_EQ(U24(d, 2), 2);
  EXPECT_EQ(U24(d, 8), 1) << "the own sequence the peer acknowledged";
  EXPECT_EQ(d[11] | (d[12] << 8), 53) << "ms since that packet was sent";
  EXPECT_EQ(d[13], CTestLink::MSG_AB) << "records after a 12-byte header";
}

TEST(NetClient, QuietConnectionIsSilent) {
  CTestLink link;
  link.MessagesOnly();
  for (int i = 0; i < 5; ++i) ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(link.wire.sent, 0) << "nothing to send and no acknowledgement owed";
  CTestLink::Msg(link.a, CTestLink::MSG_AB)->WriteDword(1);
  ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(link.wire.sent, 2) << "the message, then the acknowledgement it is owed";
  // An acknowledgement must not be owed one in return. If it were, the two ends would go on
  // answering each other and the count would rise during these steps.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(link.wire.sent, 2);
  EXPECT_EQ(CTestLink::Msg(link.b, CTestLink::MSG_AB)->received, std::vector<DWORD>{1});
  EXPECT_EQ(CTestLink::Msg(link.a, CTestLink::MSG_AB)->written_messages, 1);
}

TEST(NetClient, MessagesOfOneFrameArriveTogetherAndLaterOnesWait) {
  CTestLink link;
  link.MessagesOnly();
  CTestMsgPort* out = CTestLink::Msg(link.a, CTestLink::MSG_AB);
  CTestMsgPort* in = CTestLink::Msg(link.b, CTestLink::MSG_AB);
  out->WriteDword(1);
  out->WriteDword(2);
  ASSERT_EQ(link.Step(), 1);
  // Two writes with no Begin between them join one message, so b completes one message of 8 bytes,
  // not two.
  EXPECT_EQ(in->completed_messages, 1);
  EXPECT_EQ(in->received, (std::vector<DWORD>{1, 2}));

  // 10 goes out and is lost; 11, written while 10 is in flight, waits.
  link.wire.drop = [](int to) { return to == CTestLink::B_PORT; };
  out->WriteDword(10);
  ASSERT_EQ(link.Step(), 1);
  out->WriteDword(11);
  // Ten steps are too few for the time-out (the next test shows twenty without a resend), so 10 is
  // still unacknowledged and 11 has to stay behind it.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(link.Step(), 1);
  EXPECT_FALSE(link.pa->m_reliable_idle);
  link.wire.drop = nullptr;
  // The limit of 60 steps leaves room for the time-out and one more batch, and makes a stalled
  // connection fail instead of looping forever.
  for (int i = 0; i < 60 && in->received.size() < 4; ++i) ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(in->received, (std::vector<DWORD>{1, 2, 10, 11}));
  EXPECT_EQ(in->completed_messages, 3) << "11 went in its own batch after 10 was acknowledged";
  EXPECT_EQ(link.pa->m_resends, 1) << "one time-out of 1000 ms";
  EXPECT_EQ(link.pa->timeouts, 1);
}

TEST(NetClient, ResentBatchIsSkippedButAcknowledged) {
  CTestLink link;
  link.MessagesOnly();
  CTestMsgPort* out = CTestLink::Msg(link.a, CTestLink::MSG_AB);
  CTestMsgPort* in = CTestLink::Msg(link.b, CTestLink::MSG_AB);
  out->WriteDword(7);
  link.wire.drop = [](int to) { return to == CTestLink::A_PORT; };  // acknowledgements lost
  ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(in->received, std::vector<DWORD>{7});
  BYTE firstFlags = link.wire.last_posted[1];
  (void)firstFlags;
  // The toggle as the first copy left it. The resend must not flip it, because it brings b nothing
  // new.
  int ackToggle = link.pb->m_accepted_toggle;
  // Within the time-out nothing is sent again.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(link.pa->m_resends, 0);
  link.wire.drop = nullptr;
  for (int i = 0; i < 20 && !link.pa->m_reliable_idle; ++i) ASSERT_EQ(link.Step(), 1);
  EXPECT_TRUE(link.pa->m_reliable_idle) << "the resent batch drew a new acknowledgement";
  EXPECT_EQ(link.pa->m_resends, 1);
  EXPECT_EQ(in->received, std::vector<DWORD>{7}) << "the duplicate was skipped";
  EXPECT_EQ(link.pb->m_accepted_toggle, ackToggle);
  // The batch was sent twice but finished once: the port hears of success on the acknowledgement,
  // not on each send.
  EXPECT_EQ(out->written_messages, 1);
}

TEST(NetClient, SequenceChecksStaleAndLoss) {
  CTestLink link;
  link.MessagesOnly();
  ASSERT_EQ(link.Step(), 1);
  // Builds a packet without records whose full sequence and the copy of its low three bits in the
  // flag byte can be made to disagree. Sequence 9 has the low bits 1, so flagsSeq 1 matches and 2
  // does not; 12 can be passed as it is, since the mask leaves 4.
  auto packet = [](int seq, int flagsSeq) {
    std::vector<BYTE> p = Header(0, seq, 0);
    p[0] = static_cast<BYTE>((flagsSeq & 7) << 4);
    p.push_back(255);
    return p;
  };
  SendRaw(link, packet(9, 2));
  ASSERT_EQ(link.b.Frame(), 1);
  EXPECT_EQ(link.pb->m_peer_seq, 0) << "low bits disagree: ignored";
  SendRaw(link, packet(9, 1));
  ASSERT_EQ(link.b.Frame(), 1);
  EXPECT_EQ(link.pb->m_peer_seq, 9);
  // Going from 0 to 9 means that 1 to 8 never came, which is 8 packets.
  EXPECT_EQ(link.pb->m_lost_packets, 8);
  // The same sequence again is not newer than m_peer_seq, so it counts as stale and leaves the
  // loss count alone.
  SendRaw(link, packet(9, 1));
  ASSERT_EQ(link.b.Frame(), 1);
  EXPECT_EQ(link.pb->m_stale_packets, 1);
  SendRaw(link, packet(12, 12));
  ASSERT_EQ(link.b.Frame(), 1);
  EXPECT_EQ(link.pb->m_lost_packets, 10) << "9 then 12: 2 more lost";
  EXPECT_EQ(link.b.m_peer_errors, 0);
}

TEST(NetClient, PingRisesSlowlyAndFallsAtOnce) {
  CNetClient c;
  // Feeds in one round trip. CalcNet finds the packet through m_acked_seq and its two times in
  // slot seq % 60, so the fields must be set before the call.
  auto sample = [&](int seq, int sent, int acked) {
    c.m_acked_seq = seq;
    c.m_send_times[seq % 60] = sent;
    c.m_ack_times[seq % 60] = acked;
    c.CalcNet();
  };
  c.m_ping = 100;
  sample(1, 0, 200);
  // A sample of 200 ms against a ping of 100 lifts it by only 20, while the 50 ms sample after it
  // is taken over whole.
  EXPECT_EQ(c.m_ping, 120);
  sample(2, 0, 50);
  EXPECT_EQ(c.m_ping, 50);
}

TEST(NetClient, ByteBudgetLeavesStatesOutButNotMessages) {
  CTestLink link;
  // The message data alone uses up this budget before its record head is counted. The message goes
  // all the same, and the state written in the same frame has to give way.
  link.pa->m_byte_budget = 100;
  CTestMsgPort* out = CTestLink::Msg(link.a, CTestLink::MSG_AB);
  for (DWORD i = 0; i < 25; ++i) out->WriteDword(i);  // a 100-byte message
  CTestState* st = CTestLink::State(link.a, CTestLink::STATE_AB);
  st->v[0] = 5;
  ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(CTestLink::Msg(link.b, CTestLink::MSG_AB)->received.size(), 25u);
  EXPECT_EQ(link.b.GetPort(CTestLink::STATE_AB)->m_read_history->m_newest, CNetDataHistory::NONE)
      << "the state did not fit beside the message";
  ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(CTestLink::State(link.b, CTestLink::STATE_AB)->v[0], 5) << "and goes in the next packet";
}

TEST(NetClient, TwoLargeMessagesOnTwoPortsBothGetThrough) {
  CTestLink link;
  CTestMsgPort* one = CTestLink::Msg(link.a, CTestLink::MSG_AB);
  CTestMsgPort* two = CTestLink::Msg(link.a, CTestLink::MSG2_AB);
  // 600 bytes on each port, 1206 with the two 3-byte record heads. That is too much for one
  // packet, so the second port has to wait for a later batch without being starved by the first.
  for (DWORD i = 0; i < 150; ++i) {
    ASSERT_EQ(one->WriteDword(i), 4);
    ASSERT_EQ(two->WriteDword(1000 + i), 4);
  }
  for (int i = 0; i < 10; ++i) ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(CTestLink::Msg(link.b, CTestLink::MSG_AB)->received.size(), 150u);
  EXPECT_EQ(CTestLink::Msg(link.b, CTestLink::MSG2_AB)->received.size(), 150u);
}

TEST(NetClient, AFullBatchStillFitsWhenResentWithTheLongerHeader) {
  CTestLink link;
  CTestMsgPort* one = CTestLink::Msg(link.a, CTestLink::MSG_AB);
  CTestMsgPort* two = CTestLink::Msg(link.a, CTestLink::MSG2_AB);
  // 199 * 4 + 3 = 799 bytes, the largest message. With 3-byte record heads the two records take
  // 802 + 187 = 989 bytes, and the header of the resend is 5 bytes longer than the one they were
  // measured for. Both messages must get through whichever header the packet carries.
  for (DWORD i = 0; i < 199; ++i) one->WriteDword(i);
  one->Write("xyz", 3);                               // 799 bytes
  for (DWORD i = 0; i < 46; ++i) two->WriteDword(i);  // 184 bytes: fits a 7-byte header exactly
  // The first batch goes out with the short header and is lost; the states
  // that follow are acknowledged, so the resend gets the 12-byte header.
  link.wire.drop = [](int to) { return to == CTestLink::B_PORT; };
  ASSERT_EQ(link.Step(), 1);
  link.wire.drop = nullptr;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(link.Step(), 1);
  // The three odd bytes at the end make no DWORD, so 199 is the full count.
  EXPECT_EQ(CTestLink::Msg(link.b, CTestLink::MSG_AB)->received.size(), 199u);
  EXPECT_EQ(CTestLink::Msg(link.b, CTestLink::MSG2_AB)->received.size(), 46u);
  EXPECT_EQ(link.b.m_peer_errors, 0);
}

TEST(NetClient, SequencesSurviveTheWrapOf24Bits) {
  CTestLink link;
  // Twenty short of the 24-bit limit, so the wrap falls inside the 60 steps below.
  const int start = (1 << 24) - 20;
  for (CNetClient* c : {static_cast<CNetClient*>(link.pa), static_cast<CNetClient*>(link.pb)}) {
    c->m_own_seq = start;
    // Each end must look as if the packet just before the first one had been received and
    // acknowledged. Otherwise the jump from 0 to start would be counted as one huge loss.
    c->m_peer_seq = start - 1;
    c->m_acked_seq = start - 1;
  }
  CTestMsgPort* out = CTestLink::Msg(link.a, CTestLink::MSG_AB);
  CTestState* st = CTestLink::State(link.b, CTestLink::STATE_BA);
  std::vector<DWORD> sent;
  for (int i = 0; i < 60; ++i) {
    if (i % 2 == 0) {
      out->WriteDword(static_cast<DWORD>(i));
      sent.push_back(static_cast<DWORD>(i));
    }
    st->v[1] = i;
    ASSERT_EQ(link.Step(), 1);
  }
  ASSERT_EQ(link.Step(), 1);
  // The counter in memory runs on past 1 << 24; only the three bytes on the wire wrap.
  EXPECT_GT(link.pa->m_own_seq, 1 << 24);
  EXPECT_EQ(CTestLink::Msg(link.b, CTestLink::MSG_AB)->received, sent);
  // A wrapped sequence taken at face value would look older than the last one and be thrown away
  // as stale.
  EXPECT_EQ(link.pb->m_stale_packets, 0);
  EXPECT_EQ(CTestLink::State(link.a, CTestLink::STATE_BA)->v[1], 59);
}

TEST(NetClient, InstantDatagramBypassesSequencing) {
  CTestLink link;
  link.MessagesOnly();
  BYTE bye[] = {100, 0};
  EXPECT_EQ(link.pa->WriteInstant(bye, 2), 1);
  // Channel 0, a flag byte of 0x80, then the payload. There are no sequence fields, which is why
  // m_peer_seq is still 0 after b has taken it.
  EXPECT_EQ(link.wire.last_posted, (std::vector<BYTE>{0, 0x80, 100, 0}));
  ASSERT_EQ(link.b.Frame(), 1);
  ASSERT_EQ(link.pb->instants.size(), 1u);
  EXPECT_EQ(link.pb->instants[0], (std::vector<BYTE>{100, 0}));
  EXPECT_EQ(link.pb->m_peer_seq, 0);
}

TEST(NetClient, HaveReadLooksBackFromTheNewest) {
  CTestLink link;
  CTestState* st = CTestLink::State(link.a, CTestLink::STATE_AB);
  for (int i = 0; i < 3; ++i) {
    st->v[0] = i + 1;
    ASSERT_EQ(link.Step(), 1);
  }
  EXPECT_EQ(link.pb->m_peer_seq, 3);
  // The argument counts back from m_peer_seq: 0 is packet 3, 2 is packet 1, and 70 would lie
  // before the first packet.
  EXPECT_TRUE(link.pb->HaveRead(0));
  EXPECT_TRUE(link.pb->HaveRead(2));
  EXPECT_FALSE(link.pb->HaveRead(70));
}

TEST(NetClient, AFailedWriteSucceededStopsTheReadAtOnce) {
  CTestLink link;
  link.MessagesOnly();
  CTestMsgPort* one = CTestLink::Msg(link.a, CTestLink::MSG_AB);
  CTestMsgPort* two = CTestLink::Msg(link.a, CTestLink::MSG2_AB);
  one->WriteDword(1);
  two->WriteDword(2);
  // The refusal strikes when the acknowledgement comes back, not when the message is sent, so both
  // ports are still pending after a's first frame.
  one->refuse_write = 1;
  ASSERT_EQ(FrameOf(link, link.a), 1);
  ASSERT_EQ(link.pa->m_pending_count, 2);
  ASSERT_EQ(FrameOf(link, link.b), 1) << "B takes the batch and acknowledges it";
  ASSERT_EQ(FrameOf(link, link.a), 1);
  // Frame itself still returned 1: the failure is reported as an error of this peer, not as a
  // failed frame.
  ASSERT_EQ(link.a.m_peer_errors, 1);
  EXPECT_EQ(link.a.m_peer_error.error, NET_ERR_REFUSED);
  // The first port was told of the success and counted it before its refusal ended the read.
  EXPECT_EQ(one->written_messages, 1);
  EXPECT_EQ(two->written_messages, 0) << "the second pending port is not finished";
  EXPECT_EQ(link.pa->m_peer_seq, 0) << "nothing after the failure is taken";
  EXPECT_EQ(link.pa->m_acked_seq, 0);
}

// A port whose send flag is taken away while its batch is in flight is
// not written again to that peer; the batch is still resent (empty when
// nothing of it is left) and acknowledged, so the connection goes on.
TEST(NetClient, AResendLeavesOutPortsNoLongerSentToThePeer) {
  // The first case leaves half of the lost batch to be resent, the second leaves nothing of it.
  for (std::vector<int> closed : {std::vector<int>{CTestLink::MSG2_AB},
                                  std::vector<int>{CTestLink::MSG_AB, CTestLink::MSG2_AB}}) {
    CTestLink link;
    link.MessagesOnly();
    CTestLink::Msg(link.a, CTestLink::MSG_AB)->WriteDword(1);
    CTestLink::Msg(link.a, CTestLink::MSG2_AB)->WriteDword(2);
    link.wire.drop = [](int to) { return to == CTestLink::B_PORT; };
    ASSERT_EQ(link.Step(), 1);
    link.wire.drop = nullptr;
    // This has to come after the first send and before the time-out, so that a batch made with
    // both ports is resent without the closed ones.
    for (int id : closed) link.pa->m_port_refs[id].m_send = 0;
    for (int i = 0; i < 60 && !link.pa->m_reliable_idle; ++i) ASSERT_EQ(link.Step(), 1);
    EXPECT_TRUE(link.pa->m_reliable_idle) << "the resent batch was acknowledged";
    EXPECT_EQ(link.pa->m_resends, 1);
    EXPECT_TRUE(CTestLink::Msg(link.b, CTestLink::MSG2_AB)->received.empty());
    bool allClosed = closed.size() == 2;
    EXPECT_EQ(CTestLink::Msg(link.b, CTestLink::MSG_AB)->received,
              allClosed ? std::vector<DWORD>{} : std::vector<DWORD>{1});
    // Later messages on the ports still sent go through.
    CTestLink::Msg(link.a, CTestLink::MSG_AB)->WriteDword(3);
    // With both ports closed, 3 has no way to b, so only the other case checks what arrived.
    // Neither case may end in a peer error.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(link.Step(), 1);
    if (!allClosed) {
      EXPECT_EQ(CTestLink::Msg(link.b, CTestLink::MSG_AB)->received, (std::vector<DWORD>{1, 3}));
    }
    EXPECT_EQ(link.b.m_peer_errors, 0);
  }
}

}  // namespace

namespace {

// A port object with a fixed priority.
class CRankedData : public CNetData {
 public:
  CRankedData(bool reliable, int priority) : CNetData(reliable), m_priority(priority) {}
  // The client is ignored, so the order found in the test depends on the table alone.
  int GetPriority(CNetClient*) override { return m_priority; }

 private:
  int m_priority;
};

}  // namespace

// The list a frame writes from: the reliable ports first, then the others,
// each by falling priority and in port order among equals; ports not
// created or not sent to this peer are left out.
TEST(NetClient, PriorityListPutsReliablePortsFirstEachByPriorityThenPortOrder) {
  // The index of a row is its port id. Ports 3 and 5 have the highest priority, 9, so either of
  // them would lead its group if it slipped in.
  struct SPortCase {
    bool reliable, created, send;
    int priority;
  } ports[] = {
      {false, true, true, 1},  // 0
      {true, true, true, 2},   // 1
      {false, true, true, 5},  // 2
      {true, false, true, 9},  // 3: not created
      {true, true, true, 7},   // 4
      {false, true, false, 9}, // 5: not sent to this peer
      {true, true, true, 2},   // 6: ties with 1, after it
      {false, true, true, 1},  // 7: ties with 0, after it
  };
  constexpr int kPorts = sizeof ports / sizeof ports[0];
  CNetDataPort shared[kPorts];
  CNetClient client;
  client.m_port_count = kPorts;
  client.m_port_refs = new CNetDataRef[kPorts];
  for (int id = 0; id < kPorts; ++id) {
    auto* d = new CRankedData(ports[id].reliable, ports[id].priority);
    // The id must match the row, because the resulting list is compared by m_id.
    d->m_id = id;
    d->m_created = ports[id].created;
    shared[id].SetObject(d);
    client.m_port_refs[id].m_port = &shared[id];
    client.m_port_refs[id].m_send = ports[id].send;
  }
  CNetData* list[256];
  // Both start at -1 so that an output left unset cannot pass for a count.
  int count = -1, reliable = -1;
  EXPECT_EQ(client.GetPriorityList(list, &count, &reliable), 6);
  ASSERT_EQ(count, 6);
  EXPECT_EQ(reliable, 3);
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(list[i]->m_id);
  // Reliable ports come first: 4 (priority 7), 1 (2), 6 (2); then 2 (5), 0 (1), 7 (1). Port 2
  // outranks port 1 by priority but still follows it, because it is not reliable.
  EXPECT_EQ(ids, (std::vector<int>{4, 1, 6, 2, 0, 7}));
}
