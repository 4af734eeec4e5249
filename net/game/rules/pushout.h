// Pushing out (mode 7): weapons push but do not hurt; only the ground
// destroys a robot, and every loss costs a point from a stock of frag-limit
// points. Nobody may join once the match runs; robots spawn with armour
// and shield 100.
#pragma once

#include "net/game/rules/gamerule.h"

class CGRS_PushOut : public CNetGameRuleServer {
 public:
  CGRS_PushOut();
  bool Initiailze() override;
  bool ClientDamaged(int damage, int victim, int attacker, bool world) override;
  bool ClientDestroyed(int victim, int killer) override;
  // The time limit, or a player whose stock is used up.
  bool CheckObjective() override;
};

class CGRC_PushOut : public CNetGameRuleClient {
 public:
  CGRC_PushOut();
  // More points left first.
  int CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) override;
  bool UseTeamColor() override { return false; }
  bool DrawCharacterDecoration(int id) override;
  // One column, "LIFE".
  bool GetRankData(SNetRankData* data) override;
  // Only another player's loss to the ground is shown.
  bool OnKilled(int victim, int killer) override;
};
