/*
 * Drives the mission briefing and the in-mission description dialog. Opening the briefing rebuilds
 * the option column, puts the account's robot and options into the preview, and then runs the
 * mission's objective script. The text list registers itself in pCurrent, which is how
 * GUI_NextString and the replay button reach it. The buttons and dialogs look up the selected
 * mission through the current account at the moment they act, and do without it when there is
 * none.
 */
#include "gui/screens/objective.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/timing/frameclock.h"
#include "game/missions/account.h"
#include "game/missions/mission.h"
#include "game/shell/eventlib.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"
#include "gui/framework/services.h"
#include "gui/screens/colortextlist.h"
#include "gui/screens/objectcharacterbox.h"
#include "gui/screens/objectoptionbox.h"

namespace {

// Null both without a current account and without a mission chosen in it, so callers need a single
// test.
CMission* SelectedMission() {
  CMissionAccount* account = GetCurAccount();
  return account ? account->GetCurMission() : nullptr;
}

// "<word> <file>" to the console; nothing without the file.
void MissionCommand(const char* word, const char* file) {
  if (!file) return;
  char line[512];
  std::snprintf(line, sizeof line, "%s %s", word, file);
  ExecuteCommand(line);
}

}  // namespace

CObjectiveTextList* CObjectiveTextList::pCurrent = nullptr;

bool CObjectiveDialog::Create() {
  // Must come before the base Create: the boxes append themselves to the column while the controls
  // are created, so a later reset would drop them.
  ResetObjectOptionBoxes();
  if (!CSystemMenuDialog::Create()) return false;
  ScrollObjectOptions(0, true);
  CMissionAccount* account = GetCurAccount();
  if (auto* preview = dynamic_cast<CObjectCharacterBox*>(FindControl("IDC_CUSTOM_OBJECTCHARACTERBOX"))) {
    if (account) {
      // The scroll above passes an option to the preview only if one of the seven boxes shows it.
      // Setting both sides from the account here also covers a choice further down the list.
      preview->SetCharacter(account->GetChrID());
      // The account names option records from 1; one past the records
      // counts as none.
      if (SGUI_OptionInfo* left = account->GetLeftOptionID() > 0 ? GUI_GetOptionInfo(account->GetLeftOptionID() - 1)
                                                                 : nullptr)
        preview->SetLeftOption(left->nLeftId);
      if (SGUI_OptionInfo* right =
              account->GetRightOptionID() > 0 ? GUI_GetOptionInfo(account->GetRightOptionID() - 1) : nullptr)
        preview->SetRightOption(right->nRightId);
    }
  }
  if (CMission* mission = SelectedMission()) MissionCommand("s_exe", mission->GetObjectiveFilename());
  return true;
}

bool CObjectiveDialog::OnDestroy() {
  // Sent before the base destruction, while the objective text and the other controls still exist.
  if (CMission* mission = SelectedMission()) MissionCommand("s_terminate", mission->GetObjectiveFilename());
  return CSystemMenuDialog::OnDestroy();
}

bool CObjectiveStartButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  CMissionAccount* account = GetCurAccount();
  CMission* mission = SelectedMission();
  // Without an account or mission the click still counts as handled, but nothing is written or
  // started.
  if (!account || !mission) return true;
  // Set before Write, so that the written account already names this mission as the recent one.
  account->SetPrevMission(mission);
  account->Write();
  MissionCommand("s_exe", mission->GetMissionFilename());
  return true;
}

bool CObjectiveCancelButton::OnLButtonUp() {
  bool result = CGUI_SkinPushButton::OnLButtonUp();
  GUI_PrevDialog(1, true);
  return result;
}

bool CObjectiveReplayButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  if (CObjectiveTextList::pCurrent) {
    CObjectiveTextList::pCurrent->ResetContent();
    CObjectiveTextList::pCurrent->bRevealing = true;
    CObjectiveTextList::pCurrent->nCurrentLine = 0;
    CObjectiveTextList::pCurrent->dwShownChars = 0;
    // Reveal time counts from the current frame; the old tick would make the time since the last
    // step count as well.
    CObjectiveTextList::pCurrent->dwLastStep = dwV3DCurrentFrameTick;
  }
  if (CMission* mission = SelectedMission()) MissionCommand("s_reset", mission->GetObjectiveFilename());
  return true;
}

CObjectiveTextList::~CObjectiveTextList() {
  // The test keeps a list that has registered since from being unregistered by the end of an older
  // one.
  if (CObjectiveTextList::pCurrent == this) CObjectiveTextList::pCurrent = nullptr;
}

bool CObjectiveTextList::OnCreate() {
  CObjectiveTextList::pCurrent = this;
  StartReveal(50, 0, 62001, 62002);
  return CGUI_SkinList::OnCreate();
}

bool CSinglePlayMissionObjectiveDialog::OnCreate() {
  if (!CExclusiveMenuDialog::OnCreate()) return false;
  CMission* mission = SelectedMission();
  if (!mission) return true;
  if (CGUI_Window* name = FindControl("IDC_STATIC_SINGLEPLAYMISSIONOBJECTIVENAME"))
    name->SetCaption(mission->GetName() ? mission->GetName() : "");
  void* image = nullptr;
  unsigned long size = 0;
  if (!mission->GetDescriptionFilename() || !GetFileImageInDVA(mission->GetDescriptionFilename(), &image, &size))
    return true;
  // The copy takes the length from size, so the file needs no terminator, and it lets the image be
  // released before parsing.
  std::string text(static_cast<const char*>(image), size);
  ReleaseFileImage(image);
  static const char* const kStatics[5] = {
      "IDC_STATIC_SINGLEPLAYMISSIONOBJECTIVEOBJECTIVE", "IDC_STATIC_SINGLEPLAYMISSIONOBJECTIVEOURFORCES",
      "IDC_STATIC_SINGLEPLAYMISSIONOBJECTIVEENEMYFORCES", "IDC_STATIC_SINGLEPLAYMISSIONOBJECTIVEMAPCONFIGURATION",
      "IDC_STATIC_SINGLEPLAYMISSIONOBJECTIVETIMELIMIT"};
  int line = 0;
  std::size_t start = 0;
  while (line < 5 && start < text.size()) {
    // Either line-end character ends a line, so "\r\n" yields an empty piece that is skipped.
    // "A\r\n\r\nB" puts A into the first static and B into the second.
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) {
      if (CGUI_Window* w = FindControl(kStatics[line])) w->SetCaption(text.substr(start, end - start));
      // Counted even when the dialog lacks that static, so the later lines keep their places.
      ++line;
    }
    start = end + 1;
  }
  return true;
}
