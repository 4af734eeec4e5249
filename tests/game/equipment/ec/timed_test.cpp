// EX.COOLING, STEALTH, BOOSTER, M.D.FIELD and A.B.C. on a generated robot:
// what each use does to the robot, the stock and HUD text, the E.M.P.
// disable, and the reset at a respawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/equipment/abc.h"
#include "game/equipment/booster.h"
#include "game/equipment/cooler.h"
#include "game/equipment/mdfield.h"
#include "game/equipment/stealth.h"
#include "game/weapon/gauge.h"
#include "game/world/robot.h"
#include "tests/game/equipment/ec/ecfixture.h"

using ectest::TwoRobots;

namespace {
CCH_Robot* Robot(CHARACTER* c) {
  return c->controller && c->controller->m_dwType == CCH_ROBOT ? static_cast<CCH_Robot*>(c->controller) : nullptr;
}
}  // namespace

// Each kind loads with its generated pole, reports its id as handler type
// and shows what the HUD shows after loading.
TEST_F(TwoRobots, TimedKindsLoadWithTheirPoles) {
  struct Case {
    COPT_Option* (*make)(_WEAPON*);
    COPT_ParamList* params;
    int id;
    const char* text;
  } cases[] = {{NewCooler, ectest::CoolerParams(), 53, "3"},
               {NewStealth, ectest::StealthParams(), 55, "2"},
               {NewBooster, ectest::BoosterParams(), 59, "2"},
               {NewMDField, ectest::MDFieldParams(), 48, "3"}};
  int side = 0;
  for (Case& k : cases) {
    int loaded = 0;
    // Two poles per robot: alternate robots and sides.
    CHARACTER* c = side < 2 ? a.c : b.c;
    COPT_Option* item = Mount<COPT_Option>(c, k.make, k.params, side % 2, &loaded);
    EXPECT_EQ(loaded, 1) << k.id;
    EXPECT_EQ(item->GetType(), k.id);
    EXPECT_NE(item->GetPoleModel(), nullptr) << k.id;
    EXPECT_STREQ(item->m_Hud.szText, k.text) << k.id;
    EXPECT_EQ(item->m_Hud.dwTextColor, OPT_COLOR_READY);
    ++side;
  }
}

TEST_F(TwoRobots, CoolerLowersHeatForItsDurationAndRecharges) {
  CCH_Robot* robot = Robot(a.c);
  ASSERT_NE(robot, nullptr);
  auto* cooler = Mount<COPT_Cooler>(a.c, NewCooler, ectest::CoolerParams());
  robot->GetGauge()->SetGauge(0);
  ASSERT_EQ(cooler->QueryFire(0), 1);
  ASSERT_EQ(cooler->Fire(0), 1);
  EXPECT_TRUE(cooler->IsActive());
  EXPECT_STREQ(cooler->m_Hud.szText, "2");
  // Heat is added at a quarter while it works.
  robot->GetGauge()->QuerySolidGauge(100);
  EXPECT_NEAR(robot->GetGauge()->GetGauge(), 25.0f, 0.01f);
  EXPECT_EQ(cooler->QueryFire(0), 0) << "one use per activation";
  Frames(cooler, 31);
  EXPECT_FALSE(cooler->IsActive()) << "drained after its duration";
  robot->GetGauge()->SetGauge(0);
  robot->GetGauge()->QuerySolidGauge(100);
  EXPECT_NEAR(robot->GetGauge()->GetGauge(), 100.0f, 0.01f);
  EXPECT_EQ(cooler->QueryFire(0), 0) << "still recharging";
  Frames(cooler, 25);
  EXPECT_EQ(cooler->QueryFire(0), 1);
  // Reset gives the charges back.
  cooler->Reset();
  EXPECT_STREQ(cooler->m_Hud.szText, "3");
}

// Fade length 10: the alpha steps 1.0, 0.95 ... 0.5 over 11 frames, then
// flickers, and flag 55 is set while stealthed.
TEST_F(TwoRobots, StealthFadesFlickersAndComesBack) {
  auto* s = Mount<COPT_Stealth>(a.c, NewStealth, ectest::StealthParams());
  dwV3DCurrentFrameTick += 40 * dwFrameGap;  // past the recovery
  ASSERT_EQ(s->QueryFire(0), 1);
  ASSERT_EQ(s->Fire(0), 1);
  EXPECT_EQ(Flag(a.c, OPTFLAG_STEALTH), 1u);
  for (int i = 0; i <= 10; ++i) {
    Frames(s, 1);
    EXPECT_NEAR(s->LastAlpha(), 1.0f - 0.05f * static_cast<float>(i), 1e-5f) << i;
  }
  EXPECT_EQ(s->State(), COPT_Stealth::STEALTHED);
  float lowest = 1;
  for (int i = 0; i < 60; ++i) {
    Frames(s, 1);
    lowest = std::min(lowest, s->LastAlpha());
    EXPECT_GT(s->LastAlpha(), 0.2f - 1e-6f);
    EXPECT_LE(s->LastAlpha(), 0.5f + 1e-6f);
  }
  EXPECT_LT(lowest, 0.25f) << "the flicker goes down towards 0.2";
  Frames(s, 15);
  EXPECT_EQ(s->State(), COPT_Stealth::FADING_BACK);
  EXPECT_EQ(Flag(a.c, OPTFLAG_STEALTH), 0u);
  Frames(s, 11);
  EXPECT_EQ(s->State(), COPT_Stealth::IDLE);
  EXPECT_NEAR(s->LastAlpha(), 1.0f, 1e-5f);
}

TEST_F(TwoRobots, BoosterDoublesMotionRateClampedAndPublished) {
  auto* left = Mount<COPT_Booster>(a.c, NewBooster, ectest::BoosterParams(), 0);
  auto* right = Mount<COPT_Booster>(a.c, NewBooster, ectest::BoosterParams(), 1);
  ASSERT_EQ(left->Fire(0), 1);
  Frames(left, 1);
  EXPECT_EQ(a.c->motionRate, 200);
  EXPECT_EQ(Flag(a.c, OPTFLAG_MOTION_RATE), 200u);
  EXPECT_NE(left->EffectPackage(), nullptr) << "the flame shows at the pole";
  ASSERT_EQ(right->Fire(0), 1);
  Frames({left, right}, 1);
  EXPECT_EQ(a.c->motionRate, 200) << "a second factor stays clamped";
  EXPECT_STREQ(left->m_Hud.szText, "1");
  // After the duration (1000 ms) both stop and the rate is back.
  Frames({left, right}, 40);
  EXPECT_EQ(left->State(), COPT_Booster::IDLE);
  EXPECT_EQ(a.c->motionRate, 100);
  EXPECT_EQ(Flag(a.c, OPTFLAG_MOTION_RATE), 100u);
  EXPECT_EQ(left->EffectPackage(), nullptr);
}

TEST_F(TwoRobots, BoosterStopsOnEmpDisable) {
  auto* booster = Mount<COPT_Booster>(a.c, NewBooster, ectest::BoosterParams());
  ASSERT_EQ(booster->Fire(0), 1);
  Frames(booster, 2);
  ASSERT_EQ(booster->State(), COPT_Booster::BOOSTING);
  a.c->optionFlags->SetFlag(OPTFLAG_EMP_DISABLE, 30, 0);
  Frames(booster, 2);
  EXPECT_EQ(booster->State(), COPT_Booster::IDLE);
  EXPECT_EQ(a.c->motionRate, 100);
  EXPECT_EQ(booster->m_Hud.dwIconColor, OPT_COLOR_DISABLED);
}

// Factor 2 doubles the defence and restores the exact value; used again
// while the field is up it does not raise the defence a second time.
TEST_F(TwoRobots, MDFieldRaisesDefenceOnceAndRestoresIt) {
  a.c->defence = 1.25f;
  auto* field = Mount<COPT_MDField>(a.c, NewMDField, ectest::MDFieldParams());
  ASSERT_EQ(field->QueryFire(0), 1);
  ASSERT_EQ(field->Fire(0), 1);
  Frames(field, 1);
  EXPECT_FLOAT_EQ(a.c->defence, 2.5f);
  // The recovery (500 ms) is shorter than the duration (2000 ms).
  Frames(field, 20);
  ASSERT_EQ(field->QueryFire(0), 1);
  ASSERT_EQ(field->Fire(0), 1);
  Frames(field, 1);
  EXPECT_FLOAT_EQ(a.c->defence, 2.5f) << "not 5.0";
  Frames(field, 70);
  EXPECT_EQ(field->State(), COPT_MDField::IDLE);
  EXPECT_FLOAT_EQ(a.c->defence, 1.25f);
  EXPECT_STREQ(field->m_Hud.szText, "1");
  // A reset while the field is up puts the defence back too.
  Frames(field, 20);
  ASSERT_EQ(field->Fire(0), 1);
  Frames(field, 1);
  EXPECT_FLOAT_EQ(a.c->defence, 2.5f);
  field->Reset();
  EXPECT_FLOAT_EQ(a.c->defence, 1.25f);
  EXPECT_FALSE(field->IsActive());
}

TEST_F(TwoRobots, ABCFlagFollowsTheDisable) {
  auto* abc = Mount<COPT_ABC>(a.c, NewABC, ectest::ABCParams());
  Frames(abc, 1);
  EXPECT_STREQ(abc->m_Hud.szText, "on");
  EXPECT_EQ(Flag(a.c, OPTFLAG_ABC_WORKING), 1u);
  a.c->optionFlags->SetFlag(OPTFLAG_EMP_DISABLE, 5, 0);
  Frames(abc, 2);
  EXPECT_STREQ(abc->m_Hud.szText, "er");
  EXPECT_EQ(Flag(a.c, OPTFLAG_ABC_WORKING), 0u);
  EXPECT_EQ(abc->m_Hud.dwIconColor, OPT_COLOR_DISABLED);
  Frames(abc, 8);
  EXPECT_STREQ(abc->m_Hud.szText, "on");
  EXPECT_EQ(Flag(a.c, OPTFLAG_ABC_WORKING), 1u);
  EXPECT_EQ(Flag(a.c, OPTFLAG_EMP_DISABLE), 0u) << "the disable ended";
}

// Extra charges from an EXTENSION add to the stock; AddCount (0) fills it.
TEST_F(TwoRobots, StockRuleOfTheTimedKinds) {
  auto* s = Mount<COPT_Stealth>(a.c, NewStealth, ectest::StealthParams());
  EXPECT_EQ(s->GetMaxCount(), 2);
  EXPECT_EQ(s->AddCount(2), 2);
  EXPECT_STREQ(s->m_Hud.szText, "4");
  dwV3DCurrentFrameTick += 40 * dwFrameGap;
  ASSERT_EQ(s->Fire(0), 1);
  EXPECT_STREQ(s->m_Hud.szText, "3");
  EXPECT_EQ(s->AddCount(0), 0);
  EXPECT_STREQ(s->m_Hud.szText, "2");
}
