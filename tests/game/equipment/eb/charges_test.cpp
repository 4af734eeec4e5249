// The rules the bomb, barricade and mine items share: the stock of charges
// and the explosion's damage and push; and the web's strand speeds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/equipment/optcharges.h"
#include "game/equipment/web.h"

namespace {

// Formats the stock as load/reserve, so "2/1" is two charges ready to fire and one behind them.
std::string Text(const COPT_ChargeStock& s) {
  char t[16];
  s.FormatText(t, sizeof t);
  return t;
}

}  // namespace

// Init(3, 2) splits a capacity of 3 into a load of 2 and a reserve of 1. Fired takes one from the
// load and returns a value that the matching Ended must be given.
TEST(ChargeStock, CapacityThreeLoadTwoRunsDryAndTheMagazineRefillsIt) {
  COPT_ChargeStock s;
  s.Init(3, 2);
  EXPECT_EQ(Text(s), "2/1");
  unsigned a = s.Fired();
  unsigned b = s.Fired();
  EXPECT_EQ(Text(s), "0/1");
  EXPECT_FALSE(s.CanFire()) << "the whole load is out";
  // A charge that ends moves one from the reserve into the load, 0/1 to 1/0. With the reserve
  // empty, the later ends of b and c add nothing.
  s.Ended(a);
  EXPECT_EQ(Text(s), "1/0") << "the reserve refills the load";
  unsigned c = s.Fired();
  s.Ended(b);
  s.Ended(c);
  EXPECT_EQ(Text(s), "0/0");
  EXPECT_FALSE(s.CanFire()) << "three charges in all";
  EXPECT_EQ(s.Live(), 0);

  // Both results match the reserve after the call: 1 after the refill, then 1 + 2 = 3.
  EXPECT_EQ(s.AddCount(0), 1);
  EXPECT_EQ(Text(s), "2/1") << "a magazine restores the capacity";
  EXPECT_EQ(s.AddCount(2), 3) << "an extension adds to the reserve";
}

TEST(ChargeStock, MagazineCountsTheChargesStillOut) {
  COPT_ChargeStock s;
  s.Init(3, 2);
  s.Fired();
  s.AddCount(0);
  // Only the sum is checked, not how it is split; with the live charge there are now four.
  EXPECT_EQ(s.LoadLeft() + s.Reserve(), 3) << "the capacity again besides the one out";
  EXPECT_EQ(s.Live(), 1);
}

TEST(ChargeStock, ChargesFromBeforeAResetLeaveTheNewStockAlone) {
  COPT_ChargeStock s;
  s.Init(3, 2);
  unsigned old = s.Fired();
  s.Reset();
  EXPECT_EQ(Text(s), "2/1");
  // The value in old predates the Reset, so this end must neither lower the live count nor refill
  // the load.
  s.Ended(old);
  EXPECT_EQ(s.Live(), 0) << "never below 0";
  EXPECT_EQ(Text(s), "2/1") << "no charge handed out twice";
}

// The loss is not proportional to the damage: at half the radius 100 loses 1 while 10 loses 5. For
// a damage of 10, nothing is left from the edge outwards.
TEST(Explosion, DamageFallsOffWithDistanceAndNeverTurnsNegative) {
  struct Case {
    int damage;
    float radius, distance;
    int expected;
  } cases[] = {
      {100, 10, 0, 100}, {100, 10, 5, 99}, {10, 10, 5, 5}, {10, 10, 10, 0}, {10, 10, 50, 0}, {0, 10, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExplosionDamage(c.damage, c.radius, c.distance), c.expected)
        << c.damage << " " << c.radius << " " << c.distance;
}

TEST(Explosion, PushLeadsAwayAndLiftsEvenAtTheCentre) {
  __3DCOORD p = ExplosionPush({2, 0, 0}, 10);
  // This works out to 2.5 / 10 / 2 * 8 * 2 = 2, along the offset from the centre.
  EXPECT_FLOAT_EQ(p.x, 2.5f / 10 / 2 * 8 * 2);
  EXPECT_FLOAT_EQ(p.y, 1.0f);
  EXPECT_FLOAT_EQ(p.z, 0.0f);
  // A zero or tiny offset gives no usable direction to divide by, yet the lift must stay 1.
  for (__3DCOORD d : {__3DCOORD{0, 0, 0}, __3DCOORD{1e-7f, 0, 0}}) {
    __3DCOORD q = ExplosionPush(d, 10);
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    EXPECT_FLOAT_EQ(q.y, 1.0f);
  }
  __3DCOORD r = ExplosionPush({1, 0, 0}, 0);
  EXPECT_TRUE(std::isfinite(r.x)) << "no radius, no division";
}

TEST(Web, StrandSpeedsFollowTheirTable) {
  // The values fit 0.75 plus i * 0.555 wrapped at 1.5: strand 3 has 1.665 - 1.5 = 0.165, giving
  // 0.915.
  const float expected[COPT_Web::kStrands] = {0.75f, 1.305f, 1.86f, 0.915f, 1.47f,
                                             2.025f, 1.08f, 1.635f, 2.19f, 1.245f};
  for (int i = 0; i < COPT_Web::kStrands; ++i) EXPECT_NEAR(COPT_Web::StrandSpeed(i), expected[i], 1e-5f) << i;
}
