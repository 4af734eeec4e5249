// The two halves of a game mode. The hosting machine consults the server
// rule for every kill, hit, pick-up, respawn and end-of-match test, and the
// rule keeps the scores; every participating machine uses the client rule
// to draw names and marks, to show the mode's messages, to fill the score
// table and to compute the points of a finished match. The mode's rules are
// NET_GR_server and NET_GR_client while a game runs.
#pragma once

#include "Engine/text/font.h"
#include "platform/system/types.h"

class CC_Message;
class CNetReliable;
class CNetRuleWorld;
struct CHARACTER;
struct SClientInfo;

// Bits of the status mask the server keeps per character.
constexpr BYTE CHRSTATUS_OVERHEATED = 0x20;
constexpr BYTE CHRSTATUS_DEAD = 0x80;

// The option flag whose bit 0 marks a character on every machine.
constexpr BYTE OPTFLAG_RULE_MARK = 100;

// One row of the score table.
struct SNetRankDataItem {
  char name[32];
  int id;  // slot
  char icon[32];  // interface texture beside the row; empty for none
  BYTE isLocal;
  int team;
  int grade;  // -1 for a computer player
  int leftOption;  // -1 none, 0 drawn at random, else the option id
  int rightOption;
  BYTE column1Shown;
  BYTE column2Shown;
  char column1[32];
  char column2[32];
  SClientInfo* info;
};

// The score table of the score and result dialogs.
struct SNetRankData {
  int count;
  BYTE column1Shown;
  BYTE column2Shown;
  char column1Title[32];
  char column2Title[32];
  SNetRankDataItem rows[8];
};

class CNetGameRuleServer {
 public:
  CNetGameRuleServer() = default;
  virtual ~CNetGameRuleServer() = default;
  CNetGameRuleServer(const CNetGameRuleServer&) = delete;
  CNetGameRuleServer& operator=(const CNetGameRuleServer&) = delete;

  // The match starts (and restarts).
  virtual bool Initiailze() = 0;
  virtual bool ClientCreated(int id);
  virtual bool ClientDeleted(int id);
  // The victim's armour reached 0.
  virtual bool ClientDestroyed(int victim, int killer) = 0;
  // An item pick-up on the host.
  virtual bool ClientItem(int id, int armor, int shield);
  // A hit; world is set for damage from the ground the victim stands in.
  virtual bool ClientDamaged(int damage, int victim, int attacker, bool world);
  // The client respawns.
  virtual bool ResetClient(int id);
  virtual bool CanStart();
  virtual bool CanRespawn(int id);
  // True ends the match.
  virtual bool CheckObjective();
  virtual bool Update();
  // Sends rule data to one client (target) or to every human client (-1).
  virtual bool WriteMsg(void* data, int len, int target);

  // Whether every valid client is in one team (true for none or one).
  bool CheckAllTheSameTeam();
  void MarkClient(int id, bool on);
  bool IsClientMarked(int id);

 protected:
  bool ProcessDefaultClientDestroyed(int victim, int killer);
  bool ProcessDefaultResetClient(int id);
  bool CheckTimeLimit();
  bool CheckFragLimit();
  bool InitScore(short frags, short deaths);
  // The victim and the killer are clients and the victim has a message
  // port; the kill handlers score nothing otherwise.
  bool HaveKillObjects(int victim, int killer);
  // Sends the record of the slot (through the server's broadcaster).
  void SendInfo(int slot);
  // Team sharing: every valid client of the victim's team copies the
  // victim's two counters, every other one of the killer's team the
  // killer's; the touched records are sent in slot order.
  void ShareTeamScores(int victim, int killer);
  // A kill in a team mode: the victim's death counter + 1; a kill within the
  // team (self-kill included) costs the victim a frag, any other earns the
  // killer one; then ShareTeamScores. The callers check HaveKillObjects
  // first.
  void CountTeamKill(int victim, int killer);
  static bool IsSlot(int id) { return id >= 0 && id < 8; }
};

class CNetGameRuleClient {
 public:
  CNetGameRuleClient();
  CNetGameRuleClient(const CNetGameRuleClient&) = delete;
  CNetGameRuleClient& operator=(const CNetGameRuleClient&) = delete;

  // -1 a first, 1 b first, 0 equal.
  virtual int CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) = 0;
  virtual bool InitRankData(SNetRankData* data);
  virtual bool SortRankData(SNetRankData* data);
  // The lobby points of the slot's finish.
  virtual int CalcScore(int id);
  virtual ~CNetGameRuleClient() = default;
  // The mode is played in teams.
  virtual bool UseTeamColor() = 0;
  virtual bool ClientDestroyed(int victim, int killer);
  virtual bool ClientDamaged(int damage, int victim, int attacker);
  virtual bool ResetClient(int id);
  // Draws the slot's name label (and the mode's mark) over its character.
  virtual bool DrawCharacterDecoration(int id);
  virtual const char* GetStartingDlgName();
  virtual const char* GetGameDlgName();
  virtual const char* GetScoreDlgName();
  virtual const char* GetEndingDlgName();
  // 1 for first place.
  virtual int GetRank(int id);
  virtual bool GetRankData(SNetRankData* data) = 0;
  virtual int GetScore(int id);
  // Reads the mode's fields of a game-rule message.
  virtual bool ReadMsg(CC_Message* port);
  // Shows what the player sees of a kill.
  virtual bool OnKilled(int victim, int killer);

 protected:
  bool ProcessDefaultClientDestroyed(int victim, int killer);
  bool ProcessDefaultResetClient(int id);
  // The name label in the slot's team colour; the slot's character, or null
  // when it has none.
  CHARACTER* DrawNameLabel(int id);
  // GetRankData's pattern: the rows, column 1 the frag counter under
  // title1 and, with title2, column 2 the death counter; unsorted.
  void FillCounterColumns(SNetRankData* data, const char* title1, const char* title2);
  // The message port's bytes, for the modes' readers.
  static CNetReliable* Reliable(CC_Message* port);
  static bool IsSlot(int id) { return id >= 0 && id < 8; }

  FONTPARAM m_Font;
};

// The factory of one rule class.
class CNetGameRuleInstance {
 public:
  CNetGameRuleInstance() = default;
  virtual ~CNetGameRuleInstance() = default;
  CNetGameRuleInstance(const CNetGameRuleInstance&) = delete;
  CNetGameRuleInstance& operator=(const CNetGameRuleInstance&) = delete;
  // A new rule object of the class (CNetGameRuleServer or
  // CNetGameRuleClient, by the instance); the caller deletes it.
  virtual void* Create() = 0;
};

// The factory of rule class T, handing it out as its base class Base (so
// that the caller's cast from void* back to Base is exact).
template <class T, class Base>
class CNetGameRuleInstanceOf : public CNetGameRuleInstance {
 public:
  void* Create() override { return static_cast<Base*>(new T); }
};

// A message text of the resource table formatted with one (b null) or two
// names into out; false, with nothing shown, when the text is missing or
// its conversions are not exactly that many plain %s.
bool NET_FormatRuleText(int id, char* out, int size, const char* a, const char* b);

extern CNetGameRuleServer* NET_GR_server;
extern CNetGameRuleClient* NET_GR_client;
