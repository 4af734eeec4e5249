// The robot controller on a generated robot in the Foundry arena: walking
// under the player's forward command, jumping and landing, air moves, dashes,
// gestures, weapon selection, destruction and respawn.
#include "game/world/robot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Engine/camera/camera.h"
#include "Engine/timing/frameclock.h"
#include "game/input/input.h"
#include "game/weapon/gauge.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/charweapon.h"
#include "game/world/keybuffer.h"
#include "game/world/worldglobals.h"
#include "tests/game/world/worldfixture.h"

using worldtest::ArenaGround;
using worldtest::DataArchive;
using worldtest::ScopedCharacter;

namespace {

CCH_Robot* Robot(CHARACTER* c) {
  return c->controller && c->controller->m_dwType == CCH_ROBOT ? static_cast<CCH_Robot*>(c->controller) : nullptr;
}

// One frame of the character as the frame loop runs it.
void Frame(CHARACTER* c) {
  c->controller->Handler();
  CharacterMotion(c, static_cast<MOTION_PLAY>(c->motionMode));
  SetCharacterPosition(c);
}

// Two weapons of kind 0 on the character, which frees them.
void MountEmptyWeapons(CHARACTER* c) {
  // In place of the weapons the robot carries.
  DeleteWeaponAll(c);
  for (int i = 0; i < 2; ++i) {
    auto* w = new _WEAPON;
    w->owner = c;
    w->index = i;
    w->reference = 1;
    w->handler = new CWH_Empty(w);
    c->weapons.AddTail(w);
  }
}

// Robot 1 dropped at start point 6 and left to come to rest on the floor.
class RobotInArena : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data.Ok());
    ASSERT_TRUE(ground.Ok());
    ASSERT_TRUE(robot.ok);
    c = robot.c;
    r = Robot(c);
    ASSERT_NE(r, nullptr);
    __3DCOORD start = ground.StartPoint(6);
    SetCharacterPosition(c, &start);
    for (int i = 0; i < 60; ++i) Frame(c);
    ASSERT_TRUE(c->collisionFlags & CHR_ON_GROUND);
  }
  DataArchive data;
  ArenaGround ground;
  ScopedCharacter robot{1};
  CHARACTER* c = nullptr;
  CCH_Robot* r = nullptr;
};

}  // namespace

TEST(RobotController, FactoryAndInitBlock) {
  CHARACTER c;
  CCharacterHandler* nothing = CreateCharacterHandler(&c, 0);
  EXPECT_EQ(nothing->m_dwType, CCH_NOTHING);
  delete nothing;
  EXPECT_EQ(CreateCharacterHandler(&c, 1), nullptr);
  EXPECT_EQ(CreateCharacterHandler(&c, 3), nullptr);

  CCH_Robot robot(&c);
  EXPECT_EQ(c.containers.GetCount(), 3) << "body and two weapon containers";
  EXPECT_EQ(robot.GetWeaponMotionContainer(2), nullptr);
  EXPECT_EQ(robot.m_bBoosters, 0) << "boosters hidden after construction";
  float v[6] = {4.0f, 0, -2.0f, 500.0f, 3.0f, 1.5f};
  int airFrames = 7;
  std::memcpy(&v[1], &airFrames, 4);
  EXPECT_EQ(robot.Initialize(20, v), 0) << "five values are not a block";
  EXPECT_FLOAT_EQ(robot.m_fSpeed, 2.0f);
  EXPECT_EQ(robot.Initialize(24, v), 1);
  EXPECT_FLOAT_EQ(robot.m_fLandingHeight, 4.0f);
  EXPECT_EQ(robot.m_nAirFrames, 7);
  EXPECT_FLOAT_EQ(robot.m_fSpeed, 3.0f);
  EXPECT_FLOAT_EQ(robot.m_fDiagonalSpeed, 3.0f * 0.70710677f);
  EXPECT_FLOAT_EQ(c.defence, 1.5f);
  // Heat past the maximum overheats the gauge; from then on no shot with
  // heat goes, a shot without heat does.
  bServerSystem = 1;
  EXPECT_EQ(robot.QueryWeaponGauge(1200.0f, 1), 1);
  EXPECT_TRUE(robot.IsOverheated());
  EXPECT_EQ(robot.Action(ROBOT_QUERY_GAUGE, 0x42C80000u /* 100.0f */, 1), 0);
  EXPECT_EQ(robot.QueryWeaponGauge(0.0f, 0), 1);
  c.insulation = true;
  EXPECT_EQ(robot.QueryWeaponGauge(100.0f, 1), 1) << "insulation ignores heat";
  c.insulation = false;
  c.controller = &robot;
  EXPECT_TRUE(IsCharacterOverheated(&c));
  c.controller = nullptr;
  EXPECT_EQ(robot.Action(0x12345), 0) << "unknown code";
  ReleaseCharacterContents(&c);
}

TEST_F(RobotInArena, HoldingForwardWalksAndASoftLandingIsSilent) {
  // It fell 1.5 units, less than its landing height: no landing motion.
  EXPECT_NE(GetMotionID(c), 19);
  EXPECT_EQ(r->m_nAction, 0);
  EXPECT_FALSE(r->m_bAirborne);

  // The view pan that turns the robot to face -z, the walk's forward.
  ViewP = 7200;
  ViewT = 5760;
  float z = c->position.z;
  for (int i = 0; i < 20; ++i) {
    dwPreviousFrameKey = dwCurrentFrameKey;
    dwCurrentFrameKey = 0x100;
    c->controller->InputHandler();
    Frame(c);
  }
  EXPECT_EQ(r->m_nAction, ROBOT_MOVE_FORWARD);
  EXPECT_EQ(GetMotionID(c), 1) << "the walk plays";
  EXPECT_LT(c->position.z, z - 1.0f) << "it walked forward (-z)";
  // Letting go stops it.
  dwPreviousFrameKey = dwCurrentFrameKey;
  dwCurrentFrameKey = 0;
  for (int i = 0; i < 40 && r->m_nAction; ++i) {
    c->controller->InputHandler();
    Frame(c);
  }
  EXPECT_EQ(r->m_nAction, 0);
  dwPreviousFrameKey = 0;
}

TEST_F(RobotInArena, AJumpPlaysTakeOffAirAndHardLanding) {
  ASSERT_EQ(r->IsReady(ROBOT_JUMP), 1);
  r->Action(ROBOT_JUMP);
  EXPECT_EQ(GetMotionID(c), 17);
  EXPECT_EQ(r->m_bBoosters, 1);
  EXPECT_TRUE(r->m_bAirborne);
  r->Action(ROBOT_JUMP);
  EXPECT_EQ(GetMotionID(c), 17) << "no second jump while one runs";
  // The take-off lifts it 8 units; it hangs there until the take-off ends.
  __3DCOORD up = {c->position.x, c->position.y + 8.0f, c->position.z};
  SetCharacterPosition(c, &up);
  SetCharacterGravity(c, 0);
  int i = 0;
  for (; i < 100 && GetMotionID(c) != 18; ++i) Frame(c);
  ASSERT_EQ(GetMotionID(c), 18) << "in the air";
  EXPECT_FALSE(r->m_bJumpStarted);
  EXPECT_TRUE(r->m_bLeftGround);
  SetCharacterGravity(c, 1);
  bool landed = false;
  for (i = 0; i < 200 && !landed; ++i) {
    Frame(c);
    landed = GetMotionID(c) == 19;
  }
  ASSERT_TRUE(landed) << "a fall of 8 is a hard landing";
  EXPECT_FALSE(r->m_bAirborne);
  EXPECT_EQ(r->m_nAction, 0);
  EXPECT_EQ(c->eventHandlers.GetCount(), 1) << "the landing shock";
  for (i = 0; i < 100 && GetMotionID(c) != 0; ++i) Frame(c);
  EXPECT_EQ(GetMotionID(c), 0) << "back to standing";
}

TEST_F(RobotInArena, InTheAirMovesSteerAndDashesAreRefused) {
  r->m_bAirborne = true;
  EXPECT_EQ(r->IsReady(ROBOT_DASH_FORWARD), 0);
  EXPECT_EQ(r->IsReady(ROBOT_MOVE_LEFT), 1);
  int motion = GetMotionID(c);
  r->Action(ROBOT_MOVE_FORWARD);
  r->Handler();
  EXPECT_EQ(GetMotionID(c), motion) << "the motion stays";
  EXPECT_FLOAT_EQ(c->velocity.x, -c->world._31 * r->m_fSpeed);
  EXPECT_FLOAT_EQ(c->velocity.z, -c->world._33 * r->m_fSpeed);
  EXPECT_NE(c->velocity.x * c->velocity.x + c->velocity.z * c->velocity.z, 0.0f);
}

TEST_F(RobotInArena, ADashPlaysOnceWithBoosters) {
  ASSERT_EQ(r->IsReady(ROBOT_DASH_FORWARD), 1);
  r->Action(ROBOT_DASH_FORWARD);
  EXPECT_EQ(GetMotionID(c), 9);
  EXPECT_EQ(r->m_bBoosters, 1);
  for (int i = 0; i < 200 && r->m_nAction; ++i) Frame(c);
  EXPECT_EQ(r->m_nAction, 0) << "the dash ended with its motion";
  EXPECT_EQ(r->m_bBoosters, 0);
}

// A dash begun just above the floor (dropped onto a lift, say) leaves the
// ground: the robot goes over to its in-the-air motion, falls and lands,
// with either weapon held, since each weapon plays its own motion set.
TEST_F(RobotInArena, ADashBegunInTheAirFallsAndLandsWithEitherWeapon) {
  const __3DCOORD floor = c->position;
  for (int weapon : {0, 1}) {
    SCOPED_TRACE(weapon);
    r->Action(ROBOT_SELECT_WEAPON, weapon);
    ASSERT_EQ(c->weaponIndex, weapon);
    __3DCOORD above = floor;
    above.y += 0.9f;
    SetCharacterPosition(c, &above);
    Frame(c);
    ASSERT_EQ(r->IsReady(ROBOT_DASH_BACKWARD), 1);
    r->Action(ROBOT_DASH_BACKWARD);
    bool fell = false;
    int i = 0;
    for (; i < 200 && r->m_nAction; ++i) {
      Frame(c);
      fell = fell || GetMotionID(c) == 18;
    }
    EXPECT_TRUE(fell) << "the in-the-air motion took over";
    EXPECT_EQ(r->m_nAction, 0) << "the dash ended";
    EXPECT_TRUE(c->collisionFlags & CHR_ON_GROUND);
    EXPECT_NEAR(c->position.y, floor.y, 0.05f);
    __3DCOORD back = floor;
    SetCharacterPosition(c, &back);
    for (i = 0; i < 60; ++i) Frame(c);
  }
}

TEST_F(RobotInArena, AGestureLocksEveryAction) {
  int pitch = c->pitch;
  r->Action(ROBOT_WIN_GESTURE);
  EXPECT_EQ(GetMotionID(c), 25);
  for (int code : {ROBOT_MOVE_FORWARD, ROBOT_DASH_LEFT, ROBOT_JUMP, ROBOT_SET_HEADING, ROBOT_STOP})
    EXPECT_EQ(r->IsReady(code), 0) << code;
  EXPECT_EQ(r->IsReady(ROBOT_SELECT_WEAPON, 0), 0);
  SetCharacterAimmingMode(c);
  c->motionState = 16;
  r->Action(ROBOT_AIM, 6000, 3000);
  EXPECT_EQ(c->pitch, pitch) << "aim ignored";
}

TEST_F(RobotInArena, WeaponSelection) {
  DeleteWeaponAll(c);  // in place of the weapons the generated robot carries
  MountEmptyWeapons(c);
  ASSERT_EQ(c->weapons.GetCount(), 2);
  r->Action(ROBOT_SELECT_WEAPON, 1);
  _WEAPON* second = c->weapons.GetAt(1)->value;
  EXPECT_EQ(c->currentWeapon, second);
  EXPECT_EQ(second->selected, 1);
  EXPECT_EQ(c->motionSet, 1);
  r->Action(ROBOT_SELECT_WEAPON, 1);
  EXPECT_EQ(second->selected, 1) << "the same index changes nothing";
  EXPECT_EQ(c->currentWeapon, second);
  // Indices that name no weapon are refused and change nothing.
  for (int bad : {2, 7, -2}) {
    EXPECT_EQ(r->IsReady(ROBOT_SELECT_WEAPON, bad), 0) << bad;
    r->Action(ROBOT_SELECT_WEAPON, bad);
    EXPECT_EQ(c->weaponIndex, 1) << bad;
    EXPECT_EQ(c->currentWeapon, second) << bad;
  }
  EXPECT_EQ(r->IsReady(ROBOT_SELECT_WEAPON, -1), 1);
  r->Action(ROBOT_SELECT_WEAPON, -1);
  EXPECT_EQ(c->currentWeapon, nullptr);
  EXPECT_EQ(second->selected, 0);
  EXPECT_EQ(c->weaponIndex, -1);
}

TEST_F(RobotInArena, DestroyedOutOfViewDisappearsAndRespawns) {
  MountEmptyWeapons(c);
  dwV3DPreviousFrameTick = 1000;
  c->lastDrawn = 500;  // not drawn in the previous frame
  ASSERT_NE(c->bspNode, nullptr);
  r->Action(ROBOT_DESTROYED);
  EXPECT_EQ(c->shown, 0);
  EXPECT_EQ(c->bspNode, nullptr) << "its leaf left the tree";
  EXPECT_EQ(c->effectHandlers.GetCount(), 0) << "no wreck effect";
  EXPECT_EQ(c->canAct, 0);
  EXPECT_EQ(r->IsReady(ROBOT_MOVE_FORWARD), 0);

  r->Action(ROBOT_RESPAWN);
  EXPECT_EQ(c->shown, 1);
  EXPECT_EQ(c->canAct, 1);
  EXPECT_EQ(c->weaponIndex, 0);
  EXPECT_EQ(c->effectHandlers.GetCount(), 1) << "the respawn effect only";
  unsigned long rate = 0;
  ASSERT_TRUE(c->optionFlags->GetFlag(90, &rate));
  EXPECT_EQ(rate, 100u);
  dwV3DPreviousFrameTick = 0;
}

TEST_F(RobotInArena, DestroyedInViewLeavesAWreck) {
  dwV3DPreviousFrameTick = 1000;
  c->lastDrawn = 1000;
  r->Action(ROBOT_DESTROYED);
  EXPECT_EQ(c->shown, 1);
  EXPECT_EQ(c->effectHandlers.GetCount(), 1);
  EXPECT_EQ(GetMotionID(c), 42);
  dwV3DPreviousFrameTick = 0;
}

TEST_F(RobotInArena, AMotionNumberBelowZeroStartsNothing) {
  int motion = GetMotionID(c);
  EXPECT_FALSE(SetCharacterMotion(c, static_cast<unsigned short>(-1), 1, nullptr, 1));
  EXPECT_FALSE(SetCharacterMotion(c, static_cast<unsigned short>(-5), 0ul, nullptr, 1));
  EXPECT_EQ(GetMotionID(c), motion);
}

// The input step keeps each frame's command word in the input history at
// BufferPointer, where the blade's combos read it; a pointer outside the
// 32 entries starts the history again at 0.
TEST_F(RobotInArena, TheInputStepStoresTheCommandWordInTheKeyBuffer) {
  struct Case {
    int pointer;
    DWORD word;
    int stored;  // the entry written
  };
  const Case cases[] = {{0, 0x100, 0}, {5, 0x20480, 5}, {31, 0x10100, 31}, {32, 0x800, 0}, {-1, 0x200, 0}, {4000, 0x80, 0}};
  for (const Case& k : cases) {
    std::memset(KeyBuffer, 0, sizeof KeyBuffer);
    BufferPointer = k.pointer;
    dwPreviousFrameKey = 0;
    dwCurrentFrameKey = k.word;
    ASSERT_EQ(c->controller->InputHandler(), 1u);
    EXPECT_EQ(BufferPointer, k.stored) << k.pointer;
    for (int i = 0; i < KEY_BUFFER_SIZE; ++i)
      EXPECT_EQ(KeyBuffer[i], i == k.stored ? k.word : 0u) << "pointer " << k.pointer << " entry " << i;
  }
  dwCurrentFrameKey = dwPreviousFrameKey = 0;
  BufferPointer = 0;
}
