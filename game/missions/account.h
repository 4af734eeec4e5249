// Player accounts: the campaign progress of one pilot, kept in the file
// "account/<name>" (relative to the current folder, no extension).
//
// File (little-endian): "QUARN" (5 bytes, no end mark), u32 version 5, i32
// character id, i32 left option id, i32 right option id, u32 total play time
// (ms), the previous mission's name with its NUL (only the NUL when there is
// none), u32 record count, then the 80-byte records. A new account's file is
// 110 bytes.
#pragma once
#include <cstdint>

#include "Engine/container/list.h"

class CMission;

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

// An account name names one file inside "account/": not empty, at most 240
// bytes (a save writes a temporary file beside it first), no "/" or "\",
// not "." or "..".
bool IsValidAccountName(const char* name);
// The names of the account files (no extension) in "account/" joined with
// "|", in listing order; "" when there are none. A name that would not fit
// ends the list. Always true.
bool EnumAccount(char* buffer, int size);
// Creates "account/" when missing and writes a new account: all numbers 0,
// no previous mission, one record "MIST OF WAR". The result of Write (false
// also for a name that would leave the folder).
bool CreateAccount(const char* name);
// Drops the current account first (saving it) when it has exactly that
// name, then deletes the file; true when a file was deleted.
bool DestroyAccount(const char* name);
// Saves and drops the current account; then (name not null) reads the named
// one and makes it current. false, with no current account, when it cannot
// be read.
bool SetAccount(const char* name);
CMissionAccount* GetCurAccount();
