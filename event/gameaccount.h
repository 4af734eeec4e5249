// The game program's mission and pilot-account classes, declared once for
// the program (game/missions/) and the event library, which uses the
// current account, its current mission and the mission records. The
// program defines the out-of-line members and exports them; the inline ones
// read the fields directly.
#pragma once
#include <cstdint>

#include "Engine/container/list.h"

class CMission {
 public:
  CMission() = default;
  virtual ~CMission();  // frees the five texts
  CMission(const CMission&) = delete;
  CMission& operator=(const CMission&) = delete;

  // Texts owned by the mission; null until set. Each setter frees the old
  // text and keeps a copy of the new one.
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

// One mission's results, stored as it is (80 bytes).
struct SMissionAchievement {
  char szMissionName[64];  // NUL-terminated
  std::uint32_t dwLastTime;
  std::uint32_t dwBestTime;
  std::uint32_t dwCounter;  // kept by the mission scripts
  std::uint32_t dwSuccessCount;
};
static_assert(sizeof(SMissionAchievement) == 80, "the record is stored as it is");

class CMissionAccount {
 public:
  CMissionAccount() = default;
  virtual ~CMissionAccount();  // frees the name and every record
  CMissionAccount(const CMissionAccount&) = delete;
  CMissionAccount& operator=(const CMissionAccount&) = delete;

  // Reads "account/<name>": false when it cannot be opened, the name would
  // leave the folder, the tag or version differ, or the file ends early.
  // A record count outside 1..31 reads no records (the account is kept).
  bool Read(const char* name);
  // Writes "account/<name>" whole to a temporary file, flushes it and
  // renames it onto exactly that name (never onto a pilot whose name differs
  // only in case), so a write killed at any point leaves the
  // old or the new account. false when it cannot be written.
  bool Write();

  // The first record of that mission (names without letter case), or null.
  SMissionAchievement* GetMissionAchievement(const char* name);
  // Appends a zeroed record (owned by the account) and returns it.
  SMissionAchievement* CreateMissionAchievement();
  // Sum of the best times of the missions won at least once.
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
  // The record at that place of the list, null past its end.
  SMissionAchievement* GetAchievement(int index);

 private:
  void ClearAchievements();

  char* m_pName = nullptr;
  int m_nChrID = 0;
  int m_nLeftOptionID = 0;
  int m_nRightOptionID = 0;
  CMission* m_pPrevMission = nullptr;
  CMission* m_pCurMission = nullptr;  // never stored
  std::uint32_t m_dwTotalPlayTime = 0;
  CList<SMissionAchievement*> m_AchievementList;  // owned, in file order
};

// The current pilot account, or null.
CMissionAccount* GetCurAccount();
