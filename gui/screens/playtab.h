// The score table "PLAYTAB" (shown while the score key is held) and the
// game-over overlay "MULTIPLAYGAMEOVER": both lay the game mode's sorted rank
// record out on controls whose ids are composed from the dialog's own id,
// and play sound 60020 when they open. The game-over overlay also names the
// winner (cycling through several, every two seconds) or the winning team.
#pragma once

#include <string>

#include "gui/framework/skinbitmap.h"
#include "gui/framework/skindialog.h"
#include "gui/framework/skinstatic.h"
#include "platform/system/types.h"

class CGUI_Dialog;

class CPlayTabDialog : public CGUI_SkinDialog {
 public:
  bool OnCreate() override;
  // The table follows the standings while it is open: a player waiting
  // under it to enter the arena sees the kills as they are counted.
  bool OnUpdate() override;
  // Fills the score controls of the dialog from the network game's rank
  // record: rows 1..count in record order, the rest emptied.
  static void UpdateTable(CGUI_Dialog* dialog);

 private:
  // The standings as laid out: every shown field of the mode's record and
  // each row's rank, as text.
  static std::string Standings();
  std::string m_strShown;
};

class CMultiPlayGameOverDialog : public CGUI_SkinDialog {
 public:
  static constexpr int MAX_WINNERS = 8;

  bool OnCreate() override;
  // Without team result: each winner's name opaque for one second, fading
  // in the next, then the next winner.
  bool OnUpdate() override;

  // Appends a winner's name (cut to 63 characters); ignored once 8 are kept.
  void AddWinner(const char* name);
  // One step of the winner line at now.
  void StepWinnerLine(DWORD now);

  BYTE byTeamResult = 0;
  DWORD dwSwitchTick = 0;
  int nWinnerCount = 0;
  int nCurrentWinner = 0;
  char aszWinners[MAX_WINNERS][64] = {};
  CGUI_SkinStatic* pWinnerStatic = nullptr;
};

// prefix + dialogId + name in one buffer that every call overwrites.
const char* MakeScoreControlId(const char* dialogId, const char* prefix, const char* name);
// -1 no picture, 0 "icon_random_s.tga", else the small icon of option
// record optionId - 1 (none when there is no such record).
void SetOptionIconImage(CGUI_SkinBitmap* bitmap, int optionId);
