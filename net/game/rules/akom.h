// All kill one mark (mode 5): a team takes a mark when it has killed every
// member of another team at least once in the current round; the round of
// that pair of teams then starts again. Kills inside a team count nothing.
// Nobody may join once the match runs.
#pragma once

#include "net/game/rules/gamerule.h"

class CNetReliable;

constexpr BYTE AKOM_MSG_INITIALIZE = 1;  // [1]
constexpr BYTE AKOM_MSG_MARK = 2;        // [2][victim][killer]
constexpr BYTE AKOM_MSG_KILL = 3;        // [3][victim][killer]

struct SAKOMData {
  BYTE valid;
  SClientInfo* info;
};

class CGRS_AKOM : public CNetGameRuleServer {
 public:
  CGRS_AKOM();
  bool Initiailze() override;
  bool ClientDeleted(int id) override;
  bool ClientDestroyed(int victim, int killer) override;
  bool Update() override;

 private:
  void Refresh();
  // The team's row of the killed table; null for a team number outside the
  // eight team colours (the number comes from the client's record), whose
  // kills then count nothing.
  BYTE* Killed(DWORD team) { return team < 8 ? m_abyKilled[team] : nullptr; }
  void Write_Kill(int victim, int killer);
  bool CheckAllKilled(int victim, int killer);
  void ProcessAllKilled(int victim, int killer);
  void Write_Mark(int victim, int killer);

  SAKOMData m_Data[8] = {};
  BYTE m_abyKilled[8][8] = {};
};

class CGRC_AKOM : public CNetGameRuleClient {
 public:
  CGRC_AKOM();
  ~CGRC_AKOM() override;
  int CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) override;
  bool UseTeamColor() override { return true; }
  // The label, and the mark over enemies not yet killed in this round.
  bool DrawCharacterDecoration(int id) override;
  bool GetRankData(SNetRankData* data) override;
  bool ReadMsg(CC_Message* port) override;
  bool ReadRuleMsg(CNetReliable* port);
  bool IsKilledMarked(int id) const { return id >= 0 && id < 8 && m_abyKilled[id]; }

 private:
  // The slot's character is an enemy of the local player still to kill.
  bool IsOpenEnemy(int id);

  BYTE m_abyKilled[8] = {};
  void* m_pMark = nullptr;
};
