// Minimal definitions of the game records, client and server names the
// rules use (wip_nb_deps.h), weak so that the real ones take their place:
// no server and no client run, so every lookup finds nothing.
#include "net/game/rules/wip_nb_deps.h"

#define NB_WIP __attribute__((weak))

NB_WIP int CStateManager::GetCurrentID() const { return -1; }
NB_WIP SClientInfo* CC_Manager::GetClientInfo(int) { return nullptr; }
NB_WIP int CS_Message::Write_ChrStatus() { return 0; }
NB_WIP int CS_Message::Write_GameRule(const void*, int) { return 0; }
NB_WIP bool CS_Manager::IsValidClient(int) { return false; }
NB_WIP int CS_Manager::Write_ClientInfo(int) { return 0; }
NB_WIP int CS_Manager::Write_PlayerSpawned(int) { return 0; }
NB_WIP int CS_Manager::Write_PlayerKilled(int, int) { return 0; }

NB_WIP CS_Manager* server_manager = nullptr;
NB_WIP CC_Manager* client_manager = nullptr;
NB_WIP CC_Client* my_client = nullptr;

NB_WIP CS_Player* Server_GetClient(int) { return nullptr; }
NB_WIP CS_Message* Server_GetClientMsg(int) { return nullptr; }
NB_WIP CC_Message* Client_GetClientMsg(int) { return nullptr; }
NB_WIP CHARACTER* Client_GetCharacter(int) { return nullptr; }
NB_WIP int NET_GetPortID(int slot, int kind, int index) {
  if (slot < 0 || slot > 7 || kind != 0 || index != 0) return -1;
  return slot * 20 + 1;
}

NB_WIP void SetScreenMsgColor(int) {}
NB_WIP void ScreenMsg(const char*, ...) {}
