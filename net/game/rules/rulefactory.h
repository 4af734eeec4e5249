// The registry of game modes. The mode number used everywhere (the room's
// mode field, the game list's game type, the online room's mode byte) is
// the row index.
#pragma once

class CNetGameRuleInstance;
class CNetGameRuleServer;
class CNetGameRuleClient;

struct SNetGameRuleInfo {
  const char* pszName;       // display name
  const char* pszDialogKey;  // the room-creation overlay of the mode's limits
  CNetGameRuleInstance* pServer;
  CNetGameRuleInstance* pClient;
};

// The display names, exported as data.
extern const char* GRNAME_DM;
extern const char* GRNAME_TEAMDM;
extern const char* GRNAME_LMS;
extern const char* GRNAME_HH;
extern const char* GRNAME_HT;
extern const char* GRNAME_AKOM;
extern const char* GRNAME_SD;
extern const char* GRNAME_PO;
extern const char* GRNAME_CTF;  // registered by nothing

// Registers the nine modes in mode order (count reset first).
void NET_InitGameRuleFactory();
// Stores the next row; refused (nothing stored) once the table's 32 rows
// are used.
void NET_RegisterGameRule(const char* name, const char* dialogKey, CNetGameRuleInstance* server,
                          CNetGameRuleInstance* client);
// Deletes every registered instance; count 0.
void NET_ReleaseGameRuleFactory();
// The row of the mode, or null for a mode outside the registered rows.
SNetGameRuleInfo* NET_GetGameRuleInfo(int mode);

// New rule objects of a mode (the caller deletes them); null for an
// unknown mode or a mode whose rules this build does not have.
CNetGameRuleServer* NET_CreateServerRule(int mode);
CNetGameRuleClient* NET_CreateClientRule(int mode);
