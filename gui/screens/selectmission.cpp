/*
 * Fills the mission choice from the account's records. While the dialog's base creation runs, each
 * box looks up its own record and hides itself without one; the dialog then arranges the branch
 * groups from what is still visible. Two file-wide pointers, the briefing list and the selected
 * box, let the separate controls work together. A click on a box moves the selection, makes the
 * box's mission current in the account and fills the list and the time captions. START and REPLAY
 * then go by the account's current mission, not by the selected box.
 */
#include "gui/screens/selectmission.h"

#include <cstring>
#include <string>

#include "game/missions/account.h"
#include "game/missions/mission.h"
#include "gui/framework/gui.h"
#include "gui/screens/playtime.h"

namespace {

CSelectMissionTextList* g_pMissionText = nullptr;
CMissionBoxButton* g_pSelectedBox = nullptr;

// The order within a group matters: ArrangeMissionBranch turns position i into bit i, so the first
// two entries belong to one branch and the last two to the other.
const char* const kBranchGroups[3][4] = {
    {"IDC_BUTTON_MISSION05BOX11", "IDC_BUTTON_MISSION05BOX21", "IDC_BUTTON_MISSION05BOX12",
     "IDC_BUTTON_MISSION05BOX22"},
    {"IDC_BUTTON_MISSION06BOX11", "IDC_BUTTON_MISSION06BOX21", "IDC_BUTTON_MISSION06BOX12",
     "IDC_BUTTON_MISSION06BOX22"},
    {"IDC_BUTTON_MISSION07BOX11", "IDC_BUTTON_MISSION07BOX21", "IDC_BUTTON_MISSION07BOX12",
     "IDC_BUTTON_MISSION07BOX22"},
};

// The hit test follows the visibility, so that a hidden box cannot take a click meant for the box
// shown in its stead.
void Show(CGUI_Window* w, bool show) {
  if (!w) return;
  w->SetVisible(show, false);
  w->SetHitTest(show);
}

// A null window, a window that is no dialog and an absent control are all passed over silently, so
// callers may hand in GetParent() unchecked.
void SetCaptionOf(CGUI_Window* dialog, const char* id, const char* text) {
  auto* d = dynamic_cast<CGUI_Dialog*>(dialog);
  if (CGUI_Window* w = d ? d->FindControl(id) : nullptr) w->SetCaption(text);
}

}  // namespace

void ArrangeMissionBranch(CGUI_Window* boxes[4]) {
  // Bit i stands for a visible box i: with only the first two boxes visible the mask is 1 + 2 = 3,
  // which selects the single-box layout of the first branch.
  unsigned mask = 0;
  for (int i = 0; i < 4; ++i)
    if (boxes[i] && !boxes[i]->IsHidden()) mask |= 1u << i;
  switch (mask) {
    case 0:
      break;
    case 2:
    case 3:
      Show(boxes[1], false);
      Show(boxes[0], true);
      break;
    case 8:
    case 12:
      Show(boxes[3], false);
      Show(boxes[2], true);
      break;
    default:
      // With all four boxes visible the mask is 15: entries 0 and 2 go and entries 1 and 3 stay.
      Show(boxes[0], false);
      Show(boxes[2], false);
      Show(boxes[1], true);
      Show(boxes[3], true);
      break;
  }
}

CSelectMissionTextList::CSelectMissionTextList() {
  dwCharsPerSecond = 500;
  dwLinePause = 100;
}

CSelectMissionTextList::~CSelectMissionTextList() {
  // Compared first, so that a list destroyed after a newer one was registered leaves the newer
  // pointer alone.
  if (g_pMissionText == this) g_pMissionText = nullptr;
}

CMissionBoxButton::~CMissionBoxButton() {
  if (g_pSelectedBox == this) g_pSelectedBox = nullptr;
}

bool CSelectMissionMenuDialog::OnCreate() {
  CMissionAccount* account = GetCurAccount();
  // The boxes' own creation reads the account; a selected box of an
  // earlier creation is gone.
  g_pSelectedBox = nullptr;
  // Must come before the arrangement below, which reads the visibility the boxes set during their
  // creation.
  if (!CSystemMenuDialog::OnCreate()) return false;
  g_pMissionText = dynamic_cast<CSelectMissionTextList*>(FindControl("IDC_LIST_SELECTMISSIONTEXT"));
  for (const auto& group : kBranchGroups) {
    CGUI_Window* boxes[4];
    for (int i = 0; i < 4; ++i) boxes[i] = FindControl(group[i]);
    ArrangeMissionBranch(boxes);
  }
  SetCaptionOf(this, "IDC_STATIC_SELECTMISSIONPILOTID", account ? account->GetName() : "");
  SetCaptionOf(this, "IDC_STATIC_LASTESTCREARTIME", "");
  SetCaptionOf(this, "IDC_STATIC_BESTCLEARTIME", "");
  // With no current mission START does nothing, and the first click on a box with a record passes
  // the same-mission check and loads its text.
  if (account) account->SetMission(nullptr);
  return true;
}

bool CMissionBoxButton::OnCreate() {
  if (!CGUI_SkinPushButton::OnCreate()) return false;
  std::string caption;
  GetCaption(caption);
  if (caption.size() > 255) caption.resize(255);
  pAchievement = nullptr;
  // The name lies between the first dot and the next one, if any: "05.alpha.x" gives "alpha". A
  // caption without a dot finds no record, so its box stays hidden.
  const std::size_t dot = caption.find('.');
  CMissionAccount* account = GetCurAccount();
  if (dot != std::string::npos && account) {
    std::string name = caption.substr(dot + 1);
    const std::size_t next = name.find('.');
    if (next != std::string::npos) name.resize(next);
    pAchievement = account->GetMissionAchievement(name.c_str());
  }
  SetVisible(pAchievement != nullptr, false);
  SetHitTest(pAchievement != nullptr);
  return true;
}

bool CMissionBoxButton::SetHitTest(bool hitTest) {
  bool result = CGUI_SkinPushButton::SetHitTest(hitTest);
  // Done after the base call, so that the caption ends up out of the mouse's way whatever value
  // the box itself was given.
  m_Caption.SetHitTest(false);
  m_Caption.SetMouseToParent(false);
  return result;
}

bool CMissionBoxButton::OnLButtonUp() {
  CGUI_Window* parent = GetParent();
  // The former box becomes clickable again before this one is disabled; at most one box is held as
  // selected.
  if (g_pSelectedBox && g_pSelectedBox != this) g_pSelectedBox->SetDisabled(false);
  SetDisabled(true);
  g_pSelectedBox = this;

  CMissionAccount* account = GetCurAccount();
  if (account && pAchievement) {
    CMission* current = account->GetCurMission();
    const char* currentName = current ? current->GetName() : nullptr;
    if (!(currentName && std::strcmp(currentName, pAchievement->szMissionName) == 0)) {
      // The old text and times go before the lookup, so that a mission that is not found leaves
      // the screen empty instead of showing the previous one's.
      if (current) {
        LoadTextFileToList(g_pMissionText, nullptr);
        SetCaptionOf(parent, "IDC_STATIC_LASTESTCREARTIME", "");
        SetCaptionOf(parent, "IDC_STATIC_BESTCLEARTIME", "");
      }
      // The record's name is NUL-terminated within its 64 bytes.
      char name[sizeof pAchievement->szMissionName + 1] = {};
      // The buffer is one byte longer than the field and zeroed, so the copy is terminated even if
      // the name fills the field.
      std::memcpy(name, pAchievement->szMissionName, sizeof pAchievement->szMissionName);
      CMission* mission = MissionManager ? MissionManager->FindMission(name) : nullptr;
      // A failed lookup is stored as null too, which keeps START and REPLAY from acting on the
      // mission chosen before.
      account->SetMission(mission);
      if (mission) {
        LoadTextFileToList(g_pMissionText, mission->GetBriefingFilename());
        if (pAchievement->dwCounter > 0) {
          // The account keeps milliseconds; the screen shows whole seconds.
          SetCaptionOf(parent, "IDC_STATIC_LASTESTCREARTIME", FormatPlayTimeMs(pAchievement->dwLastTime));
          SetCaptionOf(parent, "IDC_STATIC_BESTCLEARTIME", FormatPlayTimeMs(pAchievement->dwBestTime));
        } else {
          SetCaptionOf(parent, "IDC_STATIC_LASTESTCREARTIME", "Never played");
          SetCaptionOf(parent, "IDC_STATIC_BESTCLEARTIME", "Never played");
        }
      }
    }
  }
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CSelectMissionStartButton::OnLButtonUp() {
  CMissionAccount* account = GetCurAccount();
  if (account && account->GetCurMission()) {
    account->Write();
    GUI_NextDialog("OBJECTIVE");
  }
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CSelectMissionReplayButton::OnLButtonUp() {
  CMissionAccount* account = GetCurAccount();
  // Loads the briefing directly, without the same-mission check that stops a second click on the
  // box from reloading it.
  if (account && account->GetCurMission())
    LoadTextFileToList(g_pMissionText, account->GetCurMission()->GetBriefingFilename());
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CSelectMissionCancelButton::OnLButtonUp() {
  GUI_PrevDialog(1, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}
