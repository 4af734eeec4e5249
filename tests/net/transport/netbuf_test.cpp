/*
 * Checks the datagram buffer by writing values, reading them back and passing buffers between two
 * loop drivers that are told apart by port. The data begins with a channel byte, so the payload
 * starts at offset 1 and a sent size is one more than the payload. Reading and writing keep
 * separate positions, and a read stops at what was written or received. The last tests cover the
 * address helpers, which turn addresses into text and back and compare them.
 */
#include "net/transport/netbuf.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/transport/netdriver.h"
#include "tests/net/transport/nettest.h"

namespace {

TEST(NetBuf, PayloadLimitIs998Bytes) {
  CNetBuf b(nullptr, nullptr);
  BYTE block[998] = {};
  EXPECT_EQ(b.Write(block, 998), 998);
  EXPECT_EQ(b.WriteByte(1), -1);
  EXPECT_EQ(b.m_write_pos, 998);
  // GetAvailable still reports 2 here although WriteByte has just refused a single byte, so it is
  // no test of whether a write will fit.
  EXPECT_EQ(b.GetAvailable(false), 2);

  CNetBuf c(nullptr, nullptr);
  EXPECT_EQ(c.SetWritingPos(0, 2), 999);
  EXPECT_EQ(c.WriteByte(1), -1);
  // An unknown second argument is refused and leaves the position where it was.
  EXPECT_EQ(c.SetWritingPos(5, 7), -1);
  EXPECT_EQ(c.m_write_pos, 999);
}

TEST(NetBuf, TypedValuesAreLittleEndianAndReadsStopAtTheData) {
  CNetBuf b(nullptr, nullptr);
  b.WriteByte(0x11);
  b.WriteWord(0x2233);
  b.WriteDword(0x44556677u);
  b.WriteFloat(1.5f);
  b.WriteString("abc");
  const BYTE expect[] = {0x11, 0x33, 0x22, 0x77, 0x66, 0x55, 0x44};
  EXPECT_EQ(std::memcmp(b.GetData() + 1, expect, sizeof(expect)), 0);

  BYTE u8;
  WORD u16;
  DWORD u32;
  float f;
  char s[8];
  EXPECT_EQ(b.ReadByte(&u8), 1);
  EXPECT_EQ(b.ReadWord(&u16), 2);
  EXPECT_EQ(b.ReadDword(&u32), 4);
  EXPECT_EQ(b.ReadFloag(&f), 4);
  EXPECT_EQ(b.ReadString(s), 3);
  EXPECT_EQ(u8, 0x11);
  EXPECT_EQ(u16, 0x2233);
  EXPECT_EQ(u32, 0x44556677u);
  EXPECT_EQ(f, 1.5f);
  EXPECT_STREQ(s, "abc");
  // Nothing was written beyond: the next read fails and moves nothing.
  int pos = b.m_read_pos;
  EXPECT_EQ(b.ReadByte(&u8), -1);
  EXPECT_EQ(b.m_read_pos, pos);
  EXPECT_EQ(b.GetAvailable(true), 0);
}

TEST(NetBuf, ReadStringCutsToCapacityButStaysInStep) {
  struct Case {
    const char* text;
    int capacity;
    const char* stored;
  };
  // The capacity includes the NUL: 6 keeps "hello" and returns 5, and 1 keeps nothing and returns
  // 0. The rest of the string is still consumed, which is why the value behind it reads correctly.
  const Case cases[] = {{"hello world", 6, "hello"}, {"hi", 6, "hi"}, {"", 4, ""}, {"abcdef", 1, ""}};
  for (const Case& c : cases) {
    CNetBuf b(nullptr, nullptr);
    b.WriteString(c.text);
    b.WriteDword(0xfeedbeefu);
    char dst[16];
    std::memset(dst, 'x', sizeof(dst));
    EXPECT_EQ(b.ReadString(dst, c.capacity), static_cast<int>(std::strlen(c.stored))) << c.text;
    EXPECT_STREQ(dst, c.stored);
    DWORD after = 0;
    EXPECT_EQ(b.ReadDword(&after), 4);
    EXPECT_EQ(after, 0xfeedbeefu) << "the value after the string is read in step";
  }
  // A payload that ends before its NUL gives what was there, terminated.
  CNetBuf b(nullptr, nullptr);
  b.Write("abc", 3);
  char dst[8];
  EXPECT_EQ(b.ReadString(dst), 3);
  EXPECT_STREQ(dst, "abc");
  // At the end of the data ReadString returns 0, not -1, and still terminates the destination.
  EXPECT_EQ(b.ReadString(dst), 0);
  EXPECT_STREQ(dst, "");
}

TEST(NetBuf, ReceivedDatagramIsNotReadPastItsEnd) {
  CNetLoopDriver a(7001), b(7002);
  ASSERT_EQ(a.Init(), 0);
  ASSERT_EQ(b.Init(), 0);
  sockaddr_in to = nettest::LocalAddr(7002);
  CNetBuf out(&a, &to);
  // A long datagram first leaves old bytes in the receiving buffer.
  BYTE junk[200];
  std::memset(junk, 'j', sizeof(junk));
  out.Write(junk, sizeof(junk));
  EXPECT_EQ(out.Send(), 201);
  CNetBuf in(&b, nullptr);
  EXPECT_EQ(in.Recv(), 201);
  out.WriteWord(5);
  // Channel byte plus a two-byte word: Send left the buffer empty, so the 200 bytes written before
  // do not go out again.
  EXPECT_EQ(out.Send(), 3);
  EXPECT_EQ(in.Recv(), 3);
  WORD w;
  EXPECT_EQ(in.ReadWord(&w), 2);
  EXPECT_EQ(w, 5);
  BYTE x;
  EXPECT_EQ(in.ReadByte(&x), -1);
  char s[8];
  EXPECT_EQ(in.ReadString(s), 0);
  EXPECT_EQ(in.m_addr.sin_family, NET_FAMILY_LOCAL);
  // Recv fills in the sender's address. Local ports are compared without ntohs, unlike the
  // internet ones below.
  EXPECT_EQ(in.m_addr.sin_port, 7001);
}

TEST(NetBuf, SendOfAnEmptyBufferIsTheChannelByte) {
  CNetLoopDriver a(7011), b(7012);
  ASSERT_EQ(a.Init(), 0);
  ASSERT_EQ(b.Init(), 0);
  sockaddr_in to = nettest::LocalAddr(7012);
  CNetBuf out(&a, &to);
  // The channel has to fit in one byte, so 256 is refused.
  EXPECT_EQ(out.SetChannel(256), -1);
  EXPECT_EQ(out.SetChannel(3), 3);
  EXPECT_EQ(out.Send(), 1);
  CNetBuf in(&b, nullptr);
  EXPECT_EQ(in.Recv(), 1);
  EXPECT_EQ(in.GetChannel(), 3);
  // With no datagram waiting, Recv returns 0.
  EXPECT_EQ(in.Recv(), 0);
}

TEST(NetAddr, TextForms) {
  sockaddr_in a{};
  a.sin_family = NET_FAMILY_INET;
  ASSERT_EQ(GetAddrFromString("192.168.1.20:16969", &a), 1);
  EXPECT_STREQ(ToString(&a), "192.168.1.20:16969");
  EXPECT_EQ(ntohs(a.sin_port), 16969);
  EXPECT_EQ(reinterpret_cast<BYTE*>(&a.sin_addr)[0], 192);
  // Host names are not resolved, and a failed parse leaves the address as it was.
  EXPECT_EQ(GetAddrFromString("localhost:80", &a), -1);
  EXPECT_STREQ(ToString(&a), "192.168.1.20:16969");

  sockaddr_in l = nettest::LocalAddr(3);
  EXPECT_STREQ(ToString(&l), "LOCAL:3");
  sockaddr_in other{};
  other.sin_family = 7;
  EXPECT_EQ(ToString(&other), nullptr);
}

TEST(NetAddr, ComparisonByHostAndByPeerSocket) {
  sockaddr_in a{}, b{};
  a.sin_family = b.sin_family = NET_FAMILY_INET;
  GetAddrFromString("127.0.0.1:3000", &a);
  GetAddrFromString("127.0.0.1:4000", &b);
  // For internet addresses CompareAddr ignores the port, so 3000 and 4000 on one host match.
  EXPECT_TRUE(CompareAddr(&a, &b));
  EXPECT_FALSE(CompareAddrAndPort(&a, &b));
  GetAddrFromString("127.0.0.1:3000", &b);
  EXPECT_TRUE(CompareAddrAndPort(&a, &b));
  GetAddrFromString("127.0.0.2:3000", &b);
  EXPECT_FALSE(CompareAddr(&a, &b));

  sockaddr_in l1 = nettest::LocalAddr(1000), l2 = nettest::LocalAddr(1001);
  // Local addresses differ by port alone, so here even CompareAddr takes it into account.
  EXPECT_FALSE(CompareAddr(&l1, &l2));
  EXPECT_FALSE(CompareAddrAndPort(&l1, &l2));
  l2.sin_port = 1000;
  EXPECT_TRUE(CompareAddrAndPort(&l1, &l2));
  EXPECT_FALSE(CompareAddr(&a, &l1));
}

}  // namespace
