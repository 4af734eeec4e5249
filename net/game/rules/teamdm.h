// Team death match (mode 1): kills score for the killer's team; killing a
// teammate (or oneself) costs the own team a frag. Every member of a team
// carries the team's counters. Sharing armour (suddendeath.h) scores and
// shows its teams the same way.
#pragma once

#include "net/game/rules/gamerule.h"

class CGRS_TeamDM : public CNetGameRuleServer {
 public:
  bool Initiailze() override;
  bool ClientDestroyed(int victim, int killer) override;
};

class CGRC_TeamDM : public CNetGameRuleClient {
 public:
  CGRC_TeamDM() : CGRC_TeamDM(0.033f, 0.044f) {}
  ~CGRC_TeamDM() override;
  // Higher frags, then fewer deaths, then the lower team id first.
  int CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) override;
  bool UseTeamColor() override { return true; }
  // The label, and the mark over every enemy of the local player.
  bool DrawCharacterDecoration(int id) override;
  // "FRAG" and "KILLED".
  bool GetRankData(SNetRankData* data) override;

 protected:
  // The enemies' mark drawn markWidth x markHeight of the screen.
  CGRC_TeamDM(float markWidth, float markHeight);

 private:
  void* m_pMark = nullptr;  // "headmark.tga"
  float m_fMarkWidth, m_fMarkHeight;
};
