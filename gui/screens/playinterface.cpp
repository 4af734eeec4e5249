/*
 * Feeds the in-match display from the controlled character and keeps a global pointer to the live
 * dialog. OnCreate binds the option windows, places the overheat arrow and fills the icon table,
 * from which GetHudItemIcon serves icons by kind. SetPlayMark only stores a texture name and
 * colour; OnUpdate later puts them on the bitmap. The pointer and the icon table belong together
 * and are emptied by the destructor of the dialog that owns them.
 */
#include "gui/screens/playinterface.h"

#include <cstdint>
#include <cstring>
#include <strings.h>

#include "Engine/timing/frameclock.h"
#include "game/equipment/option.h"
#include "game/world/character.h"
#include "game/world/chrobjects.h"
#include "game/world/robot.h"
#include "gui/framework/gui.h"
#include "gui/screens/hudstatus.h"
#include "gui/screens/gaugebitmap.h"

namespace {

CPlayInterfaceDialog* g_pHud = nullptr;

struct SItemIcon {
  int kind;
  const char* id;
  CGaugeBitmap* icon;
};
SItemIcon g_aItemIcons[] = {
    {27, "IDC_BITMAP_PLAYITEMFULLSHIELDCONDITION", nullptr}, {28, "IDC_BITMAP_PLAYITEMARMORRESTORATION", nullptr},
    {29, "IDC_BITMAP_PLAYITEMCOOLINGDURATION", nullptr},     {30, "IDC_BITMAP_PLAYITEMINSULATION", nullptr},
    {31, "IDC_BITMAP_PLAYITEMREINFORCEDDAMAGE", nullptr},    {33, "IDC_BITMAP_PLAYITEMINVINCIBLE", nullptr},
};

bool IsNoPicture(const char* name) { return !name || !*name || strcasecmp(name, "null") == 0; }

COPT_Option* OptionOf(CHARACTER* character, bool left) {
  return dynamic_cast<COPT_Option*>(GetOptionWeapon(character, left));
}

}  // namespace

// The threshold counts in thousandths of the front's height: with frontY 100, height 200 and
// threshold 750 the result is 100 + 200 * 250 * 0.001 = 150. A threshold of 1000 gives frontY
// itself, 0 gives frontY + frontHeight.
float OverheatArrowY(float frontY, float frontHeight, float threshold) {
  return frontY + frontHeight * (1000.0f - threshold) * 0.001f;
}

CGaugeBitmap* GetHudItemIcon(int kind) {
  for (const SItemIcon& item : g_aItemIcons)
    if (item.kind == kind) return item.icon;
  return nullptr;
}

CPlayInterfaceDialog* GetHudDialog() { return g_pHud; }

CPlayInterfaceDialog::~CPlayInterfaceDialog() {
  // A dialog already replaced by a newer one must leave the pointer and icons alone, since they
  // now belong to the newer one.
  if (g_pHud != this) return;
  g_pHud = nullptr;
  for (SItemIcon& item : g_aItemIcons) item.icon = nullptr;
}

bool CPlayInterfaceDialog::OnCreate() {
  {
    // Without a controlled character the option windows show nothing: the
    // options of an earlier robot may be gone by now.
    CHARACTER* c = pControlCharacter;
    COPT_Option* left = c ? OptionOf(c, true) : nullptr;
    COPT_Option* right = c ? OptionOf(c, false) : nullptr;
    if (auto* s = dynamic_cast<CPlayOptionStatic*>(FindControl("IDC_STATIC_LOPTION"))) s->pOption = left;
    if (auto* b = dynamic_cast<CPlayOptionIconBitmap*>(FindControl("IDC_BITMAP_PLAYLOPTIONICON"))) b->pOption = left;
    if (auto* s = dynamic_cast<CPlayOptionStatic*>(FindControl("IDC_STATIC_ROPTION"))) s->pOption = right;
    if (auto* b = dynamic_cast<CPlayOptionIconBitmap*>(FindControl("IDC_BITMAP_PLAYROPTIONICON"))) b->pOption = right;
    auto* robot = c ? dynamic_cast<CCH_Robot*>(c->controller) : nullptr;
    CGUI_Window* arrow = FindControl("IDC_BITMAP_OVERHEATARROW");
    CGUI_Window* front = FindControl("IDC_BITMAP_OVERHEATFRONT");
    if (robot && arrow && front) {
      float a[4], f[4];
      arrow->GetRegion(a);
      front->GetRegion(f);
      a[1] = OverheatArrowY(f[1], f[3], robot->m_fOverheatThreshold);
      arrow->SetRegion(a);
    }
  }
  // A failed creation returns before g_pHud and the icons change, so an earlier dialog stays
  // registered.
  if (!CGUI_SkinDialog::OnCreate()) return false;
  pPlayMark = dynamic_cast<CGUI_SkinBitmap*>(FindControl("IDC_BITMAP_PLAYMARK"));
  g_pHud = this;
  for (SItemIcon& item : g_aItemIcons) {
    item.icon = dynamic_cast<CGaugeBitmap*>(FindControl(item.id));
    if (item.icon) item.icon->SetVisible(false, false);
  }
  return true;
}

bool CPlayInterfaceDialog::OnUpdate() {
  if (pPlayMark) {
    const char* want = IsNoPicture(szPlayMark) ? "" : szPlayMark;
    // The texture is set only when the name differs, while the colour is unpacked on each update:
    // 0x80FF4000 gives alpha 128, red 255, green 64 and blue 0.
    if (std::strcmp(pPlayMark->GetName(), want) != 0) pPlayMark->SetTexture(want);
    pPlayMark->m_nR = static_cast<int>((dwPlayMarkColor >> 16) & 0xFF);
    pPlayMark->m_nG = static_cast<int>((dwPlayMarkColor >> 8) & 0xFF);
    pPlayMark->m_nB = static_cast<int>(dwPlayMarkColor & 0xFF);
    pPlayMark->m_nA = static_cast<int>((dwPlayMarkColor >> 24) & 0xFF);
    pPlayMark->PackColor();
  }
  return CGUI_SkinDialog::OnUpdate();
}

void CPlayInterfaceDialog::SetPlayMark(const char* texture, unsigned long argb) {
  if (!texture) {
    szPlayMark[0] = 0;
    return;
  }
  std::strncpy(szPlayMark, texture, sizeof szPlayMark - 1);
  // strncpy writes no terminator when the name fills the space it is given, so the last byte is
  // set here.
  szPlayMark[sizeof szPlayMark - 1] = 0;
  dwPlayMarkColor = static_cast<DWORD>(argb);
}

void GUI_SetPlayMark(char* texture, unsigned long argb) {
  if (g_pHud) g_pHud->SetPlayMark(texture, argb);
}

