// Death match (mode 0): every kill scores one frag for the killer; a
// self-kill costs one.
#pragma once

#include "net/game/rules/gamerule.h"

class CGRS_DeathMatch : public CNetGameRuleServer {
 public:
  bool Initiailze() override;
  bool ClientDestroyed(int victim, int killer) override;
};

class CGRC_DeathMatch : public CNetGameRuleClient {
 public:
  CGRC_DeathMatch();
  // Higher frags first; equal: fewer deaths first.
  int CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) override;
  bool UseTeamColor() override { return false; }
  bool DrawCharacterDecoration(int id) override;
  // "FRAG" and "KILLED".
  bool GetRankData(SNetRankData* data) override;
};

// The two counter columns' order, shared with the team modes: -1 a first,
// 1 b first, 0 equal.
int CompareFragsThenDeaths(const SNetRankDataItem* a, const SNetRankDataItem* b);
