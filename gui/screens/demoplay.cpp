#include "gui/screens/demoplay.h"

#include <cstdio>
#include <cstring>

#include "Engine/camera/camera.h"
#include "Engine/math/angle.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/frame/frame.h"
#include "game/shell/eventlib.h"
#include "game/world/camera.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/ground.h"
#include "game/world/robot.h"
#include "game/world/startpoints.h"
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "net/game/gameloaders.h"
#include "net/game/netquarn.h"

namespace {

void LoadArena(const char* file) {
  char name[256];
  std::snprintf(name, sizeof name, "%s", file);
  CLoadGround ground(name);
  ground.Load();
}

// A robot of that character id in slot 0 without options; null when it
// cannot be made.
CHARACTER* LoadRobot(int id) {
  CLoadCharacter loader(id, 0, -1, -1);
  loader.Load();
  return loader.m_pCharacter;
}

void Command(const char* line) {
  char text[256];
  std::snprintf(text, sizeof text, "%s", line);
  ExecuteCommand(text);
}

// Closes the menu once its scene is set up. Opened with GUI_NextDialog it
// is the stack's top, which GUI_NextDialog("") destroys without pushing a
// dialog; opened by name outside the stack (the console's ui_create) it
// closes itself and leaves the stack to the dialogs on it.
void CloseDemoMenu(CGUI_Window* button) {
  CGUI_Window* menu = button->GetParent();
  if (!menu || GUI_GetDialogStack().Top() == menu)
    GUI_NextDialog("");
  else
    menu->Destroy();
}

}  // namespace

bool CDemo1Button::OnLButtonUp() {
  LoadArena("Desert Arena.gnd");
  bSceneActive = 1;
  ChangeControlCharacter(nullptr);
  SetCameraToWorld(0.0f, 50.0f, -50.0f, static_cast<WORD>(GetV3DDegree(-30)), 0, 0);
  // An arena without start points puts the robots from the world's origin.
  __3DCOORD pos = {0, 0, 0};
  if (apChrStartPoint && dwChrStartPointCount > 0 && apChrStartPoint[0]) pos = apChrStartPoint[0]->position;
  const int ids[2] = {2, 5};
  for (int i = 0; i < 2; ++i) {
    CHARACTER* robot = LoadRobot(ids[i]);
    if (!robot) continue;
    SetCharacterPosition(robot, &pos);
    pos.x += 50.0f;
    std::snprintf(robot->name, sizeof robot->name, "com%d", i + 1);
    robot->aiMark = 1;
    char line[32];
    std::snprintf(line, sizeof line, "ai com%d demo1", i + 1);
    ExecuteCommand(line);
  }
  CloseDemoMenu(this);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CDemo2Button::OnLButtonUp() {
  LoadArena("demo/mtw.gnd");
  bSceneActive = 1;
  if (CHARACTER* robot = LoadRobot(1)) {
    SetCharacterStartPosition(robot, 1);
    EnterFollowingMode(robot);
    std::snprintf(robot->name, sizeof robot->name, "com");
    robot->aiMark = 1;
    Command("ai com demo2");
    Command("ig com 1");
  }
  CloseDemoMenu(this);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CDemo3Button::OnLButtonUp() {
  LoadArena("Deep Colony.gnd");
  bSceneActive = 1;
  ChangeControlCharacter(nullptr);
  SetCameraToWorld(0.0f, 100.0f, -100.0f, static_cast<WORD>(GetV3DDegree(-30)), 0, 0);
  CloseDemoMenu(this);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CDemo4Button::OnLButtonUp() {
  LoadArena("demo/mission01.gnd");
  bSceneActive = 1;
  if (CHARACTER* robot = LoadRobot(5)) {
    if (robot->controller) robot->controller->Action(ROBOT_SELECT_WEAPON, 0);
    SetCharacterStartPosition(robot, 0);
    ChangeControlCharacter(robot);
    std::snprintf(robot->name, sizeof robot->name, "com");
    robot->aiMark = 1;
  }
  CloseDemoMenu(this);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CDemo5Button::OnLButtonUp() {
  NET_bLocalGame = 1;
  // Opened by name outside the stack, the menu is not what GUI_NextDialog
  // closes: it closes itself, or it would stay open under the create menu
  // and take the clicks meant for it.
  CGUI_Window* menu = GetParent();
  bool outsideStack = menu && GUI_GetDialogStack().Top() != menu;
  GUI_NextDialog("CREATEMENU");
  if (outsideStack) menu->Destroy();
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CDemoBackButton::OnLButtonUp() {
  GUI_PrevDialog(1, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}
