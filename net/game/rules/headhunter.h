// Head hunter (mode 3): every team has one head, and only the destruction
// of a head scores. When a head falls, the next player of its team (in
// cyclic slot order) becomes head. Nobody may join once the match runs.
#pragma once

#include "net/game/rules/gamerule.h"

class CNetReliable;

// Kinds of the mode's game-rule messages.
constexpr BYTE HH_MSG_INITIALIZE = 1;  // [1]
constexpr BYTE HH_MSG_HEAD = 2;        // [2][old head][new head]
constexpr BYTE HH_MSG_HEAD_KILLED = 3;  // [3][victim][killer]

struct SHeadHunterData {
  BYTE valid;
  BYTE isHead;
  SClientInfo* info;
};

class CGRS_HeadHunter : public CNetGameRuleServer {
 public:
  CGRS_HeadHunter();
  bool Initiailze() override;
  bool ClientDeleted(int id) override;
  bool ClientDestroyed(int victim, int killer) override;
  bool Update() override;
  bool IsHead(int id) const { return id >= 0 && id < 8 && m_Data[id].valid && m_Data[id].isHead; }

 private:
  void Refresh();
  void ChangeHead(int oldHead, int newHead);
  // The head passes from the slot to the next valid teammate after it.
  void PassHead(int from);

  SHeadHunterData m_Data[8] = {};
};

class CGRC_HeadHunter : public CNetGameRuleClient {
 public:
  CGRC_HeadHunter();
  ~CGRC_HeadHunter() override;
  // Higher frags first, then the lower team id.
  int CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) override;
  bool UseTeamColor() override { return true; }
  // The label, and the mark over every head.
  bool DrawCharacterDecoration(int id) override;
  // One column, "FRAG"; the heads' rows carry the mark icon.
  bool GetRankData(SNetRankData* data) override;
  bool ReadMsg(CC_Message* port) override;
  // ReadMsg on the port's bytes: false (nothing stored) for a message that
  // ends early or names a slot outside 0..7; unknown kinds are ignored.
  bool ReadRuleMsg(CNetReliable* port);
  bool IsHead(int id) const { return id >= 0 && id < 8 && m_bHead[id]; }

 private:
  BYTE m_bHead[8] = {};
  void* m_pMark = nullptr;  // "headmark.tga"
};
