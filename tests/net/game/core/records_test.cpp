// The game records' change masks and their round trips through a message
// port and a datagram, and the readers' refusal of updates that end early.
#include <gtest/gtest.h>

#include <cstring>

#include "net/game/netrecords.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdata.h"

namespace {

// Moves what was written to a port into its reading side, as a completed
// message arrives.
void Deliver(CNetReliable& port) {
  // Stands in for the transport: the written bytes become the incoming message, read from position
  // 0. Setting the written length back to 0 lets the same port take the next message without the
  // old bytes in front of it.
  SNetMsgBuf& out = *port.GetWriteBuf();
  std::memcpy(port.m_in.data, out.data, out.m_len);
  port.m_in.m_len = out.m_len;
  port.m_in.m_pos = 0;
  out.m_len = 0;
}

// The fields set here are all nonzero, so one that is lost on the way into a cleared record shows
// up as a difference.
SClientInfo SamplePlayer() {
  SClientInfo c;
  c.Clear();
  c.byKind = 1;
  std::strcpy(c.szName, "PILOT");
  c.dwCharacterId = 3 | SClientInfo::RANDOM_MARK;
  c.dwTeam = 1002;
  c.byOptionCount = 2;
  c.abyOptionIds[0] = 5;
  c.abyOptionIds[1] = 0x81;
  c.byReady = 1;
  c.sKills = 4;
  c.sDeaths = -2;
  c.byGrade = 3;
  return c;
}

// Kind to deaths have one bit each in the low byte, 0x01 to 0x80. The grade has no bit of its own
// there: a change of grade gives 0x00FF, whatever else changed. Without a record to compare with,
// the mask is 0xFFFF.
TEST(NetRecords, ClientInfoMasksNameEachChangedFieldAndAGradeChangeSendsTheLowByte) {
  SClientInfo a = SamplePlayer();
  EXPECT_EQ(a.MakeFlag(nullptr), 0xFFFF);
  EXPECT_EQ(a.MakeFlag(&a), 0);
  struct Case {
    void (*change)(SClientInfo&);
    WORD mask;
  } cases[] = {
      {[](SClientInfo& c) { c.byKind = 2; }, 0x01},
      {[](SClientInfo& c) { std::strcpy(c.szName, "OTHER"); }, 0x02},
      {[](SClientInfo& c) { c.dwCharacterId = 4; }, 0x04},
      {[](SClientInfo& c) { c.dwTeam = 1; }, 0x08},
      {[](SClientInfo& c) { c.abyOptionIds[1] = 7; }, 0x10},
      {[](SClientInfo& c) { c.abyOptionIds[9] = 7; }, 0x00},  // beyond the option count
      {[](SClientInfo& c) { c.byReady = 0; }, 0x20},
      {[](SClientInfo& c) { c.sKills = 5; }, 0x40},
      {[](SClientInfo& c) { c.sDeaths = 0; }, 0x80},
      {[](SClientInfo& c) { c.byGrade = 4; }, 0x00FF},
      {[](SClientInfo& c) { c.byGrade = 4, c.byReady = 0; }, 0x00FF},
  };
  for (const Case& k : cases) {
    // A fresh copy for each case, so that changes do not add up from one mask to the next.
    SClientInfo b = a;
    k.change(b);
    EXPECT_EQ(b.MakeFlag(&a), k.mask);
  }
}

TEST(NetRecords, ClientInfoUpdatesCarryOnlyTheirFieldsAndAGradeOnlyChangeArrives) {
  SClientInfo sent = SamplePlayer();
  CNetReliable port;
  ASSERT_EQ(sent.Write(&port, sent.MakeFlag(nullptr)), 1);
  Deliver(port);
  SClientInfo got;
  got.Clear();
  ASSERT_EQ(got.Read(&port), 1);
  EXPECT_EQ(port.GetReadAvailable(), 0);
  // A mask of 0 serves as the equality test: no compared field differs from what was sent.
  EXPECT_EQ(got.MakeFlag(&sent), 0);

  // Only the grade changed: the update carries the low mask byte, and the
  // reader keeps every field in step.
  SClientInfo graded = sent;
  graded.byGrade = 6;
  // The mask here is 0x00FF. The reader still holds the record from the first update, so a full
  // match with graded afterwards shows that the grade came through.
  ASSERT_EQ(graded.Write(&port, graded.MakeFlag(&sent)), 1);
  Deliver(port);
  ASSERT_EQ(got.Read(&port), 1);
  EXPECT_EQ(got.byGrade, 6);
  EXPECT_EQ(got.MakeFlag(&graded), 0);

  // A kills-only update leaves the other fields as they were.
  SClientInfo killed = graded;
  killed.sKills = 9;
  // The mask is given by hand: 0x40 is the kills bit alone.
  ASSERT_EQ(killed.Write(&port, 0x40), 1);
  Deliver(port);
  ASSERT_EQ(got.Read(&port), 1);
  EXPECT_EQ(got.sKills, 9);
  EXPECT_STREQ(got.szName, "PILOT");
}

// Writes each record once to learn its full length, then again for every shorter length from 0 up,
// and expects each cut message to be refused. A reader must not leave the first fields of a broken
// update behind in the record.
TEST(NetRecords, ReadersRefuseUpdatesThatEndEarlyAndKeepTheRecord) {
  SClientInfo sent = SamplePlayer();
  SServerInfo room;
  room.Clear();
  room.byMask = 0xFF;
  room.byMode = 2;
  room.byOpen = 1;
  room.byRandomOptions = 2;
  std::strcpy(room.szRoomName, "ROOM");
  std::strcpy(room.szGroundFile, "arena.gnd");
  room.wFragLimit = 10;
  room.wTimeLimit = 5;
  SChrStatus status;
  status.Clear();
  status.byMask = SChrStatus::POSITION;
  status.wArmour = 80;
  status.afPosition[1] = 200;

  struct Case {
    const char* what;
    int (*write)(CNetReliable&, const SClientInfo&, const SServerInfo&, SChrStatus&);
    int (*read)(CNetReliable&);
  } cases[] = {
      {"client info", [](CNetReliable& p, const SClientInfo& c, const SServerInfo&, SChrStatus&) {
         return c.Write(&p, 0xFFFF);
       },
       [](CNetReliable& p) {
         SClientInfo r = SClientInfo{};
         r.Clear();
         int res = r.Read(&p);
         // Gives -1 only when the read was refused and the record is still cleared. A refusal that
         // had already stored the kind or the name comes out as 1 and fails the test.
         return res == -1 && r.byKind == 0 && r.szName[0] == 0 ? -1 : 1;
       }},
      {"server info", [](CNetReliable& p, const SClientInfo&, const SServerInfo& s, SChrStatus&) { return s.Write(&p); },
       [](CNetReliable& p) {
         SServerInfo r;
         r.Clear();
         int res = r.Read(&p);
         return res == -1 && r.byMask == 0 && r.szRoomName[0] == 0 ? -1 : 1;
       }},
      {"status", [](CNetReliable& p, const SClientInfo&, const SServerInfo&, SChrStatus& s) {
         return s.Write(&p, nullptr);
       },
       [](CNetReliable& p) {
         SChrStatus r;
         r.Clear();
         int res = r.Read(&p);
         return res == -1 && r.wArmour == 0 ? -1 : 1;
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CNetReliable port;
    ASSERT_EQ(k.write(port, sent, room, status), 1);
    int whole = port.GetWriteBuf()->m_len;
    for (int cut = 0; cut < whole; ++cut) {
      CNetReliable partial;
      ASSERT_EQ(k.write(partial, sent, room, status), 1);
      // Shortens the message before delivery, so the reader sees only its first cut bytes.
      partial.GetWriteBuf()->m_len = cut;
      Deliver(partial);
      EXPECT_EQ(k.read(partial), -1) << "cut at " << cut;
    }
  }
  // Whole, the room arrives field by field with its packed byte.
  CNetReliable port;
  ASSERT_EQ(room.Write(&port), 1);
  Deliver(port);
  SServerInfo got;
  got.Clear();
  ASSERT_EQ(got.Read(&port), 1);
  EXPECT_EQ(got.byMode, 2);
  EXPECT_EQ(got.byOpen, 1);
  EXPECT_EQ(got.byRandomOptions, 2);
  // The packed byte holds the mode from bit 0, the open flag at bit 2 and the random options from
  // bit 3: 16 + 4 + 2 = 22.
  EXPECT_EQ(got.GetPacked(), 2 << 3 | 1 << 2 | 2);
  EXPECT_STREQ(got.szGroundFile, "arena.gnd");
  EXPECT_EQ(got.wTimeLimit, 5);
}

// Only the kind travels, with the value 7. The reader starts from a valid record of kind 1 and
// must still hold 1 after the refusal.
TEST(NetRecords, ClientInfoOfAnUnknownKindIsMalformed) {
  SClientInfo bad = SamplePlayer();
  bad.byKind = 7;
  CNetReliable port;
  ASSERT_EQ(bad.Write(&port, 0x01), 1);
  Deliver(port);
  SClientInfo got = SamplePlayer();
  EXPECT_EQ(got.Read(&port), -1);
  EXPECT_EQ(got.byKind, 1);
}

// Write updates the mask in the status it is called on. ARMOUR goes in set but comes out cleared,
// since the armour is still 100; SHIELD is added for the change from 50 to 40. DAMAGED and
// RESPAWN_PENDING describe no compared field and pass through.
TEST(NetRecords, StatusSetsTheMaskBitsOfChangedFieldsAndKeepsTheCallersFlags) {
  SChrStatus last;
  last.Clear();
  last.wArmour = 100;
  last.byShield = 50;
  SChrStatus now = last;
  now.byShield = 40;
  now.byMask = SChrStatus::DAMAGED | SChrStatus::RESPAWN_PENDING | SChrStatus::ARMOUR;
  CNetReliable port;
  ASSERT_EQ(now.Write(&port, &last), 1);
  EXPECT_EQ(now.byMask, SChrStatus::DAMAGED | SChrStatus::RESPAWN_PENDING | SChrStatus::SHIELD);
  EXPECT_EQ(port.GetWriteBuf()->m_len, 2);  // mask and the shield byte
  Deliver(port);
  // Starts from the state the sender compared with, because the message holds nothing but the
  // shield.
  SChrStatus got = last;
  ASSERT_EQ(got.Read(&port), 1);
  EXPECT_EQ(got.byShield, 40);
  EXPECT_EQ(got.wArmour, 100);
}

// A datagram buffer written and then read from its start.
struct SDatagram {
  CNetBuf buf{nullptr, nullptr};
  void Rewind() { buf.SetReadingPos(0, 0); }
};

// Small moves travel as three bytes and larger ones as three floats, which with the mask byte
// makes 4 or 13. The switch lies between 1.2 and 1.3, which fits a signed byte of hundredths with
// its limit of 1.27. Directions switch from byte to word between 127 and 128.
TEST(NetRecords, StateMovesAsBytesOrFloatsByTheirSizeAndRoundTrips) {
  SChrState base{{10.0f, 0.0f, -5.0f}, 1000, 200, 1, 2};
  struct Case {
    float dx;
    int ddir1;
    int ddir2;
    BYTE mask;
    int bytes;  // mask included
  } cases[] = {
      {0.0f, 0, 0, 0, 1},
      {0.005f, 0, 0, 0, 1},  // within the dead band: nothing
      {0.5f, 0, 0, SChrState::POS_BYTES, 4},
      {-1.2f, 0, 0, SChrState::POS_BYTES, 4},
      {1.3f, 0, 0, SChrState::POS_FLOATS, 13},
      {0.0f, 127, -3, SChrState::DIR1_BYTE | SChrState::DIR2_BYTE, 3},
      {0.0f, 128, -300, SChrState::DIR1_WORD | SChrState::DIR2_WORD, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.dx << " " << k.ddir1 << " " << k.ddir2);
    SChrState now = base;
    now.afPosition[0] += k.dx;
    now.wDir1 = static_cast<WORD>(now.wDir1 + k.ddir1);
    // The sum wraps as a 16-bit value: 200 - 300 becomes 65436, and the reader must arrive at the
    // same number.
    now.wDir2 = static_cast<WORD>(now.wDir2 + k.ddir2);
    EXPECT_EQ(now.MakeFlag(&base), k.mask);
    SDatagram d;
    EXPECT_EQ(now.Write(&d.buf, &base), k.bytes);
    d.Rewind();
    SChrState got{};
    EXPECT_EQ(got.Read(&d.buf, &base), k.bytes);
    // Inside the dead band nothing is sent, so the reader ends at the base position. Otherwise the
    // tolerance allows for one step of a hundredth.
    EXPECT_NEAR(got.afPosition[0], k.mask ? now.afPosition[0] : base.afPosition[0], 0.0101f);
    EXPECT_EQ(got.wDir1, now.wDir1);
    EXPECT_EQ(got.wDir2, now.wDir2);
  }
  // Without a base the whole record goes, with no mask byte.
  SChrState now = base;
  now.byAction = 9;
  EXPECT_EQ(now.MakeFlag(nullptr), SChrState::FULL);
  SDatagram d;
  // Three floats, two direction words and two single bytes, 18 in all.
  EXPECT_EQ(now.Write(&d.buf, nullptr), 12 + 2 + 2 + 1 + 1);
  d.Rewind();
  SChrState got{};
  EXPECT_EQ(got.Read(&d.buf, nullptr), 18);
  EXPECT_EQ(got.byAction, 9);
  EXPECT_EQ(got.afPosition[2], -5.0f);
}

TEST(NetRecords, StateReadRefusesATruncatedRecordAndANonNumberPosition) {
  SChrState base{{1, 2, 3}, 0, 0, 0, 0};
  SChrState now = base;
  // A move from 2 to 50 is too large for the byte form, so the cuts below also fall inside the
  // floats.
  now.afPosition[1] = 50;
  now.byExtra = 4;
  SDatagram whole;
  int n = now.Write(&whole.buf, &base);
  ASSERT_GT(n, 2);
  BYTE bytes[32];
  whole.Rewind();
  ASSERT_EQ(whole.buf.Read(bytes, n), n);
  // Every proper prefix is tried, the empty one included; a refused read must leave the position
  // at the base's 2.
  for (int cut = 0; cut < n; ++cut) {
    CNetBuf part(nullptr, nullptr);
    part.Write(bytes, cut);
    part.SetReadingPos(0, 0);
    SChrState got = base;
    EXPECT_EQ(got.Read(&part, &base), -1) << cut;
    EXPECT_EQ(got.afPosition[1], 2);
  }
  CNetBuf nan(nullptr, nullptr);
  const float bad[3] = {0, __builtin_nanf(""), 0};
  // Built by hand at its full length, mask byte and 12 bytes of floats, so the refusal can only
  // come from the value that is not a number.
  nan.WriteByte(SChrState::POS_FLOATS);
  nan.Write(bad, 12);
  nan.SetReadingPos(0, 0);
  SChrState got = base;
  EXPECT_EQ(got.Read(&nan, &base), -1);
}

}  // namespace
