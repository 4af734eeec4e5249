// The options hub "OPTIONMENU" and the graphics options "OPTIONGRAPHIC".
// The hub reads a section before it opens its dialog, so values changed but
// never written are dropped. The graphics controls show the items of
// OptionGraphicsManager when they are created and write them as they
// change; CANCEL re-reads the section, DEFAULT sets the defaults and
// re-creates the dialog, OK writes it and, when resolution, colour depth or
// texture detail changed, offers the restart that applies them.
#pragma once

#include <string>
#include <vector>

#include "gui/framework/skinpushbutton.h"
#include "gui/framework/skinrotate.h"
#include "gui/framework/skinslider.h"
#include "gui/screens/menubase.h"
#include "platform/system/types.h"

struct _V3DDISPLAYMODE;

// ---- Hub: each button acts after a true base click and returns true --------
class COptionMenuDialog : public CExclusiveMenuDialog {};
class COptionMenuGraphicButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class COptionMenuControlsButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class COptionMenuSoundButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class COptionMenuNetworkButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class COptionMenuMacroButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Back to the menu the hub came from.
class COptionMenuBackButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

// ---- Graphics ---------------------------------------------------------------
// The values of "resolution", "colordepth" and "texture_detail" when their
// controls were last created; OK compares with them.
extern DWORD dwOpenedResolution;
extern DWORD dwOpenedColorDepth;
extern DWORD dwOpenedTextureDetail;

class COptionGraphicDialog : public CExclusiveMenuDialog {};

// CANCEL, DEFAULT and OK act first and return the base click's result.
class CGraphicCancelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CGraphicDefaultButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CGraphicOkButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// The answers of OK's two message boxes; both return true (the box closes).
bool GraphicNoticeAnswer(unsigned long answer);
bool GraphicRestartAnswer(unsigned long answer);

// Bound but without behaviour of its own: no driver choice exists.
class CGraDriverButton : public CGUI_RotateTextButton {};

// The sizes of at least 640 x 480, each once, ascending by width then
// height, as "W X H" texts; the stored size (value height << 16 | width) is
// always among them (appended when the modes lack it). Returns the stored
// size's index.
int BuildVideoModeList(const _V3DDISPLAYMODE* modes, int count, DWORD stored, std::vector<std::string>& texts);

// Items rebuilt from the display modes at every creation; a change writes
// "resolution" from the shown "W X H".
class CGraVideoModeButton : public CGUI_RotateTextButton {
 public:
  bool OnCreate() override;
  bool OnSelChange() override;
};
// 0 "16BIT" for 16, 1 "32BIT" for any other depth.
class CGraColorDepthButton : public CGUI_RotateTextButton {
 public:
  bool OnCreate() override;
  bool OnSelChange() override;
};

// An item shown as 0 "ON" (value not 0) or 1 "OFF" (0); writes 1 or 0.
template <const char* Key>
class CGraOnOffButton : public CGUI_RotateTextButton {
 public:
  bool OnCreate() override;
  bool OnSelChange() override;
};
extern const char kGraLightMapKey[];
extern const char kGraDecalsKey[];
extern const char kGraCameraWorkingKey[];
extern const char kGraDisableFogKey[];
extern template class CGraOnOffButton<kGraLightMapKey>;
extern template class CGraOnOffButton<kGraDecalsKey>;
extern template class CGraOnOffButton<kGraCameraWorkingKey>;
extern template class CGraOnOffButton<kGraDisableFogKey>;
class CGraLightMapButton : public CGraOnOffButton<kGraLightMapKey> {};
class CGraDecalsButton : public CGraOnOffButton<kGraDecalsKey> {};
class CGraCameraWorkingButton : public CGraOnOffButton<kGraCameraWorkingKey> {};
class CGraDisableFogButton : public CGraOnOffButton<kGraDisableFogKey> {};

// 0 "BILINEAR", 1 "TRILINEAR": the item is the index.
class CGraTextureFilterButton : public CGUI_RotateTextButton {
 public:
  bool OnCreate() override;
  bool OnSelChange() override;
};

// Position = maximum - "texture_detail" (the right end is the finest).
class CGraTextureDetailSlider : public CGUI_SkinSlider {
 public:
  bool OnCreate() override;
  bool OnValueChange() override;
};
// Position = the item (0..1000), applied to the gamma ramp at once.
class CGraBrightnessSlider : public CGUI_SkinSlider {
 public:
  bool OnCreate() override;
  bool OnValueChange() override;
};
class CGraContrastSlider : public CGUI_SkinSlider {
 public:
  bool OnCreate() override;
  bool OnValueChange() override;
};
