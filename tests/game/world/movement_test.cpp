// A robot in the generated Foundry arena: it falls onto the floor, walks
// forward playing its walk, and stops at the outer wall.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/motion/motion.h"
#include "Engine/object/object.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/worldglobals.h"
#include "tests/game/world/worldfixture.h"

using worldtest::ArenaGround;
using worldtest::DataArchive;
using worldtest::ScopedCharacter;

namespace {

void Frame(CHARACTER* c) {
  CharacterMotion(c, c->motionMode);
  SetCharacterPosition(c);
}

}  // namespace

TEST(Movement, FallsRestsWalksAndStopsAtTheWall) {
  DataArchive data;
  ArenaGround ground;
  ASSERT_TRUE(ground.Ok());
  ScopedCharacter robot(1);
  ASSERT_TRUE(robot.ok);
  CHARACTER* c = robot.c;
  // Start point 6 stands 5 units in front of the south wall (its inner face
  // at z = -38), 1.5 above the floor.
  __3DCOORD start = ground.StartPoint(6);
  ASSERT_FLOAT_EQ(start.z, -33);
  SetCharacterPosition(c, &start);

  float lowest = start.y;
  for (int i = 0; i < 90; ++i) {
    Frame(c);
    lowest = std::fmin(lowest, c->position.y);
  }
  EXPECT_LT(lowest, start.y - 1.0f) << "it fell";
  EXPECT_NEAR(c->position.y, 0.0f, 0.1f);
  EXPECT_TRUE(c->collisionFlags & CHR_ON_GROUND);
  EXPECT_FLOAT_EQ(c->verticalSpeed, c->gravityStep);
  EXPECT_NEAR(c->position.x, start.x, 0.01f);
  EXPECT_NEAR(c->position.z, start.z, 0.01f);
  ASSERT_NE(c->bspNode, nullptr) << "its leaf is in the ground's tree";

  // Walk forward (-z) with the walk looping.
  ASSERT_TRUE(SetCharacterMotion(c, 1, 1, nullptr, 1));
  c->motionMode = 1;
  float z = c->position.z;
  for (int i = 0; i < 30; ++i) Frame(c);
  EXPECT_EQ(GetMotionID(c), 1);
  EXPECT_LT(c->position.z, z - 2.0f) << "it walked forward";
  float wallSide = -38.0f - c->localBox.minz;  // the box's back face touches the wall here
  float nearest = c->position.z;
  for (int i = 0; i < 300; ++i) {
    Frame(c);
    nearest = std::fmin(nearest, c->position.z);
    ASSERT_GE(c->leaf.box.minz, -38.0f - 1e-3f) << "frame " << i;
  }
  EXPECT_EQ(GetMotionID(c), 1);
  EXPECT_LT(nearest, wallSide + 0.5f) << "it reached the wall";
  EXPECT_NEAR(c->position.y, 0.0f, 0.1f);
  EXPECT_NEAR(c->position.x, start.x, 0.05f);
}

// The jump's root track carries a vertical step: once its crouch key is
// left the robot rises by it, gravity takes over, and it comes back to rest
// on the floor where it took off.
TEST(Movement, TheJumpsRootStepLiftsTheRobotAndItLands) {
  DataArchive data;
  ArenaGround ground;
  ASSERT_TRUE(ground.Ok());
  ScopedCharacter robot(1);
  ASSERT_TRUE(robot.ok);
  CHARACTER* c = robot.c;
  __3DCOORD start = ground.StartPoint(6);
  SetCharacterPosition(c, &start);
  for (int i = 0; i < 90; ++i) Frame(c);
  ASSERT_TRUE(c->collisionFlags & CHR_ON_GROUND);
  const float floor = c->position.y;

  c->motionMode = 2;
  ASSERT_TRUE(SetCharacterMotion(c, 17, 1, nullptr, 1));
  float highest = floor;
  int airborne = 0;
  for (int i = 0; i < 120; ++i) {
    Frame(c);
    highest = std::fmax(highest, c->position.y);
    airborne += !(c->collisionFlags & CHR_ON_GROUND);
  }
  EXPECT_GT(highest, floor + 0.5f) << "it left the floor";
  EXPECT_GT(airborne, 5);
  EXPECT_NEAR(c->position.y, floor, 0.01f) << "it landed";
  EXPECT_TRUE(c->collisionFlags & CHR_ON_GROUND);
  EXPECT_FLOAT_EQ(c->rootStep.y, 0.0f) << "landing clears the vertical step";
  EXPECT_NEAR(c->position.x, start.x, 0.01f);
  EXPECT_NEAR(c->position.z, start.z, 0.01f);
}

TEST(Movement, TurningStoresTheHeading) {
  worldtest::MakeAngleTables();
  CHARACTER c;
  struct Case {
    int in, stored;
  } cases[] = {{0, 2880}, {12000, 3360}, {3600, 3600}, {-100, 2780}};
  for (const Case& k : cases) {
    SetCharacterDirection(&c, k.in);
    EXPECT_EQ(c.heading, k.stored) << k.in;
  }
  SetCharacterDirection(&c, 2880 + 720);  // a quarter turn
  EXPECT_NEAR(c.world._11, 0.0f, 1e-5f);
  EXPECT_NEAR(c.world._31, 1.0f, 1e-5f);
  EXPECT_NEAR(c.world._13, -1.0f, 1e-5f);
}

TEST(Movement, KeyFramesAtTheMotionRate) {
  CHARACTER c;
  struct Case {
    int length, rate, frames;
  } cases[] = {{10, 200, 5}, {10, 50, 20}, {200, 50, 255}, {0, 100, 1}, {1, 200, 1}};
  for (const Case& k : cases) {
    c.motionRate = k.rate;
    EXPECT_EQ(GetKeyFrames(&c, k.length), k.frames) << k.length << " at " << k.rate;
  }
}

TEST(Movement, MotionNumbersOutsideTheCharacterStartNothing) {
  DataArchive data;
  ScopedCharacter robot(1);
  ASSERT_TRUE(robot.ok);
  CHARACTER* c = robot.c;
  int before = c->bodyMotion;
  EXPECT_FALSE(SetCharacterMotion(c, 86, 1, nullptr, 1));
  EXPECT_FALSE(SetCharacterMotion(c, 65535, 1, nullptr, 1));
  c->motionSet = 1;  // the heavy set starts at 43 and holds 43
  EXPECT_FALSE(SetCharacterMotion(c, 43, 1, nullptr, 1));
  EXPECT_TRUE(SetCharacterMotion(c, 42, 1, nullptr, 1));
  EXPECT_EQ(c->bodyMotion, 85);
  EXPECT_EQ(GetMotionID(c), 42);
  c->motionSet = 0;
  EXPECT_NE(before, 85);
}

TEST(Movement, FallingOutOfTheWorldKillsOnlyWhereTheGameIsDecided) {
  DataArchive data;
  for (int server : {1, 0}) {
    ScopedCharacter robot(1);
    ASSERT_TRUE(robot.ok);
    CHARACTER* c = robot.c;
    __3DCOORD p = {0, -99.5f, 0};
    SetCharacterPosition(c, &p);
    c->verticalSpeed = -1;
    c->shield = 0;  // a full shield would take the first fatal blow whole
    int saved = bServerSystem;
    bServerSystem = server;
    SetCharacterPosition(c);  // no ground: free fall
    bServerSystem = saved;
    EXPECT_LT(c->position.y, -100.0f);
    EXPECT_EQ(c->armor, server ? 0 : 100) << "authoritative " << server;
  }
}

TEST(Movement, WithCollisionOffOnlyTheRootStepMoves) {
  DataArchive data;
  ArenaGround ground;
  ScopedCharacter robot(1);
  ASSERT_TRUE(robot.ok);
  CHARACTER* c = robot.c;
  __3DCOORD p = {0, 5, 0};
  SetCharacterPosition(c, &p);
  c->rootStep = {0.5f, 0, 0};
  c->velocity = {3, 3, 3};
  c->verticalSpeed = -2;
  DWORD saved = dwClipFlag;
  dwClipFlag &= ~1u;
  SetCharacterPosition(c);
  dwClipFlag = saved;
  EXPECT_FLOAT_EQ(c->position.x, 0.5f);
  EXPECT_FLOAT_EQ(c->position.y, 5.0f);
  EXPECT_FLOAT_EQ(c->position.z, 0.0f);
}

TEST(Movement, MotionSetAndAimingRestartAtTheSameFrame) {
  DataArchive data;
  ScopedCharacter robot(1);
  ASSERT_TRUE(robot.ok);
  CHARACTER* c = robot.c;
  ASSERT_TRUE(SetCharacterMotion(c, 1, 1, nullptr, 1));
  c->motionMode = 1;
  for (int i = 0; i < 13; ++i) CharacterMotion(c, c->motionMode);
  unsigned long motion = 0, frame = 0;
  GetCharacterMotion(c, &motion, &frame);
  EXPECT_EQ(motion, 1u);
  ASSERT_GT(frame, 0u);

  SetMotionBase(c, 1);  // the heavy set: the same walk, 43 motions later
  unsigned long motion2 = 0, frame2 = 0;
  GetCharacterMotion(c, &motion2, &frame2);
  EXPECT_EQ(motion2, 44u);
  EXPECT_EQ(frame2, frame);
  EXPECT_EQ(GetMotionID(c), 1);
  EXPECT_EQ(CompareMotionID(c, 1), 0);

  ASSERT_NE(c->aimPart, nullptr);
  MOTION_BUFFER& aim = c->motionBuffer[c->aimPart->motionIndex];
  EXPECT_EQ(SetCharacterAimmingMode(c), 1);
  EXPECT_EQ(c->aimingMode, 1);
  EXPECT_EQ(aim.dwFlags, 0x40010u);
  GetCharacterMotion(c, &motion2, &frame2);
  EXPECT_EQ(frame2, frame);
  EXPECT_EQ(SetCharacterNoAimmingMode(c), 1);
  EXPECT_EQ(aim.dwFlags, 0x10011u);
  EXPECT_EQ(c->aimingMode, 0);
}

// A motion queued on the body starts at the next switch point: when a key
// with the switch marker (the walk's keys 1 and 3 carry it) is followed by
// one without it, or at the first key's end while the body idles (motion 0
// of the set), at the queued key. Without the queued mark nothing switches.
TEST(Movement, AQueuedMotionStartsAtTheNextSwitchPoint) {
  DataArchive data;
  ScopedCharacter robot(1);
  ASSERT_TRUE(robot.ok);
  CHARACTER* c = robot.c;
  ASSERT_NE(c->containers.GetHead(), nullptr);
  MOTION_CONTAINER* body = c->containers.GetHead()->value;
  MOTION* fire = &c->motions[GetMotionIndex(c, 21)];
  ASSERT_EQ(fire->keyCount, 2);
  c->motionMode = 1;

  // Walking: the queue waits through keys 0 and 1 and starts as key 2 ends.
  ASSERT_TRUE(SetCharacterMotion(c, 1, 1, nullptr, 1));
  c->queuedMotion = fire;
  c->motionQueued = 1;
  int lastWalkKey = -1, frames = 0;
  bool sawKey1 = false;
  while (GetMotionID(c) == 1 && frames < 200) {
    lastWalkKey = body->keyIndex;
    sawKey1 = sawKey1 || lastWalkKey == 1;
    CharacterMotion(c, c->motionMode);
    ++frames;
  }
  ASSERT_EQ(GetMotionID(c), 21) << "the queued motion started";
  EXPECT_TRUE(sawKey1);
  EXPECT_EQ(lastWalkKey, 2) << "it started where the switch marker ends";
  EXPECT_EQ(body->keyIndex, 0);
  EXPECT_EQ(body->current, fire);
  EXPECT_EQ(c->motionQueued, 0);
  EXPECT_EQ(c->queuedMotion, nullptr);
  EXPECT_EQ(body->queuedKey, -1);

  // A queued motion without the mark waits: the walk loops on.
  ASSERT_TRUE(SetCharacterMotion(c, 1, 1, nullptr, 1));
  c->queuedMotion = fire;
  c->motionQueued = 0;
  for (int i = 0; i < 80; ++i) CharacterMotion(c, c->motionMode);
  EXPECT_EQ(GetMotionID(c), 1) << "two whole walks, no switch";
  EXPECT_EQ(c->queuedMotion, fire);

  // Idling: it starts as the first key ends, at the queued key.
  ASSERT_TRUE(SetCharacterMotion(c, 0, 1, nullptr, 1));
  c->queuedMotion = fire;
  c->motionQueued = 1;
  body->queuedKey = 1;
  CharacterMotion(c, c->motionMode);  // the blend into key 0
  EXPECT_EQ(GetMotionID(c), 0);
  CharacterMotion(c, c->motionMode);
  EXPECT_EQ(GetMotionID(c), 21);
  EXPECT_EQ(body->keyIndex, 1) << "at the queued key";
  EXPECT_EQ(c->queuedMotion, nullptr);
}
