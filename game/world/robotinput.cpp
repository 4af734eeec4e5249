// The robot controller's input step for the control character: the camera
// behind it, the view's turn, weapon keys and the command word's moves,
// dashes and jump, and the camera shake after a hit.
#include "Engine/camera/camera.h"
#include "Engine/render/renderstate.h"
#include "Engine/sound/sound.h"
#include "Engine/timing/frameclock.h"
#include "game/controls/commandbits.h"
#include "game/input/input.h"
#include "game/world/camera.h"
#include "game/world/character.h"
#include "game/world/charsound.h"
#include "game/world/keybuffer.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"

namespace {

// The walk and view commands: any of them held counts as moving.
constexpr DWORD CMD_MOVES = CMD_FORWARD | CMD_BACKWARD | CMD_LEFT | CMD_RIGHT | CMD_TURN_LEFT | CMD_TURN_RIGHT |
                            CMD_PITCH_UP | CMD_PITCH_DOWN;
static_assert(CMD_MOVES == 0xFF00);
// Keyboard codes of the number keys 1 to 6.
constexpr int kNumberKeys[6] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
constexpr int kWeaponChangeSound = 90001;
// How long the view shakes after a hit: 15 frame gaps.
constexpr int kShakeFrames = 15;

}  // namespace

DWORD CCH_Robot::InputHandler() {
  CHARACTER* c = m_pCharacter;
  if (!c || c->armor == 0) return 0;
  fCameraDist = c->cameraDistance * 1.5f;
  SetCameraToCharacterPosition(c, ViewT, ViewP, fCameraDist, c->localBox.maxy - c->localBox.miny, 0.4f);
  GetAngleFromMouseMovement(MouseState.lX, MouseState.lY, &ViewT, &ViewP);
  if (IsReady(ROBOT_SET_HEADING)) Action(ROBOT_SET_HEADING, 1440 - ViewP);

  int before = c->weaponIndex;
  for (int i = 0; i < 6; ++i)
    if ((Key[kNumberKeys[i]] & KEY_HELD) && IsReady(ROBOT_SELECT_WEAPON, i)) Action(ROBOT_SELECT_WEAPON, i);
  DWORD key = dwCurrentFrameKey, previous = dwPreviousFrameKey;
  if ((key & CMD_CHANGE_WEAPON) && !(previous & CMD_CHANGE_WEAPON)) {
    int next = c->weaponIndex < 0 ? 0 : (c->weaponIndex + 1) % 2;
    if (IsReady(ROBOT_SELECT_WEAPON, next)) Action(ROBOT_SELECT_WEAPON, next);
  }
  if (c->weaponIndex != before) PlaySoundA(kWeaponChangeSound);
  // The frame's word joins the input history that the blade's combos are
  // matched against (the blade's own input step runs after this one).
  StoreKeyBuffer(dwCurrentFrameKey);

  if ((m_nAction & 0xF) && !(key & CMD_MOVES) && IsReady(ROBOT_STOP)) Action(ROBOT_STOP);
  if (key & CMD_MOVES) {
    bool forward = key & CMD_FORWARD, backward = key & CMD_BACKWARD;
    bool left = key & CMD_LEFT, right = key & CMD_RIGHT;
    bool dashed = false;
    if (key != previous && (key & CMD_DASH) && IsReady(ROBOT_DASH_LEFT)) {
      int dash = 0;
      if (left)
        dash = forward ? ROBOT_DASH_FORWARD_LEFT : backward ? ROBOT_DASH_BACKWARD_LEFT : ROBOT_DASH_LEFT;
      else if (right)
        dash = forward ? ROBOT_DASH_FORWARD_RIGHT : backward ? ROBOT_DASH_BACKWARD_RIGHT : ROBOT_DASH_RIGHT;
      else if (forward && IsReady(ROBOT_DASH_FORWARD))
        dash = ROBOT_DASH_FORWARD;
      else if (backward && IsReady(ROBOT_DASH_BACKWARD))
        dash = ROBOT_DASH_BACKWARD;
      if (dash) {
        Action(dash);
        dashed = true;
      }
    }
    if (!dashed && IsReady(ROBOT_MOVE_LEFT)) {
      int move = 0;
      if (left)
        move = forward ? ROBOT_MOVE_FORWARD_LEFT : backward ? ROBOT_MOVE_BACKWARD_LEFT : ROBOT_MOVE_LEFT;
      else if (right)
        move = forward ? ROBOT_MOVE_FORWARD_RIGHT : backward ? ROBOT_MOVE_BACKWARD_RIGHT : ROBOT_MOVE_RIGHT;
      else if (forward)
        move = ROBOT_MOVE_FORWARD;
      else if (backward)
        move = ROBOT_MOVE_BACKWARD;
      if (move) Action(move);
    }
  }
  if ((key & CMD_JUMP) && !(previous & CMD_JUMP) && IsReady(ROBOT_JUMP)) Action(ROBOT_JUMP);
  Shake();
  return 1;
}

void CCH_Robot::Shake() {
  CHARACTER* c = m_pCharacter;
  if (c->lastDamage && GetFrameGap(c->lastDamage, dwV3DCurrentFrameTick) <= kShakeFrames) {
    matrix2._41 += m_bShakePhase ? -0.7f : 0.7f;
    m_bShakePhase = !m_bShakePhase;
    SetCameraDependency();
  } else {
    m_bShakePhase = false;
  }
}
