// The server side of a slot's message port: the server writes the game
// messages 40-67 to the slot's client through it and reads the client's
// messages 101-108. Every message is checked whole; one that cannot be
// used drops only the sending player.
#pragma once

#include "net/game/netrecords.h"
#include "net/transport/netdata.h"

class CS_Player;
struct CHARACTER;

class CS_Message : public CNetReliable {
 public:
  explicit CS_Message(int slot) : m_nSlot(slot) { Created(); }

  int Created() override;
  int Destroyed() override;
  int ReadingCompleted() override;
  int GetPriority(CNetClient* client) override;
  int Update(bool interpolating) override;

  void Init(CHARACTER* character);
  // Forgets what was sent about slot (-1: every slot).
  void InitPrevInfo(int slot);
  int Parse();

  int Write_NewClient(CS_Player* player);
  int Write_DeleteClient(CS_Player* player);
  int Write_Ban(int slot);
  int Write_Drop(int slot);
  int Write_Start();
  int Write_PreparePlaying();
  int Write_Spawn(int slot, int point, const float* position);
  int Write_Killed(int victim, int killer);
  // The text goes out as it is: a relayed chat line is never a format.
  int Write_TextMsg(int sender, const char* text);
  int Write_ChrStatus();
  int Write_Finale();
  int Write_Restart();
  int Write_ClientInfo(CS_Player* player);
  int Write_ItemPicked(int slot, int n, const BYTE* items);
  int Write_ItemSpawned(int n, const BYTE* items);
  int Write_Effect(int kind, const BYTE* data, int n);
  int Write_GameRule(const void* data, int n);
  int Write_OptionFlag(int slot, const BYTE* data, int n);
  int Write_ChatMode(int slot, bool on);

  int m_nSlot;
  CHARACTER* m_pCharacter = nullptr;
  int m_nDeathTime = -1;
  SChrStatus m_Status;
  SChrStatus m_LastStatus;
  SClientInfo m_aPrevInfo[8];

 private:
  CS_Player* Owner();
  int Handle(BYTE id);
  int OnWait();
  bool ForcedRespawnDue();
  int ForceRespawn();
  bool IsBatchSettled(CS_Player* owner);
  void TakeChrStatus();
  bool IsStatusNew() const;
  int OnPreparePlaying();
  int OnClientInfo();
};
