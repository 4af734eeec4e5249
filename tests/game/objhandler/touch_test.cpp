// The handlers that react to a character's touch: the lift's timing, the
// jump pad's throw (and its length as the network sends it), the trap and
// the damage zone, each at most once per frame for one character.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/collision/aabbbsp.h"
#include "game/objhandler/touch.h"
#include "net/game/netquarn.h"
#include "game/world/character.h"
#include "game/world/worldglobals.h"
#include "tests/game/objhandler/objhfixture.h"
#include "tests/game/objhandler/recorded.h"

namespace {

using namespace objhtest;

class Touch : public ::testing::Test {
 protected:
  void SetUp() override {
    aKnocks.clear();
    NET_bInitialized = 0;
    bServerSystem = 1;
    robot.armor = 100;
    robot.shield = 0;
    robot.shown = 1;
    face.nx = 0.6f, face.ny = 0.8f, face.nz = 0.0f;
  }
  void TearDown() override {
    NET_bInitialized = 0;
    bServerSystem = 1;
    CollectKnocks(&robot);
    aKnocks.clear();
  }
  Clock clock;
  Mesh mesh;
  CHARACTER robot;
  FACE face{};
};

// Top 10, rise 1, fall -0.5, hold 30: 11 frames up (v > top), 31 frames
// held, 21 frames down (v below 0 set to 0).
TEST_F(Touch, ElevatorRisesHoldsAndSinks) {
  auto* h = mesh.Own(new COH_Elevator(&mesh.object));
  ASSERT_EQ(Block().Float(0).Float(1).Float(0).Float(10).Float(1).Float(-0.5f).Int(30).InitializeInto(h), 1);
  EXPECT_EQ(h->Handler(), 1u);
  EXPECT_EQ(h->m_nPhase, COH_Elevator::IDLE);
  // The touch starts it and the move goes on against it (the character
  // stands on it).
  EXPECT_EQ(h->Collide(1, &robot, &face), 1);
  auto runUntilPhaseLeaves = [&](int phase) {
    int frames = 0;
    while (h->m_nPhase == phase && frames < 1000) {
      h->Handler();
      ++frames;
    }
    return frames;
  };
  EXPECT_EQ(runUntilPhaseLeaves(COH_Elevator::RISING), 11);
  EXPECT_FLOAT_EQ(h->m_fValue, 10);
  EXPECT_FLOAT_EQ(mesh.object.local._42, 10);  // translation = v x direction
  EXPECT_EQ(runUntilPhaseLeaves(COH_Elevator::HOLDING), 31);
  EXPECT_EQ(runUntilPhaseLeaves(COH_Elevator::FALLING), 21);
  EXPECT_FLOAT_EQ(h->m_fValue, 0);
  EXPECT_EQ(h->m_nPhase, COH_Elevator::IDLE);
  // The display state is the renderer's: a lift is drawn in every phase.
  EXPECT_EQ(h->m_nState, 1);
}

TEST_F(Touch, ElevatorRestartsWhileFallingAndIgnoresTheDestroyed) {
  auto* h = mesh.Own(new COH_Elevator(&mesh.object));
  ASSERT_EQ(Block().Float(0).Float(1).Float(0).Float(2).Float(1).Float(-1).Int(0).InitializeInto(h), 1);
  robot.armor = 0;
  EXPECT_EQ(h->Collide(1, &robot, &face), 1);
  EXPECT_EQ(h->m_nPhase, COH_Elevator::IDLE);
  robot.armor = 5;
  h->Collide(1, &robot, &face);
  while (h->m_nPhase != COH_Elevator::FALLING) h->Handler();
  h->Handler();
  EXPECT_EQ(h->Collide(1, &robot, &face), 1);
  EXPECT_EQ(h->m_nPhase, COH_Elevator::RISING);
  EXPECT_EQ(h->Collide(2, &robot, &face), 1);  // not a character
}

// The network message carries the throw's length in one byte: 300 goes out
// as 44.
TEST_F(Touch, JumpPadThrowsAlongTheFaceAndSendsTheLowByte) {
  auto* h = mesh.Own(new COH_JumpPad(&mesh.object));
  ASSERT_EQ(Block().Int(0).Int(300).Int(0).InitializeInto(h), 1);
  EXPECT_EQ(h->Collide(1, &robot, &face), 0);
  CollectKnocks(&robot);
  ASSERT_EQ(aKnocks.size(), 1u);
  EXPECT_FALSE(aKnocks[0].network);
  EXPECT_EQ(aKnocks[0].frames, 300);
  EXPECT_FLOAT_EQ(aKnocks[0].push.x, 0.6f);
  EXPECT_FLOAT_EQ(aKnocks[0].push.y, 1.0f);
  EXPECT_FLOAT_EQ(aKnocks[0].push.z, 0.0f);

  NET_bInitialized = 1;
  EXPECT_EQ(h->Collide(1, &robot, &face), 0);
  ASSERT_EQ(aKnocks.size(), 2u);
  EXPECT_TRUE(aKnocks[1].network);
  EXPECT_EQ(aKnocks[1].frames, 44);

  bServerSystem = 0;  // a client of a network game sends nothing
  EXPECT_EQ(h->Collide(1, &robot, &face), 0);
  EXPECT_EQ(aKnocks.size(), 2u);
  robot.armor = 0;
  EXPECT_EQ(h->Collide(1, &robot, &face), 1);
}

TEST_F(Touch, OwnerTrapPushesOnceAndEndsItsOwner) {
  mesh.object.local = Translation(10, 0, 10);
  robot.position = {13, 0, 14};
  auto* h = mesh.Own(new COH_OwnerTrap(&mesh.object));
  DWORD flags = 1;
  h->SetOwner(&flags, -1);
  EXPECT_EQ(h->Collide(1, &robot, &face), 1);  // not armed
  flags = 2;
  EXPECT_EQ(h->Collide(1, &robot, &face), 0);
  EXPECT_EQ(flags, 3u);
  CollectKnocks(&robot);
  ASSERT_EQ(aKnocks.size(), 1u);
  EXPECT_NEAR(aKnocks[0].push.x, 1.2f, 1e-5f);
  EXPECT_NEAR(aKnocks[0].push.z, 1.6f, 1e-5f);
  EXPECT_FLOAT_EQ(aKnocks[0].push.y, 1.3f);
  EXPECT_EQ(aKnocks[0].frames, 30);
  EXPECT_EQ(h->Collide(1, &robot, &face), 1);
  COH_OwnerTrap orphan(&mesh.object);  // no owner set: nothing happens
  EXPECT_EQ(orphan.Collide(1, &robot, &face), 1);
}

TEST_F(Touch, DamageZoneHurtsOncePerFrame) {
  auto* h = mesh.Own(new COH_DamageZone(&mesh.object));
  ASSERT_EQ(Block().Int(10).Int(0).InitializeInto(h), 1);
  EXPECT_EQ(h->Collide(1, &robot, &face), 1);
  int after = robot.armor;
  EXPECT_LT(after, 100);
  h->Collide(1, &robot, &face);
  EXPECT_EQ(robot.armor, after);
  clock.Step();
  h->Collide(1, &robot, &face);
  EXPECT_LT(robot.armor, after);
  bServerSystem = 0;  // only the deciding machine deals damage
  clock.Step();
  int before = robot.armor;
  h->Collide(1, &robot, &face);
  EXPECT_EQ(robot.armor, before);
}

}  // namespace
