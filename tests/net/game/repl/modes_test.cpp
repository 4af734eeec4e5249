// The scoring, messages and marks of modes 3 to 8, against a recording
// world: who is head or target, what a kill is worth, what the team shares,
// and what each client shows of the rule messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/game/rules/akom.h"
#include "net/game/rules/headhunter.h"
#include "net/game/rules/huntingtarget.h"
#include "net/game/rules/killadmin.h"
#include "net/game/rules/pushout.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/suddendeath.h"
#include "tests/net/game/rules/fakeruleworld.h"

namespace {

enum { kHeadHunter = 3, kHuntingTarget = 4, kAkom = 5, kSharing = 6, kPushOut = 7, kKillAdmin = 8 };

// A recording world with players in the given slots and teams, and the
// mode's server rule, started.
struct Match {
  CFakeRuleWorld world;
  std::unique_ptr<CNetGameRuleServer> rule;
  Match(int mode, std::vector<std::pair<int, int>> slotsAndTeams, int fragLimit = 0) {
    for (auto [slot, team] : slotsAndTeams) world.Add(slot, team);
    world.fragLimit = fragLimit;
    NET_InitGameRuleFactory();
    rule.reset(NET_CreateServerRule(mode));
    rule->Initiailze();
  }
  ~Match() {
    rule.reset();
    NET_ReleaseGameRuleFactory();
  }
  template <class T>
  T* As() {
    return dynamic_cast<T*>(rule.get());
  }
  short Frags(int s) { return world.slots[s].info.sKills; }
  short Deaths(int s) { return world.slots[s].info.sDeaths; }
  void Revive() {
    for (FakeSlot& s : world.slots) s.statusMask = 0;
  }
  // The game-rule messages sent to slot 0's client since the last call.
  std::vector<std::string> Sent() {
    std::vector<std::string> out = world.Lines("rule 0:");
    world.log.clear();
    return out;
  }
};

// Feeds one game-rule message to a client rule's reader.
template <class Rule>
bool Feed(Rule& rule, std::vector<BYTE> bytes) {
  CNetReliable port;
  if (!bytes.empty()) std::memcpy(port.m_in.data, bytes.data(), bytes.size());
  port.m_in.m_pos = 0;
  port.m_in.m_len = static_cast<int>(bytes.size());
  return rule.ReadRuleMsg(&port);
}

TEST(HeadHunter, FirstSlotOfEachTeamIsHeadAndOnlyHeadsScore) {
  // Teams of two: {0, 2} and {1, 3}.
  Match m(kHeadHunter, {{0, 1}, {1, 2}, {2, 1}, {3, 2}});
  auto* rule = m.As<CGRS_HeadHunter>();
  ASSERT_NE(rule, nullptr);
  EXPECT_FALSE(m.world.roomOpen);
  EXPECT_EQ(m.Sent(), (std::vector<std::string>{"rule 0: 1", "rule 0: 2 0 0", "rule 0: 2 1 1"}));
  EXPECT_TRUE(rule->IsHead(0) && rule->IsHead(1));
  EXPECT_FALSE(rule->IsHead(2) || rule->IsHead(3));
  EXPECT_EQ(m.world.slots[0].mark & 1, 1u);
  EXPECT_EQ(m.world.slots[2].mark & 1, 0u);

  // A player who is not a head: no counter changes, but the kill happens.
  ASSERT_TRUE(m.rule->ClientDestroyed(2, 1));
  EXPECT_EQ(m.Frags(1), 0);
  EXPECT_EQ(m.Deaths(2), 0);
  EXPECT_TRUE(m.world.slots[2].statusMask & CHRSTATUS_DEAD);
  m.Sent();

  // The head of team 1 falls to an enemy: the enemy team gains a frag on
  // every member, and the head passes to the next teammate (slot 2).
  ASSERT_TRUE(m.rule->ClientDestroyed(0, 3));
  for (int s : {1, 3}) EXPECT_EQ(m.Frags(s), 1) << s;
  for (int s : {0, 2}) EXPECT_EQ(m.Deaths(s), 1) << s;
  EXPECT_EQ(m.Sent(), (std::vector<std::string>{"rule 0: 3 0 3", "rule 0: 2 0 2"}));
  EXPECT_TRUE(rule->IsHead(2));
  EXPECT_FALSE(rule->IsHead(0));
  EXPECT_EQ(m.world.slots[0].mark & 1, 0u);

  // The next head passes cyclically: from slot 3 back to slot 1.
  m.Revive();
  ASSERT_TRUE(m.rule->ClientDestroyed(1, 2));
  m.Sent();
  ASSERT_TRUE(m.rule->ClientDestroyed(3, 0));
  EXPECT_EQ(m.Sent(), (std::vector<std::string>{"rule 0: 3 3 0", "rule 0: 2 3 1"}));
}

TEST(HeadHunter, AHeadAloneInItsTeamStaysHeadAndALeavingHeadPassesOn) {
  Match m(kHeadHunter, {{0, 1}, {1, 2}, {4, 2}});
  auto* rule = m.As<CGRS_HeadHunter>();
  m.Sent();
  ASSERT_TRUE(m.rule->ClientDestroyed(0, 1));
  EXPECT_EQ(m.Sent(), (std::vector<std::string>{"rule 0: 3 0 1"}));
  EXPECT_TRUE(rule->IsHead(0));
  // Slot 1 (head of team 2) leaves: slot 4 takes over.
  m.rule->ClientDeleted(1);
  EXPECT_EQ(m.Sent(), (std::vector<std::string>{"rule 0: 2 1 4"}));
  // A player who is no longer head leaves: nothing.
  m.rule->ClientDeleted(1);
  EXPECT_TRUE(m.Sent().empty());
}

TEST(HeadHunter, ClientMessagesMarksAndTable) {
  CFakeRuleWorld w;
  w.Add(0, 1);
  w.Add(1, 2);
  w.Add(2, 1);
  w.localSlot = 2;
  NET_InitGameRuleFactory();
  {
    CGRC_HeadHunter rule;
    ASSERT_TRUE(Feed(rule, {2, 0, 0}));
    ASSERT_TRUE(Feed(rule, {2, 1, 1}));
    EXPECT_EQ(w.Lines("event3"), (std::vector<std::string>{"event3 HEAD is now P0"}));
    ASSERT_TRUE(Feed(rule, {2, 0, 2}));
    EXPECT_EQ(w.Lines("event3").back(), "event3 You become HEAD");
    EXPECT_EQ(w.Lines("playmark").back(), "playmark headmark.tga");
    EXPECT_TRUE(rule.IsHead(2) && rule.IsHead(1) && !rule.IsHead(0));
    // Our team (1) took the head of team 2.
    ASSERT_TRUE(Feed(rule, {3, 1, 0}));
    EXPECT_EQ(w.Lines("event3").back(), "event3 Your team get a TEAM2 Mark");
    // Marks over every head, whatever the team.
    w.log.clear();
    for (int s = 0; s < 3; ++s) rule.DrawCharacterDecoration(s);
    EXPECT_EQ(w.Lines("mark").size(), 2u);
    SNetRankData data;
    rule.GetRankData(&data);
    EXPECT_STREQ(data.column1Title, "FRAG");
    for (int i = 0; i < data.count; ++i)
      EXPECT_EQ(std::string(data.rows[i].icon), rule.IsHead(data.rows[i].id) ? "headmark.tga" : "");
    // Malformed: ends early or a slot outside the table; nothing taken.
    EXPECT_FALSE(Feed(rule, {2, 0}));
    EXPECT_FALSE(Feed(rule, {2, 8, 0}));
    EXPECT_TRUE(rule.IsHead(2));
    ASSERT_TRUE(Feed(rule, {1}));
    EXPECT_FALSE(rule.IsHead(2) || rule.IsHead(1));
  }
  EXPECT_TRUE(w.markReleased);
  NET_ReleaseGameRuleFactory();
}

TEST(HuntingTarget, RingInSlotOrderScoresAndHandOver) {
  Match m(kHuntingTarget, {{0, 1000}, {2, 1002}, {5, 1005}});
  auto* rule = m.As<CGRS_HuntingTarget>();
  EXPECT_FALSE(m.world.roomOpen);
  EXPECT_EQ(rule->GetTarget(0), 5);
  EXPECT_EQ(rule->GetTarget(2), 0);
  EXPECT_EQ(rule->GetTarget(5), 2);
  EXPECT_EQ(m.Sent(), (std::vector<std::string>{"rule 0: 1", "rule 0: 2 2 0", "rule 0: 2 5 2", "rule 0: 2 0 5"}));

  struct Kill {
    int victim, killer, gain;
  };
  // Killing one's own target is worth 5, anyone else 1, oneself -1.
  for (Kill k : {Kill{5, 0, 5}, Kill{2, 0, 1}, Kill{0, 0, -1}}) {
    m.Revive();
    short before = m.Frags(k.killer);
    ASSERT_TRUE(m.rule->ClientDestroyed(k.victim, k.killer));
    EXPECT_EQ(m.Frags(k.killer) - before, k.gain) << k.victim << " by " << k.killer;
  }
  EXPECT_EQ(rule->GetTarget(0), 5);  // kills change no target
  m.Sent();
  // Slot 2 leaves: its hunter (slot 5) hunts slot 2's target, slot 0.
  m.rule->ClientDeleted(2);
  EXPECT_EQ(rule->GetTarget(5), 0);
  EXPECT_EQ(m.Sent(), (std::vector<std::string>{"rule 0: 2 5 0"}));
}

TEST(HuntingTarget, ASinglePlayerHuntsItselfWhichClientsReadAsNoTarget) {
  Match m(kHuntingTarget, {{3, 1003}});
  EXPECT_EQ(m.As<CGRS_HuntingTarget>()->GetTarget(3), 3);
  CFakeRuleWorld& w = m.world;
  w.Add(1, 1001);
  w.localSlot = 3;
  CGRC_HuntingTarget client;
  ASSERT_TRUE(Feed(client, {2, 3, 1}));
  EXPECT_EQ(client.GetMyTarget(), 1);
  EXPECT_EQ(w.Lines("event3").back(), "event3 Your target is P1");
  client.ClientDestroyed(1, 3);
  EXPECT_EQ(w.Lines("event3").back(), "event3 You killed your target");
  w.log.clear();
  client.DrawCharacterDecoration(1);
  client.DrawCharacterDecoration(3);
  EXPECT_EQ(w.Lines("mark").size(), 1u);
  // Another hunter's self-target also clears ours, as every client reads it.
  ASSERT_TRUE(Feed(client, {2, 1, 1}));
  EXPECT_EQ(client.GetMyTarget(), -1);
  EXPECT_FALSE(Feed(client, {2, 3, 200}));
}

TEST(AllKillOneMark, ATeamScoresOnceItHasKilledAWholeTeam) {
  // Teams {0, 1} (team 1) and {2} (team 2).
  Match m(kAkom, {{0, 1}, {1, 1}, {2, 2}});
  EXPECT_FALSE(m.world.roomOpen);
  m.Sent();
  ASSERT_TRUE(m.rule->ClientDestroyed(1, 2));
  m.Revive();
  ASSERT_TRUE(m.rule->ClientDestroyed(1, 2));  // a repeat counts nothing
  EXPECT_EQ(m.Frags(2), 0);
  EXPECT_EQ(m.Sent(), (std::vector<std::string>{"rule 0: 3 1 2"}));
  // Kills inside a team count nothing.
  m.Revive();
  ASSERT_TRUE(m.rule->ClientDestroyed(0, 1));
  EXPECT_TRUE(m.Sent().empty());
  m.Revive();
  ASSERT_TRUE(m.rule->ClientDestroyed(0, 2));
  EXPECT_EQ(m.Frags(2), 1);
  EXPECT_EQ(m.Deaths(0), 1);
  EXPECT_EQ(m.Deaths(1), 1);  // the team shares the victim's counters
  EXPECT_EQ(m.Sent(), (std::vector<std::string>{"rule 0: 3 0 2", "rule 0: 2 0 2"}));
  // The count starts again: one more kill is not a mark.
  m.Revive();
  ASSERT_TRUE(m.rule->ClientDestroyed(0, 2));
  EXPECT_EQ(m.Frags(2), 1);
}

TEST(AllKillOneMark, APlayerWhoLeavesCountsAsKilledByEveryOtherTeam) {
  Match m(kAkom, {{0, 1}, {1, 1}, {2, 2}, {3, 3}});
  ASSERT_TRUE(m.rule->ClientDestroyed(0, 2));
  m.Sent();
  m.rule->ClientDeleted(1);
  // Team 2 had killed slot 0: slot 1 leaving completes its mark; team 3
  // still misses slot 0.
  EXPECT_EQ(m.Frags(2), 1);
  EXPECT_EQ(m.Frags(3), 0);
  EXPECT_EQ(m.Sent(), (std::vector<std::string>{"rule 0: 2 1 2"}));
}

TEST(AllKillOneMark, AKillerWithATeamOutsideTheColoursScoresNothing) {
  // The team number comes from the client's record.
  Match m(kAkom, {{0, 1}, {1, 4000}});
  ASSERT_TRUE(m.rule->ClientDestroyed(0, 1));
  EXPECT_EQ(m.Frags(1), 0);
  EXPECT_TRUE(m.world.slots[0].statusMask & CHRSTATUS_DEAD);
}

TEST(AllKillOneMark, ClientMarksTheEnemiesStillToKill) {
  CFakeRuleWorld w;
  w.Add(0, 1);
  w.Add(1, 1);
  w.Add(2, 2);
  w.Add(3, 2);
  w.localSlot = 2;
  NET_InitGameRuleFactory();
  CGRC_AKOM rule;
  auto marks = [&] {
    w.log.clear();
    for (int s = 0; s < 4; ++s) rule.DrawCharacterDecoration(s);
    return w.Lines("mark").size();
  };
  EXPECT_EQ(marks(), 2u);
  ASSERT_TRUE(Feed(rule, {3, 0, 2}));
  EXPECT_EQ(w.Lines("event3"), (std::vector<std::string>{"event3 You kill target P0"}));
  EXPECT_TRUE(rule.IsKilledMarked(0));
  EXPECT_EQ(marks(), 1u);
  ASSERT_TRUE(Feed(rule, {3, 1, 3}));
  EXPECT_EQ(w.Lines("event3").back(), "event3 P3 kills target P1");
  ASSERT_TRUE(Feed(rule, {2, 1, 3}));
  EXPECT_EQ(w.Lines("event3").back(), "event3 Your team get a TEAM1 mark");
  EXPECT_EQ(marks(), 2u);
  // The other side's view: a kill by the enemy shows nothing, its mark does.
  w.localSlot = 0;
  w.log.clear();
  ASSERT_TRUE(Feed(rule, {3, 0, 2}));
  EXPECT_TRUE(w.Lines("event3").empty());
  ASSERT_TRUE(Feed(rule, {2, 0, 2}));
  EXPECT_EQ(w.Lines("event3").back(), "event3 TEAM2 team takes your team mark");
  EXPECT_FALSE(Feed(rule, {3, 9, 0}));
  NET_ReleaseGameRuleFactory();
}

TEST(SharingArmour, TheLivingTeamSharesGaugesAndFallsTogether) {
  Match m(kSharing, {{0, 1}, {1, 1}, {2, 1}, {3, 2}});
  m.world.slots[2].statusMask = CHRSTATUS_DEAD;
  m.world.slots[2].armor = 7;
  m.world.slots[0].shield = 30;  // the hit robot's shield goes to its team too
  ASSERT_TRUE(m.rule->ClientDamaged(30, 0, 3, false));
  EXPECT_EQ(m.world.slots[0].armor, 70);
  EXPECT_EQ(m.world.slots[1].armor, 70);
  EXPECT_EQ(m.world.slots[1].shield, 30);
  EXPECT_EQ(m.world.slots[2].armor, 7);  // a dead teammate keeps its gauges
  EXPECT_EQ(m.world.slots[2].shield, 50);
  EXPECT_EQ(m.world.slots[3].armor, 100);
  EXPECT_EQ(m.world.slots[3].shield, 50);
  // A pick-up raises the whole team.
  ASSERT_TRUE(m.rule->ClientItem(1, 20, 5));
  EXPECT_EQ(m.world.slots[0].armor, 90);
  EXPECT_EQ(m.world.slots[0].shield, 35);
  EXPECT_EQ(m.world.slots[2].shield, 50);
  // The shared armour runs out: every member of the team is destroyed.
  m.world.slots[2].statusMask = 0;
  m.world.log.clear();
  ASSERT_TRUE(m.rule->ClientDamaged(200, 1, 3, false));
  EXPECT_EQ(m.world.Lines("killed"), (std::vector<std::string>{"killed 0 by 3", "killed 1 by 3", "killed 2 by 3"}));
  EXPECT_EQ(m.Frags(3), 1);
  EXPECT_EQ(m.Deaths(0), 1);
  EXPECT_EQ(m.Deaths(2), 1);
}

TEST(PushingOut, OnlyTheGroundDestroysAndEachLossCostsAPoint) {
  Match m(kPushOut, {{0, 1000}, {1, 1001}}, 5);
  EXPECT_FALSE(m.world.roomOpen);
  EXPECT_EQ(m.world.spawnArmor, 100);
  EXPECT_EQ(m.world.spawnShield, 100);
  EXPECT_EQ(m.Frags(0), 5);
  ASSERT_TRUE(m.rule->ClientDamaged(500, 0, 1, false));
  EXPECT_EQ(m.world.slots[0].armor, 100);
  for (int loss = 1; loss <= 5; ++loss) {
    EXPECT_FALSE(m.rule->CheckObjective()) << loss;
    m.Revive();
    m.world.slots[0].armor = 100;
    ASSERT_TRUE(m.rule->ClientDamaged(500, 0, 0, true));
    EXPECT_EQ(m.Frags(0), 5 - loss);
  }
  EXPECT_TRUE(m.rule->CheckObjective());
}

TEST(PushingOut, ClientShowsOnlyAnotherPlayersLossToTheGround) {
  CFakeRuleWorld w;
  w.Add(0, 1000);
  w.Add(1, 1001);
  w.texts[67] = "%s was destroyed.";
  NET_InitGameRuleFactory();
  CGRC_PushOut rule;
  rule.OnKilled(1, 0);
  rule.OnKilled(0, 0);
  rule.OnKilled(1, 1);
  EXPECT_EQ(w.Lines("screen"), (std::vector<std::string>{"screen P1 was destroyed."}));
  EXPECT_EQ(w.Lines("colour").size(), 3u);
  NET_ReleaseGameRuleFactory();
}

TEST(KillAdmin, OnlyKillsOfSlotZeroScore) {
  Match m(kKillAdmin, {{0, 1000}, {1, 1001}, {2, 1002}});
  struct Kill {
    int victim, killer;
    std::vector<short> frags, deaths;
  };
  for (Kill k : {Kill{1, 0, {0, 0, 0}, {0, 1, 0}}, Kill{0, 2, {0, 0, 1}, {1, 1, 0}},
                 Kill{2, 1, {0, 0, 1}, {1, 1, 1}}}) {
    m.Revive();
    ASSERT_TRUE(m.rule->ClientDestroyed(k.victim, k.killer));
    for (int s = 0; s < 3; ++s) {
      EXPECT_EQ(m.Frags(s), k.frags[s]) << k.victim << " by " << k.killer << " slot " << s;
      EXPECT_EQ(m.Deaths(s), k.deaths[s]) << k.victim << " by " << k.killer << " slot " << s;
    }
  }
  CGRC_KillAdmin client;
  for (int s = 0; s < 3; ++s) EXPECT_EQ(client.GetScore(s), 0);
}

}  // namespace
