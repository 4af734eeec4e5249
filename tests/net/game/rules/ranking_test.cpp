// The client rules: places, the lobby points of a finish (ties share the
// points of the places they hold), the score table, what a kill shows and
// the last man standing's elimination messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/game/rules/lms.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/scoretable.h"
#include "tests/net/game/rules/fakeruleworld.h"
#include "tools/datagen/weaponkinds.h"

namespace {

// The factory and the points table of the generated data set.
class ClientRules : public ::testing::Test {
 protected:
  void SetUp() override {
    NET_InitGameRuleFactory();
    std::vector<GeneratedFile> files;
    GenerateNetworkData(files);
    for (const GeneratedFile& f : files)
      if (f.path == "data/rank.txt") NET_ParseScoreTable(f.bytes.data(), f.bytes.size());
    ASSERT_EQ(NET_GetScore(4, 1), 40);
  }
  void TearDown() override { NET_ReleaseGameRuleFactory(); }
  std::unique_ptr<CNetGameRuleClient> Make(int mode) { return std::unique_ptr<CNetGameRuleClient>(NET_CreateClientRule(mode)); }
  CFakeRuleWorld w;
};

TEST_F(ClientRules, TiedPlayersShareThePointsOfTheirPlaces) {
  // Four humans in death match (each its own team): two tied first.
  short kills[4] = {5, 5, 3, 1};
  for (int s = 0; s < 4; ++s) w.Add(s, 1000 + s).info.sKills = kills[s];
  w.Add(4, 1004, 0, 2).info.sKills = 9;  // a computer player: ranks, scores nothing, counts no place
  auto rule = Make(0);
  EXPECT_EQ(rule->GetRank(0), 2);
  EXPECT_EQ(rule->GetRank(1), 2);
  EXPECT_EQ(rule->GetRank(4), 1);
  EXPECT_EQ(rule->GetScore(0), (NET_GetScore(4, 2) + NET_GetScore(4, 3)) / 2);
  EXPECT_EQ(rule->GetScore(1), rule->GetScore(0));
  EXPECT_EQ(rule->GetScore(2), NET_GetScore(4, 4));
  EXPECT_EQ(rule->GetScore(4), 0);
  w.slots[4].valid = false;
  EXPECT_EQ(rule->GetScore(0), (40 + 30) / 2);
}

TEST_F(ClientRules, TiedTeammatesSplitByGrade) {
  // Team 1 (grades 0 and 2) first on equal counters, team 2 behind.
  w.Add(0, 1, 0).info.sKills = 4;
  w.Add(1, 1, 2).info.sKills = 4;
  w.Add(2, 2, 6).info.sKills = 1;
  w.Add(3, 2, 6).info.sKills = 1;
  auto rule = Make(1);
  EXPECT_EQ(rule->GetScore(0), 70 * 1 / 4);  // 17.5 truncated
  EXPECT_EQ(rule->GetScore(1), 52);          // 70 * 3 / 4 = 52.5
  EXPECT_EQ(rule->GetScore(2), (20 + 10) / 2);
}

TEST_F(ClientRules, TheScoreTableIsSortedStablyByTheModesOrder) {
  struct Row {
    int team;
    short kills, deaths;
  };
  const Row rows[6] = {{2, 3, 1}, {1, 5, 2}, {1, 3, 1}, {2, 5, 2}, {1, 3, 0}, {2, 0, 0}};
  for (int s = 0; s < 6; ++s) {
    FakeSlot& f = w.Add(s, rows[s].team);
    f.info.sKills = rows[s].kills;
    f.info.sDeaths = rows[s].deaths;
    f.info.abyOptionIds[0] = 0x85;
    f.info.abyOptionIds[1] = s == 0 ? 3 : 0;
  }
  w.slots[3].info.byKind = 2;
  w.localSlot = 2;
  SNetRankData data;
  auto order = [&](CNetGameRuleClient* rule) {
    rule->GetRankData(&data);
    std::vector<int> ids;
    for (int i = 0; i < data.count; ++i) ids.push_back(data.rows[i].id);
    return ids;
  };
  auto dm = Make(0);
  EXPECT_EQ(order(dm.get()), (std::vector<int>{1, 3, 4, 0, 2, 5}));  // 0 and 2 tie: slot order
  EXPECT_STREQ(data.column1Title, "FRAG");
  EXPECT_STREQ(data.column2Title, "KILLED");
  const SNetRankDataItem& r = data.rows[4];  // slot 2, the local one
  EXPECT_TRUE(r.isLocal);
  EXPECT_STREQ(r.column1, "3");
  EXPECT_STREQ(r.column2, "1");
  EXPECT_STREQ(r.name, "P2");
  EXPECT_EQ(r.leftOption, 0);
  EXPECT_EQ(r.rightOption, -1);
  EXPECT_EQ(data.rows[3].rightOption, 3);  // slot 0
  EXPECT_EQ(data.rows[1].grade, -1);       // slot 3, a computer player
  auto tdm = Make(1);
  EXPECT_EQ(order(tdm.get()), (std::vector<int>{1, 3, 4, 2, 0, 5}));  // equal counters: lower team first
}

TEST_F(ClientRules, LastManStandingRanksTheLaterEliminatedFirst) {
  w.Add(0, 1000).info.sKills = 0;
  w.Add(1, 1001).info.sKills = 0;
  w.Add(2, 1002).info.sKills = 2;
  w.Add(3, 1003).info.sKills = 0;
  w.localSlot = 3;
  CGRC_LMS rule;
  CNetReliable port;
  auto feed = [&](std::vector<BYTE> bytes) {
    if (!bytes.empty()) std::memcpy(port.m_in.data, bytes.data(), bytes.size());
    port.m_in.m_pos = 0;
    port.m_in.m_len = static_cast<int>(bytes.size());
    return rule.ReadRuleMsg(&port);
  };
  ASSERT_TRUE(feed({2, 1, 0}));
  ASSERT_TRUE(feed({2, 3, 1}));  // the local player: no message for it
  ASSERT_TRUE(feed({2, 0, 2}));
  EXPECT_EQ(w.Lines("event3"), (std::vector<std::string>{"event3 P1 is OVER", "event3 P0 is OVER"}));
  EXPECT_EQ(rule.GetRank(2), 1);
  EXPECT_EQ(rule.GetRank(0), 2);
  EXPECT_EQ(rule.GetRank(3), 3);
  EXPECT_EQ(rule.GetRank(1), 4);
  SNetRankData data;
  rule.GetRankData(&data);
  EXPECT_STREQ(data.column1Title, "LIFE");
  EXPECT_FALSE(data.column2Shown);
  EXPECT_EQ(data.rows[0].id, 2);
  EXPECT_EQ(data.rows[3].id, 1);
  // Malformed messages change nothing and are refused.
  EXPECT_FALSE(feed({2, 8, 5}));
  EXPECT_FALSE(feed({2, 255, 5}));
  EXPECT_FALSE(feed({2, 1}));
  EXPECT_FALSE(feed({}));
  EXPECT_EQ(rule.GetOutOrder(1), 0);
  EXPECT_TRUE(feed({9, 1, 1}));  // an unknown kind is ignored
  EXPECT_TRUE(feed({1}));
  for (int s = 0; s < 8; ++s) EXPECT_EQ(rule.GetOutOrder(s), 8);
}

TEST_F(ClientRules, WhatAKillShows) {
  for (int s = 0; s < 3; ++s) w.Add(s, 1000 + s);
  w.localSlot = 0;
  w.texts[17] = "Player  %s killed himself/herself.";
  w.texts[18] = "%s was destroyed by  %s.";
  auto rule = Make(0);
  rule->OnKilled(0, 0);
  EXPECT_EQ(w.deathText, "You killed yourself");
  rule->OnKilled(0, 2);
  EXPECT_EQ(w.deathText, "Killed by P2");
  rule->OnKilled(1, 1);
  rule->OnKilled(2, 0);
  rule->OnKilled(1, 2);
  EXPECT_EQ(w.log, (std::vector<std::string>{"playmark none", "colour FFFF0000", "colour FFFF0000", "colour FFFF0000",
                                            "screen Player  P1 killed himself/herself.", "colour FFFF0000",
                                            "event1 You Killed P2", "colour FFFF0000",
                                            "screen P1 was destroyed by  P2."}));
}

// The kill texts come from outside the program: one that does not hold
// exactly the expected plain %s conversions is not shown, never formatted.
TEST_F(ClientRules, KillTextsWithOtherConversionsAreNotShown) {
  for (int s = 0; s < 3; ++s) w.Add(s, 1000 + s);
  auto rule = Make(0);
  for (const char* bad : {"%s %n", "%d was hit", "%s%s%s", "%s by %x", "no name"}) {
    w.texts[18] = bad;
    w.texts[17] = bad;
    w.log.clear();
    rule->OnKilled(1, 2);
    rule->OnKilled(1, 1);
    EXPECT_TRUE(w.Lines("screen").empty()) << bad;
  }
  w.texts.clear();  // a missing text is skipped
  rule->OnKilled(1, 2);
  EXPECT_TRUE(w.Lines("screen").empty());
  w.texts[18] = "100%% %s by %s";
  rule->OnKilled(1, 2);
  EXPECT_EQ(w.Lines("screen"), std::vector<std::string>{"screen 100% P1 by P2"});
}

// Team death match and sharing armour mark the enemies alike, each with its
// own mark size.
TEST_F(ClientRules, TeamModesMarkEnemiesOfTheLocalPlayer) {
  const struct {
    int mode;
    const char* mark;
  } cases[] = {{1, "mark 2 head FF000002 0.033 0.044"}, {6, "mark 2 head FF000002 0.040 0.040"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    w.log.clear();
    w.markReleased = false;
    w.Add(0, 1);
    w.Add(1, 1);
    w.Add(2, 2);
    w.Add(3, 2).hasCharacter = false;
    w.localSlot = 0;
    {
      auto rule = Make(c.mode);
      EXPECT_TRUE(rule->UseTeamColor());
      for (int s = 0; s < 5; ++s) rule->DrawCharacterDecoration(s);
      auto dm = Make(0);
      dm->DrawCharacterDecoration(2);
    }
    EXPECT_EQ(w.Lines("label").size(), 4u);
    EXPECT_EQ(w.Lines("label")[2], "label 2 P2 FF000002");
    EXPECT_EQ(w.Lines("mark"), std::vector<std::string>{c.mark});
    EXPECT_TRUE(w.markReleased);
  }
}

TEST_F(ClientRules, DefaultEffectsOfKillsHitsAndRespawns) {
  w.Add(0, 1);
  w.Add(1, 1).hasCharacter = false;
  auto rule = Make(2);
  w.log.clear();
  rule->ClientDestroyed(0, 1);
  rule->ClientDestroyed(1, 0);
  rule->ClientDamaged(0, 0, 0);
  rule->ResetClient(0);
  rule->ResetClient(1);
  rule->ResetClient(-3);
  EXPECT_EQ(w.log, (std::vector<std::string>{"destroyed 0", "flash 0", "alive 0", "respawn 0"}));
  EXPECT_STREQ(rule->GetStartingDlgName(), "PLAYTAB");
  EXPECT_STREQ(rule->GetScoreDlgName(), "PLAYTAB");
  EXPECT_STREQ(rule->GetEndingDlgName(), "MULTIPLAYGAMEOVER");
  EXPECT_EQ(rule->GetGameDlgName(), nullptr);
}

}  // namespace
