/*
 * Draws one character inside a rectangle of the screen by leaving bitmap drawing for 3D, posing
 * and viewing the character, and then going back.
 */
#include "gui/screens/wip_pilot_deps.h"

#include "Engine/camera/camera.h"
#include "Engine/motion/motion.h"
#include "Engine/object/objectdraw.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "game/world/camera.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"

__attribute__((weak)) void DrawCharacterPreview(CHARACTER* character, int x, int y, int width, int height) {
  if (!character) return;
  EnterNormalRenderingMode();
  SetRenderViewport(x, y, width, height);
  // Advanced before the matrices are built from it.
  if (!character->isStatic) CharacterMotion(character, static_cast<MOTION_PLAY>(character->motionMode));
  SetMotionMatrix(&character->world, character->model, character->motionBuffer);
  const float height3d = character->localBox.maxy - character->localBox.miny;
  SetCameraToCharacterPosition(character, 5760, 80, 0.7f * height3d, 2.2f, 1.0f);
  SetViewFrustum();
  DrawCharacter(character);
  // Both queues are drawn while the small viewport and this camera still hold; later they would
  // land in the full screen's view.
  DrawPrimitiveQueue(1);
  DrawAlphaStack(1);
  SetRenderViewport(0, 0, SCREEN_X, SCREEN_Y);
  EnterBitmapRenderingMode();
}
