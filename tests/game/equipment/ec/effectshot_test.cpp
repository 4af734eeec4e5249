// The effect of each lasting item as the network follows it: a use is a
// shot that runs while its effect does, and a shot the server ends stops
// the effect at once, as its own end would.
#include <gtest/gtest.h>

#include <functional>

#include "Engine/collision/collision.h"
#include "game/equipment/booster.h"
#include "game/equipment/cooler.h"
#include "game/equipment/emp.h"
#include "game/equipment/kamikaze.h"
#include "game/equipment/lightning.h"
#include "game/equipment/mdfield.h"
#include "game/equipment/stealth.h"
#include "game/world/chrobjects.h"
#include "tests/game/equipment/ec/ecfixture.h"

using ectest::TwoRobots;

namespace {
bool Ended(COPT_Option* item, void* shot) {
  SShotState s = {};
  EXPECT_TRUE(item->GetShotState(shot, &s)) << "the item knows its own shot";
  return s.ended != 0;
}
}  // namespace

TEST_F(TwoRobots, EachLastingItemsUseIsAShotThatEndingStopsItsEffect) {
  // The pulse flies without ground in the way.
  _AABB_BSP* ground = pGroundBSP;
  pGroundBSP = nullptr;
  a.c->defence = 1.25f;
  const __3DCOORD dir = {1, 0, 0};
  struct Case {
    const char* name;
    COPT_Option* (*make)(_WEAPON*);
    COPT_ParamList* params;
    const void* fireArg;
    // The item's effect has stopped (checked after one more frame).
    std::function<bool(COPT_Option*)> stopped;
  } cases[] = {
      {"cooler", NewCooler, ectest::CoolerParams(), nullptr,
       [](COPT_Option* i) { return !static_cast<COPT_Cooler*>(i)->IsActive(); }},
      {"stealth", NewStealth, ectest::StealthParams(), nullptr,
       [&](COPT_Option* i) {
         return static_cast<COPT_Stealth*>(i)->State() == COPT_Stealth::FADING_BACK && Flag(a.c, OPTFLAG_STEALTH) == 0;
       }},
      {"booster", NewBooster, ectest::BoosterParams(), nullptr,
       [&](COPT_Option* i) { return static_cast<COPT_Booster*>(i)->State() == COPT_Booster::IDLE && a.c->motionRate == 100; }},
      {"field", NewMDField, ectest::MDFieldParams(), nullptr,
       [&](COPT_Option* i) { return static_cast<COPT_MDField*>(i)->State() == COPT_MDField::IDLE && a.c->defence == 1.25f; }},
      {"pulse", NewEMP, ectest::EMPParams(), &dir,
       [](COPT_Option* i) { return static_cast<COPT_EMP*>(i)->PulseState() == COPT_EMP::FIELD; }},
      {"kamikaze", NewKamikaze, ectest::KamikazeParams(), nullptr,
       [](COPT_Option* i) { return static_cast<COPT_Kamikaze*>(i)->State() == COPT_Kamikaze::DYING; }},
      {"lightning", NewLightning, ectest::LightningParams(), nullptr,
       [](COPT_Option* i) { return static_cast<COPT_Lightning*>(i)->ChainState() == COPT_Lightning::IDLE; }},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* item = Mount<COPT_Option>(a.c, k.make, k.params);
    Frames(item, 1);
    EXPECT_EQ(item->GetShot(0), nullptr) << "nothing runs before the use";
    ASSERT_EQ(k.fireArg ? item->Fire(k.fireArg) : item->Fire(0), 1);
    void* shot = item->GetShot(0);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(item->GetShot(1), nullptr);
    Frames(item, 2);
    EXPECT_EQ(item->GetShot(0), shot) << "the same use runs on";
    EXPECT_FALSE(Ended(item, shot));
    EXPECT_FALSE(k.stopped(item));

    item->EndShot(shot, nullptr);
    EXPECT_TRUE(Ended(item, shot));
    EXPECT_EQ(item->GetShot(0), nullptr);
    Frames(item, 1);
    EXPECT_TRUE(k.stopped(item));
    // A shot of another item is not this one's.
    SShotState other = {};
    EXPECT_FALSE(item->GetShotState(&other, &other));
    RemoveOptionWeapon(a.c, true);
  }
  pGroundBSP = ground;
}

// A later use is a new shot: the port of the earlier use reads it as ended
// and its end does not stop the new use.
TEST_F(TwoRobots, ALaterUseIsANewShotThatAnEarlierShotsEndLeavesRunning) {
  auto* booster = Mount<COPT_Booster>(a.c, NewBooster, ectest::BoosterParams());
  ASSERT_EQ(booster->Fire(0), 1);
  void* first = booster->GetShot(0);
  Frames(booster, 50);  // duration 1000 ms and recovery 500 ms
  ASSERT_EQ(booster->State(), COPT_Booster::IDLE);
  EXPECT_TRUE(Ended(booster, first)) << "ended on its own";
  ASSERT_EQ(booster->Fire(0), 1);
  void* second = booster->GetShot(0);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  Frames(booster, 1);
  EXPECT_TRUE(Ended(booster, first));
  EXPECT_FALSE(Ended(booster, second));
  booster->EndShot(first, nullptr);
  Frames(booster, 1);
  EXPECT_EQ(booster->State(), COPT_Booster::BOOSTING);
  EXPECT_EQ(a.c->motionRate, 200);
}
