// What the game rules use of the game records, the client and the server
// that are being built beside them, declared as they will be named, with
// minimal definitions in wip_nb_deps.cpp. Only ruleworld_net.cpp and the
// rule-message readers include this file.
#pragma once

#include "net/transport/netdata.h"
#include "platform/system/types.h"

struct CHARACTER;

// A player's settings as the server and the clients keep them.
struct SClientInfo {
  BYTE kind;  // 1 player, 2 computer player
  char name[51];
  DWORD character;
  DWORD team;
  BYTE optionCount;
  BYTE options[256];
  BYTE ready;
  short kills;
  short deaths;
  BYTE grade;
};

// The room's settings.
struct SServerInfo {
  BYTE mask;
  BYTE mode;
  BYTE open;
  BYTE randomOptions;
  char roomName[255];
  char password[255];
  WORD fragLimit;
  WORD timeLimit;
  WORD spawnArmor;
  WORD spawnShield;
  char groundFile[258];
};

// A character's status as the server sends it; bit 7 of the mask is the
// dead mark, bit 5 the overheated mark.
struct SChrStatus {
  BYTE mask;
  WORD armor;
  BYTE shield;
  short heat;
  float position[3];
};

class CStateManager {
 public:
  int GetCurrentID() const;
};

// The client's message port of a slot.
class CC_Message : public CNetReliable {
 public:
  CC_Message() : CNetReliable() {}
  char m_szDeathText[256] = {};
};

class CC_Client {
 public:
  int m_nSlot = -1;
};

class CC_Manager {
 public:
  SClientInfo* GetClientInfo(int slot);
};

// The server's message port of a slot.
class CS_Message : public CNetReliable {
 public:
  int Write_ChrStatus();
  int Write_GameRule(void* data, int n);
  DWORD m_dwDeathTime = 0;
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
  DWORD m_dwGameElapsedTime = 0;
  DWORD m_dwCurrentTime = 0;
};

// The server player's state id of PLAYING.
constexpr int NET_SERVER_STATE_PLAYING = 6;

extern CS_Manager* server_manager;
extern CC_Manager* client_manager;
extern CC_Client* my_client;

CS_Player* Server_GetClient(int slot);
CS_Message* Server_GetClientMsg(int slot);
CHARACTER* Server_GetCharacter(int slot);
CC_Message* Client_GetClientMsg(int slot);
// The engine character of the slot that owns that port.
CHARACTER* Client_GetCharacter(int portId);
int NET_GetPortID(int slot, int kind, int index);

void SetScreenMsgColor(int colour);
void ScreenMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The HUD's timed messages and play mark (the GUI library).
void GUI_EventMessage1(char* text, unsigned long durationMs, unsigned long argb);
void GUI_EventMessage3(char* text, unsigned long durationMs, unsigned long argb);
void GUI_SetPlayMark(char* texture, unsigned long argb);
