// What the game rules use of the rest of the system: the server's clients
// and room, the client's records, the characters, the HUD and the message
// texts. The rules reach all of it through one object, so that the scoring
// of every mode runs the same against the real server and against a
// recording stand-in in tests.
#pragma once

#include "platform/system/types.h"

struct CHARACTER;
struct FONTPARAM;
struct SClientInfo;

class CNetRuleWorld {
 public:
  virtual ~CNetRuleWorld() = default;

  // ---- The server (hosting machine) ----
  // A client is in the slot (used or not yet past its log-on).
  virtual bool HasClient(int slot) = 0;
  // Used and past DISCONNECTED.
  virtual bool IsValidClient(int slot) = 0;
  // The server's record of the slot's player; null when the slot has none.
  virtual SClientInfo* GetServerClientInfo(int slot) = 0;
  // Sends a changed record of the slot to every client.
  virtual void WriteClientInfo(int slot) = 0;
  // The slot has a message port object; it is created and open for sending.
  virtual bool HasMessagePort(int slot) = 0;
  virtual bool IsMessagePortOpen(int slot) = 0;
  // A game-rule message to the slot's client.
  virtual void WriteGameRule(int slot, const void* data, int length) = 0;
  // The slot's player is in the PLAYING state.
  virtual bool IsPlaying(int slot) = 0;
  // The status mask the server keeps for the slot's character.
  virtual BYTE GetStatusMask(int slot) = 0;
  virtual void SetStatusMask(int slot, BYTE mask) = 0;
  virtual void SetDeathTime(int slot, DWORD time) = 0;
  virtual void WriteChrStatus(int slot) = 0;
  virtual void WritePlayerKilled(int victim, int killer) = 0;
  virtual void WritePlayerSpawned(int slot) = 0;
  // The engine character the server binds to the slot, or null.
  virtual CHARACTER* GetServerCharacter(int slot) = 0;
  // The room: limits, spawn gauges, the open flag; and the match clock.
  virtual int GetFragLimit() = 0;
  virtual int GetTimeLimit() = 0;  // minutes
  virtual int GetSpawnArmor() = 0;
  virtual int GetSpawnShield() = 0;
  virtual void SetRoomOpen(bool open) = 0;
  // The armour and shield every respawned robot starts with.
  virtual void SetSpawnGauges(int armor, int shield) = 0;
  virtual DWORD GetElapsedTime() = 0;  // ms of the running match
  virtual DWORD GetCurrentTime() = 0;

  // ---- A participating machine ----
  // The record of a slot in use, or null.
  virtual SClientInfo* GetClientInfo(int slot) = 0;
  // The local player's slot, -1 when none.
  virtual int GetLocalSlot() = 0;
  // The engine character of the slot on this machine, or null.
  virtual CHARACTER* GetClientCharacter(int slot) = 0;
  // The text the local player sees when it next spawns.
  virtual void SetDeathText(const char* text) = 0;

  // ---- Characters ----
  virtual int GetArmor(CHARACTER* character) = 0;
  virtual int GetShield(CHARACTER* character) = 0;
  virtual void SetArmorShield(CHARACTER* character, int armor, int shield) = 0;
  // Empties the heat gauge of the character's robot, overheated mark off.
  virtual void ClearOverheat(CHARACTER* character) = 0;
  virtual bool GetOptionFlag(CHARACTER* character, BYTE id, unsigned long* value) = 0;
  // Sets the flag with the dirty mark, so that it reaches every client.
  virtual void SetOptionFlag(CHARACTER* character, BYTE id, unsigned long value) = 0;
  virtual void ApplyDamage(CHARACTER* victim, CHARACTER* attacker, float damage) = 0;
  virtual void ApplyItem(CHARACTER* character, int armor, int shield) = 0;
  virtual bool IsInPlayerList(CHARACTER* character) = 0;
  virtual void MarkAlive(CHARACTER* character) = 0;
  virtual void ShowDamagedEffect(CHARACTER* character) = 0;
  virtual void ShowDestroyedEffect(CHARACTER* character) = 0;
  virtual void ShowRespawnEffect(CHARACTER* character) = 0;

  // ---- Texts, HUD and drawing ----
  // The message text of an id; false when there is none.
  virtual bool LoadString(int id, char* buffer, int size) = 0;
  virtual void SetScreenMsgColor(int colour) = 0;
  virtual void ScreenMessage(const char* text) = 0;
  virtual void EventMessage1(const char* text, DWORD durationMs, DWORD argb) = 0;
  virtual void EventMessage3(const char* text, DWORD durationMs, DWORD argb) = 0;
  // Null clears the HUD's play mark.
  virtual void SetPlayMark(const char* texture, DWORD argb) = 0;
  virtual DWORD GetTeamColor(int team) = 0;
  // The name of the team's colour (for the modes' messages); never null.
  virtual const char* GetTeamColorName(int team) = 0;
  // The character's team (for the marks over enemies).
  virtual int GetCharacterTeam(CHARACTER* character) = 0;
  // The name label over the character in the font's colour.
  virtual void DrawLabel(CHARACTER* character, const char* name, FONTPARAM* font) = 0;
  // The mark texture above the label, additive, tinted, centred, width and
  // height as fractions of the screen.
  virtual void DrawMark(CHARACTER* character, void* mark, DWORD colour, float width, float height) = 0;
  // The interface texture "headmark.tga", registered and loaded; null when
  // it cannot be. ReleaseMarkTexture gives it back.
  virtual void* LoadMarkTexture() = 0;
  virtual void ReleaseMarkTexture(void* texture) = 0;
};

// The world the rules use: the one set for tests, else the real one.
CNetRuleWorld* NET_GetRuleWorld();
// Replaces the world (null: the real one again); tests only.
void NET_SetRuleWorld(CNetRuleWorld* world);
