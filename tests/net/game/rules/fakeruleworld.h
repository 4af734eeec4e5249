// A recording world for the game rules: eight slots whose records, states
// and characters a test sets up, and a log of everything the rules send or
// show, in order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "net/game/rules/ruleworld.h"
#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/csmanager.h"
#include "net/game/csmessage.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netrecords.h"
#include "net/game/portmap.h"

// One player's state on both sides at once: the server and client getters return the same record
// and the same character, so a change made through one is seen through the other.
struct FakeSlot {
  bool valid = false;
  // Needs valid as well: the message port counts as open only when both are true.
  bool portOpen = true;
  bool playing = true;
  // Stored silently by SetStatusMask; it reaches the log only when WriteChrStatus is called.
  BYTE statusMask = 0;
  DWORD deathTime = 0;
  SClientInfo info = {};
  // The slot's character: armour, shield, team and option flag 100.
  bool hasCharacter = true;
  int armor = 100;
  int shield = 50;
  unsigned long mark = 0;
  // Stays false until SetOptionFlag stores a value, so a mark of 0 can be told from none.
  bool hasMark = false;
};

class CFakeRuleWorld : public CNetRuleWorld {
 public:
  // Registers itself as the world the rules use, so a test only has to create one before calling
  // them.
  CFakeRuleWorld() { NET_SetRuleWorld(this); }
  // Clears the registration whichever world is current, so two of these should not overlap in one
  // test.
  ~CFakeRuleWorld() override { NET_SetRuleWorld(nullptr); }

  // A player (kind 1) in the slot with that team and name "P<slot>".
  FakeSlot& Add(int slot, int team, int grade = 0, BYTE kind = 1);
  // The log's lines, and the lines starting with prefix.
  std::vector<std::string> Lines(const std::string& prefix = "") const;

  // The array must stay in place while the rules run, because character pointers are addresses of
  // its elements.
  FakeSlot slots[8];
  int localSlot = 0;
  int fragLimit = 0, timeLimit = 0, spawnArmor = 100, spawnShield = 100;
  bool roomOpen = true;
  // Both times stand still until a test changes them, and neither follows from the other.
  DWORD elapsed = 0, now = 1000;
  std::map<int, std::string> texts;  // message texts by id
  std::string deathText;
  std::vector<std::string> log;

  bool HasClient(int s) override { return slots[s].valid; }
  // Checks the range before touching the array, so the rules may ask about -1 or 8. HasClient
  // above indexes directly and needs a slot from 0 to 7.
  bool IsValidClient(int s) override { return s >= 0 && s < 8 && slots[s].valid; }
  // Points at the live record, so scores the rules change here show up in WriteClientInfo and in
  // the client's view. An empty slot gives null.
  SClientInfo* GetServerClientInfo(int s) override { return slots[s].valid ? &slots[s].info : nullptr; }
  void WriteClientInfo(int s) override;
  bool HasMessagePort(int s) override { return slots[s].valid; }
  bool IsMessagePortOpen(int s) override { return slots[s].valid && slots[s].portOpen; }
  void WriteGameRule(int s, const void* data, int length) override;
  bool IsPlaying(int s) override { return slots[s].playing; }
  BYTE GetStatusMask(int s) override { return slots[s].statusMask; }
  void SetStatusMask(int s, BYTE m) override { slots[s].statusMask = m; }
  void SetDeathTime(int s, DWORD t) override { slots[s].deathTime = t; }
  void WriteChrStatus(int s) override;
  void WritePlayerKilled(int v, int k) override;
  void WritePlayerSpawned(int s) override;
  // No range check here, unlike GetClientCharacter, which gives null for a slot outside 0 to 7.
  CHARACTER* GetServerCharacter(int s) override { return Chr(s); }
  int GetFragLimit() override { return fragLimit; }
  int GetTimeLimit() override { return timeLimit; }
  int GetSpawnArmor() override { return spawnArmor; }
  int GetSpawnShield() override { return spawnShield; }
  void SetRoomOpen(bool open) override { roomOpen = open; }
  // Writes the same fields that GetSpawnArmor and GetSpawnShield return, so a later spawn sees the
  // new values.
  void SetSpawnGauges(int armor, int shield) override {
    spawnArmor = armor;
    spawnShield = shield;
  }
  DWORD GetElapsedTime() override { return elapsed; }
  DWORD GetCurrentTime() override { return now; }

  SClientInfo* GetClientInfo(int s) override { return s >= 0 && s < 8 && slots[s].valid ? &slots[s].info : nullptr; }
  int GetLocalSlot() override { return localSlot; }
  CHARACTER* GetClientCharacter(int s) override { return s >= 0 && s < 8 ? Chr(s) : nullptr; }
  void SetDeathText(const char* text) override { deathText = text; }

  int GetArmor(CHARACTER* c) override { return Slot(c).armor; }
  int GetShield(CHARACTER* c) override { return Slot(c).shield; }
  void SetArmorShield(CHARACTER* c, int armor, int shield) override;
  void ClearOverheat(CHARACTER* c) override;
  bool GetOptionFlag(CHARACTER* c, BYTE id, unsigned long* value) override;
  void SetOptionFlag(CHARACTER* c, BYTE id, unsigned long value) override;
  void ApplyDamage(CHARACTER* v, CHARACTER* a, float damage) override;
  void ApplyItem(CHARACTER* c, int armor, int shield) override;
  bool IsInPlayerList(CHARACTER*) override { return true; }
  void MarkAlive(CHARACTER* c) override;
  void ShowDamagedEffect(CHARACTER* c) override;
  void ShowDestroyedEffect(CHARACTER* c) override;
  void ShowRespawnEffect(CHARACTER* c) override;

  bool LoadString(int id, char* buffer, int size) override;
  void SetScreenMsgColor(int colour) override;
  void ScreenMessage(const char* text) override { log.push_back(std::string("screen ") + text); }
  void EventMessage1(const char* text, DWORD, DWORD) override { log.push_back(std::string("event1 ") + text); }
  void EventMessage3(const char* text, DWORD, DWORD) override { log.push_back(std::string("event3 ") + text); }
  void SetPlayMark(const char* texture, DWORD) override;
  // The team sits in the low bits, so a logged colour tells which team it came from: team 5 gives
  // FF000005.
  DWORD GetTeamColor(int team) override { return 0xFF000000u | static_cast<DWORD>(team); }
  // "TEAM<n>".
  const char* GetTeamColorName(int team) override;
  int GetCharacterTeam(CHARACTER* c) override { return static_cast<int>(Slot(c).info.dwTeam); }
  void DrawLabel(CHARACTER* c, const char* name, FONTPARAM* font) override;
  void DrawMark(CHARACTER* c, void* mark, DWORD colour, float width, float height) override;
  // Only the address matters: DrawMark and ReleaseMarkTexture compare against it and never read
  // the value.
  void* LoadMarkTexture() override { return &markTexture; }
  void ReleaseMarkTexture(void* t) override;

  int markTexture = 0;
  bool markReleased = false;

 private:
  // Each slot's character is an address inside this object, so that the
  // rules can only hand back what the world gave them.
  CHARACTER* Chr(int s) {
    // Null stands for both an empty slot and a player without a character, so a test can clear
    // hasCharacter alone. The CHARACTER type is just a label on the address and is never read as
    // one.
    return slots[s].valid && slots[s].hasCharacter ? reinterpret_cast<CHARACTER*>(&slots[s]) : nullptr;
  }
  // Undoes the cast in Chr, so it accepts only a pointer that Chr returned, and never null.
  FakeSlot& Slot(CHARACTER* c) { return *reinterpret_cast<FakeSlot*>(c); }
  // Subtracting the array's start gives the index: the address of slots[3] yields 3, the number
  // used in the log lines.
  int SlotOf(CHARACTER* c) { return static_cast<int>(&Slot(c) - slots); }
};
