// Kill admin (mode 8): only kills of the player in slot 0 (the admin)
// score; everybody else only counts deaths. A finish earns no lobby points.
#pragma once

#include "net/game/rules/gamerule.h"

class CGRS_KillAdmin : public CNetGameRuleServer {
 public:
  bool Initiailze() override;
  bool ClientDestroyed(int victim, int killer) override;
};

class CGRC_KillAdmin : public CNetGameRuleClient {
 public:
  CGRC_KillAdmin();
  // As death match.
  int CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) override;
  bool UseTeamColor() override { return false; }
  bool DrawCharacterDecoration(int id) override;
  // "FRAG" and "KILLED".
  bool GetRankData(SNetRankData* data) override;
  int GetScore(int) override { return 0; }
};
