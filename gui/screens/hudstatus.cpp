/*
 * Refreshes the HUD's status controls from pControlCharacter and their option pointers whenever
 * they are drawn, so nothing has to notify them of a change. ReadOverheat and OverheatStateColor
 * serve both the bar and the number, which keeps their colours equal. The armour number steps or
 * stops the shared blink; the shield number only reads its state, so it does not advance the pulse
 * a second time. The normal colours are packed on creation and put back when the blink ends.
 */
#include "gui/screens/hudstatus.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/timing/frameclock.h"
#include "game/equipment/option.h"
#include "game/weapon/gauge.h"
#include "game/world/character.h"
#include "game/world/charweapon.h"
#include "game/world/robot.h"
#include "gui/framework/infotables.h"
#include "gui/screens/playmessage.h"

namespace {

constexpr int kLowArmor = 30;
constexpr int kPushingOut = 7;  // the game type without armour and shield numbers

void SetColorBytes(CGUI_SkinStatic* label, const BYTE rgba[4]) {
  label->m_nR = rgba[0];
  label->m_nG = rgba[1];
  label->m_nB = rgba[2];
  label->m_nA = rgba[3];
}

// Packs to ARGB, the order SetStaticColor is given here; the masks keep a component above 255 from
// spilling into its neighbour's byte.
DWORD PackStaticColor(const CGUI_SkinStatic* label) {
  return (static_cast<DWORD>(label->m_nA & 0xFF) << 24) | (static_cast<DWORD>(label->m_nR & 0xFF) << 16) |
         (static_cast<DWORD>(label->m_nG & 0xFF) << 8) | static_cast<DWORD>(label->m_nB & 0xFF);
}

// The number and its label are shown, or both hidden in game type 7.
void ShowWithLabel(CGUI_Window* number, const char* labelId) {
  CGUI_Window* parent = number->GetParent();
  CGUI_Window* label = parent ? parent->FindChild(labelId) : nullptr;
  const SGUI_ServerInfo* settings = GUI_GetServerInfo();
  const bool show = !(settings && settings->nMode == kPushingOut);
  number->SetVisible(show, false);
  if (label) label->SetVisible(show, false);
}

}  // namespace

DWORD OverheatStateColor(bool insulation, bool overheated, int gauge, float threshold) {
  if (insulation) return 0xFF52D8DE;
  if (overheated) return 0xFFFF1E1E;
  if (static_cast<float>(gauge) >= threshold) return 0xFFFFB94B;
  return 0xFFFFFA9D;
}

// On false the three outputs are left unset, so a caller may use them only after true.
bool ReadOverheat(CHARACTER* character, int* gauge, bool* overheated, float* threshold) {
  auto* robot = character ? dynamic_cast<CCH_Robot*>(character->controller) : nullptr;
  if (!robot || !robot->GetGauge()) return false;
  *gauge = static_cast<int>(robot->GetGauge()->GetGauge());
  *overheated = robot->GetGauge()->IsOverheated();
  *threshold = robot->m_fOverheatThreshold;
  return true;
}

// The limit is exclusive: 29 is low, 30 is not.
bool IsArmorLow(CHARACTER* character) { return character && character->armor < kLowArmor; }

SHudBlink& HudBlink() {
  static SHudBlink blink;
  return blink;
}

void SHudBlink::Step(DWORD now) {
  if (!bBlinking) {
    bBlinking = true;
    dwLegStart = now;
  }
  // A leg runs from 0 to 1 over fPeriod; the unsigned difference stays right when the tick counter
  // wraps. With a period of 1 s, 250 ms into a leg from alpha 128 to 255 gives 128 + 127 * 0.25,
  // cut to 159. A period of 0.001 or less makes t 1.01, so the direction flips on every step.
  double t = fPeriod <= 0.001f ? 1.01 : static_cast<double>(now - dwLegStart) * 0.001 / fPeriod;
  if (t > 1) {
    t -= std::floor(t);
    bDirection = !bDirection;
    dwLegStart = now;
  }
  const BYTE* from = bDirection ? abyA : abyB;
  const BYTE* to = bDirection ? abyB : abyA;
  for (int i = 0; i < 4; ++i) abyCurrent[i] = static_cast<BYTE>(from[i] + (to[i] - from[i]) * t);
}

bool COverheatFrontBitmap::OnDraw() {
  int g;
  bool hot;
  float threshold;
  if (!pControlCharacter || !ReadOverheat(pControlCharacter, &g, &hot, &threshold)) return true;
  fFill = g > 1000 ? 1.0f : static_cast<float>(g) * 0.001f;
  dwFillColor = OverheatStateColor(pControlCharacter->insulation, hot, g, threshold);
  // Source factor zero and destination factor one: the picture adds no colour but still writes the
  // depth the fill needs.
  SetBlend(1, 2);
  byHorizontal = 0;
  return CGaugeBitmap::OnDraw();
}

bool COverheatStatic::OnDraw() {
  int g;
  bool hot;
  float threshold;
  if (pControlCharacter && ReadOverheat(pControlCharacter, &g, &hot, &threshold)) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", g);
    SetCaption(text);
    SetStaticColor(this, OverheatStateColor(pControlCharacter->insulation, hot, g, threshold));
  }
  return CGUI_SkinStatic::OnDraw();
}

bool CArmorPointStatic::OnCreate() {
  if (!CGUI_SkinStatic::OnCreate()) return false;
  SHudBlink& blink = HudBlink();
  // The blink state outlives the dialog, and 0 marks a colour not taken yet, so a later creation
  // keeps the first one. Both pulse colours are the same red and differ only in alpha, 255 and
  // 128.
  if (blink.dwNormalArmor == 0) {
    blink.dwNormalArmor = PackStaticColor(this);
    const BYTE a[4] = {0xFF, 0x1E, 0x1E, 0xFF}, b[4] = {0xFF, 0x1E, 0x1E, 0x80};
    std::memcpy(blink.abyA, a, 4);
    std::memcpy(blink.abyB, b, 4);
    blink.fPeriod = 1.0f;
  }
  ShowWithLabel(this, "IDC_STATIC_ARMOR");
  return true;
}

bool CArmorPointStatic::OnDraw() {
  if (CHARACTER* c = pControlCharacter) {
    SetCaption(std::to_string(c->armor));
    SHudBlink& blink = HudBlink();
    if (IsArmorLow(c)) {
      blink.Step(dwV3DCurrentFrameTick);
      SetColorBytes(this, blink.abyCurrent);
    } else {
      // Clearing the mark also returns the shield number to its normal colour and makes the next
      // low-armour phase start a new leg.
      blink.bBlinking = false;
      SetStaticColor(this, blink.dwNormalArmor);
    }
  }
  return CGUI_SkinStatic::OnDraw();
}

bool CShieldPointStatic::OnCreate() {
  if (!CGUI_SkinStatic::OnCreate()) return false;
  SHudBlink& blink = HudBlink();
  if (blink.dwNormalShield == 0) blink.dwNormalShield = PackStaticColor(this);
  ShowWithLabel(this, "IDC_STATIC_SHIELD");
  return true;
}

bool CShieldPointStatic::OnDraw() {
  if (CHARACTER* c = pControlCharacter) {
    SetCaption(std::to_string(c->shield));
    SHudBlink& blink = HudBlink();
    if (blink.bBlinking)
      SetColorBytes(this, blink.abyCurrent);
    else
      SetStaticColor(this, blink.dwNormalShield);
  }
  return CGUI_SkinStatic::OnDraw();
}

bool CWeaponNameStatic::OnDraw() {
  if (CHARACTER* c = pControlCharacter) {
    int g;
    bool hot = false;
    float threshold;
    if (ReadOverheat(c, &g, &hot, &threshold) && hot)
      SetCaption("OVERHEAT");
    else if (c->currentWeapon && c->currentWeapon->handler)
      SetCaption(c->currentWeapon->handler->GetName());
    else
      SetCaption("NONE");
  }
  return CGUI_SkinStatic::OnDraw();
}

bool CPlayOptionIconBitmap::OnDraw() {
  if (!pOption) return true;
  const char* icon = pOption->m_Hud.pszLargeIcon ? pOption->m_Hud.pszLargeIcon : "";
  // The texture is set only when the icon's name differs from the current one, not on every frame.
  if (std::strcmp(GetName(), icon) != 0) SetTexture(icon);
  dwFillColor = pOption->m_Hud.dwIconColor;
  fFill = pOption->m_Hud.fFill;
  return CGaugeBitmap::OnDraw();
}

bool CPlayOptionStatic::OnDraw() {
  if (pOption) {
    SetStaticColor(this, pOption->m_Hud.dwTextColor);
    char text[16];
    // The precision of 15 leaves room for the terminator in the 16 bytes.
    std::snprintf(text, sizeof text, "%.15s", pOption->m_Hud.szText);
    SetCaption(text);
  }
  return CGUI_SkinStatic::OnDraw();
}
