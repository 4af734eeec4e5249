/*
 * Connects the sound, network and macro option controls to named items in three option managers.
 * Those items are the working copy: a slider or the data-rate button puts a new value there at
 * once, while macro texts stay in their edits until OK. A click on OK, CANCEL or DEFAULT settles
 * the items first, then changes the screen, then runs the base click. On creation the data goes
 * the other way, from item to control.
 */
#include "gui/screens/optionsound.h"

#include <cstdio>

#include "game/settings/options.h"
#include "gui/framework/dialog.h"
#include "gui/framework/edit.h"
#include "gui/framework/gui.h"
#include "gui/screens/optionvalues.h"

namespace {

// Item keys count from 0 and edit ids from 1, so index 0 pairs macro0 with IDC_EDIT_OPTIONMACROF1
// and index 11 pairs macro11 with IDC_EDIT_OPTIONMACROF12.
void MacroKey(int i, char* out, std::size_t size) { std::snprintf(out, size, "%s%d", "macro", i); }
void MacroEditId(int i, char* out, std::size_t size) { std::snprintf(out, size, "IDC_EDIT_OPTIONMACROF%d", i + 1); }

// Null when the window is no dialog, or when the control is missing or is not an edit, so callers
// must test the result.
CGUI_Edit* MacroEdit(CGUI_Window* dialog, int i) {
  auto* d = dynamic_cast<CGUI_Dialog*>(dialog);
  if (!d) return nullptr;
  char id[40];
  MacroEditId(i, id, sizeof id);
  return dynamic_cast<CGUI_Edit*>(d->FindControl(id));
}

COptionItem* MacroItem(int i) {
  char key[16];
  MacroKey(i, key, sizeof key);
  return OptionMacroManager ? OptionMacroManager->FindItem(key) : nullptr;
}

}  // namespace

// ---- Sound ------------------------------------------------------------------------

bool CSoundCancelButton::OnLButtonUp() {
  ReadOptionSound();  // the saved volumes are heard again
  GUI_PrevDialog(1, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}

// The defaults must be in the items before the dialog is rebuilt, because the sliders read them in
// OnCreate. The base click runs on this button after its dialog's Destroy, so Destroy has to leave
// the button object alive.
bool CSoundDefaultButton::OnLButtonUp() {
  SetDefaultOptionSound();
  RecreateParentDialog(this);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CSoundOkButton::OnLButtonUp() {
  WriteOptionSound();
  GUI_PrevDialog(1, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CSouMusicVolumeSlider::OnCreate() {
  if (!CGUI_SkinSlider::OnCreate()) return false;
  // Clamping keeps a stored value outside the slider's range from reaching SetPos: with a range of
  // 0 to 100, a saved 130 gives 100. A missing item gives 50.
  SetPos(ClampOption(OptionValue(OptionSoundManager, "music_volume", 50), GetMin(), GetMax()));
  return true;
}

bool CSouMusicVolumeSlider::OnValueChange() {
  // A change reported while the slider does not yet count as created leaves the item alone.
  if (IsCreated()) UpdateOption(OptionSoundManager, "music_volume", static_cast<unsigned long>(GetPos()));
  return CGUI_SkinSlider::OnValueChange();
}

bool CSouEffectVolumeSlider::OnCreate() {
  if (!CGUI_SkinSlider::OnCreate()) return false;
  SetPos(ClampOption(OptionValue(OptionSoundManager, "effect_volume", 50), GetMin(), GetMax()));
  return true;
}

bool CSouEffectVolumeSlider::OnValueChange() {
  if (IsCreated()) UpdateOption(OptionSoundManager, "effect_volume", static_cast<unsigned long>(GetPos()));
  return CGUI_SkinSlider::OnValueChange();
}

// ---- Network ----------------------------------------------------------------------

bool CNetworkCancelButton::OnLButtonUp() {
  ReadOptionNetwork();
  GUI_PrevDialog(1, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CNetworkDefaultButton::OnLButtonUp() {
  SetDefaultOptionNetwork();
  RecreateParentDialog(this);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CNetworkOkButton::OnLButtonUp() {
  WriteOptionNetwork();
  GUI_PrevDialog(1, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CNetDataRateButton::OnCreate() {
  if (!CGUI_RotateTextButton::OnCreate()) return false;
  // The stored level as Select reads any index: taken modulo the number of
  // items, and -1 as the item after the current one. The network library
  // bounds the level it uses on its own.
  Select(static_cast<int>(OptionValue(OptionNetworkManager, "net_bandwidth_level", 2)));
  return true;
}

bool CNetDataRateButton::OnSelChange() {
  if (IsCreated())
    UpdateOption(OptionNetworkManager, "net_bandwidth_level", static_cast<unsigned long>(GetCurSel()));
  return true;
}

// ---- Macros -----------------------------------------------------------------------

std::string CutMacroText(const std::string& text, int limit) {
  // With limit 4, one ASCII byte followed by two double-byte characters is cut to 3 bytes: kept
  // goes to 1, then 3, and 5 would pass the limit. The limit must not be negative, since the cast
  // would turn it into a huge size.
  std::size_t kept = 0;
  while (kept < text.size()) {
    std::size_t step = static_cast<unsigned char>(text[kept]) >= 0x80 ? 2 : 1;
    // A lead byte without its second byte (a text already cut) goes too.
    if (kept + step > text.size() || kept + step > static_cast<std::size_t>(limit)) break;
    kept += step;
  }
  return text.substr(0, kept);
}

bool COptionMacroMenuDialog::OnCreate() {
  if (!CExclusiveMenuDialog::OnCreate()) return false;
  for (int i = 0; i < kMacroCount; ++i) {
    COptionItem* item = MacroItem(i);
    CGUI_Edit* edit = MacroEdit(this, i);
    if (!edit) continue;
    const char* text = item ? reinterpret_cast<const char*>(item->GetValue()) : "";
    edit->SetCaption(text);  // a longer saved text is shown whole
    edit->SetMaxLength(kMacroTypedLength);
  }
  return true;
}

bool COptionMacroCancelButton::OnLButtonUp() {
  ReadOptionMacro();
  GUI_PrevDialog(1, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool COptionMacroDefaultButton::OnLButtonUp() {
  SetDefaultOptionMacro();
  RecreateParentDialog(this);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool COptionMacroOkButton::OnLButtonUp() {
  for (int i = 0; i < kMacroCount; ++i) {
    // The text stays empty when the edit is missing, and the item then receives an empty string.
    std::string text;
    if (CGUI_Edit* edit = MacroEdit(GetParent(), i)) edit->GetCaption(text);
    // The item holds 64 bytes and copies without a check: a saved text can
    // already be that long and an open composition adds to it.
    std::string cut = CutMacroText(text, kMacroItemLength);
    if (COptionItem* item = MacroItem(i)) item->SetValue(reinterpret_cast<unsigned long>(cut.c_str()));
  }
  WriteOptionMacro();
  GUI_PrevDialog(1, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}
