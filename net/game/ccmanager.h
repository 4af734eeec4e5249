// The client side of a network game: the client manager with the game's
// 161 ports and, in it, one connection per local participant (the player,
// and in the hosting process each computer player). A connection's own port
// logs on, keeps the connection alive and receives the server's accept.
#pragma once

#include "net/game/netrecords.h"
#include "net/game/statemanager.h"
#include "net/transport/netclient.h"
#include "net/transport/netdata.h"
#include "net/transport/netmanager.h"

class CC_Client;
class CC_Message;
class CLoader;

// Client states; ids equal their positions.
enum {
  CC_DISCONNECTED,
  CC_CONNECTING,
  CC_ACCEPTED,
  CC_READY,
  CC_LOADING,
  CC_PREPARE_PLAYING,
  CC_WAITING,
  CC_PLAYING,
};

// Game message ids on the connection port.
constexpr BYTE NET_MSG_ACCEPT = 10;
constexpr BYTE NET_MSG_LOGON = 105;
constexpr BYTE NET_MSG_KEEPALIVE = 106;
// Instant datagram ids (after the instant flag byte).
constexpr BYTE NET_INSTANT_REJECT = 20;
constexpr BYTE NET_INSTANT_CLOSED = 39;
constexpr BYTE NET_INSTANT_BANNED = 42;
constexpr BYTE NET_INSTANT_DROPPED = 43;
constexpr BYTE NET_INSTANT_LEAVING = 100;
// Reasons of NET_INSTANT_REJECT.
constexpr BYTE NET_REJECT_FULL = 0;
constexpr BYTE NET_REJECT_VERSION = 1;
constexpr BYTE NET_REJECT_STARTED = 2;
// The text after the game id in a connect request.
constexpr char NET_CONNECT_MAGIC[] = "QuarN";

// The connection port of one client: log-on out, accept in, keep-alive.
class CC_Connection : public CNetReliable {
 public:
  explicit CC_Connection(CC_Client* client) : m_pClient(client) {}
  int Created() override;
  int ReadingCompleted() override;
  int GetPriority(CNetClient* client) override;
  // Counts down the keep-alive and writes one when it runs out.
  int Update(bool interpolating) override;

  CC_Client* m_pClient;
  int m_nRead = -1;
  int m_nDelivered = -1;
  int m_nKeepAlive = 0;
};

class CC_Client : public CNetClient {
 public:
  CC_Client();
  ~CC_Client() override;

  int Init() override;
  int Release() override;
  int Disconnected() override;
  int TimeOut() override;
  int ReadInstant(CNetBuf* buffer) override;
  int Update(bool interpolating) override;
  virtual int Connect();
  virtual int Disconnect();

  void SetClientInfo(BYTE kind, const char* name, DWORD character, DWORD team, int count, int* options);
  // Reads the accept on the connection port; 1, or -1 when it is malformed
  // or comes in another state than CONNECTING.
  int ReadAccept(CNetReliable* port);
  bool IsPlayer() const { return m_byKind == 1; }

  BYTE m_byKind = 1;  // 1 player, 2 computer player
  SClientInfo m_Info;
  SChrStatus m_Status;
  CStateManager m_State;
  int m_nConnectTries = 0;
  CC_Connection* m_pConnection;  // owned through the own port
};

class CC_Manager : public CNetManager {
 public:
  struct SSlot {
    BYTE byUsed;
    BYTE byReserved;
    SClientInfo Info;    // the record of a remote slot
    SClientInfo* pInfo;  // Info, or the local participant's own record
  };

  CC_Manager();
  int Init(CNetDriver* driver, int portCount) override;
  int Release() override;
  int Update(bool interpolating) override;
  int CreateClient(CNetBuf*) override { return -1; }
  int DestroyClient(int slot) override;
  int DestroyRemoteClient(int slot);
  // The local participant in that slot, or null.
  CC_Client* GetClient(int slot);
  // The slot's record when the slot is used, else null (also for a slot
  // out of range).
  SClientInfo* GetClientInfo(int slot);
  CC_Message* GetMessagePort(int slot);
  // Makes a remote slot's record (on accept and on message 40).
  void MakeRemoteSlot(int slot, const char* name);
  // Queues the loader of the slot's character.
  void LoadCharacter(int slot);
  // The match start view: the match runs from now on.
  void StartMatchView();

  SSlot m_aSlots[8];
  SServerInfo m_ServerInfo;
  int m_nGameStartTime = 0;
  int m_nGameElapsed = 0;
  bool m_bMatchRunning = false;
  CLoader* m_apLoader[8] = {};  // each slot's queued character loader
  int m_nLastWriteTime = 0;
  // The shown ping: an average over c_calcnet_delay ms of system time.
  int m_nPingSum = 0;
  int m_nPingCount = 0;
  int m_nPingAverage = 9999;
  DWORD m_dwPingSampleTime = 0;
};

// Room slot synchronisation with the GUI's room slots.
void NET_ClientInfoToGUI(int slot, const SClientInfo* info);
// Copies the GUI's choices of the slot into info; true when anything changed.
bool NET_ClientInfoFromGUI(int slot, SClientInfo* info);
// The point report at the end of a match.
void NET_ReportPoints();

CC_Message* Client_GetClientMsg(int slot);
// The character a client's character port drives (null when none).
struct CHARACTER;
CHARACTER* Client_GetCharacter(int portId);
