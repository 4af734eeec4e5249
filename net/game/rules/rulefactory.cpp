#include "net/game/rules/rulefactory.h"

#include "net/game/rules/deathmatch.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/lms.h"
#include "net/game/rules/teamdm.h"

const char* GRNAME_DM = "DEATHMATCH";
const char* GRNAME_TEAMDM = "TEAM DEATHMATCH";
const char* GRNAME_LMS = "LAST MAN STANDING";
const char* GRNAME_HH = "HEAD HUNTER";
const char* GRNAME_HT = "HUNTING TARGET";
const char* GRNAME_AKOM = "ALL KILL ONE MARK";
const char* GRNAME_SD = "SHARING ARMOR";
const char* GRNAME_PO = "PUSHING OUT";
const char* GRNAME_CTF = "CAPTURE THE FLAG";

namespace {

constexpr int kMaxRules = 32;
SNetGameRuleInfo g_Rules[kMaxRules];
int g_nRules = 0;

template <class S, class C>
void Register(const char* name, const char* key) {
  NET_RegisterGameRule(name, key, new CNetGameRuleInstanceOf<S, CNetGameRuleServer>,
                       new CNetGameRuleInstanceOf<C, CNetGameRuleClient>);
}

}  // namespace

void NET_InitGameRuleFactory() {
  // A second start-up must not leak the first one's instances.
  NET_ReleaseGameRuleFactory();
  Register<CGRS_DeathMatch, CGRC_DeathMatch>(GRNAME_DM, "GAMETYPEDM");
  Register<CGRS_TeamDM, CGRC_TeamDM>(GRNAME_TEAMDM, "GAMETYPETDM");
  Register<CGRS_LMS, CGRC_LMS>(GRNAME_LMS, "GAMETYPELS");
  // Modes 3 to 8 keep their rows (names and room-creation overlays) while
  // their rule classes are not part of this build: no rules are made for
  // them.
  NET_RegisterGameRule(GRNAME_HH, "GAMETYPEHH", nullptr, nullptr);
  NET_RegisterGameRule(GRNAME_HT, "GAMETYPEHT", nullptr, nullptr);
  NET_RegisterGameRule(GRNAME_AKOM, "GAMETYPEAK", nullptr, nullptr);
  NET_RegisterGameRule(GRNAME_SD, "GAMETYPESD", nullptr, nullptr);
  NET_RegisterGameRule(GRNAME_PO, "GAMETYPEPO", nullptr, nullptr);
  NET_RegisterGameRule("KILL ADMIN", "GAMETYPEKA", nullptr, nullptr);
}

void NET_RegisterGameRule(const char* name, const char* dialogKey, CNetGameRuleInstance* server,
                          CNetGameRuleInstance* client) {
  if (g_nRules >= kMaxRules) {
    delete server;
    delete client;
    return;
  }
  g_Rules[g_nRules++] = {name, dialogKey, server, client};
}

void NET_ReleaseGameRuleFactory() {
  for (int i = 0; i < g_nRules; ++i) {
    delete g_Rules[i].pServer;
    delete g_Rules[i].pClient;
    g_Rules[i] = {};
  }
  g_nRules = 0;
}

SNetGameRuleInfo* NET_GetGameRuleInfo(int mode) {
  if (mode < 0 || mode >= g_nRules) return nullptr;
  return &g_Rules[mode];
}

CNetGameRuleServer* NET_CreateServerRule(int mode) {
  SNetGameRuleInfo* info = NET_GetGameRuleInfo(mode);
  if (!info || !info->pServer) return nullptr;
  return static_cast<CNetGameRuleServer*>(info->pServer->Create());
}

CNetGameRuleClient* NET_CreateClientRule(int mode) {
  SNetGameRuleInfo* info = NET_GetGameRuleInfo(mode);
  if (!info || !info->pClient) return nullptr;
  return static_cast<CNetGameRuleClient*>(info->pClient->Create());
}
