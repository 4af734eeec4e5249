/*
 * Turns a control's PARAM lines into a tinted, optionally pulsing picture. Creation reads the
 * parameters, packs the tint and loads the texture; drawing works out whole pixels and, when
 * animated, refreshes the tint first. The channel members do not affect drawing until PackColor
 * folds them into the packed colour.
 */
#include "gui/framework/skinbitmap.h"

#include <strings.h>

#include <cstring>

#include "Engine/render/device.h"
#include "Engine/sprite/sprite.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "gui/framework/compiler.h"
#include "gui/framework/gui.h"

namespace {
bool IsNoPicture(const char* name) { return !name || !*name || strcasecmp(name, "null") == 0; }
}  // namespace

CGUI_SkinBitmap::CGUI_SkinBitmap() { m_bHitTest = false; }

CGUI_SkinBitmap::~CGUI_SkinBitmap() { ReleaseCurrentTexture(); }

void CGUI_SkinBitmap::ReleaseCurrentTexture() {
  if (m_pTexture) ReleaseTexture(m_pTexture, 0);
  // Cleared so that a second release, as from the destructor after OnDestroy, does nothing.
  m_pTexture = nullptr;
}

void CGUI_SkinBitmap::PackColor() {
  // Each channel keeps its low byte: R, G, B, A of 255, 128, 0, 200 pack to 0xC8FF8000.
  m_dwColor = static_cast<DWORD>(m_nA & 0xFF) << 24 | static_cast<DWORD>(m_nR & 0xFF) << 16 |
              static_cast<DWORD>(m_nG & 0xFF) << 8 | static_cast<DWORD>(m_nB & 0xFF);
}

bool CGUI_SkinBitmap::ReadParams() {
  // Defaults are set anew on each read, because a short line leaves the remaining targets
  // untouched.
  m_nR = m_nG = m_nB = m_nA = 255;
  m_fRepeatU = m_fRepeatV = 1.0f;
  m_bAnimated = false;
  if (GetNumParamLists() < 1) {
    m_szName[0] = 0;
    return true;
  }
  const char* name = nullptr;
  const SGUI_ParamTarget targets[7] = {{CGUI_Param::STRING, &name}, {CGUI_Param::INTEGER, &m_nR},
                                       {CGUI_Param::INTEGER, &m_nG}, {CGUI_Param::INTEGER, &m_nB},
                                       {CGUI_Param::INTEGER, &m_nA}, {CGUI_Param::FLOAT, &m_fRepeatU},
                                       {CGUI_Param::FLOAT, &m_fRepeatV}};
  // A type mismatch gives 0 and fails. A line that ends early is accepted: a name, 255 and 0 give
  // 3, and blue, alpha and the repeats keep their defaults.
  if (GetParamList(0)->ReadFrom(targets, 1, 7) == 0) {
    GUI_ReportError("error at BITMAP '%s' : invalid bitmap info : %s", IdRef().c_str(), GUI_GetScriptError());
    return false;
  }
  // The name field holds 255 characters; a longer name is cut.
  std::strncpy(m_szName, name ? name : "", sizeof m_szName - 1);
  // strncpy writes no terminator when the name fills the space.
  m_szName[sizeof m_szName - 1] = 0;
  if (GetNumParamLists() >= 2) {
    if (!m_Animation.Read(GetParamList(1))) {
      GUI_ReportError("error at BITMAP '%s' : '%s'", IdRef().c_str(), GUI_GetScriptError());
      return false;
    }
    m_bAnimated = true;
    m_Animation.Restart();
  }
  return true;
}

bool CGUI_SkinBitmap::OnCreate() {
  if (!CGUI_Control::OnCreate()) return false;
  if (!ReadParams()) return false;
  PackColor();
  // Creating again must give back the earlier texture before m_pTexture is overwritten.
  ReleaseCurrentTexture();
  if (!IsNoPicture(m_szName)) {
    RegisterNewTexture(&InterfaceTexture, GUI_GetTexPath(m_szName), &m_pTexture, 0);
    LoadTexture(&InterfaceTexture, 0);
  } else {
    m_szName[0] = 0;
  }
  return true;
}

bool CGUI_SkinBitmap::OnDestroy() {
  if (!CGUI_Bitmap::OnDestroy()) return false;
  if (m_pTexture) {
    ReleaseCurrentTexture();
    m_szName[0] = 0;
  }
  return true;
}

// Returns true even when there is nothing to draw, because false makes the root's whole draw pass
// fail.
bool CGUI_SkinBitmap::OnDraw() {
  // A picture that could not be loaded draws nothing (not a white square).
  if (!m_pTexture || !m_pTexture->loaded) return true;
  float pos[2];
  GetAlignedPos(pos, true);
  // Positions and sizes are fractions of the screen, cut to whole pixels: 0.3337 with a SCREEN_X
  // of 800 is 266.96 and becomes 266.
  float x = static_cast<float>(static_cast<int>(pos[0] * SCREEN_X));
  float y = static_cast<float>(static_cast<int>(pos[1] * SCREEN_Y));
  float w = static_cast<float>(static_cast<int>(m_afRegion[2] * SCREEN_X));
  float h = static_cast<float>(static_cast<int>(m_afRegion[3] * SCREEN_Y));
  if (m_bAnimated) {
    m_Animation.Update(dwV3DCurrentFrameTick);
    // The pulse overwrites the channel members, so a tint set by hand lasts only until the next
    // draw of an animated bitmap.
    m_nR = m_Animation.byCurrent[0];
    m_nG = m_Animation.byCurrent[1];
    m_nB = m_Animation.byCurrent[2];
    m_nA = m_Animation.byCurrent[3];
    PackColor();
  }
  DrawFrameBitmap(m_pTexture, x, y, 0.01f, w, h, m_dwSrcBlend, m_dwDstBlend, m_dwColor, V3DALIGN_LEFT, m_fRepeatU,
                  m_fRepeatV);
  return true;
}

void CGUI_SkinBitmap::Show(bool show) {
  if (show) m_Animation.Restart();
  CGUI_Window::SetVisible(show, false);
}

// Changes the picture alone: tint, repeats and pulse stay as they are.
void CGUI_SkinBitmap::SetTexture(const char* name) {
  ReleaseCurrentTexture();
  if (IsNoPicture(name)) {
    m_szName[0] = 0;
    return;
  }
  std::strncpy(m_szName, name, sizeof m_szName - 1);
  m_szName[sizeof m_szName - 1] = 0;
  RegisterNewTexture(&InterfaceTexture, GUI_GetTexPath(m_szName), &m_pTexture, 0);
  LoadTexture(&InterfaceTexture, 0);
}
