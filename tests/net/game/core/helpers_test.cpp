// The port map, the named state machine, the spawn order, the loader queue
// and the debug lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "net/game/gameloaders.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/portmap.h"
#include "net/game/statemanager.h"

namespace {

// A slot's ports start at slot * 20 + 1 and go to one port of kind 0, one of kind 1, three of kind
// 2 and fifteen of kind 3. Slot 7, kind 3, index 14 is thus 140 + 6 + 14 = 160, the highest port.
// An index past its kind's share gives -1 and does not run into the next kind.
TEST(NetPortMap, EachSlotOwnsTwentyPortsInItsFixedOrder) {
  NET_InitPortMap();
  struct Case {
    int slot, kind, index, port;
  } cases[] = {
      {0, 0, 0, 1},   {0, 1, 0, 2},   {0, 2, 0, 3},   {0, 2, 2, 5},    {0, 3, 0, 6},   {0, 3, 14, 20},
      {1, 0, 0, 21},  {7, 1, 0, 142}, {7, 3, 14, 160}, {0, 2, 3, -1},  {0, 3, 15, -1}, {0, 4, 0, -1},
      {8, 0, 0, -1},  {-1, 0, 0, -1}, {0, 2, -1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NET_GetPortID(c.slot, c.kind, c.index), c.port) << c.slot << " " << c.kind << " " << c.index;
  // The way back from port to slot is (port - 1) / 20 within 1 to 160, so 20 still belongs to slot
  // 0 and 21 opens slot 1.
  EXPECT_EQ(NET_GetClientID(0), -1);
  EXPECT_EQ(NET_GetClientID(1), 0);
  EXPECT_EQ(NET_GetClientID(20), 0);
  EXPECT_EQ(NET_GetClientID(21), 1);
  EXPECT_EQ(NET_GetClientID(160), 7);
  EXPECT_EQ(NET_GetClientID(161), -1);
  EXPECT_EQ(NET_GetClientID(-5), -1);
  // In slot 1, port 21 is kind 0 and 22 is kind 1; 23 to 40 cover kinds 2 and 3, and both ends
  // count as weapon ports.
  EXPECT_TRUE(NET_PortCharacter(21));
  EXPECT_FALSE(NET_PortCharacter(22));
  EXPECT_FALSE(NET_PortWeapon(22));
  EXPECT_TRUE(NET_PortWeapon(23));
  EXPECT_TRUE(NET_PortWeapon(40));
  EXPECT_FALSE(NET_PortWeapon(0));
  EXPECT_FALSE(NET_PortWeapon(400));
}

TEST(NetPortMap, PackingHelpersAndColonWalk) {
  // Shorts carry tenths and chars hundredths; the fraction is cut off, not rounded, so 123.7
  // becomes 123.
  EXPECT_EQ(Float2Short(12.37f), 123);
  EXPECT_FLOAT_EQ(Short2Float(-45), -4.5f);
  EXPECT_EQ(Float2Char(-0.5f), -50);
  EXPECT_FLOAT_EQ(Char2Float(static_cast<char>(-50)), -0.5f);
  EXPECT_EQ(Word2Byte(0xFFFF), 0xFF);
  EXPECT_EQ(Byte2Word(3), 384);
  char text[] = "a:bb:ccc";
  // The number acts as a count of colons to pass: none gives the whole text, two reach "ccc", and
  // five run out of text and give an empty string.
  EXPECT_STREQ(GoNextPosition(text, 0), "a:bb:ccc");
  EXPECT_STREQ(GoNextPosition(text, 2), "ccc");
  EXPECT_STREQ(GoNextPosition(text, 5), "");
  unsigned char buf[8];
  unsigned char* w = buf;
  int v = 0x01020304;
  WriteMsg(&v, 4, &w);
  EXPECT_EQ(w, buf + 4);
  unsigned char* r = buf;
  int back = 0;
  ReadMsg(&back, 4, &r);
  EXPECT_EQ(back, v);
}

struct SMachine {
  CStateManager m;
  SMachine() {
    for (int i = 0; i < 4; ++i) m.AddState(i, "S");
  }
};

// The first argument picks the kind of move: 0 the next state, 1 the previous one, 2 the state
// named by the second argument. A refused request leaves nothing pending, and the current state
// moves only on the acknowledgement.
TEST(NetStateManager, RequestsAreAcknowledgedOnceAndRefusedOutOfRange) {
  SMachine s;
  EXPECT_EQ(s.m.AddState(-1, "bad"), -1);
  EXPECT_EQ(s.m.GetCurrentID(), 0);
  EXPECT_EQ(s.m.RequestTransition(1, -1), -1);  // nothing before the first
  EXPECT_FALSE(s.m.IsRequesting());
  EXPECT_EQ(s.m.RequestTransition(0, -1), 1);
  EXPECT_EQ(s.m.RequestTransition(0, -1), -1);  // one request at a time
  EXPECT_EQ(s.m.AckTransition(2), -1);          // not the requested one
  EXPECT_EQ(s.m.AckTransition(1), 1);
  EXPECT_EQ(s.m.AckTransition(-1), -1);  // nothing requested any more
  EXPECT_EQ(s.m.ReqAndAckTransition(2, 3), 1);
  EXPECT_EQ(s.m.GetCurrentID(), 3);
  EXPECT_EQ(s.m.RequestTransition(0, -1), -1);  // past the last
  EXPECT_FALSE(s.m.IsRequesting());
  EXPECT_EQ(s.m.RequestTransition(7, 0), -1);
  EXPECT_EQ(s.m.RequestTransition(2, 9), -1);
  EXPECT_EQ(s.m.Jump(9), -1);
  EXPECT_EQ(s.m.RequestTransition(1, -1), 1);
  // A jump also drops the request pending from the line before.
  EXPECT_EQ(s.m.Jump(0), 1);
  EXPECT_FALSE(s.m.IsRequesting());
  CStateManager empty;
  EXPECT_EQ(empty.GetCurrentID(), -1);
  EXPECT_EQ(empty.GetCurrentName(), nullptr);
  EXPECT_EQ(empty.RequestTransition(0, -1), -1);
}

TEST(NetSpawnOrder, BlocksArePermutationsAndTheRestCountsUp) {
  for (int n : {1, 3, 4, 7}) {
    SCOPED_TRACE(n);
    NET_InitSpawnPos(n);
    // Draws one full round of the table, so the next draw after it must be the first entry again.
    std::vector<int> table(NET_SPAWN_TABLE);
    for (int& v : table) v = NET_GetNextSpawnPos();
    // With 1000 entries and n = 7, whole is 994, and the last six entries are 0 to 5.
    int whole = NET_SPAWN_TABLE / n * n;
    for (int b = 0; b < whole; b += n) {
      std::vector<int> block(table.begin() + b, table.begin() + b + n);
      std::sort(block.begin(), block.end());
      for (int k = 0; k < n; ++k) ASSERT_EQ(block[k], k) << "block at " << b;
    }
    for (int i = whole; i < NET_SPAWN_TABLE; ++i) EXPECT_EQ(table[i], i - whole);
    // The cursor wraps to the first entry.
    EXPECT_EQ(NET_GetNextSpawnPos(), table[0]);
  }
  // For three players 999 entries make whole blocks, so entry 999 starts the remainder at 0.
  NET_InitSpawnPos(3);
  std::vector<int> last(NET_SPAWN_TABLE);
  for (int& v : last) v = NET_GetNextSpawnPos();
  EXPECT_EQ(last[999], 0);
}

// A loader that records the order in which the queue runs it.
class CRecordingLoader : public CLoader {
 public:
  CRecordingLoader(std::vector<int>* log, int id) : m_log(log), m_id(id) {}
  unsigned long Load() override {
    m_log->push_back(m_id);
    return 1;
  }
  std::vector<int>* m_log;
  int m_id;
};

TEST(NetLoaderQueue, OneLoaderRunsPerFrameInQueueOrder) {
  NET_InitLoader();
  std::vector<int> ran;
  CRecordingLoader a(&ran, 1), b(&ran, 2), c(&ran, 3), d(&ran, 4);
  NET_AddLoader(&a);
  NET_AddLoader(&b);
  NET_AddLoader(&c);
  NET_AddLoader(&d);
  NET_RemoveLoader(&d);
  EXPECT_EQ(NET_GetTotalNumLoaders(), 3);
  std::vector<int> pending;
  // The count is taken before each step, so the fourth pass meets an empty queue and records 0.
  for (int frame = 0; frame < 4; ++frame) {
    pending.push_back(NET_GetNumLoaders());
    NET_ProcessLoading();
  }
  EXPECT_EQ(pending, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(NET_LoadingCompleted(&b));
  EXPECT_FALSE(NET_LoadingCompleted(&b));  // taken out the first time
  EXPECT_FALSE(NET_LoadingCompleted(&d));
  // Empties the queue before the loaders on this stack frame go away.
  NET_InitLoader();
  EXPECT_EQ(NET_GetTotalNumLoaders(), 0);
}

// The line store is shared by the process, so it is flushed first. Indexes 0 to 49 are kept; the
// 51st line, index 50, is dropped.
TEST(NetDebugLines, FiftyLinesAFrameAndTheRestDropped) {
  FlushDebugMsg();
  for (int i = 0; i < 51; ++i) DebugMsg("line %d", i);
  EXPECT_EQ(GetDebugMsgCount(), 50);
  EXPECT_STREQ(GetDebugMsgLine(49), "line 49");
  EXPECT_EQ(GetDebugMsgLine(50), nullptr);
  FlushDebugMsg();
  EXPECT_EQ(GetDebugMsgCount(), 0);
}

}  // namespace
