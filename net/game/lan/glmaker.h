// The announcing side of the LAN browser: the game server's announcer,
// which broadcasts the room's record on the game port every 4 seconds.
#pragma once

#include "net/game/lan/gamelistitem.h"

class CNetBuf;
class CNetDriver;

// The running server's room as announced: flags 251 (everything but the
// address, which a listener takes from the sender), the server's id, room
// name, port, maximum and number of players (at least 1), mode and ground
// name without its extension.
void FillServerGameItem(CGameListItem* item);

class CGameListMaker {
 public:
  explicit CGameListMaker(int type) : m_nType(type) {}
  virtual ~CGameListMaker() = default;
  // A datagram of the maker's channel that reached the server; 0.
  virtual int Read(CNetBuf*) { return 0; }
  // 1 when it sent, 0 when nothing was due, -1 on a failure.
  virtual int Update(int elapsedMs) = 0;

  int m_nType;  // channel
};

class CGLM_LAN : public CGameListMaker {
 public:
  static constexpr int PERIOD = 4000;  // ms between announcements

  // driver: the server's socket (not owned).
  explicit CGLM_LAN(CNetDriver* driver);
  ~CGLM_LAN() override;
  // Broadcast permission on the server's socket and the buffer towards
  // 255.255.255.255 on the game port; the first announcement goes out at
  // the first update. 1, or -1.
  int Init();
  int Update(int elapsedMs) override;
  // The server's room as announced: everything but the address, which a
  // listener takes from the sender.
  void FillItem();

  CNetDriver* m_pDriver;
  CNetBuf* m_pBuffer = nullptr;  // owned
  CGameListItem m_Item;
  int m_nCountdown = 0;
  // Announcements that could not be sent in a row (logged at the first).
  int m_nFailures = 0;
};
