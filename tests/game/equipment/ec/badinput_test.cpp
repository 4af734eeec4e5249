// Definitions that do not fit the kind (too short, wrong value types,
// absurd numbers) and items removed while their effects still show: no
// crash, no stall, nothing freed left in use.
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "game/equipment/emp.h"
#include "game/equipment/lightning.h"
#include "game/equipment/teleport.h"
#include "game/world/chrobjects.h"
#include "tests/game/equipment/ec/ecfixture.h"

using ectest::TwoRobots;

TEST_F(TwoRobots, EveryKindSurvivesParametersThatDoNotFit) {
  COPT_Option* (*kinds[])(_WEAPON*) = {NewCooler, NewStealth, NewBooster, NewMDField, NewABC,      NewEMP,
                                       NewKamikaze, NewLightning, NewRadar,  NewTeleport, NewExtension};
  // No values; only texts; numbers past every limit.
  auto lists = [] {
    return std::vector<COPT_ParamList*>{
        ectest::Params({}), ectest::Params({"x", "y", "z", "w"}),
        ectest::Params({INT_MAX, 3.4e38f, -1.0f, INT_MAX, INT_MAX, INT_MIN, INT_MAX, INT_MAX, INT_MAX, "x", INT_MAX,
                        "y", INT_MAX, INT_MAX})};
  };
  for (auto* make : kinds) {
    for (COPT_ParamList* p : lists()) {
      CHARACTER* c = a.c;
      COPT_Option* item = Mount<COPT_Option>(c, make, p, 0);
      ASSERT_NE(item, nullptr);
      dwCurrentFrameKey = item->GetFireKey();
      // Held for a frame, then let go: each kind's own way of using it.
      item->InputHandler();
      Frames(item, 1);
      dwCurrentFrameKey = 0;
      item->InputHandler();
      Frames(item, 3);
      item->Reset();
      item->AddCount(INT_MAX);
      item->AddCount(0);
      RemoveOptionWeapon(c, true);
      dwCurrentFrameKey = 0;
    }
  }
  EXPECT_EQ(a.c->activeWeapons.GetCount(), 0);
}

// An E.M.P. whose definition claims the largest capacity still finishes a
// frame: the pulse is not stepped billions of times.
TEST_F(TwoRobots, EmpWithAbsurdCapacityFinishesItsFrame) {
  auto* emp = Mount<COPT_EMP>(a.c, NewEMP,
                              ectest::Params({INT_MAX, 0.001f, 10.0f, 3.0f, 90, 150, 600, 10, 20, "empcannon", 0, 0, 0}));
  const __3DCOORD dir = {0, 0, 1};
  ASSERT_EQ(emp->Fire(&dir), 1);
  Frames(emp, 2);
  EXPECT_EQ(emp->PulseState(), COPT_EMP::FLYING);
}

// A direction or a position from the network that is not a number makes
// no pulse and moves no robot.
TEST_F(TwoRobots, UsesWithCoordinatesThatAreNotNumbersAreRefused) {
  auto* emp = Mount<COPT_EMP>(a.c, NewEMP, ectest::EMPParams(), 0);
  auto* tele = Mount<COPT_Teleport>(a.c, NewTeleport, ectest::TeleportParams(), 1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const __3DCOORD bad = {nan, 0, 1};
  EXPECT_EQ(emp->Fire(&bad), 0);
  EXPECT_EQ(emp->Stock().used, 0);
  EXPECT_EQ(tele->Fire(COPT_Teleport::USE_DROP, &bad), 0);
  EXPECT_EQ(tele->Stock().used, 0);
}

// Bolts and hits shown from the item's own pools end with the item: a
// LIGHTNING taken off mid-chain leaves no effect behind that would give
// its copies back to a freed pool.
TEST_F(TwoRobots, LightningRemovedMidChainTakesItsEffects) {
  Mount<COPT_Lightning>(a.c, NewLightning, ectest::LightningParams(), 0);
  auto* bolt = static_cast<COPT_Lightning*>(GetOptionWeapon(a.c, true));
  ASSERT_EQ(bolt->Fire(0), 1);
  Frames(bolt, 3);
  int effects = 0;
  for (auto* n = a.c->eventHandlers.GetHead(); n; n = n->next)
    if (dynamic_cast<COPT_PoolEffect*>(n->value)) ++effects;
  ASSERT_GT(effects, 0);
  RemoveOptionWeapon(a.c, true);
  for (auto* n = a.c->eventHandlers.GetHead(); n; n = n->next)
    EXPECT_EQ(dynamic_cast<COPT_PoolEffect*>(n->value), nullptr);
}
