// Every kind of malformed datagram is dropped, reported as the sending
// peer's failure, and leaves the connection able to go on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/transport/nettest.h"

namespace {

using nettest::CTestLink;

std::vector<BYTE> Header(int flags, int seq, int ack) {
  return {static_cast<BYTE>(flags | ((seq & 7) << 4)),
          static_cast<BYTE>(seq),
          static_cast<BYTE>(seq >> 8),
          static_cast<BYTE>(seq >> 16),
          static_cast<BYTE>(ack),
          static_cast<BYTE>(ack >> 8),
          static_cast<BYTE>(ack >> 16)};
}

std::vector<BYTE> Cat(std::vector<BYTE> a, const std::vector<BYTE>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void SendRaw(CTestLink& link, const std::vector<BYTE>& payload) {
  sockaddr_in to = nettest::LocalAddr(CTestLink::B_PORT);
  CNetBuf buf(&link.da, &to);
  ASSERT_NE(buf.Write(payload.data(), static_cast<int>(payload.size())), -1);
  buf.SetChannel(0);
  ASSERT_NE(buf.Send(), -1);
}

struct Case {
  std::string name;
  std::vector<BYTE> payload;
  int error;
  bool clean;  // refused before anything of the packet was taken
};

TEST(NetMalformed, EachDatagramIsDroppedAndReportedAsThePeersFailure) {
  CTestLink link;
  link.MessagesOnly();
  nettest::CTestMsgPort* in = CTestLink::Msg(link.b, CTestLink::MSG_AB);
  CTestLink::Msg(link.a, CTestLink::MSG_AB)->WriteDword(1);
  ASSERT_EQ(link.Step(), 1);
  ASSERT_EQ(in->received.size(), 1u);

  const int rel = CNetClient::FLAG_RELIABLE;
  const std::vector<BYTE> msg = {CTestLink::MSG_AB, 0x04, 0x80, 1, 2, 3, 4};
  std::vector<BYTE> longRecord = {CTestLink::MSG_AB, 0x20, 0x83};  // 800 bytes
  longRecord.resize(longRecord.size() + 800, 7);
  longRecord.push_back(255);

  for (int pass = 0; pass < 2; ++pass) {
    int s = link.pb->m_peer_seq + 1;
    int toggle = (link.pb->m_accepted_toggle ^ 1) << 1;  // a new batch
    const std::vector<Case> cases = {
        {"empty datagram", {}, NET_ERR_SHORT_HEADER, true},
        {"short header", {0x10, 1, 0}, NET_ERR_SHORT_HEADER, true},
        {"time block cut short", Cat(Header(CNetClient::FLAG_TIME, s, 0), {1, 0}), NET_ERR_SHORT_HEADER, true},
        {"reliable record without the reliable flag", Cat(Header(toggle, s, 0), Cat(msg, {255})), NET_ERR_BAD_FLAGS,
         true},
        {"acknowledge of a packet never sent", Cat(Header(0, s, 5000), {255}), NET_ERR_BAD_ACK, true},
        {"unknown port", Cat(Header(0, s, 0), {200, 255}), NET_ERR_BAD_PORT, true},
        {"port beyond the table", Cat(Header(0, s, 0), {CTestLink::PORTS, 255}), NET_ERR_BAD_PORT, true},
        {"port not open for reading", Cat(Header(rel | toggle, s, 0), {CTestLink::CLOSED, 0x04, 0x80, 1, 2, 3, 4, 255}),
         NET_ERR_PORT_CLOSED, true},
        {"length past the end", Cat(Header(rel | toggle, s, 0), {CTestLink::MSG_AB, 0xf4, 0x81, 1, 2, 3, 255}),
         NET_ERR_BAD_LENGTH, true},
        {"huge length", Cat(Header(rel | toggle, s, 0), {CTestLink::MSG_AB, 0xff, 0xff, 1, 255}), NET_ERR_BAD_LENGTH,
         true},
        {"message reaching 800 bytes", Cat(Header(rel | toggle, s, 0), longRecord), NET_ERR_BAD_LENGTH, true},
        {"missing end byte", Cat(Header(rel | toggle, s, 0), msg), NET_ERR_NO_END, true},
        {"record cut inside its length", Cat(Header(rel | toggle, s, 0), {CTestLink::MSG_AB, 0x04}), NET_ERR_BAD_LENGTH,
         true},
        {"base index out of range", Cat(Header(0, s, 0), {CTestLink::STATE_AB, (63 << 2) | 1, 0, 255}),
         NET_ERR_BAD_BASE, true},
        {"state record without its head", Cat(Header(0, s, 0), {CTestLink::STATE_AB}), NET_ERR_BAD_LENGTH, true},
    };
    for (const Case& c : cases) {
      int seq = link.pb->m_peer_seq;
      int accepted = link.pb->m_accepted_toggle;
      std::size_t failures = link.b.failures.size();
      SendRaw(link, c.payload);
      ASSERT_EQ(link.b.Frame(), 1) << c.name;
      ASSERT_EQ(link.b.failures.size(), failures + 1) << c.name;
      EXPECT_EQ(link.b.failures.back().slot, 0) << c.name;
      EXPECT_EQ(link.b.failures.back().error, c.error) << c.name;
      EXPECT_EQ(link.b.m_peer_error.slot, 0);
      EXPECT_EQ(link.b.m_peer_error.addr.sin_port, CTestLink::A_PORT);
      if (c.clean) {
        EXPECT_EQ(link.pb->m_peer_seq, seq) << c.name;
        EXPECT_EQ(link.pb->m_accepted_toggle, accepted) << c.name;
      }
      EXPECT_EQ(in->received.size(), 1u) << c.name;
      EXPECT_EQ(in->m_in.m_len, 0) << c.name;
    }
  }

  // A state record its port refuses: the packet header was already taken.
  int s = link.pb->m_peer_seq + 1;
  SendRaw(link, Cat(Header(0, s, 0), {CTestLink::STATE_AB, 0, 0x0f, 1, 2, 255}));
  ASSERT_EQ(link.b.Frame(), 1);
  EXPECT_EQ(link.b.failures.back().error, NET_ERR_REFUSED);
  SendRaw(link, Cat(Header(0, s + 1, 0), {CTestLink::STATE_AB, 0, 0x1f, 255}));
  ASSERT_EQ(link.b.Frame(), 1);
  EXPECT_EQ(link.b.failures.back().error, NET_ERR_REFUSED);

  // The connection still works both ways (the hand-made packets took
  // sequences in A's name).
  link.pa->m_own_seq = link.pb->m_peer_seq + 1;
  CTestLink::Msg(link.a, CTestLink::MSG_AB)->WriteDword(2);
  CTestLink::Msg(link.b, CTestLink::MSG_BA)->WriteDword(3);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(in->received, (std::vector<DWORD>{1, 2}));
  EXPECT_EQ(CTestLink::Msg(link.a, CTestLink::MSG_BA)->received, std::vector<DWORD>{3});
  EXPECT_TRUE(link.a.failures.empty());
}

TEST(NetMalformed, WithoutAHandlerTheFailureEndsTheRead) {
  CTestLink link;
  link.MessagesOnly();
  link.b.peer_failed_result = -1;
  SendRaw(link, Cat(Header(0, 1, 0), {200, 255}));
  EXPECT_EQ(link.b.Read(), -1);
  EXPECT_EQ(link.b.m_peer_error.slot, 0);
  EXPECT_EQ(link.b.m_peer_error.error, NET_ERR_BAD_PORT);
  // The manager itself is intact: the next datagram is read.
  CTestLink::Msg(link.a, CTestLink::MSG_AB)->WriteDword(9);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(link.Step(), 1);
  EXPECT_EQ(CTestLink::Msg(link.b, CTestLink::MSG_AB)->received, std::vector<DWORD>{9});
}

TEST(NetMalformed, OversizedDatagramIsTheSendersFailure) {
  CTestLink link;
  link.MessagesOnly();
  std::vector<BYTE> big(1200, 0);
  sockaddr_in to = nettest::LocalAddr(CTestLink::B_PORT);
  ASSERT_EQ(link.da.m_inner.SendTo(static_cast<int>(big.size()), big.data(), &to), 0);
  ASSERT_EQ(link.b.Read(), 1);
  ASSERT_EQ(link.b.failures.size(), 1u);
  EXPECT_EQ(link.b.failures[0].slot, 0);
  EXPECT_EQ(link.b.failures[0].error, NET_ERR_OVERSIZE);

  // From a sender that is nobody's peer it is only counted.
  CNetLoopDriver stranger(555);
  ASSERT_EQ(stranger.Init(), 0);
  ASSERT_EQ(stranger.SendTo(static_cast<int>(big.size()), big.data(), &to), 0);
  int errors = link.b.m_peer_errors;
  ASSERT_EQ(link.b.Read(), 1);
  EXPECT_EQ(link.b.failures.size(), 1u);
  EXPECT_EQ(link.b.m_peer_errors, errors + 1);
  EXPECT_EQ(link.b.m_peer_error.slot, -1);
}

}  // namespace
