// Character and weapon records through the real transport: a client's
// manager writes its character port into datagrams that a test driver
// keeps, and the server's connection reads the ones the test lets through.
// Also the records' limits, the interpolation of remote characters and the
// bullet queue.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "net/game/bulletqueue.h"
#include "net/game/chrport.h"
#include "net/game/firerecord.h"
#include "net/game/portmap.h"
#include "net/game/weaponport.h"
#include "net/transport/netbuf.h"
#include "net/transport/netclient.h"
#include "net/transport/netdriver.h"
#include "net/transport/netmanager.h"

namespace {

// Keeps every datagram sent through it; receives nothing.
class CCaptureDriver : public CNetDriver {
 public:
  // A send appends one entry, so the last one is the newest datagram, and Link::Send empties the
  // list after each frame.
  std::vector<std::vector<BYTE>> sent;
  int SetBlockMode(bool) override { return 0; }
  int MakeBroadcastCapable() override { return 0; }
  int Init() override { return 0; }
  int Shutdown() override { return 0; }
  int Connected(sockaddr_in*) override { return 0; }
  int Disconnected(sockaddr_in*) override { return 0; }
  const char* GetAddr() override { return "capture"; }
  int SendTo(int len, void* data, sockaddr_in*) override {
    // The bytes are copied because the datagram has to outlive the caller's buffer, which the next
    // frame may fill again.
    sent.emplace_back(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + len);
    return len;
  }
  // Length 0 reports that nothing arrived, so records reach the server only through Link::Deliver.
  int RecvFrom(int* len, void*, sockaddr_in*) override {
    *len = 0;
    return 0;
  }
  int Broadcast(int len, void*, sockaddr_in*) override { return len; }
};

// Slot 1's character port between one client and the server.
struct Link {
  static constexpr int kPort = 21;  // slot 1, kind 0
  // One driver for each side, so anything the server sends cannot be mistaken for a client
  // datagram.
  CCaptureDriver clientDriver, serverDriver;
  sockaddr_in addr{};
  CNetManager clientManager, serverManager;
  CNetClient* toServer = new CNetClient;
  CNetClient* fromClient = new CNetClient;
  CC_Character* mine = new CC_Character;
  CS_Character* theirs = new CS_Character;

  // The port map comes first, then the managers and their clients. SetPort must come before
  // GetPort, because the history is attached to the port that SetPort installed, and InitPort runs
  // once port and history are both in place.
  Link() {
    NET_InitPortMap();
    addr.sin_family = NET_FAMILY_INET;
    clientManager.Init(&clientDriver, NET_PORT_COUNT);
    serverManager.Init(&serverDriver, NET_PORT_COUNT);
    toServer->m_send_buf = new CNetBuf(&clientDriver, &addr);
    fromClient->m_send_buf = new CNetBuf(&serverDriver, &addr);
    clientManager.AddClient(toServer, 0);
    serverManager.AddClient(fromClient, 0);
    clientManager.SetPort(kPort, mine);
    clientManager.GetPort(kPort)->SetWritingHistory(new CNetDataHistory(16, new CC_Character, kPort));
    clientManager.InitPort(kPort, -1);
    // The client's end both accepts and sends on this port, while the server's end below only
    // accepts, so the character record travels one way.
    toServer->m_port_refs[kPort].m_accept = toServer->m_port_refs[kPort].m_send = 1;
    serverManager.SetPort(kPort, theirs);
    serverManager.GetPort(kPort)->SetReadingHistory(new CNetDataHistory(16, new CS_Character, kPort));
    serverManager.InitPort(kPort, -1);
    fromClient->m_port_refs[kPort].m_accept = 1;
  }
  // One client frame: the port's record goes out in one datagram.
  std::vector<BYTE> Send() {
    clientManager.BeginFrame();
    clientManager.Write();
    EXPECT_FALSE(clientDriver.sent.empty());
    std::vector<BYTE> datagram = clientDriver.sent.back();
    clientDriver.sent.clear();
    return datagram;
  }
  // Hands one datagram to the server's connection and returns the result of its Read; the tests
  // take a negative value as a failure. The length set in the buffer leaves out byte 0, so a
  // datagram of 10 bytes gets m_length 9.
  int Deliver(const std::vector<BYTE>& datagram) {
    CNetBuf buf(nullptr, nullptr);
    std::memcpy(buf.m_data, datagram.data(), datagram.size());
    buf.m_length = static_cast<int>(datagram.size()) - 1;
    return fromClient->Read(&buf);
  }
  // Drains the fires the server's port has taken in and counts them. Calling it empties the port,
  // so a test calls it once, after the last delivery.
  int Fired() {
    int n = 0;
    SFireRecord fire;
    while (theirs->TakeFire(&fire)) {
      EXPECT_EQ(fire.byFire, 64 + 1);  // the second gun
      ++n;
    }
    return n;
  }
};

struct LossCase {
  const char* name;
  std::vector<bool> arrives;  // the three packets carrying the fire
  int fired;
};
// Lets a failing case be reported by its name instead of a dump of the struct's bytes.
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class FireOverThreePackets : public ::testing::TestWithParam<LossCase> {};

// The sender repeats a fire in three packets without knowing which arrive, and the receiver has to
// drop the repeats. Counting only after all deliveries also catches a copy that would fire late.
TEST_P(FireOverThreePackets, FiresOnceWhicheverCopyArrivesFirst) {
  Link link;
  ASSERT_GE(link.Deliver(link.Send()), 0);  // a packet before the fire
  const float at[3] = {1.0f, 2.0f, 3.0f};
  link.mine->SetFire(64 + 1, at, sizeof at);
  for (bool arrives : GetParam().arrives) {
    // Send runs for a lost packet too: the client must use up one of its three copies whether or
    // not the server sees it.
    std::vector<BYTE> datagram = link.Send();
    if (arrives) {
      ASSERT_GE(link.Deliver(datagram), 0);
    }
  }
  // After three sends the fire is no longer pending even when every copy was lost, which is why
  // AllLost expects 0 fires rather than a later one.
  EXPECT_FALSE(link.mine->m_Fire.Pending());
  // Later packets carry no fire.
  for (int i = 0; i < 3; ++i) ASSERT_GE(link.Deliver(link.Send()), 0);
  EXPECT_EQ(link.Fired(), GetParam().fired);
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Losses, FireOverThreePackets,
                         ::testing::Values(LossCase{"AllArrive", {true, true, true}, 1},
                                           LossCase{"FirstLost", {false, true, true}, 1},
                                           LossCase{"FirstTwoLost", {false, false, true}, 1},
                                           LossCase{"OnlyTheFirst", {true, false, false}, 1},
                                           LossCase{"AllLost", {false, false, false}, 0}),
                         [](const auto& info) { return info.param.name; });

TEST(CharacterRecord, StateAndActionReachTheServer) {
  Link link;
  link.mine->m_State.afPosition[0] = 12.5f;
  link.mine->m_State.wDir1 = 2000;
  link.mine->m_byAction = 0x11;
  ASSERT_GE(link.Deliver(link.Send()), 0);
  EXPECT_FLOAT_EQ(link.theirs->m_State.afPosition[0], 12.5f);
  EXPECT_EQ(link.theirs->m_State.wDir1, 2000);
  EXPECT_EQ(link.theirs->m_byAction, 0x11);
  // The flags are compared whole, not masked, so a stray fire bit in a record without a fire would
  // fail here.
  EXPECT_EQ(link.theirs->m_byFlags, CHR_REC_STATE | CHR_REC_ACTION);
}

// A client record's bytes (parts 1 and 2 empty) with one fire record in
// part 3.
std::vector<BYTE> ClientRecord(std::vector<BYTE> fire) {
  std::vector<BYTE> r = {0, 0, CHR_REC_FIRE};
  r.insert(r.end(), fire.begin(), fire.end());
  return r;
}

// Reads one record into a fresh port, so no case sees what an earlier one left behind. The record
// starts at byte 1 of the buffer, and m_length counts the record alone.
int ReadServerSide(const std::vector<BYTE>& bytes) {
  CNetBuf buf(nullptr, nullptr);
  std::memcpy(buf.m_data + 1, bytes.data(), bytes.size());
  buf.m_length = static_cast<int>(bytes.size());
  CS_Character port;
  return port.Read(&buf, nullptr, nullptr);
}

TEST(FireRecord, OnlyRecordsThatFitTheirKindAreRead) {
  struct Case {
    const char* name;
    std::vector<BYTE> fire;  // length byte, fire byte, data
    bool ok;
  };
  // The length byte counts the fire byte and the data: 13 is 1 plus 12 bytes, the size of three
  // floats. The records below follow the same sum, such as 25 for 1 plus 24.
  std::vector<BYTE> gun = {13, 1};
  gun.resize(2 + 12);
  std::vector<BYTE> longest = {33, 49};  // 32 bytes: more than a kind carries
  longest.resize(2 + 32);
  std::vector<BYTE> tooLong = {34, 49};  // 33 bytes: past the record's 32
  tooLong.resize(2 + 33);
  std::vector<BYTE> lengthByte255 = {255, 1};
  lengthByte255.resize(2 + 254);
  std::vector<BYTE> repair = {25, 49};
  repair.resize(2 + 24);
  // For kind 2 the data is a count followed by one byte for each target: {5, 2, 3, 0, 4, 6} is
  // length 5, kind 2, count 3 and targets 0, 4 and 6. The refused salvos either exceed 8 or claim
  // more targets than their length holds, as {3, 2, 3, 0} does with one target for a count of 3.
  for (const Case& c : {Case{"gun", gun, true}, Case{"repair station", repair, true},
                        Case{"mine without data", {1, 52}, true}, Case{"nothing fired", {1, 255}, true},
                        Case{"missile salvo of 3", {5, 2, 3, 0, 4, 6}, true},
                        Case{"missile salvo of 8", {10, 2, 8, 0, 1, 2, 3, 4, 5, 6, 7}, true},
                        Case{"missile salvo of 9", {11, 2, 9, 0, 1, 2, 3, 4, 5, 6, 7, 0}, false},
                        Case{"missile count 63", {2, 2, 63}, false},
                        Case{"missile count beyond its targets", {3, 2, 3, 0}, false},
                        Case{"32 bytes for a kind of 24", longest, false},
                        Case{"33 bytes", tooLong, false}, Case{"length byte 255", lengthByte255, false},
                        Case{"length byte 0", {0, 1}, false}, Case{"unknown kind 0", {1, 0}, false},
                        Case{"unknown kind 3", {1, 3}, false}, Case{"gun short of data", {12, 1, 0}, false},
                        Case{"ends early", {13, 1, 0, 0}, false}}) {
    int r = ReadServerSide(ClientRecord(c.fire));
    EXPECT_EQ(r >= 0, c.ok) << c.name << " " << r;
  }
}

TEST(WeaponRecord, CountsBeyondEightSubObjectsAreRefused) {
  CA_Weapon sent;
  sent.Start(2);  // a missile salvo
  const float at[3] = {1.5f, -2.0f, 300.0f};
  int added = 0;
  for (int i = 0; i < 9; ++i) added += sent.AddSub(at) ? 1 : 0;
  EXPECT_EQ(added, 8);  // the ninth bullet of a frame is ignored
  CNetBuf buf(nullptr, nullptr);
  ASSERT_GT(sent.Write(&buf, nullptr, 900, nullptr), 0);
  CNetBuf in(nullptr, nullptr);
  // The whole buffer is copied, so the record keeps its offset, and the write position becomes the
  // length to read.
  std::memcpy(in.m_data, buf.m_data, CNetBuf::SIZE);
  in.m_length = buf.m_write_pos;
  CA_Weapon got;
  ASSERT_GT(got.Read(&in, nullptr, nullptr), 0);
  EXPECT_EQ(got.m_byCount, 8);
  EXPECT_EQ(got.m_byFire, 2);
  // Index 7 is the last sub-object, so its value shows that the record was read through to its
  // end.
  EXPECT_FLOAT_EQ(got.m_aSubs[7].afPosition[2], 300.0f);

  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  };
  // The header byte holds the count above its two low bits: 9 * 4 is count 9, and 0xFC is 63, the
  // largest that fits. A plain 4 is count 1 with both low bits clear.
  for (const Case& c : {Case{"count 9", {9 * 4 | WPN_HDR_FIRE, 1}}, Case{"count 63", {0xFC | WPN_HDR_FIRE, 1}},
                        Case{"unknown kind", {WPN_HDR_FIRE, 0}}, Case{"sub-object ends early", {4 | 1, 1, 0x02, 0}},
                        Case{"neither fire byte nor base", {4, 0}}}) {
    CNetBuf bad(nullptr, nullptr);
    std::memcpy(bad.m_data + 1, c.bytes.data(), c.bytes.size());
    bad.m_length = static_cast<int>(c.bytes.size());
    CA_Weapon port;
    EXPECT_EQ(port.Read(&bad, nullptr, nullptr), -1) << c.name;
    // A refused record must also leave the count at 0, so that nobody walks sub-objects that were
    // never accepted.
    EXPECT_EQ(port.m_byCount, 0) << c.name;
  }
}

// Two received copies of a remote character, stamped ms apart.
struct Copies {
  CC_Character from, to, out;
  // Only the gap between the stamps matters to the tests; 1000 is just a common starting point.
  explicit Copies(int ms) {
    from.m_time = 1000;
    to.m_time = 1000 + ms;
  }
};

TEST(Interpolation, CopiesMoreThanHalfASecondApartJump) {
  for (int ms : {400, 600}) {
    Copies c(ms);
    c.from.m_State.afPosition[0] = 0.0f;
    c.to.m_State.afPosition[0] = 10.0f;
    c.from.m_byAction = 1;
    c.to.m_byAction = 2;
    c.out.Interp(0.25f, &c.from, &c.to, nullptr);
    // At 400 ms a quarter of the way from 0 to 10 is 2.5 and the action is still the older copy's.
    // At 600 ms the newer copy is taken whole, whatever the fraction.
    EXPECT_FLOAT_EQ(c.out.m_State.afPosition[0], ms < 500 ? 2.5f : 10.0f) << ms;
    EXPECT_EQ(c.out.m_byAction, ms < 500 ? 1 : 2) << ms;
  }
}

TEST(Interpolation, FacingTakesTheShorterWayRound) {
  struct Case {
    WORD from, to;
    float t;
    WORD expected;
  };
  // A full turn is 2880 units. From 2800 to 40 is 120 forward across zero, so half way is 2860.
  // From 40 to 2800 is 120 back, so half way is 40 - 60 = -20, which wraps to 2860. At exactly
  // half a turn, 0 to 1440, the facing goes upward.
  for (Case k : {Case{2800, 40, 0.5f, 2860}, Case{40, 2800, 0.5f, 2860}, Case{100, 300, 0.5f, 200},
                 Case{0, 1440, 0.5f, 720}, Case{2800, 40, 0.0f, 2800}}) {
    Copies c(100);
    c.from.m_State.wDir1 = c.from.m_State.wDir2 = k.from;
    c.to.m_State.wDir1 = c.to.m_State.wDir2 = k.to;
    c.out.Interp(k.t, &c.from, &c.to, nullptr);
    EXPECT_EQ(c.out.m_State.wDir1, k.expected) << k.from << " -> " << k.to << " at " << k.t;
    EXPECT_EQ(c.out.m_State.wDir2, k.expected) << k.from << " -> " << k.to << " at " << k.t;
  }
}

TEST(Interpolation, AChangeOfMotionCountsOnFromTheEndOfTheOldOne) {
  // The hook gives motion 3 a length of 10 frames and any other motion 0.
  CC_Character::s_pMotionFrames = [](int, int motion) { return motion == 3 ? 10 : 0; };
  Copies c(100);
  c.from.m_State.byAction = 3;
  c.from.m_State.byExtra = 6;
  c.to.m_State.byAction = 4;
  c.to.m_State.byExtra = 2;
  // 6 frames of 10 in motion 3, on to frame 2 of motion 4: 6 steps.
  c.out.Interp(0.5f, &c.from, &c.to, nullptr);
  EXPECT_EQ(c.out.m_State.byAction, 3);
  // Half of the 6 steps is 3, and 6 + 3 = 9 is still inside motion 3.
  EXPECT_EQ(c.out.m_State.byExtra, 9);
  c.out.Interp(0.9f, &c.from, &c.to, nullptr);
  EXPECT_EQ(c.out.m_State.byAction, 4);
  // 0.9 of 6 steps is 5.4, taken as 5: frame 6 + 5 = 11 is past the end at 10, which leaves frame
  // 1 of motion 4.
  EXPECT_EQ(c.out.m_State.byExtra, 1);
  // The hook is static and shared by all characters, so it is cleared before other tests run.
  CC_Character::s_pMotionFrames = nullptr;
}

TEST(BulletQueue, HoldsTwentyNineAndFiresOnePerFrame) {
  CBulletQueue q;
  const float at[3] = {0, 0, 0};
  int kept = 0;
  for (int i = 0; i < 30; ++i) kept += q.Push(at, 1, static_cast<BYTE>(i)) ? 1 : 0;
  EXPECT_EQ(kept, 29);
  EXPECT_EQ(q.Count(), 29);
  // These are static so that the lambda can use them without a capture. Statics outlive the test,
  // hence the clear for repeated runs.
  static int refuse = 0;
  static std::vector<int> fired;
  fired.clear();
  auto fire = [](CHARACTER*, const SBullet& b) {
    if (refuse > 0) {
      --refuse;
      return -1;
    }
    fired.push_back(b.byIndex);
    return 1;
  };
  EXPECT_EQ(q.Process(nullptr, fire), 1);
  refuse = 1;
  EXPECT_EQ(q.Process(nullptr, fire), -1);  // refused: kept for the next frame
  EXPECT_EQ(q.Process(nullptr, fire), 1);
  EXPECT_EQ(fired, (std::vector<int>{0, 1}));
  // 29 less the two fired; the refused attempt took nothing out.
  EXPECT_EQ(q.Count(), 27);
  // A kind that is not a gun's is refused and taken, never blocking the rest.
  q.Reset();
  // refuse is back at 0 here, so the callback would accept this bullet: the -1 below has to come
  // from the queue's own check of the kind. The next call then reaches the kind 6 bullet, and the
  // last finds the queue empty.
  q.Push(at, 2, 0);
  q.Push(at, 6, 1);
  EXPECT_EQ(q.Process(nullptr, fire), -1);
  EXPECT_EQ(q.Process(nullptr, fire), 1);
  EXPECT_EQ(q.Process(nullptr, fire), 0);
}

}  // namespace
