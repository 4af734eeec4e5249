/*
 * Opens the option dialogs from the hub and connects the graphics controls to the items of
 * OptionGraphicsManager. Each graphics control loads its item in OnCreate and stores it again from
 * its change handler, which does nothing until the control is created. Three of the controls also
 * record the value they loaded in the dwOpened globals. OK writes the section and compares those
 * records with the current items to choose between closing at once and showing a message box,
 * whose answer function then does the closing or the restart.
 */
#include "gui/screens/optionmenu.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Engine/render/device.h"
#include "game/frame/frame.h"
#include "game/settings/options.h"
#include "game/shell/shell.h"
#include "game/startup/resdll.h"
#include "gui/framework/gui.h"
#include "gui/screens/optionvalues.h"

DWORD dwOpenedResolution = 0;
DWORD dwOpenedColorDepth = 0;
DWORD dwOpenedTextureDetail = 0;

// These arrays are template arguments of CGraOnOffButton, so their addresses, not their text, tell
// the button types apart. The text is the item name for both reading and writing; changing it
// would make the button use another item.
const char kGraLightMapKey[] = "lightmap";
const char kGraDecalsKey[] = "decals";
const char kGraCameraWorkingKey[] = "cameraworking";
const char kGraDisableFogKey[] = "diable_fog";

namespace {

constexpr int kMaxDisplayModes = 64;
constexpr int kTextNotice = 24;   // "Some changes will be applied in the next game."
constexpr int kTextRestart = 25;  // "... Restart right now?"
constexpr unsigned long kBoxExclusiveOk = 0x1001;
constexpr unsigned long kBoxExclusiveYesNo = 0x1004;
// Height in the high word, width in the low word: 800 x 600 is 39322400.
constexpr DWORD kDefaultResolution = 600u << 16 | 800u;

long Graphic(const char* key, long fallback) { return OptionValue(OptionGraphicsManager, key, fallback); }

}  // namespace

// ---- Hub ------------------------------------------------------------------------

bool COptionMenuGraphicButton::OnLButtonUp() {
  // A false base click stops here, with nothing read and no dialog opened.
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  // Has to run before the dialog opens, because the controls take their values from the items as
  // they are created.
  ReadOptionGraphics();
  GUI_NextDialog("OPTIONGRAPHIC");
  return true;
}

bool COptionMenuControlsButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_NextDialog("OPTIONCONTROLS");  // the dialog reads its own section
  return true;
}

bool COptionMenuSoundButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  ReadOptionSound();
  GUI_NextDialog("OPTIONSOUND");
  return true;
}

bool COptionMenuNetworkButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  ReadOptionNetwork();
  GUI_NextDialog("OPTIONNETWORK");
  return true;
}

bool COptionMenuMacroButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  ReadOptionMacro();
  GUI_NextDialog("OPTIONMACROMENU");
  return true;
}

bool COptionMenuBackButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_PrevDialog(1, true);
  return true;
}

// ---- Graphics buttons -----------------------------------------------------------

bool CGraphicCancelButton::OnLButtonUp() {
  ReadOptionGraphics();  // the at-once items take the file's values again
  GUI_PrevDialog(1, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CGraphicDefaultButton::OnLButtonUp() {
  // Changes the items only; the controls show them because re-creating the dialog runs each
  // OnCreate again.
  SetDefaultOptionGraphics();
  RecreateParentDialog(this);
  return CGUI_SkinPushButton::OnLButtonUp();
}

// The answer does not matter: the options dialog closes after the notice in any case.
bool GraphicNoticeAnswer(unsigned long) {
  GUI_PrevDialog(1, true);
  return true;
}

// Bit 0 of the answer restarts the game, bit 1 leaves the dialog without a restart. With neither
// bit set the box closes and the options dialog stays open.
bool GraphicRestartAnswer(unsigned long answer) {
  if (answer & 1) {
    char commandLine[] = "option_graphic";
    Restart(commandLine);
  } else if (answer & 2) {
    GUI_PrevDialog(1, true);
  }
  return true;
}

bool CGraphicOkButton::OnLButtonUp() {
  // Written before any question is asked, so the settings are kept whichever answer follows.
  WriteOptionGraphics();
  // Uses the same fallbacks as the controls' OnCreate, so an item that is missing both times does
  // not count as changed.
  bool changed = static_cast<DWORD>(Graphic("resolution", kDefaultResolution)) != dwOpenedResolution ||
                 static_cast<DWORD>(Graphic("colordepth", 16)) != dwOpenedColorDepth ||
                 static_cast<DWORD>(Graphic("texture_detail", 0)) != dwOpenedTextureDetail;
  if (!changed) {
    GUI_PrevDialog(1, true);
  } else {
    // Without the message text the dialog stays open; the settings are
    // already written.
    char text[256];
    // With a scene active only the notice for the next game is shown; the restart is offered only
    // outside one.
    if (bSceneActive) {
      if (Res_LoadString(kTextNotice, text, sizeof text))
        GUI_MessageBox(text, nullptr, kBoxExclusiveOk, GraphicNoticeAnswer);
    } else if (Res_LoadString(kTextRestart, text, sizeof text)) {
      GUI_MessageBox(text, nullptr, kBoxExclusiveYesNo, GraphicRestartAnswer);
    }
  }
  return CGUI_SkinPushButton::OnLButtonUp();
}

// ---- Video modes ----------------------------------------------------------------

int BuildVideoModeList(const _V3DDISPLAYMODE* modes, int count, DWORD stored, std::vector<std::string>& texts) {
  // The reverse of the packing: 39322400 gives width 800 and height 600.
  const DWORD storedWidth = stored & 0xFFFF, storedHeight = stored >> 16;
  // A negative count is treated as zero, giving an empty list instead of an invalid range.
  std::vector<_V3DDISPLAYMODE> sorted(modes, modes + std::max(count, 0));
  // Besides the display order, sorting brings equal sizes next to each other, which the duplicate
  // test below relies on.
  std::stable_sort(sorted.begin(), sorted.end(), [](const _V3DDISPLAYMODE& a, const _V3DDISPLAYMODE& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
  texts.clear();
  int selected = -1;
  char text[32];
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const _V3DDISPLAYMODE& m = sorted[i];
    // The same size in another colour depth is listed once.
    if (i > 0 && m.width == sorted[i - 1].width && m.height == sorted[i - 1].height) continue;
    if (m.width < 640 || m.height < 480) continue;
    std::snprintf(text, sizeof text, "%u X %u", static_cast<unsigned>(m.width), static_cast<unsigned>(m.height));
    // The index is taken before the text is added, so it counts listed texts and not modes.
    if (m.width == storedWidth && m.height == storedHeight) selected = static_cast<int>(texts.size());
    texts.emplace_back(text);
  }
  // The stored size goes to the end, outside the sort order and without the minimum size check.
  // With modes 1024 x 768, 800 x 600 twice and 640 x 400, and 1280 x 720 stored, the list is "800
  // X 600", "1024 X 768", "1280 X 720" and the result is 2.
  if (selected < 0) {
    std::snprintf(text, sizeof text, "%u X %u", static_cast<unsigned>(storedWidth),
                  static_cast<unsigned>(storedHeight));
    selected = static_cast<int>(texts.size());
    texts.emplace_back(text);
  }
  return selected;
}

bool CGraVideoModeButton::OnCreate() {
  if (!CGUI_RotateTextButton::OnCreate()) return false;
  const DWORD stored = static_cast<DWORD>(Graphic("resolution", kDefaultResolution));
  _V3DDISPLAYMODE modes[kMaxDisplayModes];
  int count = GetDisplayModes(modes, kMaxDisplayModes);

  std::vector<std::string> texts;
  int selected = BuildVideoModeList(modes, count, stored, texts);
  // Every size takes the colour of the script's placeholder item.
  DWORD color = m_Colors.empty() ? 0xFFFFFFFF : m_Colors[0];
  m_Texts = texts;
  m_Colors.assign(texts.size(), color);
  m_Transitions.clear();
  // Each item leads to the next and the last back to the first; three items give 1, 2, 0.
  for (std::size_t i = 0; i < texts.size(); ++i) m_Transitions.push_back(i + 1 < texts.size() ? static_cast<int>(i + 1) : 0);
  Select(selected);
  dwOpenedResolution = stored;
  return true;
}

bool CGraVideoModeButton::OnSelChange() {
  // The index check protects the access to m_Texts below.
  if (!IsCreated() || m_nCurrent < 0 || m_nCurrent >= GetNumItems()) return true;
  // "W X H": the numbers between runs of 'X' and blanks.
  const std::string& caption = m_Texts[m_nCurrent];
  // For "1024 X 768" the first pass reads 1024 and stops at the blank, the second skips " X " and
  // reads 768; the stored value is 768 << 16 | 1024 = 50332672.
  const char* p = caption.c_str();
  long numbers[2] = {0, 0};
  for (long& n : numbers) {
    while (*p == 'X' || *p == ' ') ++p;
    char* end = nullptr;
    n = std::strtol(p, &end, 10);
    p = end;
  }
  UpdateOption(OptionGraphicsManager, "resolution",
               static_cast<unsigned long>((numbers[1] & 0xFFFF) << 16 | (numbers[0] & 0xFFFF)));
  return true;
}

// ---- Rotating choices -----------------------------------------------------------

bool CGraColorDepthButton::OnCreate() {
  if (!CGUI_RotateTextButton::OnCreate()) return false;
  const long depth = Graphic("colordepth", 16);
  // A depth other than 16 or 32 is shown as the second item, but the item itself keeps its value
  // until the selection changes.
  Select(depth == 16 ? 0 : 1);
  dwOpenedColorDepth = static_cast<DWORD>(depth);
  return true;
}

bool CGraColorDepthButton::OnSelChange() {
  if (IsCreated()) UpdateOption(OptionGraphicsManager, "colordepth", GetCurSel() == 0 ? 16 : 32);
  return true;
}

template <const char* Key>
bool CGraOnOffButton<Key>::OnCreate() {
  if (!CGUI_RotateTextButton::OnCreate()) return false;
  // Index and value run opposite ways: a nonzero value selects index 0, zero selects index 1.
  // OnSelChange reverses this.
  this->Select(Graphic(Key, 0) != 0 ? 0 : 1);
  return true;
}

template <const char* Key>
bool CGraOnOffButton<Key>::OnSelChange() {
  if (this->IsCreated()) UpdateOption(OptionGraphicsManager, Key, this->GetCurSel() == 0 ? 1 : 0);
  return true;
}

// The member definitions exist only in this file, and the header declares these instantiations
// extern. A button for a new key needs a line in both places, or it will not link.
template class CGraOnOffButton<kGraLightMapKey>;
template class CGraOnOffButton<kGraDecalsKey>;
template class CGraOnOffButton<kGraCameraWorkingKey>;
template class CGraOnOffButton<kGraDisableFogKey>;

bool CGraTextureFilterButton::OnCreate() {
  if (!CGUI_RotateTextButton::OnCreate()) return false;
  // The stored value as Select reads any index: taken modulo the number of
  // items, and -1 as the item after the current one.
  Select(static_cast<int>(Graphic("texture_filter", 0)));
  return true;
}

bool CGraTextureFilterButton::OnSelChange() {
  if (IsCreated()) UpdateOption(OptionGraphicsManager, "texture_filter", static_cast<unsigned long>(GetCurSel()));
  return true;
}

// ---- Sliders --------------------------------------------------------------------

bool CGraTextureDetailSlider::OnCreate() {
  if (!CGUI_SkinSlider::OnCreate()) return false;
  const long detail = Graphic("texture_detail", 0);
  // The scale is reversed: with a maximum of 3, detail 1 gives position 2, and the change handler
  // turns position 2 back into 1. The clamp keeps an out-of-range item on the slider.
  SetPos(ClampOption(static_cast<long>(GetMax()) - detail, GetMin(), GetMax()));
  // Records the item as stored, not the clamped position, because OK compares it with the item.
  dwOpenedTextureDetail = static_cast<DWORD>(detail);
  return true;
}

bool CGraTextureDetailSlider::OnValueChange() {
  if (IsCreated()) UpdateOption(OptionGraphicsManager, "texture_detail", static_cast<unsigned long>(GetMax() - GetPos()));
  return CGUI_SkinSlider::OnValueChange();
}

bool CGraBrightnessSlider::OnCreate() {
  if (!CGUI_SkinSlider::OnCreate()) return false;
  // Only the position is clamped here; this line does not correct the stored item.
  SetPos(ClampOption(Graphic("brightness", 500), GetMin(), GetMax()));
  return true;
}

bool CGraBrightnessSlider::OnValueChange() {
  // Skipped before creation, while the base handler below runs in either case.
  if (IsCreated()) UpdateOption(OptionGraphicsManager, "brightness", static_cast<unsigned long>(GetPos()));
  return CGUI_SkinSlider::OnValueChange();
}

bool CGraContrastSlider::OnCreate() {
  if (!CGUI_SkinSlider::OnCreate()) return false;
  SetPos(ClampOption(Graphic("contrast", 500), GetMin(), GetMax()));
  return true;
}

bool CGraContrastSlider::OnValueChange() {
  if (IsCreated()) UpdateOption(OptionGraphicsManager, "contrast", static_cast<unsigned long>(GetPos()));
  return CGUI_SkinSlider::OnValueChange();
}
