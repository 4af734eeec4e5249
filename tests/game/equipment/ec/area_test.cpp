// E.M.P., KAMIKAZE and LIGHTNING between two generated robots: the burst
// that disables the other robot's equipment, the countdown and explosion,
// and the chain that jumps between enemies.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/collision/collision.h"
#include "game/effect/eventscript.h"
#include "game/equipment/abc.h"
#include "game/equipment/emp.h"
#include "game/equipment/kamikaze.h"
#include "game/equipment/lightning.h"
#include "game/world/damage.h"
#include "platform/system/crand.h"
#include "tests/game/equipment/ec/ecfixture.h"

using ectest::TwoRobots;

namespace {
int SplashCount(CHARACTER* c) {
  int n = 0;
  for (auto* h = c->effectHandlers.GetHead(); h; h = h->next)
    if (dynamic_cast<CES_Splash*>(h->value)) ++n;
  return n;
}
}  // namespace

TEST_F(TwoRobots, AreaKindsLoadWithTheirPoles) {
  int loaded = 0;
  auto* emp = Mount<COPT_EMP>(a.c, NewEMP, ectest::EMPParams(), 0, &loaded);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(emp->GetType(), 56);
  EXPECT_STREQ(emp->m_Hud.szText, "2");
  auto* kamikaze = Mount<COPT_Kamikaze>(a.c, NewKamikaze, ectest::KamikazeParams(), 1, &loaded);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(kamikaze->GetType(), 58);
  EXPECT_STREQ(kamikaze->m_Hud.szText, "");
  EXPECT_EQ(kamikaze->m_Hud.dwIconColor, OPT_COLOR_ACTIVE);
  auto* lightning = Mount<COPT_Lightning>(b.c, NewLightning, ectest::LightningParams(), 0, &loaded);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(lightning->GetType(), 63);
  EXPECT_STREQ(lightning->m_Hud.szText, "3");
  // A pole without its muzzles fails the E.M.P.
  auto* bare = Mount<COPT_EMP>(b.c, NewEMP,
                               ectest::Params({2, 4.0f, 10.0f, 3.0f, 90, 150, 60, 10, 20, "abc", 0, 0, 0}), 1,
                               &loaded);
  EXPECT_EQ(loaded, 0);
  EXPECT_NE(bare, nullptr);
}

// The pulse flies at robot B without ground in the way, bursts at the end
// of its lifetime next to B, and B's A.B.C. switches off for the disable
// time; a robot above the burst's half-height is spared.
TEST_F(TwoRobots, EmpBurstDisablesEquipmentWithinItsHeight) {
  _AABB_BSP* ground = pGroundBSP;
  pGroundBSP = nullptr;
  auto* emp = Mount<COPT_EMP>(a.c, NewEMP, ectest::Params({1, 0.5f, 10.0f, 3.0f, 90, 150, 12, 10, 20, "empcannon", 0, 0, 0}));
  auto* abc = Mount<COPT_ABC>(b.c, NewABC, ectest::ABCParams());
  Frames({emp, abc}, 1);
  ASSERT_EQ(Flag(b.c, OPTFLAG_ABC_WORKING), 1u);
  const __3DCOORD dir = {1, 0, 0};
  ASSERT_EQ(emp->QueryFire(0), 1);
  ASSERT_EQ(emp->Fire(&dir), 1);
  EXPECT_STREQ(emp->m_Hud.szText, "0");
  EXPECT_EQ(emp->QueryFire(0), 0) << "no stock left";
  Frames({emp, abc}, 20);
  EXPECT_EQ(emp->PulseState(), COPT_EMP::FIELD);
  EXPECT_EQ(Flag(b.c, OPTFLAG_EMP_DISABLE), 150u);
  EXPECT_EQ(Flag(a.c, OPTFLAG_EMP_DISABLE), 150u) << "the owner is not spared";
  EXPECT_FALSE(abc->IsEnabled());
  EXPECT_STREQ(abc->m_Hud.szText, "er");
  // Above the half-height nothing happens.
  b.c->position.y = 5;
  b.c->optionFlags->SetFlag(OPTFLAG_EMP_DISABLE, 0, 0);
  Frames(emp, 1);
  EXPECT_EQ(Flag(b.c, OPTFLAG_EMP_DISABLE), 0u);
  pGroundBSP = ground;
}

// With capacity 2 and one extra charge the pulse steps three times a frame.
TEST_F(TwoRobots, EmpPulseStepsOncePerCharge) {
  _AABB_BSP* ground = pGroundBSP;
  pGroundBSP = nullptr;
  auto* emp = Mount<COPT_EMP>(a.c, NewEMP, ectest::EMPParams());
  emp->AddCount(1);
  const __3DCOORD dir = {0, 0, 1};
  ASSERT_EQ(emp->Fire(&dir), 1);
  Frames(emp, 1);  // launch, then two flying steps
  float z0 = emp->PulsePosition().z;
  Frames(emp, 1);
  EXPECT_NEAR(emp->PulsePosition().z - z0, 3 * 4.0f, 1e-3f);
  pGroundBSP = ground;
}

// Countdown 5000 ms shows the whole seconds left; at the end the other
// robot takes (1 - distance / radius) x damage per repetition and is
// thrown back, and the owner dies.
TEST_F(TwoRobots, KamikazeCountsDownAndExplodes) {
  // Robot 2 runs on tracks, which no blast throws back; this one stands on
  // legs.
  b.c->alignToGround = false;
  auto* k = Mount<COPT_Kamikaze>(a.c, NewKamikaze, ectest::KamikazeParams());
  ASSERT_EQ(k->QueryFire(0), 1);
  ASSERT_EQ(k->Fire(0), 1);
  EXPECT_EQ(k->QueryFire(0), 0) << "refused while counting down";
  Frames(k, 2);
  EXPECT_STREQ(k->m_Hud.szText, "4");
  EXPECT_GT(k->m_Hud.fFill, 0.8f);
  Frames(k, 60);
  EXPECT_STREQ(k->m_Hud.szText, "2");
  int before = b.c->armor;
  int splashes = SplashCount(b.c);
  Frames(k, 100);
  EXPECT_EQ(k->State(), COPT_Kamikaze::DYING);
  // B's box is 5.5 from the centre: (1 - 5.5 / 20) x 40 = 29, twice.
  EXPECT_EQ(before - b.c->armor, 2 * 29);
  EXPECT_EQ(SplashCount(b.c), splashes + 1);
  Frames(k, 1);
  EXPECT_LE(a.c->armor, 0) << "the owner dies";
}

TEST_F(TwoRobots, KamikazeDisabledDuringCountdownExplodesAtOnce) {
  auto* k = Mount<COPT_Kamikaze>(a.c, NewKamikaze, ectest::KamikazeParams());
  ASSERT_EQ(k->Fire(0), 1);
  Frames(k, 3);
  a.c->optionFlags->SetFlag(OPTFLAG_EMP_DISABLE, 30, 0);
  Frames(k, 1);
  EXPECT_EQ(k->State(), COPT_Kamikaze::DYING);
  EXPECT_STREQ(k->m_Hud.szText, "er");
}

// A character standing exactly at the centre of a blast has no direction
// to be thrown in: it is pushed straight up instead of by a division by
// zero.
TEST(EquipmentKnockBack, PushAwayFromTheCentreAndUpAtIt) {
  __3DCOORD centre = {0, 0, 0};
  struct Case {
    __3DCOORD at;
    __3DCOORD push;
  } cases[] = {{{5, 0, 0}, {(20 - 5) * 2.5f / 20 / 5 * 5, 1, 0}},
               {{0, 0, 10}, {0, 1, (20 - 10) * 2.5f / 20 / 10 * 10}},
               {{0, 0, 0}, {0, 1, 0}}};
  for (const Case& c : cases) {
    __3DCOORD p = OptionKnockBackPush(&c.at, &centre, 20.0f);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.x, c.push.x, 1e-5f);
    EXPECT_NEAR(p.y, c.push.y, 1e-5f);
    EXPECT_NEAR(p.z, c.push.z, 1e-5f);
  }
}

// Jump count 3 against two enemies: the chain hits the last in range, the
// other, then goes back to the one hit first; the owner's team-mate is
// never a target.
TEST_F(TwoRobots, LightningJumpsBetweenEnemiesOnly) {
  worldtest::ScopedCharacter c3{1}, mate{2};
  ASSERT_TRUE(c3.ok && mate.ok);
  Place(c3.c, 2, 10, 1);
  Place(mate.c, 3, -4, 0);
  auto* bolt = Mount<COPT_Lightning>(a.c, NewLightning, ectest::LightningParams());
  ASSERT_EQ(bolt->QueryFire(0), 1);
  ASSERT_EQ(bolt->Fire(0), 1);
  int armorB = b.c->armor, armorC = c3.c->armor, armorMate = mate.c->armor;
  Frames(bolt, 40);
  EXPECT_EQ(bolt->ChainState(), COPT_Lightning::IDLE);
  ASSERT_EQ(bolt->HitList().size(), 3u);
  EXPECT_EQ(bolt->HitList()[0], 2) << "the last eligible in the list";
  EXPECT_EQ(bolt->HitList()[1], 1);
  EXPECT_EQ(bolt->HitList()[2], 2) << "back to the one hit first";
  EXPECT_LT(b.c->armor, armorB);
  EXPECT_LT(c3.c->armor, armorC);
  EXPECT_EQ(mate.c->armor, armorMate);
  EXPECT_STREQ(bolt->m_Hud.szText, "2");
  PlayerList.Remove(c3.c);
  PlayerList.Remove(mate.c);
  pCharacter[2] = pCharacter[3] = nullptr;
}

// The damage of a jump with the maximum equal to the minimum is the
// minimum (no division by a zero spread), and working it out leaves the
// program's random sequence where it was.
TEST(EquipmentLightning, JumpDamageWithinRangeWithoutTouchingTheSharedGenerator) {
  plat::SRand(77);
  int expected = plat::Rand();
  plat::SRand(77);
  EXPECT_EQ(COPT_Lightning::JumpDamage(10, 10, 12345), 10);
  EXPECT_EQ(COPT_Lightning::JumpDamage(10, 9, 12345), 10);
  for (DWORD tick : {0u, 33u, 99999u}) {
    int d = COPT_Lightning::JumpDamage(10, 20, tick);
    EXPECT_GE(d, 10);
    EXPECT_LT(d, 20);
  }
  EXPECT_EQ(plat::Rand(), expected);
}
