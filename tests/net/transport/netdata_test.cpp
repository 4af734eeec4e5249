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
  EXPECT_EQ(r.GetHash(130), -1) << "same entry, other sequence";
  r.SetHash(7, 130);
  EXPECT_EQ(r.GetHash(130), 7);
  r.InvalidateHash(130);
  EXPECT_EQ(r.GetHash(130), -1);
}

TEST(NetReliable, MessagesUpTo799BytesAreWrittenAndDelivered) {
  CTestMsgPort p;
  std::vector<BYTE> block(799, 3);
  EXPECT_EQ(p.Write(block.data(), 799), 799);
  EXPECT_EQ(p.WriteByte(1), -1) << "the 800th byte is refused, nothing written";
  EXPECT_EQ(p.GetWriteBuf()->m_len, 799);

  CTestLink link;
  link.MessagesOnly();
  CTestMsgPort* out = CTestLink::Msg(link.a, CTestLink::MSG_AB);
  for (int i = 0; i < 199; ++i) ASSERT_EQ(out->WriteDword(static_cast<DWORD>(i)), 4);
  ASSERT_EQ(out->Write("abc", 3), 3);
  EXPECT_EQ(out->WriteByte(0), -1);
  ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(CTestLink::Msg(link.b, CTestLink::MSG_AB)->received.size(), 199u);
}

TEST(NetReliable, GameReadsStopAtTheEndOfTheMessage) {
  struct CReader : CNetReliable {
    int ReadingCompleted() override {
      BYTE b;
      char name[4];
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
  EXPECT_EQ(p.Write(&buf, 2, nullptr), 1000) << "a 3-byte record needs 3 bytes of room";
  EXPECT_EQ(p.Write(&buf, 10, nullptr), 3);
  EXPECT_EQ(p.m_write_index, 1) << "the first send closes the message";
  p.WriteByte(2);
  EXPECT_EQ(p.Write(&buf, 10, nullptr), 3) << "a resend of the same piece";
  EXPECT_EQ(p.m_write_index, 1);
  EXPECT_EQ(p.WriteSucceeded(), 1);
  EXPECT_EQ(p.m_send_index, 1);
  EXPECT_EQ(p.GetWriteBuf()->m_len, 1);
  for (int i = 0; i < 9; ++i) {
    p.WriteByte(3);
    EXPECT_EQ(p.Begin(), 1);
  }
  p.WriteByte(4);
  EXPECT_EQ(p.Begin(), -1) << "all ten buffers taken";
}

}  // namespace
