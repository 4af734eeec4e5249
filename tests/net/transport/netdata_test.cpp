/*
 * Checks the sequence lookup of CNetDataRef and the message ring of CNetReliable. Writes gather in
 * an open message, which is closed by Begin, by its first send or by a write that no longer fits;
 * WriteSucceeded then frees the head. Some tests call a port directly and read its indexes, others
 * send through a CTestLink to show that waiting messages arrive once and in order. The rule behind
 * most of them is that the open message must never move onto the slot of the head.
 */
#include "net/transport/netdata.h"

#include <gtest/gtest.h>

#include <vector>

#include "net/transport/netbuf.h"
#include "tests/net/transport/nettest.h"

namespace {

using nettest::CTestLink;
using nettest::CTestMsgPort;

TEST(NetDataRef, HashRemembersWhichFrameASequenceCarried) {
  CNetDataRef r;
  EXPECT_EQ(r.GetHash(7), -1);
  r.SetHash(7, 70);
  EXPECT_EQ(r.GetHash(70), 7);
  // 70 and 130 are 60 apart and share an entry. The entry also keeps its sequence, so asking for
  // the other one gives -1 and not a wrong frame.
  EXPECT_EQ(r.GetHash(130), -1) << "same entry, other sequence";
  r.SetHash(7, 130);
  EXPECT_EQ(r.GetHash(130), 7);
  r.InvalidateHash(130);
  EXPECT_EQ(r.GetHash(130), -1);
}

TEST(NetReliable, MessagesUpTo799BytesAreWrittenAndDelivered) {
  CTestMsgPort p;
  std::vector<BYTE> block(799, 3);
  // Refused as a whole: the 799 bytes written next still fit into message 0, so nothing of this
  // block was stored.
  EXPECT_EQ(p.Write(block.data(), 800), -1) << "800 bytes never fit one message";
  EXPECT_EQ(p.Write(block.data(), 799), 799);
  EXPECT_EQ(p.WriteByte(1), 1) << "the 800th byte opens the next message";
  EXPECT_EQ(p.m_out[0].m_len, 799) << "the full message is left whole";
  EXPECT_EQ(p.m_write_index, 1);
  EXPECT_EQ(p.GetWriteBuf()->m_len, 1);

  CTestLink link;
  link.MessagesOnly();
  CTestMsgPort* out = CTestLink::Msg(link.a, CTestLink::MSG_AB);
  // 199 * 4 + 3 = 799 fills the message to its limit, so the value 199 has to open a second one.
  for (int i = 0; i < 199; ++i) ASSERT_EQ(out->WriteDword(static_cast<DWORD>(i)), 4);
  ASSERT_EQ(out->Write("abc", 3), 3);
  ASSERT_EQ(out->WriteDword(199), 4) << "queued as the next message";
  ASSERT_EQ(link.Step(), 1);
  // The values 0 to 198. The second message must wait until the first is acknowledged, hence the
  // loop of further steps.
  EXPECT_EQ(CTestLink::Msg(link.b, CTestLink::MSG_AB)->received.size(), 199u) << "one message per batch";
  for (int i = 0; i < 100 && CTestLink::Msg(link.b, CTestLink::MSG_AB)->received.size() < 200u; ++i)
    ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(CTestLink::Msg(link.b, CTestLink::MSG_AB)->received.back(), 199u);
}

TEST(NetReliable, GameReadsStopAtTheEndOfTheMessage) {
  struct CReader : CNetReliable {
    int ReadingCompleted() override {
      BYTE b;
      char name[4];
      // The array holds three characters and the terminator. The rest of "pilot" must still be
      // consumed, or the next ReadByte would return 'o' and not the 9 behind the string.
      results.push_back(ReadString(name));
      names.push_back(name);
      results.push_back(ReadByte(&b));
      results.push_back(ReadByte(&b));
      return 1;
    }
    std::vector<int> results;
    std::vector<std::string> names;
  } r;
  CNetBuf buf(nullptr, nullptr);
  const BYTE record[] = {0x08, 0x80, 'p', 'i', 'l', 'o', 't', 0, 9, 0};
  // One byte short: after the length word only 7 of the 8 announced bytes remain. Read fails
  // before ReadingCompleted is called, so names stays empty until the second buffer.
  buf.Write(record, sizeof(record) - 1);
  EXPECT_EQ(r.Read(&buf, nullptr), -1) << "length 8 but only 7 bytes";
  CNetBuf ok(nullptr, nullptr);
  const BYTE whole[] = {0x07, 0x80, 'p', 'i', 'l', 'o', 't', 0, 9};
  ok.Write(whole, sizeof(whole));
  ASSERT_EQ(r.Read(&ok, nullptr), 1);
  EXPECT_EQ(r.names, std::vector<std::string>{"pil"}) << "cut to the capacity";
  EXPECT_EQ(r.results, (std::vector<int>{3, 1, -1})) << "in step after the string, then the end";
}

TEST(NetReliable, RingOfOutgoingMessages) {
  CNetReliable p;
  EXPECT_EQ(p.Begin(), 1);
  EXPECT_EQ(p.m_write_index, 0) << "an empty message is not closed";
  p.WriteByte(1);
  CNetBuf buf(nullptr, nullptr);
  // The record is a 2-byte length and 1 byte of data. A return of 1000 means that it did not fit
  // into the given room.
  EXPECT_EQ(p.Write(&buf, 2, nullptr), 1000) << "a 3-byte record needs 3 bytes of room";
  EXPECT_EQ(p.Write(&buf, 10, nullptr), 3);
  EXPECT_EQ(p.m_write_index, 1) << "the first send closes the message";
  // Message 0 has been sent and is closed, so this byte goes to message 1 and the resend below
  // still gives the same 3 bytes.
  p.WriteByte(2);
  EXPECT_EQ(p.Write(&buf, 10, nullptr), 3) << "a resend of the same piece";
  EXPECT_EQ(p.m_write_index, 1);
  EXPECT_EQ(p.WriteSucceeded(), 1);
  EXPECT_EQ(p.m_send_index, 1);
  EXPECT_EQ(p.GetWriteBuf()->m_len, 1);
  // Message 1 already holds the byte 2 and takes the first 3 as well. Nine closings move the write
  // index from 1 past 9 to slot 0, which WriteSucceeded freed; the slot after that is the head, 1,
  // so the next Begin is refused.
  for (int i = 0; i < 9; ++i) {
    p.WriteByte(3);
    EXPECT_EQ(p.Begin(), 1);
  }
  p.WriteByte(4);
  EXPECT_EQ(p.Begin(), -1) << "all ten buffers taken";
}

}  // namespace

namespace {

// Writes v as its own message; false when the ring refused to open the
// next one (v is then still open and later writes join it).
bool WriteMessage(CNetReliable* p, DWORD v) {
  EXPECT_EQ(p->WriteDword(v), 4);
  return p->Begin() == 1;
}

// Both ends are included: Range(1, 3) gives 1, 2, 3.
std::vector<DWORD> Range(DWORD from, DWORD to) {
  std::vector<DWORD> r;
  for (DWORD v = from; v <= to; ++v) r.push_back(v);
  return r;
}

}  // namespace

TEST(NetReliable, AFullRingRefusesToMoveOnAndChangesNothing) {
  CNetReliable p;
  for (DWORD v = 1; v <= 9; ++v) ASSERT_TRUE(WriteMessage(&p, v));
  ASSERT_EQ(p.m_write_index, 9);
  // The value 10 is stored in slot 9 all the same; only the move to slot 0, still held by the
  // head, is refused.
  EXPECT_FALSE(WriteMessage(&p, 10)) << "ten messages fill the ring";
  EXPECT_EQ(p.m_write_index, 9) << "the write index stays on the open message";
  EXPECT_EQ(p.m_out[0].m_len, 4) << "the head message is left alone";
  p.WriteDword(100);
  EXPECT_EQ(p.m_out[9].m_len, 8) << "the next write joins the open message";
  EXPECT_EQ(p.m_out[0].m_len, 4);
}

// A sender that fills the ring, with its head message already in flight
// (1) or not yet sent (2): every message arrives once, in order, and the
// connection never stops.
TEST(NetReliable, AFullRingDrainsInOrder) {
  for (bool headInFlight : {true, false}) {
    CTestLink link;
    link.MessagesOnly();
    CTestMsgPort* out = CTestLink::Msg(link.a, CTestLink::MSG_AB);
    CTestMsgPort* in = CTestLink::Msg(link.b, CTestLink::MSG_AB);
    DWORD v = 1;
    // Only end a runs here, so b cannot acknowledge yet and the sent message keeps its slot. The
    // ring therefore fills at the same value in both cases.
    if (headInFlight) {
      ASSERT_TRUE(WriteMessage(out, v++));
      link.clock.Advance(33);
      CNetTime::Update();
      ASSERT_EQ(link.a.Frame(), 1) << "1 goes out and waits for its acknowledgement";
    }
    while (WriteMessage(out, v)) ++v;
    // The refused call had already stored 10 without raising v, so 100 joins the message of 10 and
    // 11 values are due.
    EXPECT_EQ(v, 10u) << "the ring is full";
    out->WriteDword(100);
    for (int i = 0; i < 40 && in->received.size() < 11; ++i) ASSERT_EQ(link.Step(), 1) << "step " << i;
    std::vector<DWORD> want = Range(1, 10);
    want.push_back(100);
    EXPECT_EQ(in->received, want) << (headInFlight ? "head in flight" : "head not sent");
    EXPECT_EQ(link.a.m_peer_errors, 0);
    EXPECT_EQ(link.b.m_peer_errors, 0);
  }
}

// The head waits for its acknowledgement while its packets are lost (the
// peer's resends time out) and the game goes on writing several messages'
// worth: the writes queue in the ring, none is refused, and once the wire
// carries again every value arrives once and in order. A message that only
// refused bytes past its 799th lost them for good.
TEST(NetReliable, WritesWhileTheHeadWaitsQueueBehindIt) {
  CTestLink link;
  link.MessagesOnly();
  CTestMsgPort* out = CTestLink::Msg(link.a, CTestLink::MSG_AB);
  CTestMsgPort* in = CTestLink::Msg(link.b, CTestLink::MSG_AB);
  bool cut = true;
  // The flag is captured by reference, so clearing it later opens the wire without replacing this
  // function.
  link.wire.drop = [&](int toPort) { return cut && toPort == CTestLink::B_PORT; };
  std::vector<DWORD> sent;
  DWORD v = 1;
  for (int frame = 0; frame < 60; ++frame) {
    for (int i = 0; i < 20; ++i, ++v) {
      ASSERT_EQ(out->WriteDword(v), 4) << "value " << v << " refused";
      sent.push_back(v);
    }
    ASSERT_EQ(link.Step(), 1) << "frame " << frame;
  }
  // 60 * 20 values are 4800 bytes. At 199 values to a message they take about seven of the ten
  // slots, so no write is refused.
  EXPECT_GT(sent.size() * 4, 4u * CNetReliable::MAX_MESSAGE) << "several messages' worth waited";
  EXPECT_TRUE(in->received.empty());
  cut = false;
  for (int i = 0; i < 2000 && in->received.size() < sent.size(); ++i) ASSERT_EQ(link.Step(), 1) << "step " << i;
  EXPECT_EQ(in->received, sent);
  EXPECT_EQ(link.a.m_peer_errors, 0);
  EXPECT_EQ(link.b.m_peer_errors, 0);
}
