/*
 * Shows the results of a mission and leads on from them. On creation the dialogs read the current
 * account and its mission and write the values into controls found by name; a control the layout
 * lacks is skipped. The buttons step through the dialog stack, some start the music or the mission
 * again, and they end with the base class's click. The ending screen and its replay button share
 * the epilogue list through g_pEpilogue.
 */
#include "gui/screens/missionresult.h"

#include <strings.h>

#include <cstdio>
#include <string>

#include "Engine/sound/sound.h"
#include "game/missions/account.h"
#include "game/equipment/registry.h"
#include "game/missions/mission.h"
#include "game/shell/eventlib.h"
#include "game/world/charload.h"
#include "game/world/scene.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"
#include "gui/framework/skinbitmap.h"
#include "gui/framework/services.h"
#include "gui/screens/playtime.h"

namespace {

const char kEpilogueFile[] = "data/script/ending/ending.txt";

// The campaign's missions in the order of the ending screen's statics.
const char* const kCampaign[12][2] = {
    {"IDC_STATIC_ENDINGMISSION01", "MIST OF WAR"}, {"IDC_STATIC_ENDINGMISSION02", "EXERCISES"},
    {"IDC_STATIC_ENDINGMISSION03", "ASSAULT"},     {"IDC_STATIC_ENDINGMISSION04", "REVOLT"},
    {"IDC_STATIC_ENDINGMISSION05", "INDIGNATION"}, {"IDC_STATIC_ENDINGMISSION06", "RESCUE"},
    {"IDC_STATIC_ENDINGMISSION07", "INFILTRATION"}, {"IDC_STATIC_ENDINGMISSION08", "ASSASSIN"},
    {"IDC_STATIC_ENDINGMISSION09", "INVASION"},    {"IDC_STATIC_ENDINGMISSION10", "INVISIBLE"},
    {"IDC_STATIC_ENDINGMISSION11", "GET BACK"},    {"IDC_STATIC_ENDINGMISSION12", "LAST ESCAPE"},
};

// Set when the ending screen is created and cleared by the list's own destructor, so the replay
// button does not keep a pointer to a destroyed list.
CEndingEpilogueList* g_pEpilogue = nullptr;

void SetCaptionOf(CGUI_Dialog* dialog, const char* id, const char* text) {
  if (CGUI_Window* w = dialog->FindControl(id)) w->SetCaption(text);
}

// "s_exe <mission file>" of the current mission.
void RunCurrentMission() {
  // Without an account, a mission or a file name nothing is run, and the caller is not told.
  CMissionAccount* account = GetCurAccount();
  CMission* mission = account ? account->GetCurMission() : nullptr;
  if (!mission || !mission->GetMissionFilename()) return;
  char line[512];
  std::snprintf(line, sizeof line, "s_exe %s", mission->GetMissionFilename());
  ExecuteCommand(line);
}

}  // namespace

// Index 5 reads option record 4, because 0 is taken by "RANDOM". The buffer is emptied first, so
// an index without a record yields "". The name comes from the record's nLeftId for right-hand
// parts too.
void GetOptionNameText(int optionIndex, char* out, int size) {
  if (!out || size <= 0) return;
  out[0] = '\0';
  if (optionIndex == -1) {
    std::snprintf(out, static_cast<std::size_t>(size), "NONE");
  } else if (optionIndex == 0) {
    std::snprintf(out, static_cast<std::size_t>(size), "RANDOM");
  } else if (SGUI_OptionInfo* info = GUI_GetOptionInfo(optionIndex - 1)) {
    OPT_GetNameByID(info->nLeftId, out, static_cast<std::size_t>(size));
  }
}

bool CStatisticsMenuDialog::OnCreate() {
  if (!CSystemMenuDialog::OnCreate()) return false;
  CMissionAccount* account = GetCurAccount();
  CMission* mission = account ? account->GetCurMission() : nullptr;
  // Without a mission the dialog still opens, with the captions of its layout.
  if (!mission) return true;
  const char* name = mission->GetName() ? mission->GetName() : "";
  // Null when the account has no record under this name; the clear time then keeps its layout
  // caption.
  SMissionAchievement* record = account->GetMissionAchievement(name);

  SetCaptionOf(this, "IDC_STATIC_STATISTICSMISSION", name);
  const char* robot = GetCharacterName(account->GetChrID());
  SetCaptionOf(this, "IDC_STATIC_STATISTICSSELECTEDCHARACTER", robot ? robot : "");
  char left[64], right[64], parts[160];
  GetOptionNameText(account->GetLeftOptionID(), left, sizeof left);
  GetOptionNameText(account->GetRightOptionID(), right, sizeof right);
  // Two names of at most 63 characters and the slash fit into parts without being cut.
  std::snprintf(parts, sizeof parts, "%s/%s", left, right);
  SetCaptionOf(this, "IDC_STATIC_STATISTICSSELECTEDOPTIONPARTS", parts);
  // The account keeps milliseconds; the screen shows whole seconds.
  if (record) SetCaptionOf(this, "IDC_STATIC_STATISTICSMISSIONCLEARTIME", FormatPlayTimeMs(record->dwLastTime));
  SetCaptionOf(this, "IDC_STATIC_STATISTICSTOTALCLEARTIME", FormatPlayTimeMs(account->GetTotalClearTime()));

  if (auto* map = dynamic_cast<CGUI_SkinBitmap*>(FindControl("IDC_BITMAP_STATISTICSMISSION_MAPIMAGE"))) {
    // A mission named "null" in any case gets no picture; "ASSAULT" gets "ASSAULT.tga".
    if (strcasecmp(name, "null") == 0) {
      map->SetTexture(nullptr);
    } else {
      const std::string picture = std::string(name) + ".tga";
      map->SetTexture(picture.c_str());
    }
  }
  return true;
}

bool CStatisticsQuitButton::OnLButtonUp() {
  PlayMainBGM();
  GUI_NextDialog("MAINMENU");
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CStatisticsRestartButton::OnLButtonUp() {
  // The mission is taken from the account and not from this dialog, so it can be started after the
  // step back.
  GUI_PrevDialog(1, true);
  RunCurrentMission();
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CStatisticsNextButton::OnLButtonUp() {
  PlayMainBGM();
  GUI_PrevDialog(2, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}

CEndingEpilogueList::~CEndingEpilogueList() {
  // Compares first, so that the end of an older list does not clear the pointer to a newer one.
  if (g_pEpilogue == this) g_pEpilogue = nullptr;
}

bool CMissionEndingMenuDialog::OnCreate() {
  if (!CSystemMenuDialog::OnCreate()) return false;
  g_pEpilogue = dynamic_cast<CEndingEpilogueList*>(FindControl("IDC_LIST_ENDINGEPILOGUE"));
  LoadTextFileToList(g_pEpilogue, kEpilogueFile);
  CMissionAccount* account = GetCurAccount();
  if (!account) return true;
  SetCaptionOf(this, "IDC_STATIC_ENDINGMISSIONTOTAL", FormatPlayTimeMs(account->GetTotalClearTime()));
  // Missions without a record keep their layout caption. This screen shows the best time, the
  // statistics screen the last one.
  for (const auto& row : kCampaign)
    if (SMissionAchievement* record = account->GetMissionAchievement(row[1]))
      SetCaptionOf(this, row[0], FormatPlayTimeMs(record->dwBestTime));
  return true;
}

bool CEndingReplayButton::OnLButtonUp() {
  LoadTextFileToList(g_pEpilogue, kEpilogueFile);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CMissionFailedMenuDialog::OnDestroy() {
  // Done before the base destruction, on whichever way the dialog is closed.
  ReleaseSceneAtOnce();
  return CExclusiveMenuDialog::OnDestroy();
}

bool CMissionFailedQuitButton::OnLButtonUp() {
  PlayMainBGM();
  GUI_PrevDialog(1, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CMissionFailedRestartButton::OnLButtonUp() {
  // The step back comes first: closing this screen releases the lost mission's scene, and after a
  // restart that release would hit the new one.
  GUI_PrevDialog(1, false);
  RunCurrentMission();
  return CGUI_SkinPushButton::OnLButtonUp();
}
