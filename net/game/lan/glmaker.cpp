/*
 * Broadcasts the running server's room to the LAN. Init has to succeed first: it makes the
 * server's socket able to broadcast and builds the datagram aimed at the broadcast address,
 * without which Update only returns -1. Update then counts down the elapsed time it is given; when
 * a period ends it refills its one record from the server's current state, writes it into that
 * datagram and sends it.
 */
#include "net/game/lan/glmaker.h"

#include <cstdio>
#include <cstring>

#include "net/game/csmanager.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings_access.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"
#include "tavrix/tavrix.h"

CGLM_LAN::CGLM_LAN(CNetDriver* driver) : CGameListMaker(1), m_pDriver(driver) {}

CGLM_LAN::~CGLM_LAN() { delete m_pBuffer; }

int CGLM_LAN::Init() {
  if (!m_pDriver || m_pDriver->MakeBroadcastCapable() == -1) return -1;
  char text[64];
  std::snprintf(text, sizeof text, "255.255.255.255:%d", NetVarInt("s_port", 16969));
  sockaddr_in to{};
  to.sin_family = AF_INET;
  if (GetAddrFromString(text, &to) != 1) return -1;
  delete m_pBuffer;
  m_pBuffer = new CNetBuf(m_pDriver, &to);
  m_nCountdown = 0;
  return 1;
}

void FillServerGameItem(CGameListItem* item) {
  item->m_byFlags = 251;
  item->m_dwId = server_guid;
  item->m_wPort = static_cast<WORD>(NetVarInt("s_port", 16969));
  item->m_byMaxPlayers = static_cast<BYTE>(Server_GetMaxPlayer());
  int players = server_manager ? server_manager->GetNumClients() : 0;
  item->m_byPlayers = static_cast<BYTE>(players > 0 ? players : 1);
  if (server_manager) {
    const SServerInfo& info = server_manager->m_ServerInfo;
    item->SetName(info.szRoomName);
    item->m_byGameType = info.byMode;
    char ground[SServerInfo::GROUND_SIZE];
    std::snprintf(ground, sizeof ground, "%s", info.szGroundFile);
    // ground is a local copy, so cutting it at the first dot leaves the server's own file name
    // whole; "a.b.c" is announced as "a".
    if (char* dot = std::strchr(ground, '.')) *dot = 0;
    item->SetGNDName(ground);
  }
}

void CGLM_LAN::FillItem() { FillServerGameItem(&m_Item); }

int CGLM_LAN::Update(int elapsedMs) {
  if (!m_pBuffer) return -1;
  m_nCountdown -= elapsedMs;
  if (m_nCountdown > 0) return 0;
  // Restarted before the send, so a failed announcement also waits a full period instead of being
  // retried on each update.
  m_nCountdown = PERIOD;
  FillItem();
  m_pBuffer->SetWritingPos(0, 0);
  m_pBuffer->SetChannel(1);
  if (m_Item.Write(m_pBuffer) != 1 || m_pBuffer->Broadcast() == -1) {
    // No broadcast route (a machine without a LAN): the game goes on
    // unannounced and the next period tries again.
    if (m_nFailures++ == 0) LogAddNewLine("net: the game could not be announced on the LAN");
    return -1;
  }
  m_nFailures = 0;
  return 1;
}
