// Hunting target (mode 4): every player hunts one other player, in a ring
// built in slot order; killing one's own target is worth 5 frags, anyone
// else 1. Nobody may join once the match runs.
#pragma once

#include "net/game/rules/gamerule.h"

class CNetReliable;

constexpr BYTE HT_MSG_INITIALIZE = 1;  // [1]
constexpr BYTE HT_MSG_TARGET = 2;      // [2][hunter][target]

struct SHuntingTargetData {
  BYTE valid;
  int target;  // slot, or -1
  SClientInfo* info;
};

class CGRS_HuntingTarget : public CNetGameRuleServer {
 public:
  CGRS_HuntingTarget();
  bool Initiailze() override;
  bool ClientDeleted(int id) override;
  bool ClientDestroyed(int victim, int killer) override;
  bool Update() override;
  // The slot's target; -1 for none or a slot outside 0..7.
  int GetTarget(int id) const { return id >= 0 && id < 8 ? m_Data[id].target : -1; }

 private:
  void Refresh();
  void ChangeTarget(int hunter, int target);

  SHuntingTargetData m_Data[8] = {};
};

class CGRC_HuntingTarget : public CNetGameRuleClient {
 public:
  CGRC_HuntingTarget();
  ~CGRC_HuntingTarget() override;
  int CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) override;
  bool UseTeamColor() override { return false; }
  bool ClientDestroyed(int victim, int killer) override;
  // The label, and the mark over the local player's target.
  bool DrawCharacterDecoration(int id) override;
  // One column, "SCORE"; the target's row carries the mark icon.
  bool GetRankData(SNetRankData* data) override;
  bool ReadMsg(CC_Message* port) override;
  bool ReadRuleMsg(CNetReliable* port);
  int GetMyTarget() const { return m_nMyTarget; }

 private:
  int m_nMyTarget = -1;
  void* m_pMark = nullptr;
};
