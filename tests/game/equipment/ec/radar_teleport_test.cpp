// RADAR, TELEPORT and EXTENSION on a generated robot: the dish and the
// spin-up, the beacon dropped and the way back to it, and the charges one
// item adds to the other.
#include <gtest/gtest.h>

#include "game/equipment/cooler.h"
#include "game/equipment/extension.h"
#include "game/equipment/radar.h"
#include "game/equipment/teleport.h"
#include "game/world/chrobjects.h"
#include "tests/game/equipment/ec/ecfixture.h"

using ectest::TwoRobots;

TEST_F(TwoRobots, RadarSpinsUpAndDownWithTheDisable) {
  int loaded = 0;
  auto* radar = Mount<COPT_Radar>(a.c, NewRadar, ectest::RadarParams(), 0, &loaded);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(radar->GetType(), 54);
  EXPECT_NE(radar->Dish(), nullptr) << "the pole file's second package";
  EXPECT_STREQ(radar->m_Hud.szText, "ON");
  Frames(radar, 10);
  EXPECT_EQ(radar->State(), COPT_Radar::RUNNING);
  EXPECT_EQ(radar->Speed(), 10);
  a.c->optionFlags->SetFlag(OPTFLAG_EMP_DISABLE, 20, 0);
  Frames(radar, 1);
  EXPECT_STREQ(radar->m_Hud.szText, "OFF");
  EXPECT_EQ(radar->m_Hud.dwTextColor, OPT_COLOR_SECOND);
  Frames(radar, 10);
  EXPECT_EQ(radar->State(), COPT_Radar::STILL);
  Frames(radar, 12);
  EXPECT_STREQ(radar->m_Hud.szText, "ON");
  EXPECT_EQ(radar->State(), COPT_Radar::SPIN_UP);
}

// A short press in state 0 drops the beacon for a charge; a short press
// with the beacon set teleports back for free; holding past the hold limit
// shows "RESET" and drops the beacon anew for a charge.
TEST_F(TwoRobots, TeleportDropGoBackAndReset) {
  int loaded = 0;
  auto* t = Mount<COPT_Teleport>(a.c, NewTeleport, ectest::TeleportParams(), 0, &loaded);
  ASSERT_EQ(loaded, 1);
  EXPECT_STREQ(t->m_Hud.szText, "3");
  auto press = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      dwCurrentFrameKey = t->GetFireKey();
      t->InputHandler();
      Frames(t, 1);
    }
    dwCurrentFrameKey = 0;
    t->InputHandler();
  };
  press(1);
  EXPECT_STREQ(t->m_Hud.szText, "SET");
  EXPECT_EQ(t->Stock().used, 1);
  Frames(t, 12);
  ASSERT_EQ(t->State(), COPT_Teleport::SET);
  // Walk away, then go back.
  a.c->position = {30, 0, 0};
  press(1);
  EXPECT_EQ(t->State(), COPT_Teleport::TELEPORTING);
  Frames(t, 25);
  EXPECT_EQ(t->State(), COPT_Teleport::CARRIED);
  EXPECT_FLOAT_EQ(a.c->position.x, 0.0f) << "back at the beacon";
  EXPECT_EQ(t->Stock().used, 1) << "going back costs nothing";
  // Drop again, then hold to re-drop where the robot stands.
  Frames(t, 12);
  press(1);
  Frames(t, 12);
  ASSERT_EQ(t->State(), COPT_Teleport::SET);
  a.c->position = {7, 0, 0};
  for (int i = 0; i < 17; ++i) {
    dwCurrentFrameKey = t->GetFireKey();
    t->InputHandler();
    Frames(t, 1);
  }
  EXPECT_STREQ(t->m_Hud.szText, "RESET");
  dwCurrentFrameKey = 0;
  t->InputHandler();
  EXPECT_EQ(t->Stock().used, 3);
  EXPECT_FLOAT_EQ(t->ReturnPosition().x, 7.0f);
}

// Next to an item of capacity 3 with factor 0.5 the EXTENSION has one use,
// which gives the other item one more charge.
TEST_F(TwoRobots, ExtensionAddsChargesToTheOtherSide) {
  auto* cooler = Mount<COPT_Cooler>(a.c, NewCooler, ectest::CoolerParams(), 0);
  auto* ext = Mount<COPT_Extension>(a.c, NewExtension, ectest::ExtensionParams(), 1);
  Frames({cooler, ext}, 1);
  EXPECT_EQ(ext->DerivedCapacity(), 1);
  EXPECT_STREQ(ext->m_Hud.szText, "1");
  ASSERT_EQ(ext->QueryFire(0), 1);
  ASSERT_EQ(ext->Fire(0), 1);
  EXPECT_STREQ(cooler->m_Hud.szText, "4");
  EXPECT_STREQ(ext->m_Hud.szText, "0");
  Frames({cooler, ext}, 10);
  EXPECT_EQ(ext->QueryFire(0), 0) << "used up";
}

// Two EXTENSION items derive capacity 0 each; an EXTENSION whose other
// item was taken off uses nothing that was freed.
TEST_F(TwoRobots, ExtensionWithoutAnotherStock) {
  auto* left = Mount<COPT_Extension>(a.c, NewExtension, ectest::ExtensionParams(), 0);
  auto* right = Mount<COPT_Extension>(a.c, NewExtension, ectest::ExtensionParams(), 1);
  Frames({left, right}, 1);
  EXPECT_EQ(left->DerivedCapacity(), 0);
  EXPECT_EQ(right->QueryFire(0), 0);

  Mount<COPT_Cooler>(b.c, NewCooler, ectest::CoolerParams(), 0);
  auto* ext = Mount<COPT_Extension>(b.c, NewExtension, ectest::ExtensionParams(), 1);
  Frames(ext, 1);
  ASSERT_EQ(ext->DerivedCapacity(), 1);
  RemoveOptionWeapon(b.c, true);
  EXPECT_EQ(ext->Fire(0), 1);
  EXPECT_STREQ(ext->m_Hud.szText, "0");
}
