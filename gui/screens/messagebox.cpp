/*
 * Opens one message box at a time and routes its button clicks to a callback. GUI_MessageBox
 * creates the layout that fits the type, finds the new box by that name under the root and hands
 * it text, type and callback. A button passes its number to Answer of its parent box, and the
 * callback's result decides whether the box closes. The layout name in g_strCurrentBox is the only
 * link to the open box.
 */
#include "gui/screens/messagebox.h"

#include <string>

#include "gui/framework/control.h"
#include "gui/framework/gui.h"
#include "gui/framework/list.h"
#include "gui/framework/root.h"
#include "gui/screens/colortextlist.h"

namespace {

// The layout of the last box opened; empty when none.
std::string g_strCurrentBox;

const char kLayoutOk[] = "MBOX_OK";
const char kLayoutYesNo[] = "MESSAGEBOX2";

void ShowArrow(CGUI_Window* box, const char* id, bool show) {
  if (CGUI_Window* arrow = box->FindChild(id)) {
    arrow->SetVisible(show, true);
    arrow->SetHitTest(show);
  }
}

}  // namespace

bool CMessageBoxDialog::OnCreate() {
  // The list may have either name. With neither, m_pTextList stays null, and SetText and the
  // arrows do nothing.
  m_pTextList = dynamic_cast<CGUI_List*>(FindChild("IDC_LIST_MESSAGE1"));
  if (!m_pTextList) m_pTextList = dynamic_cast<CGUI_List*>(FindChild("IDC_LIST_MESSAGE2"));
  for (const char* arrow : {"IDC_BUTTON_MESSAGEUP", "IDC_BUTTON_MESSAGEDOWN"}) {
    if (auto* c = dynamic_cast<CGUI_Control*>(FindChild(arrow))) c->SetMouseToParent(true);
  }
  if (!CGUI_SkinDialog::OnCreate()) return false;
  SetForeground(true);
  return true;
}

// Climbs from the hovered window towards the box, since the hover may be on a part inside the
// arrow and not on the arrow itself.
bool CMessageBoxDialog::OnLButtonUp() {
  // The hovered window is the arrow or one of its members.
  for (CGUI_Window* w = CGUI_Root::GetHover(); m_pTextList && w && w != this; w = w->GetParent()) {
    if (w->IdRef() == "IDC_BUTTON_MESSAGEUP") m_pTextList->SetTopLine(m_pTextList->GetTopLine() - 1);
    if (w->IdRef() == "IDC_BUTTON_MESSAGEDOWN") m_pTextList->SetTopLine(m_pTextList->GetTopLine() + 1);
  }
  return CGUI_SkinDialog::OnLButtonUp();
}

bool CMessageBoxDialog::SetText(const char* text) {
  if (!m_pTextList) return true;
  AddWrappedListLine(text ? text : "", nullptr, 0xFFFFFFFF, m_pTextList, true);
  bool overflow = m_pTextList->GetNumLines() > m_pTextList->GetNumVisibleLines();
  ShowArrow(this, "IDC_BUTTON_MESSAGEUP", overflow);
  ShowArrow(this, "IDC_BUTTON_MESSAGEDOWN", overflow);
  return true;
}

// GUI_MB_OK wins over GUI_MB_CANCEL: type 0x3 shows "O K" and answers 1, type 0x2 shows "CANCEL"
// and answers 2. With neither bit the button is blank and takes no clicks.
void CMessageBoxDialog::SetType(unsigned long type) {
  m_dwType = type;
  if (CGUI_Window* ok = FindChild("IDC_BUTTON_MESSAGEOK")) {
    if (type & GUI_MB_OK) {
      ok->SetCaption("O K");
      ok->SetHitTest(true);
    } else if (type & GUI_MB_CANCEL) {
      ok->SetCaption("CANCEL");
      ok->SetHitTest(true);
    } else {
      ok->SetCaption("     ");
      ok->SetHitTest(false);
    }
  }
  SetExclusive((type & GUI_MB_EXCLUSIVE) != 0);
}

// A callback that returns false keeps the box open for another answer.
bool CMessageBoxDialog::Answer(unsigned long answer) {
  if (!m_pCallback || m_pCallback(answer)) Destroy();
  return true;
}

namespace {

bool AnswerFrom(CGUI_Window* button, unsigned long answer) {
  auto* box = dynamic_cast<CMessageBoxDialog*>(button->GetParent());
  return box ? box->Answer(answer) : true;
}

}  // namespace

bool CMessageOkButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  auto* box = dynamic_cast<CMessageBoxDialog*>(GetParent());
  return box ? box->Answer((box->GetType() & GUI_MB_OK) ? 1 : 2) : true;
}

bool CMessageYesButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  return AnswerFrom(this, 1);
}

bool CMessageNoButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  return AnswerFrom(this, 2);
}

bool GUI_MessageBox(char* text, char*, unsigned long type, bool (*callback)(unsigned long)) {
  // Must come before the name is overwritten below, or the old box could no longer be found.
  GUI_CloseCurrentMessageBox();
  const char* layout = (type & GUI_MB_YESNO) ? kLayoutYesNo : kLayoutOk;
  g_strCurrentBox = layout;
  // A layout missing from the script is reported by GUI_CreateDialog; no box.
  if (!GUI_CreateDialog(layout)) return false;
  auto* box = dynamic_cast<CMessageBoxDialog*>(CGUI_Root::FindChild(layout));
  if (!box) return false;
  // SetText writes into the list that OnCreate looked up, so it can only follow creation.
  box->SetText(text);
  box->SetType(type);
  box->SetCallback(callback);
  return true;
}

// True means that a name was remembered; a button may have closed that box already.
bool GUI_CloseCurrentMessageBox() {
  if (g_strCurrentBox.empty()) return false;
  GUI_DestroyDialog(g_strCurrentBox.c_str());
  g_strCurrentBox.clear();
  return true;
}
