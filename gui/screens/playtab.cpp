/*
 * Lays the network game's rank record out on score controls and names the winners on the game-over
 * overlay. One static routine fills the table for both dialogs, finding each control by an id
 * built from the dialog's own id and passing over controls the dialog lacks. The score table
 * refills only when a text snapshot of the standings changes. The overlay fills its table once on
 * creation and afterwards only animates its winner line.
 */
#include "gui/screens/playtab.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "Engine/timing/frameclock.h"
#include "gui/framework/dialog.h"
#include "gui/framework/infotables.h"
#include "gui/framework/skinrotate.h"
#include "gui/framework/skinsound.h"
#include "gui/screens/playmessage.h"
#include "net/game/ccmanager.h"
#include "net/game/netquarn.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"

namespace {

char g_szScoreId[256];

// With dialog id "PLAYTAB", prefix "IDC_STATIC_" and name "RANK1" this looks up
// "IDC_STATIC_PLAYTABRANK1". The result is null when the control is missing or of another type, so
// callers must test it.
template <class T>
T* Find(CGUI_Dialog* dialog, const std::string& dialogId, const char* prefix, const char* name) {
  return dynamic_cast<T*>(dialog->FindControl(MakeScoreControlId(dialogId.c_str(), prefix, name)));
}

template <class T>
T* FindRow(CGUI_Dialog* dialog, const std::string& dialogId, const char* prefix, const char* format, int n) {
  char name[32];
  std::snprintf(name, sizeof name, format, n);
  return Find<T>(dialog, dialogId, prefix, name);
}

void SetCaptionOf(CGUI_Window* w, const char* text) {
  if (w) w->SetCaption(text);
}

}  // namespace

// The returned text is good only until the next call; copy it to hold two ids at once.
const char* MakeScoreControlId(const char* dialogId, const char* prefix, const char* name) {
  std::snprintf(g_szScoreId, sizeof g_szScoreId, "%s%s%s", prefix, dialogId, name);
  return g_szScoreId;
}

// Ids of real options are shifted by one because 0 stands for the random icon: id 5 reads record
// 4.
void SetOptionIconImage(CGUI_SkinBitmap* bitmap, int optionId) {
  if (!bitmap) return;
  if (optionId == -1) {
    bitmap->SetTexture(nullptr);
  } else if (optionId == 0) {
    bitmap->SetTexture("icon_random_s.tga");
  } else {
    const SGUI_OptionInfo* info = GUI_GetOptionInfo(optionId - 1);
    bitmap->SetTexture(info ? info->szIcon : nullptr);
  }
}

void CPlayTabDialog::UpdateTable(CGUI_Dialog* dialog) {
  if (!dialog) return;
  std::string id;
  dialog->GetId(id);
  const SGUI_ServerInfo* settings = GUI_GetServerInfo();
  if (CGUI_Window* type = Find<CGUI_Window>(dialog, id, "IDC_STATIC_", "GAMETYPE")) {
    const SNetGameRuleInfo* rule = settings ? NET_GetGameRuleInfo(settings->nMode) : nullptr;
    type->SetCaption(rule && rule->pszName ? rule->pszName : "");
  }
  // Zeroed first, so without a client both column flags are off and the titles come out empty.
  SNetRankData data{};
  if (!NET_GR_client || !NET_GR_client->GetRankData(&data)) data.count = 0;
  // The rows are the record's; a count beyond the eight rows is not trusted.
  const int count = data.count < 0 ? 0 : (data.count > 8 ? 8 : data.count);
  SetCaptionOf(Find<CGUI_Window>(dialog, id, "IDC_STATIC_", "FRAG"), data.column1Shown ? data.column1Title : "");
  SetCaptionOf(Find<CGUI_Window>(dialog, id, "IDC_STATIC_", "SLOT"), data.column2Shown ? data.column2Title : "");
  for (int n = 1; n <= 8; ++n) {
    auto* mark = FindRow<CGUI_SkinBitmap>(dialog, id, "IDC_BITMAP_", "MARK%d", n);
    auto* rank = FindRow<CGUI_SkinStatic>(dialog, id, "IDC_STATIC_", "RANK%d", n);
    auto* icon = FindRow<CGUI_RotateButton>(dialog, id, "IDC_BUTTON_", "CLASSICONS0%d", n);
    auto* name = FindRow<CGUI_SkinStatic>(dialog, id, "IDC_STATIC_", "PLAYERNAME%d", n);
    auto* frag = FindRow<CGUI_Window>(dialog, id, "IDC_STATIC_", "FRAG%d", n);
    auto* slot = FindRow<CGUI_Window>(dialog, id, "IDC_STATIC_", "SLOT%d", n);
    auto* left = FindRow<CGUI_SkinBitmap>(dialog, id, "IDC_BITMAP_", "LOPTION%d", n);
    auto* right = FindRow<CGUI_SkinBitmap>(dialog, id, "IDC_BITMAP_", "ROPTION%d", n);
    auto* box = FindRow<CGUI_SkinBitmap>(dialog, id, "IDC_BITMAP_", "BOX%d", n);
    if (n <= count) {
      SNetRankDataItem& row = data.rows[n - 1];
      // The texts are cut at their last byte because the setters below read up to a terminator.
      // The writes go to the local data, not to the game's record.
      row.name[sizeof row.name - 1] = 0;
      row.icon[sizeof row.icon - 1] = 0;
      row.column1[sizeof row.column1 - 1] = 0;
      row.column2[sizeof row.column2 - 1] = 0;
      const unsigned long colour = GUI_GetTeamColorByID(row.team);
      if (mark) {
        mark->SetTexture(row.icon);
        mark->m_nR = static_cast<int>((colour >> 16) & 0xFF);
        mark->m_nG = static_cast<int>((colour >> 8) & 0xFF);
        mark->m_nB = static_cast<int>(colour & 0xFF);
        mark->m_nA = static_cast<int>((colour >> 24) & 0xFF);
        mark->PackColor();
      }
      if (rank) {
        // count is above 0 only when NET_GR_client gave a record, so the pointer needs no test
        // here. The rank is asked for by id, not taken from the row's position.
        rank->SetCaption(std::to_string(NET_GR_client->GetRank(row.id)));
        SetStaticColor(rank, colour);
      }
      if (icon) {
        if (row.grade >= 0) {
          icon->Select(row.grade);
          icon->SetVisible(true, false);
        } else {
          icon->SetVisible(false, false);
        }
      }
      if (name) {
        name->SetCaption(row.name);
        SetStaticColor(name, colour);
      }
      SetCaptionOf(frag, row.column1Shown ? row.column1 : "");
      SetCaptionOf(slot, row.column2Shown ? row.column2 : "");
      SetOptionIconImage(left, row.leftOption);
      SetOptionIconImage(right, row.rightOption);
      if (box) box->Show(row.isLocal != 0);
    } else {
      if (mark) mark->SetTexture(nullptr);
      if (icon) icon->SetVisible(false, false);
      SetCaptionOf(name, "");
      SetCaptionOf(frag, "");
      SetCaptionOf(slot, "");
      SetOptionIconImage(left, -1);
      SetOptionIconImage(right, -1);
      if (box) box->SetVisible(false, false);
      // The caption keeps its old number; alpha 0 hides it until the row is filled again and gets
      // a team colour.
      if (rank) SetStaticColor(rank, 0x00000000);
    }
  }
}

// Builds a text to compare, not to display. Each text field ends in a newline, so "ab" and "c"
// can't look the same as "a" and "bc". strnlen bounds the reads because, unlike in UpdateTable,
// nothing terminates the fields first. No record gives an empty string, while a record without
// rows still gives "0" and the titles.
std::string CPlayTabDialog::Standings() {
  SNetRankData data{};
  if (!NET_GR_client || !NET_GR_client->GetRankData(&data)) return "";
  const int count = data.count < 0 ? 0 : (data.count > 8 ? 8 : data.count);
  auto field = [](const char* text, std::size_t size) { return std::string(text, strnlen(text, size)) + '\n'; };
  std::string shown = std::to_string(count) + '\n';
  shown += field(data.column1Title, sizeof data.column1Title) + field(data.column2Title, sizeof data.column2Title);
  for (int n = 0; n < count; ++n) {
    const SNetRankDataItem& r = data.rows[n];
    // Eleven ints of up to 11 characters, each with a separator, plus the terminator need 133
    // bytes.
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "%d %d %d %d %d %d %d %d %d %d %d\n", r.id, r.isLocal, r.team, r.grade,
                  r.leftOption, r.rightOption, r.column1Shown, r.column2Shown, data.column1Shown,
                  data.column2Shown, NET_GR_client->GetRank(r.id));
    shown += numbers + field(r.name, sizeof r.name) + field(r.icon, sizeof r.icon) +
             field(r.column1, sizeof r.column1) + field(r.column2, sizeof r.column2);
  }
  return shown;
}

bool CPlayTabDialog::OnCreate() {
  if (!CGUI_SkinDialog::OnCreate()) return false;
  // The snapshot is taken before the fill, so a change in between is still caught by the next
  // OnUpdate.
  m_strShown = Standings();
  UpdateTable(this);
  GUI_PlaySound(60020);
  return true;
}

// Comparing snapshots saves the 75 control lookups of a full refill when nothing has changed.
bool CPlayTabDialog::OnUpdate() {
  std::string now = Standings();
  if (now != m_strShown) {
    m_strShown = std::move(now);
    UpdateTable(this);
  }
  return CGUI_SkinDialog::OnUpdate();
}

void CMultiPlayGameOverDialog::AddWinner(const char* name) {
  if (nWinnerCount >= MAX_WINNERS) return;
  std::snprintf(aszWinners[nWinnerCount], sizeof aszWinners[0], "%s", name ? name : "");
  ++nWinnerCount;
}

bool CMultiPlayGameOverDialog::OnCreate() {
  if (!CGUI_SkinDialog::OnCreate()) return false;
  CPlayTabDialog::UpdateTable(this);
  nWinnerCount = 0;
  int winnerTeam = -1;
  // Each slot ranked 1 is added, so a tie gives several names. winnerTeam ends as the team of the
  // last one found, or -1 without a winner.
  for (int slot = 0; slot < 8 && client_manager && NET_GR_client; ++slot) {
    SClientInfo* info = client_manager->GetClientInfo(slot);
    if (info && NET_GR_client->GetRank(slot) == 1) {
      char name[SClientInfo::NAME_SIZE + 1];
      std::snprintf(name, sizeof name, "%.*s", SClientInfo::NAME_SIZE, info->szName);
      AddWinner(name);
      winnerTeam = static_cast<int>(info->dwTeam);
    }
  }
  pWinnerStatic = dynamic_cast<CGUI_SkinStatic*>(FindControl("IDC_STATIC_MULTIPLAYGAMEOVERWINNERID"));
  if (pWinnerStatic) SetStaticColor(pWinnerStatic, GUI_GetTeamColorByID(winnerTeam));
  if (NET_GR_client && NET_GR_client->UseTeamColor()) {
    byTeamResult = 1;
    if (pWinnerStatic) {
      char text[64];
      std::snprintf(text, sizeof text, "TEAM %s", GUI_GetTeamColorNameByID(winnerTeam));
      pWinnerStatic->SetCaption(text);
    }
  } else {
    // Without a winner the line stays empty: there is no name to cycle.
    byTeamResult = 0;
    dwSwitchTick = 0;
    // Starting on the last winner with switch tick 0 makes the first step past tick 2000 wrap to
    // winner 0: with three names, (2 + 1) % 3 = 0.
    nCurrentWinner = nWinnerCount > 0 ? nWinnerCount - 1 : 0;
    if (pWinnerStatic && nWinnerCount == 0) pWinnerStatic->SetCaption("");
  }
  GUI_PlaySound(60020);
  return true;
}

// The ticks since the last switch choose the phase: up to 1000 the name stays as it is, up to 2000
// it fades, and after that the next name comes in at full alpha. At 1500 the alpha is 255 - 127 =
// 128. A single winner cycles to itself and so keeps fading and returning.
void CMultiPlayGameOverDialog::StepWinnerLine(DWORD now) {
  if (byTeamResult || nWinnerCount <= 0 || !pWinnerStatic) return;
  if (now > dwSwitchTick + 2000) {
    nCurrentWinner = (nCurrentWinner + 1) % nWinnerCount;
    dwSwitchTick = now;
    pWinnerStatic->SetCaption(aszWinners[nCurrentWinner]);
    pWinnerStatic->m_nA = 255;
  } else if (now > dwSwitchTick + 1000) {
    pWinnerStatic->m_nA = static_cast<BYTE>(255 - (255 * (now - dwSwitchTick - 1000)) / 1000);
  }
}

bool CMultiPlayGameOverDialog::OnUpdate() {
  StepWinnerLine(dwV3DCurrentFrameTick);
  return CGUI_SkinDialog::OnUpdate();
}
