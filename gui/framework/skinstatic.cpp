/*
 * Draws a caption through a text label that exists from a successful parameter read until the
 * destroy. SetCaption and SetRegion always store through the base class and pass the result on to
 * the label only when there is one. OnDraw then refreshes colour and position each time, and the
 * hover flag set by the mouse handlers decides whether the glow label is used.
 */
#include "gui/framework/skinstatic.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "Engine/render/device.h"
#include "Engine/text/font.h"
#include "Engine/text/v3dtext.h"
#include "Engine/timing/frameclock.h"
#include "gui/framework/compiler.h"
#include "gui/framework/gui.h"

CGUI_SkinStatic::CGUI_SkinStatic() : CGUI_Static("STATIC") {}

CGUI_SkinStatic::~CGUI_SkinStatic() = default;

bool CGUI_SkinStatic::ReadParams() {
  const std::string& id = IdRef();
  if (GetNumParamLists() < 1) {
    GUI_ReportError("error at STATIC '%s' : param list not found", id.c_str());
    return false;
  }
  // Values missing from the end of the line keep these defaults. Every create starts from them
  // again, so a label colour changed at run time does not survive a re-create.
  m_nStroke = 4;
  m_nR = m_nG = m_nB = m_nA = 255;
  const char* font = nullptr;
  const SGUI_ParamTarget targets[8] = {
      {CGUI_Param::STRING, &font},     {CGUI_Param::FLOAT, &m_fCharWidth}, {CGUI_Param::FLOAT, &m_fCharHeight},
      {CGUI_Param::INTEGER, &m_nStroke}, {CGUI_Param::INTEGER, &m_nR},     {CGUI_Param::INTEGER, &m_nG},
      {CGUI_Param::INTEGER, &m_nB},      {CGUI_Param::INTEGER, &m_nA}};
  // Font, width and height are required; a line with just these three passes, and the five values
  // after them are optional.
  if (GetParamList(0)->ReadFrom(targets, 1, 8) < 3) {
    GUI_ReportError("error at STATIC '%s' : %s", id.c_str(), GUI_GetScriptError());
    return false;
  }
  // Only the NORMAL branch makes a glow label, so one from an earlier read must not stay behind
  // for another font.
  m_pGlow.reset();
  if (strcasecmp(font, "SYSTEM") == 0) {
    m_pFont = nullptr;
    m_nFontKind = 0;
    if (m_nStroke < 0 || m_nStroke > 9) {
      GUI_ReportError("error at STATIC '%s' : stroke is out of range", id.c_str());
      return false;
    }
  } else if (strcasecmp(font, "MENU") == 0) {
    m_pFont = &GFontNormal;
    m_nFontKind = 1;
  } else if (strcasecmp(font, "NORMAL") == 0) {
    m_pFont = &GFontNormal;
    m_nFontKind = 1;
    m_pGlow = std::make_unique<CV3DText>(V3DFONT_BITMAP, &GFontBlur, 0.0f, 0.0f, V3DALIGN_LEFT, m_fCharWidth,
                                         m_fCharHeight, m_nStroke);
    // A bad animation line is reported; the static goes on with what it read.
    m_Animation.Read(GetParamList(1));
    m_Animation.Restart();
  } else if (strcasecmp(font, "DIGIT") == 0) {
    m_pFont = &GFontDigit;
    m_nFontKind = 1;
  } else {
    GUI_ReportError("error at STATIC '%s' : unknown font type '%s'", id.c_str(), font);
    return false;
  }
  return true;
}

bool CGUI_SkinStatic::OnCreate() {
  if (!ReadParams()) return false;
  // The label has to exist before the base create, because SetCaption and SetRegion skip it while
  // it is null.
  m_pText = std::make_unique<CV3DText>(static_cast<_V3DFONTTYPE>(m_nFontKind), m_pFont, 0.0f, 0.0f, V3DALIGN_LEFT,
                                       m_fCharWidth, m_fCharHeight, m_nStroke);
  m_bHover = false;
  return CGUI_Control::OnCreate();
}

bool CGUI_SkinStatic::OnDestroy() {
  if (!CGUI_Static::OnDestroy()) return false;
  m_pText.reset();
  m_pGlow.reset();
  return true;
}

bool CGUI_SkinStatic::SetCaption(const std::string& text) {
  if (!CGUI_Static::SetCaption(text)) return false;
  if (!m_pText) return true;
  if (IsPasswordStyle()) {
    // One star is shown per stored byte, up to 1023, so a two-byte character counts as two.
    std::string mask(std::min<std::size_t>(m_strCaption.size(), 1023), '*');
    m_pText->SetText(mask.data());
    m_pText->SetColorArray(nullptr, 0);
  } else {
    // SetText gets a writable, null-terminated copy, which keeps the stored caption out of its
    // reach.
    std::vector<char> shown(m_strCaption.begin(), m_strCaption.end());
    shown.push_back(0);
    m_pText->SetText(shown.data());
    FONTCOLORARRAY runs[MAX_COLOR_RUNS];
    int n = GetNumColorRuns();
    for (int i = 0; i < n; ++i) {
      const SGUI_ColorRun* run = GetColorRun(i);
      runs[i].color = static_cast<DWORD>(GUI_GetPaletteColor(run->byColor));
      runs[i].start = run->nPosition;
    }
    m_pText->SetColorArray(runs, n);
  }
  // New text has a new size, so the region is set again to make SetRegion measure the label.
  if (IsAutoSize()) {
    const float r[4] = {m_afRegion[0], m_afRegion[1], m_afRegion[2], m_afRegion[3]};
    SetRegion(r);
  }
  return true;
}

bool CGUI_SkinStatic::SetRegion(const float region[4]) {
  float r[4] = {region[0], region[1], region[2], region[3]};
  if (m_pText && IsAutoSize()) {
    int w = 0, h = 0;
    m_pText->GetTextMetric(&w, &h);
    // The measured pixels replace the width and height passed in: on a screen 800 wide, a label of
    // 80 pixels becomes 0.1.
    r[2] = static_cast<float>(w) / SCREEN_X;
    r[3] = static_cast<float>(h) / SCREEN_Y;
  }
  if (!CGUI_Static::SetRegion(r)) return false;
  if (m_pText) {
    float pos[2];
    GetAlignedPos(pos, true);
    m_pText->SetScreenPosition(pos[0] * SCREEN_X, pos[1] * SCREEN_Y);
  }
  return true;
}

bool CGUI_SkinStatic::OnMouseEnter() {
  m_bHover = true;
  return CGUI_Control::OnMouseEnter();
}

bool CGUI_SkinStatic::OnMouseLeave() {
  m_bHover = false;
  return CGUI_Control::OnMouseLeave();
}

bool CGUI_SkinStatic::OnDraw() {
  if (!m_pText) return true;
  m_pText->SetColor(static_cast<BYTE>(m_nR), static_cast<BYTE>(m_nG), static_cast<BYTE>(m_nB), static_cast<BYTE>(m_nA));
  if (m_pGlow) {
    // The animation advances without hover too, so its phase does not depend on when the mouse
    // enters.
    m_Animation.Update(dwV3DCurrentFrameTick);
    m_pGlow->SetColor(m_Animation.byCurrent[0], m_Animation.byCurrent[1], m_Animation.byCurrent[2],
                      m_Animation.byCurrent[3]);
  }
  float pos[2];
  GetAlignedPos(pos, true);
  // The position is worked out at each draw because SetOrigin, which a moving parent calls, does
  // not update the label in this class.
  m_pText->SetScreenPosition(pos[0] * SCREEN_X, pos[1] * SCREEN_Y);
  m_pText->Draw(m_bHover ? m_pGlow.get() : nullptr);
  return true;
}
