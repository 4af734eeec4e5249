/*
 * Shows timed text lines whose drawing also runs their clock. SetMessage stores an expiry tick,
 * and OnDraw compares it with the frame tick, so no separate timer is needed. One tick field
 * serves both phases, first as the expiry and then as the start of the fade.
 */
#include "gui/screens/playmessage.h"

#include "Engine/timing/frameclock.h"
#include "gui/framework/dialog.h"
#include "gui/framework/root.h"
#include "gui/framework/skinsound.h"

void SendEventMessage(const char* dialogId, const char* staticId, int sound, const char* text,
                      unsigned long durationMs, unsigned long argb) {
  auto* dialog = dynamic_cast<CGUI_Dialog*>(CGUI_Root::FindChild(dialogId));
  if (!dialog) return;
  auto* line = dynamic_cast<CPlayMessageStatic*>(dialog->FindControl(staticId));
  if (!line) return;
  line->SetMessage(text, durationMs, argb);
  if (text && text[0]) GUI_PlaySound(sound);
}

void SetStaticColor(CGUI_SkinStatic* label, unsigned long argb) {
  label->m_nR = static_cast<int>((argb >> 16) & 0xFF);
  label->m_nG = static_cast<int>((argb >> 8) & 0xFF);
  label->m_nB = static_cast<int>(argb & 0xFF);
  label->m_nA = static_cast<int>((argb >> 24) & 0xFF);
}

bool CPlayMessageStatic::OnCreate() {
  dwExpiry = 0;
  byFading = 0;
  if (!CGUI_SkinStatic::OnCreate()) return false;
  SetVisible(false, false);
  return true;
}

bool CPlayMessageStatic::OnDraw() {
  const DWORD now = dwV3DCurrentFrameTick;
  // dwExpiry changes meaning here from expiry to fade start; byFading keeps later draws from
  // restarting the fade.
  if (!byFading && dwExpiry != 0 && dwExpiry < now) {
    byFading = 1;
    byFadeStartAlpha = static_cast<BYTE>(m_nA);
    dwExpiry = now;
  }
  if (byFading) {
    // 250 ms into the fade left is 0.5, so a start alpha of 255 gives 127.
    const double left = 1.0 - static_cast<double>(now - dwExpiry) * 0.002;
    const int a = static_cast<int>(left * byFadeStartAlpha);
    if (left < 0 || a < 0) {
      SetVisible(false, false);
      return true;
    }
    m_nA = a;
  }
  return CGUI_SkinStatic::OnDraw();
}

void CPlayMessageStatic::SetMessage(const char* text, unsigned long durationMs, unsigned long argb) {
  SetCaption(text ? text : "");
  dwExpiry = durationMs == 0 ? 0 : static_cast<DWORD>(dwV3DCurrentFrameTick + durationMs);
  // A tick that wraps to 0 would mean "never expires": one later instead.
  if (durationMs != 0 && dwExpiry == 0) dwExpiry = 1;
  byFading = 0;
  SetVisible(true, false);
  // Setting the colour also restores m_nA, which an earlier fade may have lowered.
  SetStaticColor(this, argb);
}
