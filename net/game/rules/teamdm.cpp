/*
 * On the server a kill is counted first and the default destruction follows. On the client the
 * ranking order and the marks over enemies are decided here, with a mark texture held from
 * construction to destruction.
 */
#include "net/game/rules/teamdm.h"

#include "net/game/rules/deathmatch.h"
#include "net/game/rules/ruleworld.h"
#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/csmanager.h"
#include "net/game/csmessage.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netrecords.h"
#include "net/game/portmap.h"

bool CGRS_TeamDM::Initiailze() { return InitScore(0, 0); }

bool CGRS_TeamDM::ClientDestroyed(int victim, int killer) {
  if (!HaveKillObjects(victim, killer)) return false;
  CountTeamKill(victim, killer);
  ProcessDefaultClientDestroyed(victim, killer);
  return true;
}

CGRC_TeamDM::CGRC_TeamDM(float markWidth, float markHeight)
    : m_pMark(NET_GetRuleWorld()->LoadMarkTexture()), m_fMarkWidth(markWidth), m_fMarkHeight(markHeight) {}

CGRC_TeamDM::~CGRC_TeamDM() {
  if (m_pMark) NET_GetRuleWorld()->ReleaseMarkTexture(m_pMark);
}

int CGRC_TeamDM::CompareRankDataItem(SNetRankDataItem* a, SNetRankDataItem* b) {
  if (int order = CompareFragsThenDeaths(a, b)) return order;
  // Teammates carry equal counters, so this keeps them together when teams tie: with teams 1 and 2
  // both at 5 frags and 3 deaths, all of team 1 comes before team 2.
  if (a->team != b->team) return a->team < b->team ? -1 : 1;
  return 0;
}

bool CGRC_TeamDM::DrawCharacterDecoration(int id) {
  CHARACTER* c = DrawNameLabel(id);
  // The label is already drawn at this point; a missing texture costs only the mark.
  if (!c || !m_pMark) return true;
  CNetRuleWorld* w = NET_GetRuleWorld();
  // Without a local character there is no team to compare with, so no mark is drawn.
  CHARACTER* mine = w->GetClientCharacter(w->GetLocalSlot());
  if (!mine) return true;
  int team = w->GetCharacterTeam(c);
  if (team != w->GetCharacterTeam(mine)) w->DrawMark(c, m_pMark, w->GetTeamColor(team), m_fMarkWidth, m_fMarkHeight);
  return true;
}

bool CGRC_TeamDM::GetRankData(SNetRankData* data) {
  if (!data) return false;
  FillCounterColumns(data, "FRAG", "KILLED");
  SortRankData(data);
  return true;
}
