/*
 * Shows the chosen robot with its option weapons inside a GUI control. SetCharacter does the main
 * work: the arrow buttons step the index, and it swaps the robot, records the choice in the
 * account and updates the name. Option ids are kept in the box and not in the robot, so they
 * outlast a change of robot and are mounted on the next one. Where an index has character id 0,
 * RandomPicture stands in for the robot.
 */
#include "gui/screens/objectcharacterbox.h"

#include "Engine/render/device.h"
#include "Engine/timing/frameclock.h"
#include "game/equipment/registry.h"
#include "game/missions/account.h"
#include "game/world/charcache.h"
#include "game/world/charload.h"
#include "game/world/charmotion.h"
#include "game/world/character.h"
#include "game/world/charweapon.h"
#include "game/world/chrobjects.h"
#include "gui/framework/dialog.h"
#include "gui/screens/characterbox.h"

namespace {

void MountOption(CHARACTER* character, int id, bool left) {
  // Ids of 0 or less, and ids without a name, mount nothing.
  if (id <= 0) return;
  char name[64];
  OPT_GetNameByID(id, name, sizeof name);
  if (name[0]) AddOptionWeapon(character, name, left);
}

}  // namespace

CObjectCharacterBox::~CObjectCharacterBox() {
  // Runs in this destructor's body because virtual calls from Destroy still reach this class here.
  if (IsCreated()) Destroy();
  ReleaseRobot();
  // RandomPicture is a member and is destroyed after this body, so it is detached from the box
  // first.
  RandomPicture.SetParent(nullptr);
}

void CObjectCharacterBox::ReleaseRobot() {
  if (pCharacter) ReleaseCharacter(pCharacter);
  pCharacter = nullptr;
}

bool CObjectCharacterBox::SetCharacter(int index) {
  const int n = GetNumCharacters();
  // The index runs from 0 to n inclusive: with n = 20, stepping down from 0 gives 20 and stepping
  // up from 20 gives 0.
  if (index < 0) index = n;
  if (index > n) index = 0;
  if (index == nCurrentIndex) return false;
  nCurrentIndex = index;
  ReleaseRobot();
  // A box that is not created leaves the account's robot alone.
  if (IsCreated())
    if (CMissionAccount* account = GetCurAccount()) account->SetChrID(index);
  const int id = GetCharacterID(index);
  if (id != 0) {
    CHARACTER* robot = NewCharacter();
    if (robot && LoadCharacterReference(id, robot)) {
      // Set only after a successful load, so OnDraw never gets a half-loaded robot. After a
      // failure the box stays empty, as the picture is hidden too.
      pCharacter = robot;
      __3DCOORD origin = {0, 0, 0};
      SetCharacterPosition(robot, &origin);
      MountOption(robot, nLeftOptionID, true);
      MountOption(robot, nRightOptionID, false);
      SetCharacterMotion(robot, 0, 1, nullptr, 1);
      robot->motionMode = 1;
    } else if (robot) {
      // A robot that cannot be loaded leaves nothing behind.
      ReleaseCharacter(robot);
    }
    RandomPicture.CGUI_Window::SetVisible(false, false);
  } else {
    RandomPicture.Show(true);
  }
  if (auto* dialog = dynamic_cast<CGUI_Dialog*>(GetParent()))
    if (CGUI_Window* name = dialog->FindControl("IDC_STATIC_OBJECTCHARACTERNAME")) {
      const char* text = GetCharacterName(index);
      name->SetCaption(text ? text : "");
    }
  return true;
}

bool CObjectCharacterBox::SetOption(int id, bool left) {
  int& stored = left ? nLeftOptionID : nRightOptionID;
  if (!pCharacter) {
    // Without a robot the id is only remembered; SetCharacter mounts it on the next one.
    stored = id;
    return true;
  }
  unsigned long motion = 0, frame = 0;
  // Motion and frame are read before the weapons change and set again afterwards, so the animation
  // goes on from the same frame.
  GetCharacterMotion(pCharacter, &motion, &frame);
  // Needs the old id, which is why stored is overwritten last.
  if (stored > 0) RemoveOptionWeapon(pCharacter, left);
  MountOption(pCharacter, id, left);
  SetCharacterMotion(pCharacter, static_cast<unsigned short>(motion), frame, nullptr, 1);
  stored = id;
  return true;
}

bool CObjectCharacterBox::SetLeftOption(int id) { return SetOption(id, true); }
bool CObjectCharacterBox::SetRightOption(int id) { return SetOption(id, false); }

bool CObjectCharacterBox::OnCreate() {
  RandomPicture.SetParent(this);
  SetCharacter(0);
  if (!CGUI_Control::OnCreate()) return false;
  if (!RandomPicture.OnCreate()) return false;
  // Starts at 0,0 because the picture's parent is the box, and takes the box's full width and
  // height.
  const float cover[4] = {0, 0, m_afRegion[2], m_afRegion[3]};
  RandomPicture.SetRegion(cover);
  RandomPicture.SetTexture("crandom.tga");
  return true;
}

bool CObjectCharacterBox::OnDestroy() {
  ReleaseRobot();
  // Matches no valid index, so SetCharacter(0) loads again when the box is created anew.
  nCurrentIndex = -1;
  return CGUI_Window::OnDestroy();
}

bool CObjectCharacterBox::OnDraw() {
  if (pCharacter) {
    float pos[2];
    GetAlignedPos(pos, true);
    // Position and size are fractions of the screen: a width of 0.25 at SCREEN_X 800 gives 200
    // pixels.
    DrawCharacterPreview(pCharacter, static_cast<int>(SCREEN_X * pos[0]), static_cast<int>(SCREEN_Y * pos[1]),
                         static_cast<int>(SCREEN_X * m_afRegion[2]), static_cast<int>(SCREEN_Y * m_afRegion[3]));
  }
  return CGUI_Custom::OnDraw();
}

namespace {
// Works only for a button directly under the dialog; otherwise the result is null and the click
// changes no robot.
CObjectCharacterBox* BoxOf(CGUI_Window* button) {
  auto* dialog = dynamic_cast<CGUI_Dialog*>(button->GetParent());
  return dialog ? dynamic_cast<CObjectCharacterBox*>(dialog->FindControl("IDC_CUSTOM_OBJECTCHARACTERBOX")) : nullptr;
}
}  // namespace

bool CObjectCharacterUpButton::OnLButtonUp() {
  if (CObjectCharacterBox* box = BoxOf(this)) box->SetCharacter(box->nCurrentIndex - 1);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CObjectCharacterDownButton::OnLButtonUp() {
  if (CObjectCharacterBox* box = BoxOf(this)) box->SetCharacter(box->nCurrentIndex + 1);
  return CGUI_SkinPushButton::OnLButtonUp();
}
