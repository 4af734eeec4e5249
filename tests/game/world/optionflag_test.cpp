/*
 * Checks a table of flags and a list of rate multipliers. A flag is set by id with a value and a
 * changed mark; GetUpdateData packs the marked flags into three-byte records and clears the marks,
 * and Update applies such records to another table without marking them. The multipliers combine
 * into one percentage, held between 50 and 200, and each can be withdrawn by the handle Add_Tail
 * gave for it.
 */
#include "game/world/optionflag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(OptionFlag, ThirtySlotsThenRefused) {
  COptionFlag f;
  for (int id = 0; id < COptionFlag::kSlots; ++id) ASSERT_EQ(f.SetFlag(static_cast<BYTE>(id), id * 10, 1), 1);
  EXPECT_EQ(f.SetFlag(200, 5, 1), 0);
  unsigned long v = 77;
  EXPECT_EQ(f.GetFlag(200, &v), 0);
  EXPECT_EQ(v, 77u);
  // A known id is still updated, kept as 16 bits.
  EXPECT_EQ(f.SetFlag(3, 0x12345, 0), 1);
  EXPECT_EQ(f.GetFlag(3, &v), 1);
  EXPECT_EQ(v, 0x2345u);
  EXPECT_EQ(f.GetCount(), COptionFlag::kSlots);
}

TEST(OptionFlag, UpdateDataCarriesOnlyChangedFlagsOnce) {
  COptionFlag f;
  f.SetFlag(OPTFLAG_STEALTH, 1, 1);
  f.SetFlag(OPTFLAG_MOTION_RATE, 0x1FF, 0);
  f.SetFlag(OPTFLAG_EMP_DISABLE, 300, 1);
  unsigned char out[COptionFlag::kMaxUpdateSize] = {};
  ASSERT_EQ(f.GetUpdateData(out), 6);
  // A record is the id, then the value with its low byte first: 300 is 0x12C, so 0x2C and 0x01
  // follow. The motion rate was set with a zero mark and is absent.
  const unsigned char expect[6] = {OPTFLAG_STEALTH, 1, 0, OPTFLAG_EMP_DISABLE, 300 & 0xFF, 300 >> 8};
  EXPECT_EQ(0, std::memcmp(out, expect, 6));
  EXPECT_EQ(f.GetUpdateData(out), 0);
  EXPECT_EQ(f.GetUpdateData(nullptr), 0);

  // The records applied elsewhere set the flags clean; a cut record is left.
  COptionFlag g;
  g.Update(expect, 6);
  g.Update(expect, 2);
  unsigned long v = 0;
  EXPECT_EQ(g.GetFlag(OPTFLAG_EMP_DISABLE, &v), 1);
  EXPECT_EQ(v, 300u);
  EXPECT_EQ(g.GetCount(), 2);
  EXPECT_EQ(g.GetUpdateData(out), 0);
}

TEST(MotionFrame, RateIsTheClampedProduct) {
  struct Case {
    std::vector<float> rates;
    int expect;
  } cases[] = {{{}, 100}, {{0.5f, 0.5f}, 50}, {{3.0f}, 200}, {{1.5f}, 150}, {{0.8f, 1.25f}, 100}, {{0.0f}, 50}};
  for (const Case& c : cases) {
    CMotionFrame m;
    for (float r : c.rates) m.Add_Tail(r);
    EXPECT_EQ(m.GetMotionRate(), c.expect) << c.rates.size() << " multipliers";
  }
}

TEST(MotionFrame, DeleteByHandle) {
  CMotionFrame m;
  unsigned long slow = m.Add_Tail(0.5f);
  m.Add_Tail(1.5f);
  EXPECT_EQ(m.GetMotionRate(), 75);
  EXPECT_TRUE(m.Delete(slow));
  EXPECT_FALSE(m.Delete(slow));
  EXPECT_EQ(m.GetMotionRate(), 150);
  m.DeleteAll();
  EXPECT_EQ(m.GetMotionRate(), 100);
}
