// The server side of a network game: the server manager with the game's
// 161 ports, one player connection per participant (remote ones over UDP,
// the host's own player and the computer players over eight loopback
// endpoints), admission, the match stages, the item table, bandwidth,
// dropping and bans.
#pragma once

#include <netinet/in.h>

#include <vector>

#include "net/game/netrecords.h"
#include "net/game/statemanager.h"
#include "net/transport/netclient.h"
#include "net/transport/netdata.h"
#include "net/transport/netmanager.h"

class CS_Player;
struct CHARACTER;
class CS_Message;
class CGameListMaker;

// Player states; ids equal their positions.
enum {
  CS_DISCONNECTED,
  CS_ACCEPTED,
  CS_READY,
  CS_LOADING,
  CS_PREPARE_PLAYING,
  CS_WAITING,
  CS_PLAYING,
};
// Server stages.
enum {
  STAGE_MENU,
  STAGE_PREPARE_PLAYING,
  STAGE_PLAYING,
  STAGE_FINALE,
};
// Room menu states of a slot.
enum { MENU_OPEN, MENU_CLOSED, MENU_PLAYER, MENU_COMPUTER };
// A connection made by a connect request whose log-on never came is freed
// after this many ms. A client sends its log-on in the datagram that makes
// the connection, and again with each repeated request, 3000 ms apart.
constexpr int CS_LOGON_TIMEOUT = 6000;
// Item state bits.
constexpr BYTE ITEM_CHANGED = 0x80;
constexpr BYTE ITEM_PICKED = 0x40;
constexpr BYTE ITEM_PRESENT = 0x20;

class CS_Connection : public CNetReliable {
 public:
  explicit CS_Connection(CS_Player* player) : m_pPlayer(player) {}
  int ReadingCompleted() override;
  int GetPriority(CNetClient* client) override;
  // The accept has been delivered: the slot's message port starts sending.
  int WritingCompleted() override;

  CS_Player* m_pPlayer;
  int m_nLogons = 0;
};

class CS_Player : public CNetClient {
 public:
  CS_Player();
  int Init() override;
  int Release() override;
  int Disconnected() override;
  int Read(CNetBuf* buffer) override;
  int ReadInstant(CNetBuf* buffer) override;
  int Update(bool interpolating) override;
  int Write() override;
  // Turns on sending of the other slots' ports once the player has loaded.
  void StartWriting();
  // Reads the log-on; 1 accepted, 0 refused (the client is destroyed), -1
  // malformed.
  int ReadLogon(CNetReliable* port);

  BYTE m_byLocal = 0;
  CS_Connection* m_pConnection;  // owned through the own port
  SClientInfo m_Info;
  CStateManager m_State;
  int m_anWriteCount[161][2] = {};
  int m_nMaxChrCount = 1;
  int m_nMaxWeaponCount = 1;
  bool m_bDropRequest = false;
  int m_nCreateTime = -1;  // the manager's time when the connection was made
};

class CS_Manager : public CNetManager {
 public:
  CS_Manager();
  ~CS_Manager() override;
  int Init(CNetDriver* driver, int portCount) override;
  int Release() override;
  int Read() override;
  int Update(bool interpolating) override;
  // Datagrams of the browser's channels go to the announcers of that
  // channel.
  int ReadOutOfBand(CNetBuf* buffer) override;
  // The announcers' turn, then the transport's: an announcement that
  // cannot go out never holds the game's own traffic back.
  int EndFrame() override;
  int CreateClient(CNetBuf* buffer) override;
  int DestroyClient(int slot) override;

  CS_Player* GetPlayer(int slot);
  CS_Message* GetMessagePort(int slot);
  // Message 63 with every item present, to a player entering play.
  int WriteItemStateBase(CS_Message* port);
  bool IsValidClient(int slot);
  bool CanStart();
  int Write_Start();
  int Write_Restart();
  int Write_Finale();
  int Write_NewClient(CS_Player* player);
  int Write_DeleteClient(CS_Player* player);
  int Write_Ban(int slot);
  int Write_Drop(int slot);
  int Write_TextMsg(int sender, const char* text);
  int Write_PlayerSpawned(int slot);
  int Write_PlayerKilled(int victim, int killer);
  int Write_ChatMode(int slot, bool on);
  int Write_ClientInfo(int slot);
  int Write_OptionFlag(int slot, const BYTE* data, int n);
  int Write_MenuState();
  void ItemPicked(int item, int slot);
  void ItemSpawned(int item);
  void UpdateMenuState(int slot, int state);
  int GetMenuState(int slot);
  int BanClient(int slot);
  bool CheckForBanAddr(sockaddr_in* addr);
  void DropClient(CS_Player* player);
  void ResetWriteCount(int port, int generation);
  void SetBandwidth();
  // Makes the match stage playing once the host's player has loaded.
  int StartPlaying();

  SServerInfo m_ServerInfo;
  int m_nStartTime = 0;
  int m_nElapsed = 0;
  CNetBuf* m_apLoopBuf[8] = {};  // owned; each on its own loopback driver
  CStateManager m_Stage;
  BYTE m_abyMenuState[8] = {};
  BYTE m_abyMenuStateSent[8] = {};
  BYTE m_abyItems[256] = {};
  int m_nRestartCountdown = 0;
  int m_nLastWriteTime = 0;
  std::vector<sockaddr_in> m_BanList;
  // The LAN announcers (owned), made by Init when NET_bEnableGLMaker is set.
  std::vector<CGameListMaker*> m_GLMakers;

 private:
  int UpdateItems();
  int ProcessFinale();
  bool IsOneTeamLeft();
  // Frees the remote slot whose connection has waited longest for its
  // log-on, for a newcomer when no slot is open; -1 when every remote
  // connection has logged on.
  int FreeWaitingSlot();
};

CS_Message* Server_GetClientMsg(int slot);
// The engine character the slot's message port is bound to; null when none.
CHARACTER* Server_GetCharacter(int slot);
CS_Player* Server_GetClient(int slot);
