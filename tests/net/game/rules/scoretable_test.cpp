// The lobby points table (data/rank.txt) and the lobby grades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/game/rules/scoretable.h"
#include "tools/datagen/weaponkinds.h"

namespace {

TEST(ScoreTable, FillsRowByRowAndLeavesTheRestZero) {
  std::string text = "1 2\t3\r\n4 5 6 7 8\n9  10";
  NET_ParseScoreTable(text.data(), text.size());
  for (int p = 1; p <= 8; ++p) EXPECT_EQ(NET_GetScore(1, p), p);
  EXPECT_EQ(NET_GetScore(2, 1), 9);
  EXPECT_EQ(NET_GetScore(2, 2), 10);
  EXPECT_EQ(NET_GetScore(2, 3), 0);
  EXPECT_EQ(NET_GetScore(8, 8), 0);
  // Outside 1..8 there is nothing to read.
  EXPECT_EQ(NET_GetScore(0, 1), 0);
  EXPECT_EQ(NET_GetScore(1, 9), 0);
  EXPECT_EQ(NET_GetScore(9, 1), 0);
}

TEST(ScoreTable, OddTokensAndLongFilesStayInTheTable) {
  std::string text = "99999999999 -99999999999 abc 12x";
  for (int i = 0; i < 100; ++i) text += " 5";
  NET_ParseScoreTable(text.data(), text.size());
  EXPECT_EQ(NET_GetScore(1, 1), 2147483647);
  EXPECT_EQ(NET_GetScore(1, 2), -2147483647);
  EXPECT_EQ(NET_GetScore(1, 3), 0);
  EXPECT_EQ(NET_GetScore(1, 4), 12);
  EXPECT_EQ(NET_GetScore(8, 8), 5);
  // Without the archive's file the table is all 0.
  NET_InitScoreTable();
  EXPECT_EQ(NET_GetScore(8, 8), 0);
}

// The generated table: the winner of n humans gets 10 n, each later place
// 10 fewer, places beyond n nothing.
TEST(ScoreTable, TheGeneratedRankFile) {
  std::vector<GeneratedFile> files;
  GenerateNetworkData(files);
  const GeneratedFile* rank = nullptr;
  for (const GeneratedFile& f : files)
    if (f.path == "data/rank.txt") rank = &f;
  ASSERT_NE(rank, nullptr);
  NET_ParseScoreTable(rank->bytes.data(), rank->bytes.size());
  for (int n = 1; n <= 8; ++n)
    for (int p = 1; p <= 8; ++p) EXPECT_EQ(NET_GetScore(n, p), p <= n ? 10 * (n - p + 1) : 0) << n << " " << p;
}

TEST(Grades, NamesAndTheGradeScale) {
  const char* names[7] = {"NOVICE", "ROOKIE", "ELITE", "PROFESSIONAL", "EXPERT", "MASTER", "GODLIKE"};
  for (int g = 0; g < 7; ++g) EXPECT_STREQ(NET_GetClassName(g), names[g]);
  EXPECT_EQ(NET_GetClassName(-1), nullptr);
  EXPECT_EQ(NET_GetClassName(7), nullptr);
  struct Case {
    int ranking, score, grade;
  };
  // Among 100 ranked players: the ranking must be below the step's share.
  const Case cases[] = {{4, 5000, 6},  {5, 5000, 5},  {4, 4999, 5}, {14, 2500, 5}, {15, 2500, 4},
                        {44, 1500, 4}, {64, 1000, 3}, {84, 500, 2}, {94, 250, 1},  {95, 9999, 0},
                        {0, 249, 0}};
  for (const Case& c : cases) EXPECT_EQ(NET_CalculateGrade(100, c.ranking, c.score), c.grade) << c.ranking << " " << c.score;
  EXPECT_EQ(NET_CalculateGrade(0, 0, 99999), 0);
}

}  // namespace
