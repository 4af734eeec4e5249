// The campaign's missions: one folder each below "data/script/ms/" in the
// data archive, found at start-up and kept until shutdown.
#pragma once
#include "Engine/archive/dvamanager.h"
#include "Engine/container/list.h"
#include "event/gameaccount.h"

class CMissionManager {
 public:
  CMissionManager() = default;
  virtual ~CMissionManager();  // deletes every mission
  CMissionManager(const CMissionManager&) = delete;
  CMissionManager& operator=(const CMissionManager&) = delete;

  // Reads the missions (Read).
  void Initialize();
  // Every folder from "data/script/ms/" down (that folder first, depth
  // first) becomes a mission named after the folder, with the file names
  // "<folder path>/briefing.txt", "objective.txt", "description.txt" and
  // "mission.txt". Nothing when the data archive is not open.
  void Read();
  // The walk's callback: a folder becomes a mission appended to the manager
  // passed as `user`; files are skipped. The walk always goes on.
  static DVA_TRAVERSE ReadMissionProc(CDVA_EntityNode* node, unsigned long user);
  // Names compared without letter case; null when there is none.
  CMission* FindMission(const char* name);
  // Appends; the manager owns the mission from then on.
  void AddMission(CMission* mission);
  int GetCount() const { return m_MissionList.GetCount(); }
  // The mission at that place of the list, null past its end.
  CMission* GetMission(int index);

  CList<CMission*> m_MissionList;  // in the order found; owned
};

extern CMissionManager* MissionManager;

// Creates MissionManager and reads the missions.
void InitMission();
// Saves and drops the current account (it points at missions), then deletes
// MissionManager.
void ReleaseMission();
