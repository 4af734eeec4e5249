// What this library's core uses of the settings table and of the game-rule
// framework, which are being built beside it: declarations as they are
// named, with minimal definitions in wip_na_deps.cpp.
#pragma once

#include "platform/system/types.h"

class CC_Message;

// ---- Settings ----
struct SPair {
  // Borrowed from the caller of RegisterValue; not freed with the entry.
  const char* name;
  int type;  // 0 int, 1 unsigned, 2 float, 3 string
  // Only the member that type names is meaningful. The string is heap memory owned by the entry.
  union {
    int i;
    unsigned u;
    float f;
    char* s;
  } value;
  SPair* next;
};

// A singly linked list searched from the newest entry by exact, case-sensitive name. A name has to
// be registered before it can be set.
class CAssocArray {
 public:
  CAssocArray() = default;
  ~CAssocArray();
  // Copying is off because the destructor frees the nodes and their strings: two tables sharing a
  // list would free them twice.
  CAssocArray(const CAssocArray&) = delete;
  CAssocArray& operator=(const CAssocArray&) = delete;
  bool RegisterValue(const char* name);
  SPair* FindValue(const char* name);
  bool GetValue(const char* name, int* value);
  bool GetValue(const char* name, unsigned* value);
  bool GetValue(const char* name, float* value);
  bool GetValue(const char* name, char** value);
  bool SetValue(const char* name, int value);
  bool SetValue(const char* name, unsigned value);
  bool SetValue(const char* name, float value);
  bool SetValue(const char* name, const char* value);
  void PrintAll();

 private:
  SPair* m_head = nullptr;
};

// Holds no data of its own: Read fills the global NET_var.
struct SNetProfile {
  bool Read();
};

extern CAssocArray NET_var;
extern SNetProfile NET_profile;

// ---- Game rules ----
class CNetGameRuleServer {
 public:
  virtual ~CNetGameRuleServer() = default;
  virtual bool Initiailze() = 0;
  virtual bool ClientCreated(int id) = 0;
  virtual bool ClientDeleted(int id) = 0;
  virtual bool ClientDestroyed(int victim, int killer) = 0;
  virtual bool ClientItem(int id, int armor, int shield) = 0;
  virtual bool ClientDamaged(int damage, int victim, int attacker, bool world) = 0;
  virtual bool ResetClient(int id) = 0;
  virtual bool CanStart() = 0;
  virtual bool CanRespawn(int id) = 0;
  virtual bool CheckObjective() = 0;
  virtual bool Update() = 0;
  virtual bool WriteMsg(void* data, int len, int target);
};

class CNetGameRuleClient {
 public:
  virtual ~CNetGameRuleClient() = default;
  virtual bool UseTeamColor() = 0;
  virtual bool ClientDestroyed(int victim, int killer) = 0;
  virtual bool ClientDamaged(int damage, int victim, int attacker) = 0;
  virtual bool ResetClient(int id) = 0;
  // The dialog names have defaults, so a mode overrides only those it changes. The name during the
  // game defaults to null, which callers must expect.
  virtual const char* GetStartingDlgName() { return "PLAYTAB"; }
  virtual const char* GetGameDlgName() { return nullptr; }
  virtual const char* GetScoreDlgName() { return "PLAYTAB"; }
  virtual const char* GetEndingDlgName() { return "MULTIPLAYGAMEOVER"; }
  virtual int GetRank(int id) = 0;
  virtual int GetScore(int id) = 0;
  virtual bool ReadMsg(CC_Message* port) = 0;
  virtual bool OnKilled(int victim, int killer) = 0;
};

// Factory for one side of a mode. The result is untyped, so the caller has to know whether it
// asked the server or the client factory.
class CNetGameRuleInstance {
 public:
  virtual ~CNetGameRuleInstance() = default;
  virtual void* Create() = 0;
};

// The two factories are owned by the rule table and deleted in NET_ReleaseGameRuleFactory; the
// entry must not be used after that.
struct SNetGameRuleInfo {
  const char* pszName;
  const char* pszDialogKey;
  CNetGameRuleInstance* pServer;
  CNetGameRuleInstance* pClient;
};

void NET_InitGameRuleFactory();
void NET_ReleaseGameRuleFactory();
SNetGameRuleInfo* NET_GetGameRuleInfo(int mode);
void NET_InitScoreTable();
