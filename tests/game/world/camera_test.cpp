// The view's turn from the mouse, the mouse-cursor count and the spectator
// cameras that leaving control and following leave behind.
#include "Engine/camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Engine/collision/sweep.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/math/matrixops.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "game/controls/ctrlmanager.h"
#include "game/frame/frame.h"
#include "game/input/input.h"
#include "game/world/camera.h"
#include "game/world/character.h"
#include "game/world/charcache.h"
#include "game/world/charmotion.h"
#include "net/game/chrservices.h"
#include "game/effect/effectpools.h"
#include "game/effect/eventhandlers.h"
#include "game/effect/eventscript.h"
#include "game/effect/scriptlist.h"
#include "game/world/worldglobals.h"
#include "net/game/gameservices.h"
#include "tests/game/world/worldfixture.h"

namespace {

// Deletes what the camera code left in GlobalScriptList.
void ClearScripts() {
  GlobalScriptList.Begin();
  while (auto* n = GlobalScriptList.NextNode()) {
    delete n->value;
    GlobalScriptList.RemoveNode(n);
  }
  pSpectator = nullptr;
  CameraMotionHandler = nullptr;
  pControlCharacter = nullptr;
}

}  // namespace

TEST(Camera, MouseMovementTurnsTheView) {
  worldtest::MakeAngleTables();
  SCREEN_X = 800;
  SCREEN_Y = 600;
  struct Case {
    const char* what;
    int sensitivity, invertV, invertH;
    DWORD keys;
    int dx, dy, tilt, pan;
    int wantTilt, wantPan;
  } cases[] = {
      {"sensitivity 45 scales by 1", 45, 0, 0, 0, -80, -60, 5760, 5760, 6060, 6060},
      {"sensitivity 95 scales by 2", 95, 0, 0, 0, -80, -60, 5760, 5760, 6360, 6360},
      {"inverted axes turn the other way", 45, 1, 1, 0, -80, -60, 5760, 5760, 5460, 5460},
      {"the tilt stops 90 degrees up", 45, 0, 0, 0, 0, -600, 6400, 5760, VIEW_TILT_MAX, 5760},
      {"the tilt stops 90 degrees down", 45, 0, 0, 0, 0, 600, 5100, 5760, VIEW_TILT_MIN, 5760},
      {"centre view holds the tilt level", 95, 0, 0, CMD_CENTRE_VIEW, 0, -300, 6200, 5760, 5760, 5760},
      {"turn-left replaces the mouse", 45, 0, 0, CMD_TURN_LEFT, 400, 0, 5760, 5760, 5760, 5790},
      {"pitch-up adds to the mouse", 45, 0, 0, CMD_PITCH_UP, 0, -2, 5760, 5760, 5810, 5760},
      {"the pan wraps past a turn", 45, 0, 0, 0, -80, 0, 5760, 11400, 5760, 5940},
  };
  for (const Case& k : cases) {
    iMouseSensitivity = k.sensitivity;
    bInvertMouseV = k.invertV;
    bInvertMouseH = k.invertH;
    dwCurrentFrameKey = k.keys;
    int tilt = k.tilt, pan = k.pan;
    GetAngleFromMouseMovement(k.dx, k.dy, &tilt, &pan);
    EXPECT_EQ(tilt, k.wantTilt) << k.what;
    EXPECT_EQ(pan, k.wantPan) << k.what;
  }
  dwCurrentFrameKey = 0;
  iMouseSensitivity = 50;
  bInvertMouseV = bInvertMouseH = 0;
}

TEST(Camera, MouseCursorModeIsCounted) {
  LeaveMouseCursorMode();
  EXPECT_EQ(GetMouseCursorCount(), 0) << "a leave without an enter";
  EnterMouseCursorMode();
  EnterMouseCursorMode();
  EXPECT_EQ(bMouseCursor, 1);
  LeaveMouseCursorMode();
  EXPECT_EQ(bMouseCursor, 1) << "one enter still holds it";
  LeaveMouseCursorMode();
  EXPECT_EQ(bMouseCursor, 0);
  LeaveMouseCursorMode();
  EXPECT_EQ(GetMouseCursorCount(), 0);
}

TEST(Camera, LeavingControlTwiceKeepsOneFreeSpectator) {
  ClearScripts();
  ChangeControlCharacter(nullptr);
  CEventHandler* first = pSpectator;
  ASSERT_NE(first, nullptr);
  ChangeControlCharacter(nullptr);
  ASSERT_NE(pSpectator, nullptr);
  EXPECT_NE(pSpectator, first);
  EXPECT_TRUE(first->IsFinished());
  EXPECT_FALSE(pSpectator->IsFinished());
  EXPECT_EQ(GlobalScriptList.GetCount(), 2);
  ClearScripts();
}

TEST(Camera, ReleasingTheFollowedCharacterEndsTheFollowCamera) {
  CHARACTER* c = NewCharacter();
  ASSERT_NE(c, nullptr);
  EnterFollowingMode(c);
  auto* follow = dynamic_cast<CES_FollowCamera*>(pSpectator);
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(GetFollowedCharacter(), c);
  ReleaseCharacter(c);
  EXPECT_EQ(pSpectator, nullptr);
  EXPECT_EQ(GetFollowedCharacter(), nullptr);
  EXPECT_TRUE(follow->IsFinished()) << "its owner deletes it without running it again";
  ClearScripts();
}

TEST(Camera, ANewCameraMotionReplacesTheOldOne) {
  ClearScripts();
  CHARACTER* c = NewCharacter();
  PlayerList.AddTail(c);
  pControlCharacter = c;
  SetCameraMotionHandler(3, 1, 2, 3, true);
  EXPECT_EQ(pControlCharacter, nullptr) << "control was left";
  ASSERT_NE(CameraMotionHandler, nullptr);
  EXPECT_EQ(CameraCharacter.motionMode, 1);
  int scripts = GlobalScriptList.GetCount();  // the free spectator and the motion
  SetCameraMotionHandler(4, 1, 2, 3, false);
  EXPECT_EQ(GlobalScriptList.GetCount(), scripts) << "the old motion was deleted";
  EXPECT_GE(GlobalScriptList.Find(CameraMotionHandler), 0);
  EXPECT_EQ(CameraCharacter.motionMode, 0);
  ClearScripts();
  DeleteCharacter(c);
}

TEST(Camera, AFollowCameraClosesAFifthOfTheGapOrSnaps) {
  CHARACTER c;
  c.position = {0, 0, 0};
  DWORD clip = dwClipFlag;
  dwClipFlag &= ~0x100u;
  InitializeMatrix(&matrix2);  // forward axis (0, 0, 1)
  // The goal: 2 behind the character along the forward axis, half the
  // height up.
  Camera = {0, 1, -12};
  SetCameraFollowCharacterPosition(&c, 2, 2);
  EXPECT_FLOAT_EQ(Camera.z, -12 + 10 * 0.2f);
  EXPECT_FLOAT_EQ(Camera.y, 1);
  Camera = {0.5f, 1, -2};
  SetCameraFollowCharacterPosition(&c, 2, 2);
  EXPECT_FLOAT_EQ(Camera.x, 0) << "within 1 unit it snaps";
  EXPECT_FLOAT_EQ(Camera.z, -2);
  dwClipFlag = clip;
}

// A network match opens on the arena's respawn camera flight when the arena
// names one and the camera body can fly it: the player leaves its robot and
// the view follows the body along the flight, frame by frame (the generated
// camera's motion 17 lifts its root 0.5 in each of two frames, then lets it
// down again). Without a flight the view is the fixed look from above the
// arena's centre.
TEST(Camera, TheMatchStartViewFollowsTheArenasRespawnFlight) {
  worldtest::MakeAngleTables();
  worldtest::DataArchive data;
  ASSERT_TRUE(data.Ok());
  ClearScripts();
  LoadCameraCharacter();
  ASSERT_GT(CameraCharacter.motionCount, 17);
  CHARACTER* robot = NewCharacter();
  PlayerList.AddTail(robot);

  pControlCharacter = robot;
  SetCameraToWorld(10.0f, 20.0f, 30.0f, 5760, 6000, 0);
  CameraRespawnMotion = 17;
  SetNetMatchStartView();
  EXPECT_EQ(pControlCharacter, nullptr) << "the player still drives its robot";
  ASSERT_NE(CameraMotionHandler, nullptr);
  EXPECT_GE(GlobalScriptList.Find(CameraMotionHandler), 0) << "the flight does not run with the frames";
  float heights[6];
  for (float& h : heights) {
    ASSERT_EQ(CameraMotionHandler->Handler(), 1u);
    EXPECT_FLOAT_EQ(Camera.x, 0.0f);
    EXPECT_FLOAT_EQ(Camera.z, 0.0f);
    h = Camera.y;
  }
  EXPECT_FLOAT_EQ(heights[0], 0.5f);
  EXPECT_FLOAT_EQ(heights[1], 1.0f);
  for (int i = 2; i < 6; ++i) EXPECT_LT(heights[i], heights[i - 1]) << i;

  // An arena without a flight: the fixed view.
  ClearScripts();
  pControlCharacter = robot;
  CameraRespawnMotion = -1;
  SetNetMatchStartView();
  EXPECT_EQ(pControlCharacter, nullptr);
  EXPECT_FLOAT_EQ(Camera.x, 0.0f);
  EXPECT_FLOAT_EQ(Camera.y, 250.0f);
  EXPECT_FLOAT_EQ(Camera.z, -200.0f);
  EXPECT_EQ(ViewT, GetV3DDegree(-30));

  ClearScripts();
  ReleasePrecacheCharacters();
  DeleteCharacter(robot);  // takes it off the list and frees it
}

// A robot that is not in the arena (loaded but not yet spawned, or taken out
// of a match) is no obstacle: the camera behind the player's own robot passes
// where its box stood, as it stops against it while it stands there.
TEST(Camera, ARobotOutOfTheArenaDoesNotStopTheCamera) {
  worldtest::DataArchive data;
  worldtest::ArenaGround ground;
  ASSERT_TRUE(ground.Ok());
  worldtest::ScopedCharacter own(1), other(1);
  ASSERT_TRUE(own.ok && other.ok);
  DWORD clip = dwClipFlag;
  dwClipFlag |= 0x100u;
  InitCameraCP();
  auto settle = [](CHARACTER* c, __3DCOORD at) {
    SetCharacterPosition(c, &at);
    for (int i = 0; i < 60; ++i) {
      CharacterMotion(c, c->motionMode);
      SetCharacterPosition(c);
    }
  };
  settle(own.c, ground.StartPoint(1));
  const float height = own.c->localBox.maxy - own.c->localBox.miny, distance = 10;
  auto place = [&] {
    // Blend 1: the target is on the robot at once.
    SetCameraToCharacterPosition(own.c, 5760, 0, distance, height, 1.0f);
    const float dx = Camera.x - CameraMoveTarget.x, dy = Camera.y - CameraMoveTarget.y,
                dz = Camera.z - CameraMoveTarget.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  const float free = place();
  ASSERT_GT(free, distance * 0.9f) << "nothing stands behind the robot";
  // The other robot stands half way between the robot and its camera.
  const __3DCOORD midway = {(Camera.x + CameraMoveTarget.x) * 0.5f, own.c->position.y + 1.5f,
                            (Camera.z + CameraMoveTarget.z) * 0.5f};
  settle(other.c, midway);
  ASSERT_NE(other.c->bspNode, nullptr);
  EXPECT_LT(place(), distance * 0.75f) << "a robot in the arena stops the camera";

  SetNetCharacterShown(other.c, false);
  EXPECT_FLOAT_EQ(place(), free) << "a hidden robot is no obstacle";
  SetNetCharacterShown(other.c, true);
  settle(other.c, midway);
  EXPECT_LT(place(), distance * 0.75f) << "shown again, it stands in the way again";

  // A robot made ready for a network match starts out of the arena.
  InitNetCharacter(other.c, 1, 0, "OTHER", 100, 100);
  EXPECT_FLOAT_EQ(place(), free) << "a robot waiting for its spawn is no obstacle";
  dwClipFlag = clip;
}
