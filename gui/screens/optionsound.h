// Three small option dialogs of the hub: "OPTIONSOUND" (music and effect
// volume), "OPTIONNETWORK" (data-rate level) and "OPTIONMACROMENU" (the
// twelve chat macro texts). A control shows its item when created and
// writes it as it changes (the macro texts only on OK); CANCEL re-reads the
// section, DEFAULT sets its defaults and re-creates the dialog, OK writes it.
// Every push button acts first and returns the base click's result.
#pragma once

#include <string>

#include "gui/framework/skinpushbutton.h"
#include "gui/framework/skinrotate.h"
#include "gui/framework/skinslider.h"
#include "gui/screens/menubase.h"

// ---- Sound -----------------------------------------------------------------
class COptionSoundDialog : public CExclusiveMenuDialog {};
class CSoundCancelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CSoundDefaultButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CSoundOkButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Position = "music_volume" / "effect_volume" (0..100), heard at once.
class CSouMusicVolumeSlider : public CGUI_SkinSlider {
 public:
  bool OnCreate() override;
  bool OnValueChange() override;
};
class CSouEffectVolumeSlider : public CGUI_SkinSlider {
 public:
  bool OnCreate() override;
  bool OnValueChange() override;
};

// ---- Network ---------------------------------------------------------------
class COptionNetworkDialog : public CExclusiveMenuDialog {};
class CNetworkCancelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CNetworkDefaultButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CNetworkOkButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// Item index = "net_bandwidth_level": 0 MODEM, 1 ISDN, 2 LAN / XDSL. A
// stored level outside the items shows the nearest one.
class CNetDataRateButton : public CGUI_RotateTextButton {
 public:
  bool OnCreate() override;
  bool OnSelChange() override;
};

// ---- Macros ----------------------------------------------------------------
constexpr int kMacroCount = 12;
constexpr int kMacroTypedLength = 34;  // bytes the edits accept by typing
constexpr int kMacroItemLength = 64;   // bytes a macro item holds

// Fills the twelve edits from the items, typing limited to 34 bytes.
class COptionMacroMenuDialog : public CExclusiveMenuDialog {
 public:
  bool OnCreate() override;
};
class COptionMacroCancelButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class COptionMacroDefaultButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
// The edits' texts (each cut to 64 bytes) into the items, then written.
class COptionMacroOkButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

// The text cut to at most `limit` bytes of whole characters: a byte of 0x80
// or above leads a double-byte character, and one without its second byte
// is dropped.
std::string CutMacroText(const std::string& text, int limit);
