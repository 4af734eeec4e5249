/*
 * Runs the pilot choice around two pieces of shared state: the current account, and g_pPilotList,
 * the list window that the delete answer and the create form work on. Entering the menu clears the
 * account and selecting a line sets it; the next and delete buttons then test the account, not the
 * list. Creating and deleting handle the account first and the list line afterwards.
 */
#include "gui/screens/pilotselect.h"

#include <string>

#include "game/missions/account.h"
#include "game/missions/mission.h"
#include "game/startup/resdll.h"
#include "gui/framework/gui.h"
#include "gui/framework/root.h"
#include "gui/screens/playtime.h"

namespace {

// Set by the list's OnCreate, cleared by its OnDestroy or destructor; null while no list is up, so
// its users test it first.
CPilotIdList* g_pPilotList = nullptr;

// Message ids of the message library.
constexpr int kNoIdSelected = 28, kConfirmDelete = 29, kBadIdFile = 30, kIdExists = 31, kWrongIdName = 32;
constexpr int kCannotSavePilot = 68;

// The message in a box of that type; nothing when the library lacks it.
void ShowMessage(int id, unsigned long type, bool (*callback)(unsigned long) = nullptr) {
  char text[256];
  if (Res_LoadString(id, text, sizeof text)) GUI_MessageBox(text, nullptr, type, callback);
}

void SetInfo(CGUI_Window* dialog, const char* mission, const char* time) {
  if (!dialog) return;
  auto* d = dynamic_cast<CGUI_Dialog*>(dialog);
  if (!d) return;
  if (CGUI_Window* w = d->FindControl("IDC_STATIC_RECENTACHIEVEMISSION")) w->SetCaption(mission);
  if (CGUI_Window* w = d->FindControl("IDC_STATIC_TOTALMISSIONCLEARTIME")) w->SetCaption(time);
}

}  // namespace

CPilotIdList* GetPilotIdList() { return g_pPilotList; }

bool CSelectIdMenuDialog::OnCreate() {
  if (!CSystemMenuDialog::OnCreate()) return false;
  SetAccount(nullptr);
  SetInfo(this, "", "");
  return true;
}

bool CPilotIdList::OnCreate() {
  if (!CGUI_SkinList::OnCreate()) return false;
  g_pPilotList = this;
  char names[1024];
  EnumAccount(names, sizeof names);
  std::string all(names);
  std::size_t start = 0;
  // Names are split at '|' and empty pieces are skipped. For "A|B|" the passes add A, then B, then
  // meet an empty piece at 4, the end of the text; start becomes 5 and the loop ends.
  while (start <= all.size()) {
    std::size_t bar = all.find('|', start);
    if (bar == std::string::npos) bar = all.size();
    if (bar > start) AddLine(all.substr(start, bar - start));
    start = bar + 1;
  }
  return true;
}

bool CPilotIdList::OnDestroy() {
  // The test keeps an older list's teardown from clearing the pointer after a newer list has taken
  // it over.
  if (g_pPilotList == this) g_pPilotList = nullptr;
  return CGUI_SkinList::OnDestroy();
}

CPilotIdList::~CPilotIdList() {
  if (g_pPilotList == this) g_pPilotList = nullptr;
}

bool CPilotIdList::OnSelChange() {
  const int selection = GetCurSel();
  if (IsCreated() && selection != -1) {
    std::string name;
    GetLineText(selection, name);
    if (!SetAccount(name.c_str())) {
      ShowMessage(kBadIdFile, 1);
      // If this reports a selection change in turn, the nested call sees -1 and goes straight to
      // the base handler, so the message does not repeat.
      SetCurSel(-1);
    } else if (CMissionAccount* a = GetCurAccount()) {
      if (CMission* previous = a->GetPrevMission()) {
        const char* missionName = previous->GetName();
        SetInfo(GetParent(), missionName ? missionName : "", FormatPlayTimeMs(a->GetTotalClearTime()));
      } else {
        SetInfo(GetParent(), "Never played", "Never played");
      }
    }
  }
  return CGUI_SkinList::OnSelChange();
}

bool CSelectIdNextButton::OnLButtonUp() {
  if (GetCurAccount())
    GUI_NextDialog("SELECTMISSIONMENU");
  else
    ShowMessage(kNoIdSelected, 1);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CSelectIdNewIdButton::OnLButtonUp() {
  GUI_CreateDialog("SELECTIDNEWIDMENU");
  return CGUI_SkinPushButton::OnLButtonUp();
}

// Nothing is deleted here: the question box gets ConfirmDeletePilot as its callback, and that
// function does the work.
bool CSelectIdDeleteButton::OnLButtonUp() {
  if (!GetCurAccount())
    ShowMessage(kNoIdSelected, 1);
  else
    ShowMessage(kConfirmDelete, 4, ConfirmDeletePilot);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CSelectIdCancelButton::OnLButtonUp() {
  GUI_PrevDialog(1, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool ConfirmDeletePilot(unsigned long button) {
  if ((button & 1) && g_pPilotList) {
    // The selection is read when the answer arrives, and the name is fetched before DeleteLine
    // removes its row.
    const int selection = g_pPilotList->GetCurSel();
    std::string name;
    // Without a selected line there is nothing to delete.
    if (selection >= 0 && g_pPilotList->GetLineText(selection, name)) {
      DestroyAccount(name.c_str());
      SetInfo(g_pPilotList->GetParent(), "", "");
      g_pPilotList->DeleteLine(selection);
    }
  }
  return true;
}

bool CSelectIdNewIdMenuDialog::OnCreate() {
  // The edit is prepared before the base creation runs, so FindControl has to work at this point.
  // If pNameEdit ends up null, the create button sees an empty name.
  pNameEdit = dynamic_cast<CGUI_Edit*>(FindControl("IDC_EDIT_SELECTIDNEWID"));
  if (pNameEdit) {
    pNameEdit->SetCaption("");
    pNameEdit->SetMaxLength(11);
    CGUI_Root::SetFocus(pNameEdit);
  }
  return CSystemMenuDialog::OnCreate();
}

bool CSelectIdNewIdCancelButton::OnLButtonUp() {
  if (CGUI_Window* form = GetParent()) form->Destroy();
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CSelectIdNewIdCreateButton::OnLButtonUp() {
  auto* form = dynamic_cast<CSelectIdNewIdMenuDialog*>(GetParent());
  std::string name;
  if (form && form->pNameEdit) form->pNameEdit->GetCaption(name);
  bool listed = false;
  if (g_pPilotList) {
    std::string line;
    for (int i = 0; i < g_pPilotList->GetNumLines() && !listed; ++i)
      listed = g_pPilotList->GetLineText(i, line) && line == name;
  }
  // The order of the tests matters: a refused name gets its own message even if it is listed, and
  // CreateAccount runs only for an accepted name that is not in the list.
  if (name.empty() || !IsNewAccountName(name.c_str())) {
    ShowMessage(kWrongIdName, 1);
  } else if (listed) {
    ShowMessage(kIdExists, 1);
  } else if (CreateAccount(name.c_str())) {
    // The line only for an account whose file exists: a list line without
    // a file would fail when selected.
    if (g_pPilotList) g_pPilotList->AddLine(name);
  } else {
    // Its file could not be written (a game folder the player cannot
    // write): the player is told, instead of a form that closes on nothing.
    ShowMessage(kCannotSavePilot, 1);
  }
  if (CGUI_Window* parent = GetParent()) parent->Destroy();
  return CGUI_SkinPushButton::OnLButtonUp();
}
