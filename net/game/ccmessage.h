// The client side of a slot's message port: what each server message does
// in the client, the client's own messages, and the per-frame work (the
// player's room settings, the client's state machine, the dead wait and the
// request to spawn). Every message is checked whole: an unknown id, a slot
// or count out of range, a message that ends early or a refused state
// change makes the packet malformed (-1), and the client ends the game.
#pragma once

#include "net/game/netrecords.h"
#include "net/transport/netdata.h"

class CC_Client;

// Server-to-client message ids.
enum {
  NET_SMSG_NEW_CLIENT = 40,
  NET_SMSG_DELETE_CLIENT = 41,
  NET_SMSG_BAN = 42,
  NET_SMSG_DROP = 43,
  NET_SMSG_START = 50,
  NET_SMSG_PREPARE_PLAYING = 51,
  NET_SMSG_SPAWN = 52,
  NET_SMSG_KILLED = 53,
  NET_SMSG_TEXT = 54,
  NET_SMSG_CHR_STATUS = 55,
  NET_SMSG_FINALE = 56,
  NET_SMSG_RESTART = 57,
  NET_SMSG_CLIENT_INFO = 60,
  NET_SMSG_MENU_STATE = 61,
  NET_SMSG_ITEM_PICKED = 62,
  NET_SMSG_ITEM_SPAWNED = 63,
  NET_SMSG_EFFECT = 64,
  NET_SMSG_GAME_RULE = 65,
  NET_SMSG_OPTION_FLAG = 66,
  NET_SMSG_CHAT_MODE = 67,
};
// Client-to-server message ids.
enum {
  NET_CMSG_WAIT = 101,
  NET_CMSG_PREPARE_PLAYING = 102,
  NET_CMSG_TEXT = 103,
  NET_CMSG_CLIENT_INFO = 104,
  NET_CMSG_OPTION_FLAG = 107,
  NET_CMSG_CHAT_MODE = 108,
};
// Option-flag records are 3 bytes each.
constexpr int NET_OPTION_FLAG_RECORD = 3;

class CC_Message : public CNetReliable {
 public:
  // Bytes of option-flag records that may wait for their slot's character.
  static constexpr int OPTION_FLAG_WAIT = 300;
  static constexpr int OPTION_FLAG_WAIT_RECORDS = OPTION_FLAG_WAIT / NET_OPTION_FLAG_RECORD;

  explicit CC_Message(int slot) : m_nSlot(slot) { m_LastSent.Clear(); }

  int Created() override;
  int ReadingCompleted() override { return Parse(); }
  int GetPriority(CNetClient* client) override;
  int Update(bool interpolating) override;

  // Reads messages until the completed message is used up; 1 or -1.
  int Parse();
  int Write_Wait();
  int Write_PreparePlaying();
  int Write_TextMsg(const char* text);
  int Write_ClientInfo();
  // Message 107: the changed option flags of this slot's character;
  // nothing (0) when none changed or the slot has no character.
  int Write_OptionFlag();
  int Write_ChatMode(bool on);
  int RequestSpawn();

  int m_nSlot;
  SClientInfo m_LastSent;
  int m_nDeadCountdown = 0;
  bool m_bFinale = false;
  bool m_bMayRespawn = true;
  int m_nFollowSlot = 0;
  // Option-flag records that came for a slot whose character did not
  // exist yet, each with that slot; applied to the slot's character once
  // it has one. A newer record for the same slot and flag replaces the
  // waiting one; a record that finds the buffer full is dropped.
  BYTE m_abyOptionFlags[OPTION_FLAG_WAIT] = {};
  BYTE m_abyOptionFlagSlots[OPTION_FLAG_WAIT_RECORDS] = {};
  int m_nOptionFlagBytes = 0;
  char m_szDeathNotice[256] = {};

 private:
  // The local participant this port acts for; null for a remote slot.
  CC_Client* Owner();
  bool ForLocalPlayer();
  int Handle(BYTE id);
  int OnStart();
  int OnPreparePlaying();
  int OnSpawn();
  // Places a spawned slot's character (at the start point, or at the
  // position for -1), resets the slot in the client rule and restarts its
  // AI script when it is a computer player of this process.
  void SpawnCharacter(int slot, int point, const float* position);
  int OnKilled();
  int OnText();
  int OnChrStatus();
  int OnFinale();
  int OnRestart();
  int OnClientInfo();
  int OnMenuState();
  int OnItems(bool picked);
  int OnEffect();
  int OnOptionFlag();
  // Applies records to the slot's character, or keeps them waiting.
  void ApplyOptionFlags(int slot, const BYTE* records, int n);
  void HoldOptionFlags(int slot, const BYTE* records, int n);
  // Applies the waiting records whose slot now has a character.
  void ApplyWaitingOptionFlags();
  // Forgets the waiting records of a slot that was emptied.
  void DropWaitingOptionFlags(int slot);
  int OnChatMode();
  // What the handlers above do to the world (ccmsgeffects.cpp).
  void ApplyChrStatus(const SChrStatus& status);
  void ApplyItems(bool picked, int slot, const BYTE* items, int n);
  void ApplyKnockBack(int slot, const float* push, int frames);
  void ApplyChatMode(int slot, bool on);
  // The end of the match on the player's screen: the camera follows its
  // own robot and every robot makes its win or its lost gesture.
  void ShowMatchEnding();
  // The dead player who may not respawn watches the next shown robot.
  void FollowNextPlayer();
  // While playing, the score key shows the mode's score table in place of
  // the play interface.
  void UpdateScoreKey();
  // Hides this port's own character, or (all) every slot's.
  void HideCharacters(bool all);
  bool m_bScoreShown = false;
};
