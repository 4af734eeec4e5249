/*
 * Keeps the shared records in file-level arrays and hands out pointers into them, so a caller
 * edits the live record. Lookups by index test the range first and answer null or a fallback
 * value. The option table is rebuilt from the linked list of descriptions, and the team colours
 * are copied in from the caller's arrays.
 */
#include "gui/framework/infotables.h"

#include <cstdio>
#include <cstring>

#include "gui/framework/services.h"

namespace {

SGUI_ClientInfo g_aClientInfo[GUI_MAX_CLIENTS];
int g_nLocalClientIndex = -1;
SGUI_ServerInfo g_ServerInfo;
SGUI_OptionInfo g_aOptionInfo[GUI_MAX_OPTIONS];
int g_nOptionCount = 0;

struct TEAM_COLOR {
  unsigned long dwColor;
  char szName[16];
};
TEAM_COLOR g_aTeamColors[GUI_MAX_TEAM_COLORS];
int g_nTeamColorCount = 0;

char g_szNoTeam[] = "NONE";
char g_szNoName[] = "";

// Cuts the text to size - 1 characters and terminates it; a null source gives an empty string.
void CopyText(char* to, std::size_t size, const char* from) { std::snprintf(to, size, "%s", from ? from : ""); }

}  // namespace

SGUI_ClientInfo* GUI_GetClientInfo(int i) { return i >= 0 && i < GUI_MAX_CLIENTS ? &g_aClientInfo[i] : nullptr; }

// The ids are set after the memset, which would otherwise leave them 0 instead of -1.
bool GUI_InitClientInfo(int i, int kind) {
  SGUI_ClientInfo* c = GUI_GetClientInfo(i);
  if (!c) return false;
  std::memset(c, 0, sizeof *c);
  c->nKind = kind;
  c->nCharacterId = -1;
  c->nLeftOptionId = -1;
  c->nRightOptionId = -1;
  return true;
}

int GUI_GetLocalClientIndex() { return g_nLocalClientIndex; }

bool GUI_SetLocalClientIndex(int i) {
  g_nLocalClientIndex = i;
  return true;
}

SGUI_ServerInfo* GUI_GetServerInfo() { return &g_ServerInfo; }

// Stops at the end of the list or at 127 records, whichever comes first. Both ids of a record
// start as the same description id.
void GUI_InitOptionInfo() {
  std::memset(g_aOptionInfo, 0, sizeof g_aOptionInfo);
  g_nOptionCount = 0;
  for (COPT_OptionDesc* d = OPT_GetDescHead(); d && g_nOptionCount < GUI_MAX_OPTIONS; d = d->pNext) {
    SGUI_OptionInfo& o = g_aOptionInfo[g_nOptionCount];
    o.byValid = 1;
    o.nIndex = g_nOptionCount;
    CopyText(o.szName, sizeof o.szName, d->pszName);
    CopyText(o.szDescription, sizeof o.szDescription, d->pszDescription);
    CopyText(o.szIcon, sizeof o.szIcon, d->pszIcon);
    CopyText(o.szLargeIcon, sizeof o.szLargeIcon, d->pszLargeIcon);
    o.nLeftId = d->nId;
    o.nRightId = d->nId;
    ++g_nOptionCount;
  }
}

int GUI_GetNumOptions() { return g_nOptionCount; }

SGUI_OptionInfo* GUI_GetOptionInfo(int i) { return i >= 0 && i < g_nOptionCount ? &g_aOptionInfo[i] : nullptr; }

int GUI_GetNumAvailableOptions() { return GUI_GetNumOptions(); }

SGUI_OptionInfo* GUI_GetAvailableOptionInfo(int i) { return GUI_GetOptionInfo(i); }

// The count is clamped, so -3 gives 0 and 12 gives 8. A null array is accepted and yields colour 0
// or empty names.
void GUI_InitTeamColor(int n, unsigned long* colours, char** names) {
  if (n < 0) n = 0;
  if (n > GUI_MAX_TEAM_COLORS) n = GUI_MAX_TEAM_COLORS;
  g_nTeamColorCount = n;
  for (int i = 0; i < n; ++i) {
    g_aTeamColors[i].dwColor = colours ? colours[i] : 0;
    CopyText(g_aTeamColors[i].szName, sizeof g_aTeamColors[i].szName, names ? names[i] : "");
  }
}

int GUI_GetNumTeamColor() { return g_nTeamColorCount; }

// Ids from 1000 up must be tested first, because the range test below would turn them into 0.
unsigned long GUI_GetTeamColorByID(int id) {
  if (id >= 1000) return 0xFFFFBD1E;
  return id >= 0 && id < GUI_MAX_TEAM_COLORS ? g_aTeamColors[id].dwColor : 0;
}

// The result points into the table itself, so the next GUI_InitTeamColor can change its text.
char* GUI_GetTeamColorNameByID(int id) {
  if (id >= 1000) return g_szNoTeam;
  return id >= 0 && id < GUI_MAX_TEAM_COLORS ? g_aTeamColors[id].szName : g_szNoName;
}
