// Camera control of the game layer over the engine camera (Camera,
// CameraMoveTarget, matrix2) and its collision record CameraCP.
#include "game/world/camera.h"

#include <cmath>

#include "Engine/camera/camera.h"
#include "Engine/collision/sweep.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/math/angle.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "game/controls/ctrlmanager.h"
#include "game/frame/frame.h"
#include "game/input/input.h"
#include "game/world/character.h"
#include "game/world/queries.h"
#include "game/effect/effectpools.h"
#include "game/effect/eventhandlers.h"
#include "game/effect/eventscript.h"
#include "game/effect/scriptlist.h"
#include "game/world/worldglobals.h"
#include "gui/framework/gui.h"

namespace {

// Counts nested requests for the cursor; bMouseCursor changes only between 0 and 1, so inner pairs
// of calls have no effect.
int g_nMouseCursorCount = 0;
// Not owned. It is set while a follow camera runs and cleared by FinishSpectator.
CHARACTER* g_pFollowed = nullptr;

// The view's forward axis: the third column of the view rotation.
__3DCOORD Forward() { return {matrix2._13, matrix2._23, matrix2._33}; }

void ApplyCameraPosition() {
  // The translation row is the camera position taken through the rotation and negated, so the view
  // matrix moves the camera to the origin. The rotation must therefore be final before this runs,
  // and SetCameraDependency comes last to see the finished matrix.
  matrix2._41 = -(Camera.x * matrix2._11 + Camera.y * matrix2._21 + Camera.z * matrix2._31);
  matrix2._42 = -(Camera.x * matrix2._12 + Camera.y * matrix2._22 + Camera.z * matrix2._32);
  matrix2._43 = -(Camera.x * matrix2._13 + Camera.y * matrix2._23 + Camera.z * matrix2._33);
  SetCameraDependency();
}

// The box reaches 1 unit to each side of p; CollideCamera depends on that size to get the point
// back.
_BOUNDBOX BoxAround(const __3DCOORD& p) { return {p.x - 1, p.x + 1, p.y - 1, p.y + 1, p.z - 1, p.z + 1}; }

// The point where a camera moving from `from` by `offset` stops against the
// ground; the character's own leaf is no obstacle.
__3DCOORD CollideCamera(const __3DCOORD& from, const __3DCOORD& offset, CHARACTER* c, bool pushHistory) {
  // The record is shared between calls, so each input used here is set again; only the history
  // carries over.
  SCollisionParam& cp = CameraCP;
  cp.inputFlags = SCP_IO_RESPONSE;
  cp.outputFlags = SCP_IO_RESPONSE;
  cp.mode = 0;
  cp.velocity = offset;
  cp.box = BoxAround(from);
  cp.root = pGroundBSP;
  cp.skip = &c->leaf;
  if (pushHistory && cp.history) {
    const _BOUNDBOX& b = c->leaf.box;
    // Records the box around the character's centre, not around the camera.
    cp.history->Record(BoxAround({(b.minx + b.maxx) * 0.5f, (b.miny + b.maxy) * 0.5f, (b.minz + b.maxz) * 0.5f}));
  }
  if (!DetectCollision(&cp)) return {from.x + offset.x, from.y + offset.y, from.z + offset.z};
  // The low corner plus the half size of 1 is the box's centre: a minx of 9 gives x = 10.
  return {cp.result.minx + 1, cp.result.miny + 1, cp.result.minz + 1};
}

void StartSpectator(CEventHandler* script) {
  pSpectator = script;
  // The list's owner deletes scripts that have finished, so pSpectator is only a reference.
  GlobalScriptList.AddTail(script);
}

void FinishSpectator() {
  // Finish is called instead of delete because the script is still in GlobalScriptList.
  if (pSpectator) pSpectator->Finish();
  pSpectator = nullptr;
  g_pFollowed = nullptr;
}

}  // namespace

void SetCameraToCharacterPosition(CHARACTER* c, int tilt, int pan, float distance, float height, float blend) {
  if (!c) return;
  ViewT = AlignV3DDegree(tilt);
  ViewP = AlignV3DDegree(pan);
  // The rotation has to be rebuilt before Forward reads its axis from matrix2.
  SetMatrixReversal(static_cast<WORD>(ViewT), static_cast<WORD>(ViewP), static_cast<WORD>(ViewR), &matrix2);
  const _BOUNDBOX& b = c->leaf.box;
  __3DCOORD goal = {(b.minx + b.maxx) * 0.5f, c->position.y + height, (b.minz + b.maxz) * 0.5f};
  // Moves the target a fraction of the way: from 0 towards 8 with blend 0.25 it reaches 2, and
  // blend 1 jumps straight there.
  CameraMoveTarget.x += (goal.x - CameraMoveTarget.x) * blend;
  CameraMoveTarget.y += (goal.y - CameraMoveTarget.y) * blend;
  CameraMoveTarget.z += (goal.z - CameraMoveTarget.z) * blend;
  __3DCOORD f = Forward();
  // Places the camera distance units behind the target along the view axis.
  __3DCOORD offset = {-distance * f.x, -distance * f.y, -distance * f.z};
  if (dwClipFlag & 0x100) {
    Camera = CollideCamera(CameraMoveTarget, offset, c, true);
  } else {
    Camera = {CameraMoveTarget.x + offset.x, CameraMoveTarget.y + offset.y, CameraMoveTarget.z + offset.z};
  }
  ApplyCameraPosition();
}

// Leaves the view rotation alone and moves just the position, so the angles must already be set.
void SetCameraFollowCharacterPosition(CHARACTER* c, float distance, float height) {
  if (!c) return;
  __3DCOORD goal = {c->position.x, c->position.y + height * 0.5f, c->position.z};
  // The height of object 0 replaces the character's own when there is one.
  if (c->objects && c->objectCount > 0) goal.y = c->objects[0]->world._42 + height * 0.5f;
  __3DCOORD f = Forward();
  __3DCOORD offset = {-distance * f.x, -distance * f.y, -distance * f.z};
  if (dwClipFlag & 0x100) {
    goal = CollideCamera(goal, offset, c, false);
  } else {
    goal = {goal.x + offset.x, goal.y + offset.y, goal.z + offset.z};
  }
  __3DCOORD d = {goal.x - Camera.x, goal.y - Camera.y, goal.z - Camera.z};
  // Further than 1 unit away, the camera covers a fifth of the gap per call, 2 units of 10. Closer
  // than that it snaps to the goal, as a fifth of what remains would never quite arrive.
  if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > 1.0f) {
    Camera = {Camera.x + d.x * 0.2f, Camera.y + d.y * 0.2f, Camera.z + d.z * 0.2f};
  } else {
    Camera = goal;
  }
  ApplyCameraPosition();
}

void GetAngleFromMouseMovement(int dx, int dy, int* tilt, int* pan) {
  if (!tilt || !pan) return;
  DWORD keys = dwCurrentFrameKey;
  int v = -dy;
  if (keys & CMD_PITCH_UP) v += 8;
  if (keys & CMD_PITCH_DOWN) v -= 8;
  int h = -dx;
  if (keys & CMD_TURN_LEFT) h = 8;
  if (keys & CMD_TURN_RIGHT) h -= 8;
  if (keys & CMD_CENTRE_VIEW) {
    *tilt = 5760;
    // Cleared so that mouse or pitch keys in the same frame can't shift the tilt just set.
    v = 0;
  }
  // Sensitivity 45 gives a factor of 1 and 95 gives 2. At factor 1 and a screen height of 600, a v
  // of 8 turns the tilt by 8 x 3000 / 600 = 40.
  float s = static_cast<float>(iMouseSensitivity - 45) * 0.02f + 1.0f;
  // A screen of no size has no mouse scale: the view keeps its angles.
  if (SCREEN_Y > 0)
    *tilt += static_cast<int>(std::trunc((bInvertMouseV ? -1.0f : 1.0f) * s * static_cast<float>(v) * 3000.0f /
                                         static_cast<float>(SCREEN_Y)));
  if (SCREEN_X > 0)
    *pan += static_cast<int>(std::trunc((bInvertMouseH ? -1.0f : 1.0f) * s * static_cast<float>(h) * 3000.0f /
                                        static_cast<float>(SCREEN_X)));
  // Tilt stops at its limits, whereas pan goes through AlignV3DDegree and can keep turning.
  if (*tilt < VIEW_TILT_MIN) *tilt = VIEW_TILT_MIN;
  if (*tilt > VIEW_TILT_MAX) *tilt = VIEW_TILT_MAX;
  *pan = AlignV3DDegree(*pan);
}

void ChangeControlCharacter(CHARACTER* c) {
  GUI_DestroyDialog("PLAYINTERFACE");
  FinishSpectator();
  // The previous character may no longer exist, so it is validated before its controller is read.
  if (IsValidCharacter(pControlCharacter) && pControlCharacter->controller)
    pControlCharacter->controller->Action(0x10000000);
  pControlCharacter = c;
  if (c) {
    fCameraDist = c->cameraDistance;
    if (c->controller) c->controller->Action(0x10000000);
    // Pan runs against the heading: a heading of 440 gives 1440 - 440 = 1000.
    ViewP = AlignV3DDegree(1440 - c->heading);
    GUI_CreateDialog("PLAYINTERFACE");
  } else {
    // With nobody to control, a free camera takes over the view.
    StartSpectator(new CES_FreeCamera());
  }
}

void EnterFollowingMode(CHARACTER* c) {
  ChangeControlCharacter(nullptr);
  if (!c) return;
  // The call above has just started a free camera, which must end before the follow camera
  // replaces it.
  FinishSpectator();
  StartSpectator(new CES_FollowCamera(c));
  // Set last, because FinishSpectator clears it.
  g_pFollowed = c;
}

void SetCameraMotionHandler(int motion, float x, float y, float z, bool loop) {
  if (pControlCharacter) ChangeControlCharacter(nullptr);
  if (CameraMotionHandler) {
    // Only a handler still in the list is ours to delete: one that finished
    // was already deleted by the list's owner.
    int index = GlobalScriptList.Find(CameraMotionHandler);
    if (index >= 0) {
      // The node leaves the list before the delete, so the list never holds a dead pointer.
      GlobalScriptList.RemoveNode(GlobalScriptList.GetAt(index));
      delete CameraMotionHandler;
    }
  }
  CameraMotionHandler = new CEH_CameraMotion(motion, x, y, z);
  GlobalScriptList.AddTail(CameraMotionHandler);
  CameraCharacter.motionMode = loop ? 1 : 0;
}

void EnterMouseCursorMode() {
  if (++g_nMouseCursorCount == 1) bMouseCursor = 1;
}

void LeaveMouseCursorMode() {
  // Tested before the decrement, so the cursor goes away with the last request; at a count of 2 it
  // stays. A surplus call at 0 changes nothing and can't upset a later Enter.
  if (g_nMouseCursorCount == 1) bMouseCursor = 0;
  if (g_nMouseCursorCount > 0) --g_nMouseCursorCount;
}

int GetMouseCursorCount() { return g_nMouseCursorCount; }

CHARACTER* GetFollowedCharacter() { return g_pFollowed; }

// Ends the follow camera made for c; other characters are ignored. Call it before c is destroyed,
// while the camera can still let go of it.
void ForgetCameraCharacter(CHARACTER* c) {
  if (c && c == g_pFollowed) FinishSpectator();
}
