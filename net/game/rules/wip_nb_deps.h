// What the game rules use of the game records, the client and the server
// that are being built beside them, declared as they will be named, with
// minimal definitions in wip_nb_deps.cpp. Only ruleworld_net.cpp, the
// rules and the tests' recording world include this file.
#pragma once

#include "net/transport/netdata.h"
#include "platform/system/types.h"

struct CHARACTER;

// A player's settings as the server and the clients keep them.
struct SClientInfo {
  BYTE byKind;  // 1 player, 2 computer player
  char szName[51];
  DWORD dwCharacterId;
  DWORD dwTeam;
  BYTE byOptionCount;
  BYTE abyOptionIds[256];
  BYTE byReady;
  short sKills;
  short sDeaths;
  BYTE byGrade;
};

// The room's settings.
struct SServerInfo {
  BYTE byMask;
  BYTE byMode;
  BYTE byOpen;
  BYTE byRandomOptions;
  char szRoomName[255];
  char szRoomPassword[255];
  WORD wFragLimit;
  WORD wTimeLimit;
  WORD wSpawnArmour;
  WORD wSpawnShield;
  char szGroundFile[258];
};

// A character's status as the server sends it.
struct SChrStatus {
  BYTE byMask;
  WORD wArmour;
  BYTE byShield;
  short sHeat;
  float afPosition[3];
};

class CStateManager {
 public:
  int GetCurrentID() const;
};

// Server player states; the ids equal their positions.
enum { CS_DISCONNECTED, CS_ACCEPTED, CS_READY, CS_LOADING, CS_PREPARE_PLAYING, CS_WAITING, CS_PLAYING };

// The client's message port of a slot.
class CC_Message : public CNetReliable {
 public:
  char m_szDeathNotice[256] = {};
};

class CC_Client {
 public:
  int m_slot = -1;
};

class CC_Manager {
 public:
  SClientInfo* GetClientInfo(int slot);
};

// The server's message port of a slot.
class CS_Message : public CNetReliable {
 public:
  int Write_ChrStatus();
  int Write_GameRule(const void* data, int n);
  CHARACTER* m_pCharacter = nullptr;
  int m_nDeathTime = -1;
  SChrStatus m_Status = {};
};

class CS_Player {
 public:
  SClientInfo m_Info = {};
  CStateManager m_State;
};

class CS_Manager {
 public:
  bool IsValidClient(int slot);
  int Write_ClientInfo(int slot);
  int Write_PlayerSpawned(int slot);
  int Write_PlayerKilled(int victim, int killer);
  SServerInfo m_ServerInfo = {};
  int m_nElapsed = 0;
  int m_now = -1;
};

extern CS_Manager* server_manager;
extern CC_Manager* client_manager;
extern CC_Client* my_client;

CS_Player* Server_GetClient(int slot);
CS_Message* Server_GetClientMsg(int slot);
CC_Message* Client_GetClientMsg(int slot);
// The engine character of the slot that owns that port.
CHARACTER* Client_GetCharacter(int portId);
int NET_GetPortID(int slot, int kind, int index);

void SetScreenMsgColor(int colour);
void ScreenMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
