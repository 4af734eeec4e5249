// The internet side of the game browser, beside the LAN pair: a listener
// that asks a master server for pages of its game list, and an announcer
// that registers the server's game there and keeps the entry alive. Both
// talk on channel 2 to the address of setting net_master_server_addr; the
// game itself makes neither of them.
#pragma once

#include "net/game/lan/gamelist.h"
#include "net/game/lan/glmaker.h"

// Master server messages (first byte of a channel 2 datagram).
constexpr BYTE GL_INET_REGISTER = 0;
constexpr BYTE GL_INET_UNREGISTER = 1;
constexpr BYTE GL_INET_LIST_REQUEST = 2;
constexpr BYTE GL_INET_KEEPALIVE = 3;
constexpr BYTE GL_INET_REPLY = 4;

// Asks the master server for the list page by page and adds each game
// with the label "INET".
class CGLL_Inet : public CGameListListener {
 public:
  static constexpr int LAST_PAGE = 65535;  // next page start once the list is complete
  // Read from the settings by the first listener made.
  static int TIMEOUT_REQUEST;        // ms between requests; -1 until read
  static BYTE DEFAULT_NUM_SERVERS;   // games asked for per page
  // The master's message is shown once per run.
  static bool s_bMessageShown;

  explicit CGLL_Inet(CGameListManager* manager);
  ~CGLL_Inet() override;
  // The request buffer on the manager's socket towards the master server,
  // then Refresh(). 1, or -1 without a socket or a readable address.
  int Init();
  // Starts over at page 0 with a request at the next update; 1.
  int Refresh() override;
  // [4][count | 128 when a message follows][u16 page start][count records]
  // [message]: each record listed; -1 when the first byte is not 4; a
  // record or message cut short ends the reading (what was read stays).
  int Read(CNetBuf* buf) override;
  // A request when the countdown runs out; 1.
  int Update(int elapsedMs) override;
  // [2][(128 until the message was shown) | DEFAULT_NUM_SERVERS][u16 next
  // page start]; nothing once the list is complete. 1 when sent, 0 when
  // nothing was due, -1 when the send failed.
  int Request();

  CNetBuf* m_pRequest = nullptr;  // owned
  CGameListItem m_Item;          // read buffer, label "INET"
  int m_nNextPage = 0;
  int m_nCountdown = 0;
};

// Registers the running server's game with the master server and keeps it
// registered; unregisters it when destroyed.
class CGLM_Inet : public CGameListMaker {
 public:
  static int TIMEOUT_CREATE;     // ms between registration attempts; -1 until read
  static int TIMEOUT_KEEPALIVE;  // ms between keep-alives; -1 until read

  // driver: the server's socket (not owned).
  explicit CGLM_Inet(CNetDriver* driver);
  // Once registered: [1][u32 id][own record with flags 0].
  ~CGLM_Inet() override;
  // The buffer towards the master server and the own record; 1, or -1.
  int Init();
  // [4][u32 id] while registering: the id kept, registered, 1; another
  // first byte -1. Once registered: 0.
  int Read(CNetBuf* buf) override;
  // Registration or keep-alive when the countdown runs out: 1 when sent,
  // 0 when nothing was due, -1 in an unknown state or on a send failure.
  int Update(int elapsedMs) override;
  // [0][(TIMEOUT_KEEPALIVE / 1000) * 3][own record]; nothing after
  // glm_inet_create_trying_cnt attempts.
  int Register();
  // [3][u32 id][own record with flags 0, plus the maximum (8) and the
  // number of players (64) when they changed since last sent].
  int KeepAlive();

  CNetDriver* m_pDriver;
  CNetBuf* m_pBuffer = nullptr;  // owned
  CGameListItem m_Item;
  DWORD m_dwId = 0;   // given by the master server
  int m_nCountdown = 0;
  int m_nState = 0;   // 0 registering, 1 registered
  int m_nAttempts = 0;

 private:
  // Writes [cmd][u32 id][a record of m_Item with these flags] and sends it.
  int SendWithRecord(BYTE cmd, BYTE flags);
};
