/*
 * Fills the two loading dialogs and switches the match's loading screen on and off. The match
 * dialog picks a picture by the local player's character on creation, then sets its gauge from the
 * loader counts on each update; the mission dialog takes its texts once, from the current mission
 * and its description file. A missing control, client record, mission or file is passed over
 * without making the creation fail.
 */
#include "gui/screens/loadingscene.h"

#include <cstring>
#include <vector>

#include "Engine/timing/frameclock.h"
#include "game/missions/account.h"
#include "game/missions/mission.h"
#include "game/startup/archives.h"
#include "game/world/charload.h"
#include "gui/framework/gui.h"
#include "gui/framework/skinbitmap.h"
#include "gui/screens/gaugebitmap.h"
#include "net/game/ccmanager.h"
#include "net/game/netquarn.h"
#include "net/game/netrecords.h"

namespace {

constexpr unsigned long kGaugeColour = 0xFF969696;
constexpr DWORD kCharacterIdMask = 0x7F;  // without the mark of a random draw

// Indexed by the character ID less one, so the order must follow those IDs.
const char* const kRobotPictures[8] = {"loading_griffon.tga",  "loading_ares.tga",  "loading_behemoth.tga",
                                       "loading_mephisto.tga", "loading_phai.tga",  "loading_sphixs.tga",
                                       "loading_sigma.tga",    "loading_charon.tga"};

const char* const kMissionStatics[5] = {
    "IDC_STATIC_MISSIONLOADINGOBJECTIVE", "IDC_STATIC_MISSIONLOADINGOURFORCES", "IDC_STATIC_MISSIONLOADINGENEMYFORCES",
    "IDC_STATIC_MISSIONLOADINGMAPCONFIGURATION", "IDC_STATIC_MISSIONLOADINGTIMELIMIT"};

}  // namespace

const char* GameLoadingPicture(int index) {
  if (index < 0) index = 0;
  if (index > 7) index = 7;
  return kRobotPictures[index];
}

// With 10 loaders the fill is 0.1 while all 10 are left, 1.0 at one left and 1.1 at none, which
// the gauge shows as full. A total of 0 or less gives full instead of dividing.
float LoadingFill(int total, int left) {
  if (total <= 0) return 1.0f;
  return static_cast<float>(total - left + 1) / static_cast<float>(total);
}

bool CGameLoadingDialog::OnCreate() {
  if (!CGUI_SkinDialog::OnCreate()) return false;
  // Without a record for the local slot (no match loading) the first
  // picture stands in.
  int index = 0;
  if (client_manager && my_client)
    if (const SClientInfo* info = client_manager->GetClientInfo(my_client->m_slot))
      index = GetCharacterID(static_cast<int>(info->dwCharacterId & kCharacterIdMask)) - 1;
  if (auto* picture = dynamic_cast<CGUI_SkinBitmap*>(FindControl("IDC_BITMAP_LOADINGIMAGECHAR")))
    picture->SetTexture(GameLoadingPicture(index));
  pGauge = dynamic_cast<CGaugeBitmap*>(FindControl("IDC_BITMAP_LOADINGAUGE"));
  // CGaugeBitmap::OnCreate sets an empty vertical fill, so the horizontal direction has to be set
  // after the gauge was created.
  if (pGauge) {
    pGauge->byHorizontal = 1;
    pGauge->fFill = 0.0f;
    pGauge->dwFillColor = kGaugeColour;
  }
  return true;
}

bool CGameLoadingDialog::OnUpdate() {
  const int total = NET_GetTotalNumLoaders();
  const int left = NET_GetNumLoaders();
  if (pGauge) pGauge->fFill = LoadingFill(total, left);
  return CGUI_SkinDialog::OnUpdate();
}

bool CMissionLoadingDialog::OnCreate() {
  if (!CGUI_SkinDialog::OnCreate()) return false;
  CMissionAccount* account = GetCurAccount();
  CMission* mission = account ? account->GetCurMission() : nullptr;
  if (!mission) return true;
  if (CGUI_Window* name = FindControl("IDC_STATIC_MISSIONLOADINGNAME"))
    name->SetCaption(mission->GetName() ? mission->GetName() : "");
  void* image = nullptr;
  unsigned long size = 0;
  if (!mission->GetDescriptionFilename() || !GetFileImageInDVA(mission->GetDescriptionFilename(), &image, &size))
    return true;
  // strtok_r writes into its text and needs a terminator, so it works on a copy and the file image
  // can be released at once.
  std::vector<char> text(static_cast<const char*>(image), static_cast<const char*>(image) + size);
  ReleaseFileImage(image);
  text.push_back('\0');
  char* save = nullptr;
  char* token = strtok_r(text.data(), "\r\n", &save);
  // Text lines go to the controls in the order of the table. A blank line gives no token and so
  // takes no control, lines past the fifth are dropped, and a missing control still uses up its
  // line.
  for (const char* id : kMissionStatics) {
    if (!token) break;
    if (CGUI_Window* w = FindControl(id)) w->SetCaption(token);
    token = strtok_r(nullptr, "\r\n", &save);
  }
  return true;
}

// Pairs with GUI_ReleaseLoadingScene, which sets bV3DFrameSkip to 1 rather than to the value it
// had before.
void GUI_InitLoadingScene() {
  GUI_CreateDialog("GAMELOADING");
  bV3DFrameSkip = 0;
}

void GUI_ReleaseLoadingScene() {
  GUI_DestroyDialog("GAMELOADING");
  bV3DFrameSkip = 1;
}

bool GUI_IsLoadingSceneAlive() { return GUI_IsDialogCreated("GAMELOADING"); }
