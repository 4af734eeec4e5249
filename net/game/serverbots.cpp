// Computer players of the hosted game.
#include <cstdio>

#include "net/game/ccmanager.h"
#include "net/game/csmanager.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings_access.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"

// A computer player is a client object in the host's own process that connects to the server
// through a local driver. The slot must be free in both managers, or nothing happens.
void Server_AddBot(int slot) {
  if (!server_manager || !client_manager || slot < 0 || slot >= 8) return;
  if (client_manager->CNetManager::GetClient(slot) || server_manager->CNetManager::GetClient(slot)) return;
  // Each slot gets its own port: slot 3 with the default base gives 1003.
  int port = NetVarInt("s_localport_base", 1000) + slot;
  CNetDriver* driver = GetSystemNetDriver(1, port);
  if (!driver || driver->Init() != 0) return;
  CC_Client* bot = new CC_Client;
  char name[16];
  std::snprintf(name, sizeof name, "COM%d", slot);
  int options[2] = {0, 0};
  bot->SetClientInfo(2, name, static_cast<DWORD>(NET_GetRandomChrID()) | SClientInfo::RANDOM_MARK, 0, 2, options);
  sockaddr_in target{};
  target.sin_family = NET_FAMILY_LOCAL;
  // The port field carries the plain slot number, without the byte swap an internet address would
  // need.
  target.sin_port = static_cast<in_port_t>(slot);
  bot->m_recv_buf = new CNetBuf(driver, nullptr);
  bot->m_send_buf = new CNetBuf(driver, &target);
  // Any result but the requested slot means the bot was not placed there, so it is deleted here.
  if (client_manager->subAddClient(bot, slot) != slot) {
    delete bot;
    return;
  }
  server_manager->UpdateMenuState(slot, MENU_COMPUTER);
  bot->Connect();
}

// The slot's menu entry becomes open even when no bot was found. Disconnect has to come before
// DestroyClient, while the client still exists.
void Server_RemoveBot(int slot) {
  if (!client_manager || !server_manager) return;
  if (CC_Client* bot = client_manager->GetClient(slot)) {
    bot->Disconnect();
    client_manager->DestroyClient(slot);
  }
  server_manager->UpdateMenuState(slot, MENU_OPEN);
}

