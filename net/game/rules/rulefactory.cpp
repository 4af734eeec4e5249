/*
 * Keeps a fixed table in which each row pairs a mode's display name and dialog key with two maker
 * objects, one for its server rule and one for its client rule. Register builds both makers and
 * hands them to NET_RegisterGameRule; the two create functions find them again through
 * NET_GetGameRuleInfo. The table owns the makers until NET_ReleaseGameRuleFactory deletes them,
 * while created rules belong to the caller. An empty table answers null for every mode, so the
 * start-up call must come before the first lookup.
 */
#include "net/game/rules/rulefactory.h"

#include "net/game/rules/akom.h"
#include "net/game/rules/deathmatch.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/headhunter.h"
#include "net/game/rules/huntingtarget.h"
#include "net/game/rules/killadmin.h"
#include "net/game/rules/lms.h"
#include "net/game/rules/pushout.h"
#include "net/game/rules/suddendeath.h"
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
  // The order of these calls is the mode numbering: the release above set the count to 0, so
  // DEATHMATCH gets 0 and KILL ADMIN gets 8. Moving or inserting a call renumbers the modes after
  // it.
  Register<CGRS_DeathMatch, CGRC_DeathMatch>(GRNAME_DM, "GAMETYPEDM");
  Register<CGRS_TeamDM, CGRC_TeamDM>(GRNAME_TEAMDM, "GAMETYPETDM");
  Register<CGRS_LMS, CGRC_LMS>(GRNAME_LMS, "GAMETYPELS");
  Register<CGRS_HeadHunter, CGRC_HeadHunter>(GRNAME_HH, "GAMETYPEHH");
  Register<CGRS_HuntingTarget, CGRC_HuntingTarget>(GRNAME_HT, "GAMETYPEHT");
  Register<CGRS_AKOM, CGRC_AKOM>(GRNAME_AKOM, "GAMETYPEAK");
  Register<CGRS_SuddenDeath, CGRC_SuddenDeath>(GRNAME_SD, "GAMETYPESD");
  Register<CGRS_PushOut, CGRC_PushOut>(GRNAME_PO, "GAMETYPEPO");
  Register<CGRS_KillAdmin, CGRC_KillAdmin>("KILL ADMIN", "GAMETYPEKA");
}

void NET_RegisterGameRule(const char* name, const char* dialogKey, CNetGameRuleInstance* server,
                          CNetGameRuleInstance* client) {
  // Both makers belong to this function from the call on, so a refused row has to delete them
  // here.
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
