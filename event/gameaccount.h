// The game program's mission and pilot-account classes, as the program
// defines them and the event library uses them: the current account, its
// current mission and the mission records. The program exports the
// out-of-line members; the inline ones read the fields directly, so the
// layout here is the program's.
#pragma once
#include <cstdint>

#include "Engine/container/list.h"

class CMission {
 public:
  CMission() = default;
  virtual ~CMission();
  CMission(const CMission&) = delete;
  CMission& operator=(const CMission&) = delete;

  char* GetName() { return m_pName; }
  char* GetBriefingFilename() { return m_pBriefing; }
  char* GetObjectiveFilename() { return m_pObjective; }
  char* GetDescriptionFilename() { return m_pDescription; }
  char* GetMissionFilename() { return m_pMission; }
  void SetName(const char* text);
  void SetBriefingFilename(const char* text);
  void SetObjectiveFilename(const char* text);
  void SetDescriptionFilename(const char* text);
  void SetMissionFilename(const char* text);

 private:
  char* m_pName = nullptr;
  char* m_pBriefing = nullptr;
  char* m_pObjective = nullptr;
  char* m_pDescription = nullptr;
  char* m_pMission = nullptr;
};

// One mission's results as the account file stores them; the times are
// milliseconds.
struct SMissionAchievement {
  char szMissionName[64];
  std::uint32_t dwLastTime;
  std::uint32_t dwBestTime;
  std::uint32_t dwCounter;
  std::uint32_t dwSuccessCount;
};
static_assert(sizeof(SMissionAchievement) == 80, "the record is stored as it is");

class CMissionAccount {
 public:
  CMissionAccount() = default;
  virtual ~CMissionAccount();
  CMissionAccount(const CMissionAccount&) = delete;
  CMissionAccount& operator=(const CMissionAccount&) = delete;

  bool Read(const char* name);
  bool Write();

  SMissionAchievement* GetMissionAchievement(const char* name);
  SMissionAchievement* CreateMissionAchievement();
  std::uint32_t GetTotalClearTime();

  const char* GetName() const { return m_pName ? m_pName : ""; }
  void SetName(const char* name);
  int GetChrID() const { return m_nChrID; }
  void SetChrID(int id) { m_nChrID = id; }
  int GetLeftOptionID() const { return m_nLeftOptionID; }
  void SetLeftOptionID(int id) { m_nLeftOptionID = id; }
  int GetRightOptionID() const { return m_nRightOptionID; }
  void SetRightOptionID(int id) { m_nRightOptionID = id; }
  CMission* GetPrevMission() const { return m_pPrevMission; }
  void SetPrevMission(CMission* mission) { m_pPrevMission = mission; }
  CMission* GetCurMission() const { return m_pCurMission; }
  void SetMission(CMission* mission) { m_pCurMission = mission; }
  std::uint32_t GetTotalPlayTime() const { return m_dwTotalPlayTime; }
  void SetTotalPlayTime(std::uint32_t ms) { m_dwTotalPlayTime = ms; }
  int GetAchievementCount() const { return m_AchievementList.GetCount(); }
  SMissionAchievement* GetAchievement(int index);

 private:
  void ClearAchievements();

  char* m_pName = nullptr;
  int m_nChrID = 0;
  int m_nLeftOptionID = 0;
  int m_nRightOptionID = 0;
  CMission* m_pPrevMission = nullptr;
  CMission* m_pCurMission = nullptr;
  std::uint32_t m_dwTotalPlayTime = 0;
  CList<SMissionAchievement*> m_AchievementList;
};

// The current pilot account, or null.
CMissionAccount* GetCurAccount();
