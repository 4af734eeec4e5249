// The two spectator cameras: a free-flying one steered by the frame keys,
// and one that follows a character.
#include "Engine/camera/camera.h"
#include "Engine/collision/collision.h"
#include "Engine/collision/sweep.h"
#include "Engine/math/angle.h"
#include "Engine/render/renderstate.h"
#include "game/controls/commandbits.h"
#include "game/effect/eventscript.h"
#include "game/world/camera.h"
#include "game/world/chrobjects.h"
#include "game/frame/frame.h"
#include "game/input/input.h"
#include "game/world/character.h"
#include "game/world/worldglobals.h"

namespace {

constexpr DWORD kClipCamera = 0x100;
// Half the size of the free camera's collision box.
constexpr float kCameraBox = 2.0f;
constexpr float kFollowBlend = 0.5f;
// The sweep kind in which the camera slides along what it touches.
constexpr DWORD kSweepSlide = 2;

}  // namespace

// The move is worked out before this step's mouse movement is added to the angles, so a turn
// steers the keys only from the next step on.
DWORD CES_FreeCamera::Step() {
  if (bConsole || bSystemMenu) return 1;
  SCollisionParam& cp = CameraCP;
  cp.box = {Camera.x - kCameraBox, Camera.x + kCameraBox, Camera.y - kCameraBox,
            Camera.y + kCameraBox, Camera.z - kCameraBox, Camera.z + kCameraBox};
  __3DCOORD move = {0, 0, 0};
  const float s = m_fSpeed;
  // The aligned pan indexes both tables; while a table is missing, the fallback of 1 and 0 makes
  // sideways moves run along x.
  const int p = AlignV3DDegree(ViewP);
  const float cosp = cos_ptr ? cos_ptr[p] : 1.0f, sp = sin_ptr ? sin_ptr[p] : 0.0f;
  const DWORD keys = dwCurrentFrameKey;
  if (keys & CMD_LEFT) move.x = -cosp * s, move.z = -sp * s;
  // Left assigned its share and right adds to it, so both keys together cancel out.
  if (keys & CMD_RIGHT) move.x += cosp * s, move.z += sp * s;
  // Forward along the view's third column, up along its second.
  if (keys & CMD_FORWARD) {
    move.x += matrix2._13 * s;
    move.z += matrix2._33 * s;
    // Plain assignment is enough for y because the sideways keys leave it at 0; the keys below add
    // to it.
    move.y = matrix2._23 * s;
  }
  if (keys & CMD_BACKWARD) {
    move.x -= matrix2._13 * s;
    move.y -= matrix2._23 * s;
    move.z -= matrix2._33 * s;
  }
  if (keys & CMD_FIRE) move.x -= matrix2._12 * s, move.y -= matrix2._22 * s, move.z -= matrix2._32 * s;
  if (keys & CMD_JUMP) move.x += matrix2._12 * s, move.y += matrix2._22 * s, move.z += matrix2._32 * s;

  if (dwClipFlag & kClipCamera) {
    const _BOUNDBOX before = cp.box;
    cp.velocity = move;
    cp.root = pGroundBSP;
    cp.skip = nullptr;
    cp.kind = kSweepSlide;
    DetectCollision(&cp);
    // The flag and the pointer decide which of two places holds the box after the sweep. Only its
    // shift counts: with Camera.x at 100 minx starts at 98, and a result of 101 moves the camera
    // to 103.
    const _BOUNDBOX& after = (cp.outputFlags & SCP_IO_POINTER) && cp.pResult ? *cp.pResult : cp.result;
    Camera = {Camera.x + after.minx - before.minx, Camera.y + after.miny - before.miny,
              Camera.z + after.minz - before.minz};
  } else {
    Camera = {Camera.x + move.x, Camera.y + move.y, Camera.z + move.z};
  }
  GetAngleFromMouseMovement(MouseState.lX, MouseState.lY, &ViewT, &ViewP);
  SetCameraToWorld(Camera.x, Camera.y, Camera.z, static_cast<WORD>(ViewT), static_cast<WORD>(ViewP), 5760);
  return 1;
}

// The height is fixed here at half the camera distance of that moment, while Step reads the
// distance afresh; a distance of 300 gives 150.
CES_FollowCamera::CES_FollowCamera(CHARACTER* character)
    : m_pCharacter(character), m_fHeight(character ? character->cameraDistance * 0.5f : 0.0f) {}

DWORD CES_FollowCamera::Step() {
  if (bSystemMenu || !m_pCharacter) return 1;
  GetAngleFromMouseMovement(MouseState.lX, MouseState.lY, &ViewT, &ViewP);
  SetCameraToCharacterPosition(m_pCharacter, ViewT, ViewP, m_pCharacter->cameraDistance, m_fHeight, kFollowBlend);
  return 1;
}
