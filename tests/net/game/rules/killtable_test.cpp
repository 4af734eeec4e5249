// The server rules' scoring of kills, self-kills and team kills in each of
// the three modes, and what every kill sets off (status, kill report,
// elimination), against a recording world.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/game/rules/deathmatch.h"
#include "net/game/rules/lms.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/teamdm.h"
#include "tests/net/game/rules/fakeruleworld.h"

namespace {

// A new server rule of the mode from a freshly started registry.
std::unique_ptr<CNetGameRuleServer> MakeRule(int mode) {
  NET_InitGameRuleFactory();
  return std::unique_ptr<CNetGameRuleServer>(NET_CreateServerRule(mode));
}

// Four players: slots 0 and 1 in team 1, slots 2 and 3 in team 2.
struct Match {
  CFakeRuleWorld world;
  std::unique_ptr<CNetGameRuleServer> rule;
  explicit Match(int mode, int fragLimit = 0) {
    for (int s = 0; s < 4; ++s) world.Add(s, s < 2 ? 1 : 2);
    world.fragLimit = fragLimit;
    rule = MakeRule(mode);
    rule->Initiailze();
    world.log.clear();
  }
  // Every player back alive (as a respawn does).
  void Revive() {
    for (FakeSlot& s : world.slots) s.statusMask = 0;
  }
};

struct KillCase {
  const char* name;
  int mode;
  int victim, killer;
  std::vector<short> kills, deaths;
  std::vector<std::string> sent;  // records in the order they are sent
};

class KillTable : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillTable, CountersAndRecordsSent) {
  const KillCase& c = GetParam();
  Match m(c.mode, c.mode == 2 ? 3 : 0);
  ASSERT_TRUE(m.rule->ClientDestroyed(c.victim, c.killer));
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(m.world.slots[s].info.sKills, c.kills[s]) << "slot " << s;
    EXPECT_EQ(m.world.slots[s].info.sDeaths, c.deaths[s]) << "slot " << s;
  }
  EXPECT_EQ(m.world.Lines("info"), c.sent);
  // Every kill ends in the victim's dead status and the kill report.
  EXPECT_TRUE(m.world.slots[c.victim].statusMask & CHRSTATUS_DEAD);
  EXPECT_EQ(m.world.Lines("killed"),
            std::vector<std::string>{"killed " + std::to_string(c.victim) + " by " + std::to_string(c.killer)});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KillTable,
    ::testing::Values(
        KillCase{"DeathMatchKill", 0, 0, 2, {0, 0, 1, 0}, {1, 0, 0, 0}, {"info 0 0/1", "info 2 1/0"}},
        KillCase{"DeathMatchSelfKill", 0, 1, 1, {0, -1, 0, 0}, {0, 1, 0, 0}, {"info 1 -1/1"}},
        // Team play: the whole team carries the victim's or the killer's
        // counters.
        KillCase{"TeamKillOfEnemy",
                 1,
                 0,
                 2,
                 {0, 0, 1, 1},
                 {1, 1, 0, 0},
                 {"info 0 0/1", "info 1 0/1", "info 2 1/0", "info 3 1/0"}},
        KillCase{"TeamKillOfTeammate", 1, 0, 1, {-1, -1, 0, 0}, {1, 1, 0, 0}, {"info 0 -1/1", "info 1 -1/1"}},
        KillCase{"TeamSelfKill", 1, 3, 3, {0, 0, -1, -1}, {0, 0, 1, 1}, {"info 2 -1/1", "info 3 -1/1"}},
        // Last man standing: frag limit 3 lives; only the victim loses one.
        KillCase{"LastManKill", 2, 0, 2, {2, 3, 3, 3}, {0, 0, 0, 0}, {"info 0 2/0", "info 2 3/0"}},
        KillCase{"LastManSelfKill", 2, 1, 1, {3, 2, 3, 3}, {0, 0, 0, 0}, {"info 1 2/0"}}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

TEST(KillRules, AKillNeedsBothClientsAndScoresNothingOtherwise) {
  for (int mode : {0, 1, 2}) {
    Match m(mode, 3);
    m.world.slots[3].valid = false;
    EXPECT_FALSE(m.rule->ClientDestroyed(0, 3)) << mode;
    EXPECT_FALSE(m.rule->ClientDestroyed(3, 0)) << mode;
    EXPECT_FALSE(m.rule->ClientDestroyed(0, 8)) << mode;
    EXPECT_FALSE(m.rule->ClientDestroyed(-1, 0)) << mode;
    EXPECT_TRUE(m.world.log.empty()) << mode;
  }
}

// The victim's death is reported once: only while it plays and is not
// already dead; the overheat goes and the time of death is kept.
TEST(KillRules, TheDeathIsReportedOnceWhilePlaying) {
  Match m(0);
  m.world.now = 4242;
  m.rule->ClientDestroyed(1, 0);
  EXPECT_EQ(m.world.slots[1].deathTime, 4242u);
  EXPECT_EQ(m.world.Lines("cool"), std::vector<std::string>{"cool 1"});
  EXPECT_EQ(m.world.Lines("status"), std::vector<std::string>{"status 1 128"});
  m.rule->ClientDestroyed(1, 0);  // already dead: scored, not reported again
  EXPECT_EQ(m.world.slots[0].info.sKills, 2);
  EXPECT_EQ(m.world.Lines("killed").size(), 1u);
  m.world.slots[2].playing = false;
  m.rule->ClientDestroyed(2, 0);
  EXPECT_EQ(m.world.Lines("killed").size(), 1u);
}

TEST(KillRules, RespawnRestoresTheRoomsGaugesAndReportsTheSpawnOfTheDead) {
  Match m(0);
  m.world.spawnArmor = 150;
  m.world.spawnShield = 30;
  m.world.slots[1].statusMask = CHRSTATUS_DEAD | CHRSTATUS_OVERHEATED | 0x08;
  m.world.slots[1].armor = 0;
  m.rule->ResetClient(1);
  EXPECT_EQ(m.world.slots[1].armor, 150);
  EXPECT_EQ(m.world.slots[1].shield, 30);
  EXPECT_EQ(m.world.log, (std::vector<std::string>{"status 1 8", "spawned 1"}));
  m.world.log.clear();
  m.rule->ResetClient(2);  // alive: gauges only
  EXPECT_EQ(m.world.slots[2].armor, 150);
  EXPECT_TRUE(m.world.log.empty());
}

TEST(KillRules, DamageDestroysOnlyAtZeroArmourAndNotTwice) {
  Match m(0);
  m.rule->ClientDamaged(30, 1, 0, false);
  EXPECT_EQ(m.world.slots[1].armor, 70);
  EXPECT_TRUE(m.world.Lines("killed").empty());
  m.rule->ClientDamaged(80, 1, 0, false);
  EXPECT_EQ(m.world.slots[1].armor, 0);
  EXPECT_EQ(m.world.slots[0].info.sKills, 1);
  m.rule->ClientDamaged(80, 1, 0, false);  // below 1 armour: nothing more
  EXPECT_EQ(m.world.slots[0].info.sKills, 1);
  EXPECT_EQ(m.world.Lines("killed").size(), 1u);
}

TEST(KillRules, ItemsGoToTheSlotsCharacter) {
  Match m(1);
  m.rule->ClientItem(2, 120, 40);
  m.rule->ClientItem(9, 120, 40);
  EXPECT_EQ(m.world.log, std::vector<std::string>{"item 2 120/40"});
}

TEST(KillRules, TheDefaultEndTestIsTheFragOrTheTimeLimit) {
  Match m(0);
  m.world.slots[2].info.sKills = 50;
  EXPECT_FALSE(m.rule->CheckObjective());  // no limits
  m.world.fragLimit = 5;
  m.world.slots[2].info.sKills = 4;
  EXPECT_FALSE(m.rule->CheckObjective());
  m.world.slots[2].info.sKills = 5;
  EXPECT_TRUE(m.rule->CheckObjective());
  m.world.slots[2].valid = false;  // a player who left does not count
  EXPECT_FALSE(m.rule->CheckObjective());
  m.world.fragLimit = 0;
  m.world.timeLimit = 2;
  m.world.elapsed = 119999;
  EXPECT_FALSE(m.rule->CheckObjective());
  m.world.elapsed = 120000;
  EXPECT_TRUE(m.rule->CheckObjective());
}

TEST(KillRules, StartingAMatchResetsTheCountersOfPlayersWithAnOpenPort) {
  CFakeRuleWorld w;
  w.Add(0, 1).info.sKills = 7;
  w.Add(1, 1).info.sDeaths = 3;
  w.Add(2, 2).portOpen = false;
  w.slots[2].info.sKills = 9;
  w.fragLimit = 4;
  auto dm = MakeRule(0);
  auto lms = MakeRule(2);
  dm->Initiailze();
  EXPECT_EQ(w.Lines("info"), (std::vector<std::string>{"info 0 0/0", "info 1 0/0"}));
  EXPECT_EQ(w.slots[2].info.sKills, 9);
  w.log.clear();
  lms->Initiailze();
  EXPECT_EQ(w.log, (std::vector<std::string>{"info 0 4/0", "info 1 4/0", "rule 0: 1", "rule 1: 1"}));
}

// Last man standing with three lives: the third death puts the player out
// with its place in the order of elimination; who is out stays out, and
// the match ends when one player has lives left.
TEST(LastManStanding, EliminationOrderRespawnAndEnd) {
  CFakeRuleWorld w;
  w.Add(0, 1);
  w.Add(1, 1);
  w.Add(2, 1);
  w.Add(3, 1, 0, 2);  // a computer player gets no rule messages
  w.slots[3].playing = false;
  w.slots[3].valid = true;
  w.fragLimit = 3;
  auto rule = MakeRule(2);
  EXPECT_FALSE(w.roomOpen);  // nobody joins a running match
  rule->Initiailze();
  w.slots[3].info.sKills = 0;  // the computer player is already out
  w.log.clear();
  auto killThrice = [&](int victim) {
    for (int i = 0; i < 3; ++i) {
      rule->ClientDestroyed(victim, 0);
      w.slots[victim].statusMask = 0;
    }
  };
  killThrice(1);
  EXPECT_EQ(w.Lines("rule"), (std::vector<std::string>{"rule 0: 2 1 0", "rule 1: 2 1 0", "rule 2: 2 1 0"}));
  EXPECT_FALSE(rule->CanRespawn(1));
  EXPECT_TRUE(rule->CanRespawn(2));
  EXPECT_TRUE(rule->CanRespawn(6));  // no client there
  EXPECT_FALSE(rule->CheckObjective());
  w.log.clear();
  killThrice(2);
  EXPECT_EQ(w.Lines("rule").front(), "rule 0: 2 2 1");
  EXPECT_TRUE(rule->CheckObjective());
  w.fragLimit = 0;  // without a frag limit only the time ends it
  EXPECT_FALSE(rule->CheckObjective());
  w.timeLimit = 1;
  w.elapsed = 60000;
  EXPECT_TRUE(rule->CheckObjective());
}

TEST(RuleMessages, BroadcastsSkipComputerPlayersAndClosedPorts) {
  CFakeRuleWorld w;
  w.Add(0, 1);
  w.Add(1, 1, 0, 2);
  w.Add(2, 1).portOpen = false;
  w.Add(5, 1);
  auto rule = MakeRule(0);
  BYTE data[2] = {7, 9};
  rule->WriteMsg(data, 2, -1);
  rule->WriteMsg(data, 1, 1);  // one client: a computer player too
  rule->WriteMsg(data, 1, 2);
  rule->WriteMsg(data, 1, 12);
  EXPECT_EQ(w.log, (std::vector<std::string>{"rule 0: 7 9", "rule 5: 7 9", "rule 1: 7"}));
}

TEST(RuleMarks, TheMarkIsBitZeroOfOptionFlag100) {
  CFakeRuleWorld w;
  w.Add(0, 1);
  w.Add(1, 1).hasMark = true;
  w.slots[1].mark = 6;
  auto rule = MakeRule(0);
  EXPECT_FALSE(rule->IsClientMarked(0));
  rule->MarkClient(0, true);
  rule->MarkClient(1, true);
  EXPECT_TRUE(rule->IsClientMarked(0));
  EXPECT_EQ(w.slots[1].mark, 7u);
  rule->MarkClient(1, false);
  EXPECT_EQ(w.slots[1].mark, 6u);
  EXPECT_FALSE(rule->IsClientMarked(1));
}

TEST(RuleTeams, AllTheSameTeam) {
  CFakeRuleWorld w;
  auto rule = MakeRule(1);
  EXPECT_TRUE(rule->CheckAllTheSameTeam());
  w.Add(2, 5);
  w.Add(4, 5);
  EXPECT_TRUE(rule->CheckAllTheSameTeam());
  w.Add(6, 1).valid = true;
  EXPECT_FALSE(rule->CheckAllTheSameTeam());
}

}  // namespace
