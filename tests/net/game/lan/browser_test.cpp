// The LAN browser's table and wire record, and the host's announcer, over a
// scripted driver: datagrams arrive from chosen sender addresses and what is
// broadcast is recorded.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "net/game/csmanager.h"
#include "net/game/lan/gamelist.h"
#include "net/game/lan/glmaker.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
#include "net/game/portmap.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"

namespace {

struct SDatagram {
  sockaddr_in from;
  std::string bytes;  // channel byte first
};

// Hands out queued datagrams; records broadcasts, which fail while
// `broadcastFails` is set (a machine without a broadcast route).
class CScriptedDriver : public CNetDriver {
 public:
  int SetBlockMode(bool) override { return 0; }
  int MakeBroadcastCapable() override { return 0; }
  int Init() override { return 0; }
  int Shutdown() override { return 0; }
  int Connected(sockaddr_in*) override { return 0; }
  int Disconnected(sockaddr_in*) override { return NET_EVENT_DISCONNECTED; }
  const char* GetAddr() override { return "0.0.0.0:0"; }
  int SendTo(int, void*, sockaddr_in*) override { return 0; }
  int RecvFrom(int* len, void* data, sockaddr_in* from) override {
    if (queue.empty()) {
      *len = 0;
      return 0;
    }
    SDatagram d = queue.front();
    queue.pop_front();
    *from = d.from;
    int n = std::min<int>(*len, static_cast<int>(d.bytes.size()));
    std::memcpy(data, d.bytes.data(), static_cast<std::size_t>(n));
    *len = n;
    return 0;
  }
  int Broadcast(int len, void* data, sockaddr_in* to) override {
    ++broadcastAttempts;
    if (broadcastFails) return -1;
    sent.push_back({*to, std::string(static_cast<char*>(data), static_cast<std::size_t>(len))});
    return 0;
  }

  void Push(const char* address, const std::string& bytes) {
    SDatagram d{};
    d.from.sin_family = AF_INET;
    d.from.sin_port = htons(16969);
    inet_pton(AF_INET, address, &d.from.sin_addr);
    d.bytes = bytes;
    queue.push_back(d);
  }

  std::deque<SDatagram> queue;
  std::vector<SDatagram> sent;
  bool broadcastFails = false;
  int broadcastAttempts = 0;
};

// A record as a host writes it, on the given channel.
std::string Record(const CGameListItem& item, int channel = GL_CHANNEL_LAN) {
  CNetBuf buf(nullptr, nullptr);
  buf.SetChannel(channel);
  EXPECT_EQ(item.Write(&buf), 1);
  return std::string(reinterpret_cast<char*>(buf.m_data), static_cast<std::size_t>(buf.m_write_pos + 1));
}

CGameListItem Announced(DWORD id, const char* name) {
  CGameListItem item;
  item.m_byFlags = 251;
  item.m_dwId = id;
  item.SetName(name);
  item.m_wPort = 17001;
  item.m_byGameType = 3;
  item.m_byMaxPlayers = 8;
  item.m_byPlayers = 2;
  item.SetGNDName("foundry");
  return item;
}

std::vector<CGameListItem> g_Heard;
void Hear(CGameListItem* item) { g_Heard.push_back(*item); }

class Browser : public testing::Test {
 protected:
  void SetUp() override {
    g_Heard.clear();
    ASSERT_EQ(manager.Init(&driver), 1);
    manager.AddListener(new CGLL_LAN(&manager));
    manager.m_pfnOnNew = Hear;
  }
  int Poll(int elapsed) { return manager.Update(elapsed); }
  std::vector<const SGameListSlot*> Entries() {
    std::vector<const SGameListSlot*> out;
    for (int i = 0; i < manager.GetNumSlots(); ++i)
      if (manager.GetSlot(i).used) out.push_back(&manager.GetSlot(i));
    return out;
  }

  CScriptedDriver driver;
  CGameListManager manager{1000};
};

// The first announcement is heard once with the sender's address; the
// same game again refreshes its entry quietly; the same id from another
// machine is another game.
TEST_F(Browser, AnnouncementsEnterRefreshAndSeparateGamesByAddress) {
  driver.Push("192.168.0.7", Record(Announced(42, "ACE ARENA")));
  ASSERT_EQ(Poll(16), 1);
  ASSERT_EQ(g_Heard.size(), 1u);
  const CGameListItem& got = g_Heard[0];
  EXPECT_EQ(got.m_dwId, 42u);
  EXPECT_STREQ(got.m_szName, "ACE ARENA");
  EXPECT_EQ(got.m_abyAddress[0], 192);
  EXPECT_EQ(got.m_abyAddress[1], 168);
  EXPECT_EQ(got.m_abyAddress[2], 0);
  EXPECT_EQ(got.m_abyAddress[3], 7);
  EXPECT_EQ(got.m_wPort, 17001);
  EXPECT_EQ(got.m_byGameType, 3);
  EXPECT_EQ(got.m_byMaxPlayers, 8);
  EXPECT_EQ(got.m_byPlayers, 2);
  EXPECT_STREQ(got.m_szGround, "foundry");
  EXPECT_STREQ(got.m_szLabel, "LAN");

  CGameListItem more = Announced(42, "ACE ARENA");
  more.m_byPlayers = 5;
  driver.Push("192.168.0.7", Record(more));
  ASSERT_EQ(Poll(4000), 1);
  EXPECT_EQ(g_Heard.size(), 1u);
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0]->item.m_byPlayers, 5);
  // A full life from the announcement, less the poll's own ageing.
  EXPECT_EQ(Entries()[0]->life, CGameListManager::ENTRY_LIFE - 4000);

  driver.Push("192.168.0.8", Record(Announced(42, "ACE ARENA")));
  ASSERT_EQ(Poll(16), 1);
  EXPECT_EQ(g_Heard.size(), 2u);
  EXPECT_EQ(Entries().size(), 2u);
}

// An entry lives 300000 ms after its last announcement; a re-announcement
// in time keeps it, and once gone it is heard of again as new.
TEST_F(Browser, EntriesAgeOutWhenTheHostStopsAnnouncing) {
  driver.Push("10.0.0.2", Record(Announced(7, "A")));
  Poll(0);
  ASSERT_EQ(Entries().size(), 1u);
  Poll(200000);
  driver.Push("10.0.0.2", Record(Announced(7, "A")));
  Poll(0);
  Poll(300000);
  EXPECT_EQ(Entries().size(), 1u) << "exactly the life: still listed";
  Poll(1);
  EXPECT_TRUE(Entries().empty());
  driver.Push("10.0.0.2", Record(Announced(7, "A")));
  Poll(0);
  EXPECT_EQ(g_Heard.size(), 2u);
}

// Records of other channels are not the LAN listener's; a record that
// breaks off and oversized names from a stranger cannot overrun the
// entry; a full table drops newcomers.
TEST_F(Browser, ForeignShortAndOversizedDatagramsAreHarmless) {
  driver.Push("10.0.0.3", Record(Announced(1, "INTERNET"), GL_CHANNEL_INET));
  std::string cut = Record(Announced(2, "CUT"));
  driver.Push("10.0.0.3", cut.substr(0, 7));
  // flags 2 | 128 with names far longer than their fields and no NUL.
  std::string hostile = std::string(1, '\x01') + std::string("\x09\x00\x00\x00", 4) + std::string(1, '\x82');
  hostile += std::string(300, 'N') + '\0' + std::string(600, 'G');
  driver.Push("10.0.0.3", hostile);
  ASSERT_EQ(Poll(0), 1);
  ASSERT_EQ(g_Heard.size(), 1u);
  EXPECT_EQ(g_Heard[0].m_dwId, 9u);
  EXPECT_EQ(std::string(g_Heard[0].m_szName), std::string(24, 'N'));
  EXPECT_EQ(std::string(g_Heard[0].m_szGround), std::string(9, 'G'));

  CGameListManager small(2);
  small.Init(&driver);
  small.AddListener(new CGLL_LAN(&small));
  for (DWORD id : {1u, 2u, 3u}) driver.Push("10.0.0.4", Record(Announced(id, "X")));
  small.Update(0);
  EXPECT_EQ(small.GetNumEntries(), 2);
}

// Which fields travel is said by the flags alone: a players-only record
// carries the port too (64 >= 32); names are cut on the way in.
TEST(GameListItem, TheFlagsDecideTheFieldsOfTheRecord) {
  CGameListItem item;
  item.m_dwId = 5;
  item.m_byFlags = CGameListItem::FLAG_PLAYERS;
  item.m_byPlayers = 3;
  item.m_wPort = 1234;
  std::string bytes = Record(item);
  EXPECT_EQ(bytes.size(), 1u + 4 + 1 + 2 + 1);

  CGameListItem known = Announced(5, "OLD");
  CNetBuf buf(nullptr, nullptr);
  std::memcpy(buf.m_data, bytes.data(), bytes.size());
  buf.m_length = static_cast<int>(bytes.size()) - 1;
  ASSERT_EQ(known.Read(&buf), 1);
  EXPECT_STREQ(known.m_szName, "OLD");
  EXPECT_EQ(known.m_wPort, 1234);
  EXPECT_EQ(known.m_byPlayers, 3);

  item.SetName("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
  EXPECT_STREQ(item.m_szName, "ABCDEFGHIJKLMNOPQRSTUVWX");
  item.SetGNDName("desert.gnd");
  EXPECT_STREQ(item.m_szGround, "desert.gn");
}

// The host's announcer: at once, then every 4000 ms, a channel-1 record
// with everything but the address to 255.255.255.255 on the game port.
// Without a broadcast route the server's frame still ends normally.
TEST(Announcer, AnnouncesEveryFourSecondsAndNeverHoldsTheServerBack) {
  NET_GlobalInit();
  NET_var.SetValue("s_port", 17123);
  CScriptedDriver driver;
  CGLM_LAN maker(&driver);
  ASSERT_EQ(maker.Init(), 1);
  EXPECT_EQ(maker.Update(0), 1);
  EXPECT_EQ(maker.Update(3999), 0);
  EXPECT_EQ(maker.Update(1), 1);
  ASSERT_EQ(driver.sent.size(), 2u);
  EXPECT_STREQ(ToString(&driver.sent[0].from), "255.255.255.255:17123");
  EXPECT_EQ(driver.sent[0].bytes[0], GL_CHANNEL_LAN);
  CNetBuf buf(nullptr, nullptr);
  std::memcpy(buf.m_data, driver.sent[0].bytes.data(), driver.sent[0].bytes.size());
  buf.m_length = static_cast<int>(driver.sent[0].bytes.size()) - 1;
  CGameListItem heard;
  ASSERT_EQ(heard.Read(&buf), 1);
  EXPECT_EQ(heard.m_byFlags, 251);
  EXPECT_EQ(heard.m_wPort, 17123);
  EXPECT_GE(heard.m_byPlayers, 1);

  // The server with its announcer on a machine that cannot broadcast.
  NET_bEnableGLMaker = true;
  CScriptedDriver serverDriver;
  serverDriver.broadcastFails = true;
  {
    CS_Manager server;
    server_manager = &server;
    ASSERT_EQ(server.Init(&serverDriver, NET_PORT_COUNT), 1);
    ASSERT_EQ(server.m_GLMakers.size(), 1u);
    std::strcpy(server.m_ServerInfo.szGroundFile, "desert.gnd");
    server.BeginFrame();
    EXPECT_EQ(server.EndFrame(), 1);
    EXPECT_EQ(serverDriver.broadcastAttempts, 1);
    EXPECT_STREQ(static_cast<CGLM_LAN*>(server.m_GLMakers[0])->m_Item.m_szGround, "desert");
    server.Release();
    server_manager = nullptr;
  }
  NET_bEnableGLMaker = false;
  ReleaseSystemNetDriver();
  NET_GlobalRelease();
}

}  // namespace
