// The internet browser pair against a scripted socket that stands for the
// master server: what the listener and the announcer send, and how they
// take the master's replies, well formed or cut short.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "net/game/lan/gamelistinet.h"
#include "net/game/netsettings.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"
#include "tests/net/game/inet/masterdriver.h"

namespace {

using inettest::Bytes;
using inettest::CMasterDriver;

Bytes Le16(int v) { return Bytes{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
Bytes Le32(std::uint32_t v) { return Le16(static_cast<int>(v & 0xFFFF)) + Le16(static_cast<int>(v >> 16)); }
Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}

// A game's record as the master lists it (flags 255: address included).
Bytes Record(std::uint32_t id, const char* name, const char* address) {
  CGameListItem item;
  item.m_byFlags = 255;
  item.m_dwId = id;
  item.SetName(name);
  inet_pton(AF_INET, address, item.m_abyAddress);
  item.m_wPort = 16969;
  item.m_byMaxPlayers = 8;
  item.m_byPlayers = 3;
  item.SetGNDName("foundry");
  CNetBuf buf(nullptr, nullptr);
  EXPECT_EQ(item.Write(&buf), 1);
  return Bytes(reinterpret_cast<char*>(buf.m_data) + 1, static_cast<std::size_t>(buf.m_write_pos));
}

// The settings the pair reads, as the settings file gives them by default.
void MasterSettings() {
  NET_RegisterVars();
  NET_var.SetValue("net_master_server_addr", "127.0.0.1:16970");
  NET_var.SetValue("gll_inet_timeout_request", 2500);
  NET_var.SetValue("gll_inet_default_num_servers", 20);
  NET_var.SetValue("glm_inet_timeout_create", 1000);
  NET_var.SetValue("glm_inet_timeout_keepalive", 20000);
  NET_var.SetValue("glm_inet_create_trying_cnt", 3);
}

class InetBrowser : public testing::Test {
 protected:
  void SetUp() override {
    MasterSettings();
    CGLL_Inet::s_bMessageShown = false;
    ASSERT_EQ(manager.Init(&driver), 1);
    listener = new CGLL_Inet(&manager);
    manager.AddListener(listener);
    ASSERT_EQ(listener->Init(), 1);
  }
  int Entries() const { return manager.GetNumEntries(); }

  CMasterDriver driver;
  CGameListManager manager{1000};
  CGLL_Inet* listener = nullptr;
};

TEST_F(InetBrowser, TheListIsAskedForPageByPageUntilAnEmptyPage) {
  ASSERT_EQ(CGLL_Inet::DEFAULT_NUM_SERVERS, 20);
  ASSERT_EQ(manager.Update(0), 1);
  ASSERT_EQ(driver.sent.size(), 1u);
  EXPECT_EQ(ntohs(driver.sent[0].to.sin_port), 16970);
  // Channel 2, request, the message not shown yet with 20 games a page,
  // page start 0.
  EXPECT_EQ(driver.sent[0].bytes, B({2, 2, 128 | CGLL_Inet::DEFAULT_NUM_SERVERS, 0, 0}));

  // A page of two with the master's message: both listed as INET, the next
  // page asked for at once, without the message bit.
  driver.queue.push_back(B({2, 4, 2 | 128}) + Le16(0) + Record(7, "FAR ONE", "10.1.2.3") +
                         Record(8, "FAR TWO", "10.1.2.4") + "welcome" + B({0}));
  ASSERT_EQ(manager.Update(16), 1);
  EXPECT_EQ(Entries(), 2);
  EXPECT_STREQ(manager.GetSlot(0).item.m_szLabel, "INET");
  EXPECT_EQ(manager.GetSlot(1).item.m_abyAddress[3], 4);
  EXPECT_TRUE(CGLL_Inet::s_bMessageShown);
  ASSERT_EQ(driver.sent.size(), 2u);
  EXPECT_EQ(driver.sent[1].bytes, B({2, 2, CGLL_Inet::DEFAULT_NUM_SERVERS, 2, 0}));

  // An empty page ends the list: no request after any time.
  driver.queue.push_back(B({2, 4, 0}) + Le16(2));
  manager.Update(16);
  manager.Update(CGLL_Inet::TIMEOUT_REQUEST * 3);
  EXPECT_EQ(driver.sent.size(), 2u);
  EXPECT_EQ(listener->m_nNextPage, CGLL_Inet::LAST_PAGE);
  // Refresh starts over.
  manager.Refresh();
  manager.Update(0);
  ASSERT_EQ(driver.sent.size(), 3u);
  EXPECT_EQ(driver.sent[2].bytes.substr(3), Le16(0));
}

TEST_F(InetBrowser, RepliesCutShortListWhatTheyHoldAndOtherKindsFail) {
  // Three records announced, one and a half there; a second datagram with a
  // bare header.
  Bytes two = Record(9, "HALF", "10.0.0.9");
  driver.queue.push_back(B({2, 4, 3}) + Le16(0) + Record(8, "WHOLE", "10.0.0.8") + two.substr(0, two.size() / 2));
  driver.queue.push_back(B({2, 4}));
  EXPECT_EQ(manager.Update(0), 1);
  EXPECT_EQ(Entries(), 1);
  // Another first byte is a failure of the list.
  driver.queue.push_back(B({2, 9, 1}) + Le16(0));
  EXPECT_EQ(manager.Update(16), -1);
  // Channel 1 traffic is not the internet listener's.
  driver.queue.push_back(B({1, 9, 9, 9}));
  EXPECT_EQ(manager.Update(16), 1);
}

TEST(InetAnnouncer, RegistersRetriesKeepsAliveAndUnregisters) {
  MasterSettings();
  CMasterDriver driver;
  {
    CGLM_Inet maker(&driver);
    ASSERT_EQ(maker.Init(), 1);
    ASSERT_EQ(maker.Update(0), 1);
    ASSERT_EQ(driver.sent.size(), 1u);
    const Bytes& reg = driver.sent[0].bytes;
    // Channel 2, registration, keep-alive period in seconds times 3, then
    // the room's record with flags 251.
    EXPECT_EQ(reg.substr(0, 3), B({2, 0, CGLM_Inet::TIMEOUT_KEEPALIVE / 1000 * 3}));
    EXPECT_EQ(static_cast<unsigned char>(reg[7]), 251);
    EXPECT_EQ(maker.Update(CGLM_Inet::TIMEOUT_CREATE / 2), 0);
    EXPECT_EQ(maker.Update(CGLM_Inet::TIMEOUT_CREATE), 1);
    EXPECT_EQ(maker.Update(CGLM_Inet::TIMEOUT_CREATE), 1);
    // The attempts are used up.
    EXPECT_EQ(maker.Update(CGLM_Inet::TIMEOUT_CREATE), 0);
    EXPECT_EQ(driver.sent.size(), 3u);

    // The master's answer gives the id; the keep-alive carries it.
    CNetBuf reply(nullptr, nullptr);
    reply.m_length = 5;
    std::memcpy(reply.m_data + 1, (B({4}) + Le32(0x01020304)).data(), 5);
    EXPECT_EQ(maker.Read(&reply), 1);
    EXPECT_EQ(maker.m_dwId, 0x01020304u);
    EXPECT_EQ(maker.Read(&reply), 0) << "registered already";
    EXPECT_EQ(maker.Update(CGLM_Inet::TIMEOUT_KEEPALIVE), 1);
    ASSERT_EQ(driver.sent.size(), 4u);
    EXPECT_EQ(driver.sent[3].bytes.substr(0, 6), B({2, 3}) + Le32(0x01020304));
    EXPECT_EQ(driver.sent[3].bytes[10], 0) << "nothing changed: flags 0";
  }
  ASSERT_EQ(driver.sent.size(), 5u);
  EXPECT_EQ(driver.sent[4].bytes.substr(0, 6), B({2, 1}) + Le32(0x01020304));

  // A reply of another kind while registering is refused.
  CGLM_Inet other(&driver);
  ASSERT_EQ(other.Init(), 1);
  CNetBuf wrong(nullptr, nullptr);
  wrong.m_length = 5;
  std::memcpy(wrong.m_data + 1, (B({3}) + Le32(5)).data(), 5);
  EXPECT_EQ(other.Read(&wrong), -1);
  EXPECT_EQ(other.m_nState, 0);
}

}  // namespace
