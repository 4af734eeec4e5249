#include "gui/screens/characterbox.h"

#include <algorithm>

#include "Engine/camera/camera.h"
#include "Engine/motion/motion.h"
#include "Engine/object/objectdraw.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/timing/frameclock.h"
#include "game/equipment/registry.h"
#include "game/world/camera.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "game/world/charmotion.h"
#include "game/world/charweapon.h"
#include "game/world/chrobjects.h"
#include "game/world/loader.h"
#include "game/world/worldglobals.h"
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"

namespace {

constexpr int kOptionNameSize = 51;

SGUI_ClientInfo* EditedSlot() { return GUI_GetClientInfo(GUI_GetLocalClientIndex()); }

void MountOption(CHARACTER* character, int optionId, bool left) {
  char name[kOptionNameSize] = {};
  OPT_GetNameByID(optionId, name, sizeof name);
  AddOptionWeapon(character, name, left);
}

}  // namespace

void ClearLocalReady() {
  if (bServerSystem) return;
  if (SGUI_ClientInfo* info = EditedSlot()) info->byReady = 0;
}

bool CCharacterBox::OnCreate() {
  RandomPicture.SetParent(this);
  SetCharacter(0);
  nLeftOptionID = 0;
  nRightOptionID = 0;
  if (!CGUI_Control::OnCreate()) return false;
  if (!RandomPicture.OnCreate()) return false;
  float region[4];
  GetRegion(region);
  const float inside[4] = {0, 0, region[2], region[3]};
  RandomPicture.SetRegion(inside);
  RandomPicture.SetTexture("crandom.tga");
  return true;
}

bool CCharacterBox::OnDestroy() {
  ReleaseCharacter();
  return CGUI_Window::OnDestroy();
}

bool CCharacterBox::ReleaseCharacter() {
  if (pPreviewCharacter) DeleteCharacter(pPreviewCharacter);
  pPreviewCharacter = nullptr;
  return true;
}

bool CCharacterBox::SetCharacter(int index) {
  const int count = GetNumCharacters() + 1;
  if (index < 0) index = count - 1;
  if (index >= count) index = 0;
  if (index == nCharacterIndex) return false;
  nCharacterIndex = index;
  ReleaseCharacter();
  if (SGUI_ClientInfo* info = EditedSlot()) info->nCharacterId = index;

  if (const int id = GetCharacterID(index); id != 0) {
    // Without an edited slot the loader takes the next free character slot.
    const int local = GUI_GetLocalClientIndex();
    CLoadCharacter loader(id, GUI_GetClientInfo(local) ? local : -1, -1, -1);
    if (loader.Load()) pPreviewCharacter = loader.m_pCharacter;
  }
  if (pPreviewCharacter) {
    __3DCOORD origin = {0, 0, 0};
    SetCharacterPosition(pPreviewCharacter, &origin);
    if (nLeftOptionID > 0) MountOption(pPreviewCharacter, nLeftOptionID, true);
    if (nRightOptionID > 0) MountOption(pPreviewCharacter, nRightOptionID, false);
    SetCharacterMotion(pPreviewCharacter, 0, 1, nullptr, 1);
    pPreviewCharacter->motionMode = 1;  // the motion repeats from its first frame
    RandomPicture.CGUI_Window::SetVisible(false, false);
  } else {
    // "RANDOM", or a robot whose files could not be loaded: no model to draw.
    RandomPicture.Animation().Restart();
    RandomPicture.CGUI_Window::SetVisible(true, false);
  }
  if (CGUI_Window* parent = GetParent()) {
    if (CGUI_Window* name = parent->FindChild("IDC_STATIC_CHARACTERNAME")) {
      const char* text = GetCharacterName(index);
      name->SetCaption(text ? text : "");
    }
  }
  ClearLocalReady();
  return true;
}

bool CCharacterBox::SetOption(int& held, int optionId, bool left) {
  if (!pPreviewCharacter) {
    held = optionId;
    return true;
  }
  unsigned long motion = 0, frame = 0;
  GetCharacterMotion(pPreviewCharacter, &motion, &frame);
  if (held > 0) RemoveOptionWeapon(pPreviewCharacter, left);
  if (optionId > 0) MountOption(pPreviewCharacter, optionId, left);
  SetCharacterMotion(pPreviewCharacter, static_cast<unsigned short>(motion), frame, nullptr, 1);
  ClearLocalReady();
  held = optionId;
  return true;
}

bool CCharacterBox::SetLeftOption(int optionId) { return SetOption(nLeftOptionID, optionId, true); }
bool CCharacterBox::SetRightOption(int optionId) { return SetOption(nRightOptionID, optionId, false); }

void CCharacterBox::LoadFromClientInfo() {
  SGUI_ClientInfo* info = EditedSlot();
  if (!info) return;
  SetCharacter(info->nCharacterId);
  if (info->nLeftOptionId > 0)
    if (SGUI_OptionInfo* option = GUI_GetOptionInfo(info->nLeftOptionId - 1)) SetLeftOption(option->nLeftId);
  if (info->nRightOptionId > 0)
    if (SGUI_OptionInfo* option = GUI_GetOptionInfo(info->nRightOptionId - 1)) SetRightOption(option->nRightId);
}

namespace {
// The preview's camera (target 2.2 above the feet, distance 0.7 of the
// model's height) frames a slim robot whose model is 4.4 units tall: the
// target is its middle and the robot fills the box. A smaller robot keeps
// the view angles but is framed by its own model box: the target at its
// middle, and the camera far enough back that the box's front face fits
// the view (at 0.7 of its height a wide robot would reach past the sides
// and into the near clipping distance, and be cut or not drawn at all).
constexpr float kFramedHeight = 4.4f;

float PreviewDistance(const _BOUNDBOX& b, float tall) {
  float d = 0.7f * tall;
  if (tall >= kFramedHeight || matrix1._11 <= 0.0f || matrix1._22 <= 0.0f) return d;
  const float halfWidth = (b.maxx - b.minx) * 0.5f, halfDepth = (b.maxz - b.minz) * 0.5f;
  // The front face at this distance fills the view with a tenth to spare.
  const float fit = halfDepth + 1.5f * std::max(halfWidth * matrix1._11, tall * 0.5f * matrix1._22);
  return std::max(d, fit);
}
}  // namespace

void DrawCharacterPreview(CHARACTER* c, int x, int y, int width, int height) {
  if (!c) return;
  EnterNormalRenderingMode();
  SetRenderViewport(x, y, width, height);
  if (!c->isStatic) CharacterMotion(c, c->motionMode);
  SetMotionMatrix(&c->world, c->model, c->motionBuffer);
  const float tall = c->localBox.maxy - c->localBox.miny;
  const float target = tall < kFramedHeight ? c->localBox.miny + tall * 0.5f : 2.2f;
  SetCameraToCharacterPosition(c, 5760, 80, PreviewDistance(c->localBox, tall), target, 1.0f);
  SetViewFrustum();
  DrawCharacter(c);
  DrawPrimitiveQueue(1);
  DrawAlphaStack(1);
  SetRenderViewport(0, 0, SCREEN_X, SCREEN_Y);
  EnterBitmapRenderingMode();
}

bool CCharacterBox::OnDraw() {
  DrawCharacterPreview(pPreviewCharacter, static_cast<int>(SCREEN_X * m_afRegion[0]),
                       static_cast<int>(SCREEN_Y * m_afRegion[1]), static_cast<int>(SCREEN_X * m_afRegion[2]),
                       static_cast<int>(SCREEN_Y * m_afRegion[3]));
  return CGUI_Custom::OnDraw();
}

namespace {
CCharacterBox* SiblingBox(CGUI_Window* button) {
  CGUI_Window* parent = button->GetParent();
  return parent ? dynamic_cast<CCharacterBox*>(parent->FindChild("IDC_CUSTOM_CHARACTERBOX")) : nullptr;
}
}  // namespace

bool CCharacterUpButton::OnLButtonUp() {
  if (CCharacterBox* box = SiblingBox(this)) box->SetCharacter(box->nCharacterIndex - 1);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CCharacterDownButton::OnLButtonUp() {
  if (CCharacterBox* box = SiblingBox(this)) box->SetCharacter(box->nCharacterIndex + 1);
  return CGUI_SkinPushButton::OnLButtonUp();
}
