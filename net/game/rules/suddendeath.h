// Sharing armour (mode 6): the members of a team share one armour and one
// shield; a hit or a pick-up on one member sets the whole living team to
// the result, and when the shared armour runs out the whole team falls.
#pragma once

#include "net/game/rules/gamerule.h"

class CGRS_SuddenDeath : public CNetGameRuleServer {
 public:
  bool Initiailze() override;
  bool ClientDamaged(int damage, int victim, int attacker, bool world) override;
  bool ClientItem(int id, int armor, int shield) override;
  bool ClientDestroyed(int victim, int killer) override;

 private:
  // Every valid, living teammate of the slot with a character takes the
  // slot's character's armour and shield.
  void ShareGauges(int id);
};

class CGRC_SuddenDeath : public CNetGameRuleClient {
 public:
  CGRC_SuddenDeath();
  ~CGRC_SuddenDeath() override;
  // As team death match.
  int CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) override;
  bool UseTeamColor() override { return true; }
  // The label, and a square mark over every enemy of the local player.
  bool DrawCharacterDecoration(int id) override;
  // "FRAG" and "KILLED".
  bool GetRankData(SNetRankData* data) override;

 private:
  void* m_pMark = nullptr;  // "headmark.tga"
};
