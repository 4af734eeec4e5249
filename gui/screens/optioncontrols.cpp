/*
 * Binds keyboard and mouse inputs to game commands and edits the mouse settings of the controls
 * dialog. Key buttons enter KeyButtonList while the dialog is created, and a click on one stores
 * it in pCapturingKeyButton and adds CaptureControlInput as an input handler. That handler binds
 * the next input through CtrlManager and then refreshes the captions from the manager's item
 * lists. The mouse controls write their globals directly. Destroying the dialog reads the settings
 * again, so a change has to be written before the dialog closes.
 */
#include "gui/screens/optioncontrols.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Engine/timing/frameclock.h"
#include "game/controls/ctrlmanager.h"
#include "game/input/input.h"
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/root.h"

std::vector<CControlKeyButton*> KeyButtonList;
CControlKeyButton* pCapturingKeyButton = nullptr;
DWORD dwLastCaptureTick = 0;

namespace {

constexpr int kCaptureBindings = 2;  // inputs a command keeps when captured
constexpr DWORD kCaptureInterval = 500;
constexpr int kEscapeKey = 1;  // DirectInput code of Esc

struct SKeyButtonCommand {
  const char* id;
  const char* command;
};

// An id must match an entry exactly. A button whose id is not listed gets no command, so it stays
// out of KeyButtonList and its click starts no capture.
constexpr SKeyButtonCommand kKeyButtonCommands[] = {
    {"IDC_BUTTON_CONFORWARD", "FORWARD"},         {"IDC_BUTTON_CONBACKWARD", "BACKWARD"},
    {"IDC_BUTTON_CONLEFTSTEP", "LEFT"},           {"IDC_BUTTON_CONRIGHTSTEP", "RIGHT"},
    {"IDC_BUTTON_CONJUMP", "JUMP"},               {"IDC_BUTTON_CONDASH", "DASH"},
    {"IDC_BUTTON_CONTURNLEFT", "TURNLEFT"},       {"IDC_BUTTON_CONTURNRIGHT", "TURNRIGHT"},
    {"IDC_BUTTON_CONPITCHUP", "PITCHUP"},         {"IDC_BUTTON_CONPITCHDOWN", "PITCHDOWN"},
    {"IDC_BUTTON_CONCENTERVIEW", "CENTERVIEW"},   {"IDC_BUTTON_CONFIRE", "FIRE"},
    {"IDC_BUTTON_CONCHANGEWEAPON", "CHANGEWEAPON"}, {"IDC_BUTTON_CONCLOSEATTACK", "CLOSEATTACK"},
    {"IDC_BUTTON_CONLEFTOPTION", "LEFTOPTION"},   {"IDC_BUTTON_CONRIGHTOPTION", "RIGHTOPTION"},
    {"IDC_BUTTON_CONSHOWSCORES", "SHOWSCORE"},    {"IDC_BUTTON_CONGESTURE", "GESTURE"},
    {"IDC_BUTTON_CONCHATWITHALL", "CHATWITHALL"}, {"IDC_BUTTON_CONCHATWITHTEAM", "CHATWITHTEAM"},
};

// Leaves the input handler alone; the caller has to return false to end it.
void EndCapture() {
  pCapturingKeyButton = nullptr;
  GUI_DestroyDialog("OPTIONCONTROLSMESSAGE");
}

}  // namespace

// The result points at a string literal of the table, so a button can keep the pointer without
// copying it.
const char* GetControlCommandOfId(const char* id) {
  if (!id) return nullptr;
  for (const SKeyButtonCommand& entry : kKeyButtonCommands)
    if (std::strcmp(entry.id, id) == 0) return entry.command;
  return nullptr;
}

void RefreshControlButtons() {
  for (CControlKeyButton* button : KeyButtonList) {
    std::string caption;
    // A command without a client gets an empty caption; one with the items A and B shows "A or B".
    SCtrlClient* client = CtrlManager ? CtrlManager->FindClient(button->GetCommand()) : nullptr;
    if (client) {
      for (auto* node = client->items.GetHead(); node; node = node->next) {
        if (!caption.empty()) caption += " or ";
        caption += node->value->name;
      }
    }
    button->SetCaption(caption);
  }

  auto* dialog = dynamic_cast<CGUI_Dialog*>(CGUI_Root::FindChild("OPTIONCONTROLS"));
  if (!dialog) return;
  // A layout without one of the mouse controls skips it.
  if (auto* h = dynamic_cast<CGUI_RotateTextButton*>(dialog->FindControl("IDC_BUTTON_CONINVERTMOUSEH")))
    h->Select(bInvertMouseH ? 1 : 0);
  if (auto* v = dynamic_cast<CGUI_RotateTextButton*>(dialog->FindControl("IDC_BUTTON_CONINVERTMOUSEV")))
    v->Select(bInvertMouseV ? 1 : 0);
  if (auto* speed = dynamic_cast<CGUI_Slider*>(dialog->FindControl("IDC_SLIDER_CONMOUSESPEED")))
    speed->SetPos(iMouseSensitivity);
}

bool CaptureControlInput(BYTE* keys, DIMOUSESTATE* mouse) {
  // The capture ended elsewhere (its button went away): nothing to bind.
  if (!pCapturingKeyButton || !keys || !CtrlManager) {
    pCapturingKeyButton = nullptr;
    return false;
  }
  // DirectInput sets the high bit of a key's byte while the key is down.
  if (keys[kEscapeKey] & 0x80) {
    keys[kEscapeKey] = 0;  // Esc cancels and is not seen by the game
    EndCapture();
    return false;
  }
  const char* item = CtrlManager->GetFirstItem(keys);
  if (!item && mouse) item = CtrlManager->GetFirstItem(mouse);
  // Nothing is pressed yet; true keeps the handler for the next frame.
  if (!item) return true;

  // The command is not null here, because only a button that has one can start a capture.
  CtrlManager->AssignItemToClient(pCapturingKeyButton->GetCommand(), item, kCaptureBindings);
  RefreshControlButtons();
  // Blocks the next capture for a while: after a binding at tick 10000 a click at 10500 is still
  // ignored and one at 10501 is accepted. Cancelling with Esc leaves the tick as it was.
  dwLastCaptureTick = dwV3DCurrentFrameTick;
  EndCapture();
  return false;
}

// ---- Dialog and buttons -----------------------------------------------------------

bool COptionControlsDialog::OnCreate() {
  // Must come before the base creation, during which the buttons register; clearing later would
  // drop them.
  KeyButtonList.clear();
  if (!CExclusiveMenuDialog::OnCreate()) return false;
  ReadOptionControlINI();
  RefreshControlButtons();
  return true;
}

bool COptionControlsDialog::OnDestroy() {
  ReadOptionControlINI();
  return CExclusiveMenuDialog::OnDestroy();
}

bool CControlCancelButton::OnLButtonUp() {
  GUI_PrevDialog(1, true);  // the dialog's destruction restores the saved settings
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CControlDefaultButton::OnLButtonUp() {
  AssignDefaultOptionControls();
  RefreshControlButtons();
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CControlOkButton::OnLButtonUp() {
  // The write has to precede the closing, or OnDestroy would bring the old settings back.
  WriteOptionControlINI();
  GUI_PrevDialog(1, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}

CControlKeyButton::~CControlKeyButton() {
  KeyButtonList.erase(std::remove(KeyButtonList.begin(), KeyButtonList.end(), this), KeyButtonList.end());
  // A handler still installed then finds null and ends itself on its next call.
  if (pCapturingKeyButton == this) pCapturingKeyButton = nullptr;
}

bool CControlKeyButton::OnCreate() {
  m_pCommand = GetControlCommandOfId(IdRef().c_str());
  // The search keeps a button from being listed twice if it is created again.
  if (m_pCommand && std::find(KeyButtonList.begin(), KeyButtonList.end(), this) == KeyButtonList.end())
    KeyButtonList.push_back(this);
  return CGUI_SkinPushButton::OnCreate();
}

bool CControlKeyButton::OnLButtonUp() {
  // One capture at a time: the popup takes every click while it is open.
  if (m_pCommand && !pCapturingKeyButton && dwLastCaptureTick + kCaptureInterval < dwV3DCurrentFrameTick) {
    // Set before the handler is added, since the handler gives up when it finds no capturing
    // button.
    pCapturingKeyButton = this;
    AddInputEventHandler(CaptureControlInput);
    GUI_CreateDialog("OPTIONCONTROLSMESSAGE");
    if (CGUI_Window* popup = CGUI_Root::FindChild("OPTIONCONTROLSMESSAGE")) popup->SetExclusive(true);
  }
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CConInvertMouseHButton::OnSelChange() {
  bInvertMouseH = GetCurSel();
  return true;
}

bool CConInvertMouseVButton::OnSelChange() {
  bInvertMouseV = GetCurSel();
  return true;
}

bool CConMouseSpeedSlider::OnValueChange() {
  iMouseSensitivity = GetPos();
  return CGUI_SkinSlider::OnValueChange();
}
