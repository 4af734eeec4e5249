// Last man standing (mode 2): every player starts with frag-limit lives and
// loses one per death; a player without lives is out and cannot respawn.
// Nobody may join once the match runs.
#pragma once

#include "net/game/rules/gamerule.h"

class CNetReliable;

// Kinds of the mode's game-rule messages.
constexpr BYTE LMS_MSG_INITIALIZE = 1;  // [1]
constexpr BYTE LMS_MSG_OUT = 2;         // [2][victim][out order]

class CGRS_LMS : public CNetGameRuleServer {
 public:
  CGRS_LMS();
  bool Initiailze() override;
  bool ClientDestroyed(int victim, int killer) override;
  bool CanRespawn(int id) override;
  bool CheckObjective() override;

 private:
  int m_nOutCount = 0;  // players eliminated so far
};

class CGRC_LMS : public CNetGameRuleClient {
 public:
  CGRC_LMS();
  // More lives first; equal: eliminated later (or still in) first.
  int CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) override;
  bool UseTeamColor() override { return false; }
  bool DrawCharacterDecoration(int id) override;
  // One column, "LIFE".
  bool GetRankData(SNetRankData* data) override;
  int GetRank(int id) override;
  bool ReadMsg(CC_Message* port) override;
  // ReadMsg on the port's bytes: false (nothing stored) for a message
  // that ends early or names a slot outside 0..7; unknown kinds are ignored.
  bool ReadRuleMsg(CNetReliable* port);
  // The out count at the slot's elimination; 8 while it is still in.
  int GetOutOrder(int id) const { return id >= 0 && id < 8 ? m_nOutOrder[id] : 8; }

 private:
  int m_nOutOrder[8];
};
