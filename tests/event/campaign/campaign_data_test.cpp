// The campaign's scripts as shipped: every mission, objective and ending
// script compiles, and mission 00 branches by how it was won.
#include <fstream>
#include <sstream>

#include "tests/event/campaign/campaign.h"

namespace {

using evtest::ConsoleText;

std::string ReadSource(const std::string& path) {
  std::ifstream in(std::string(QUARN_DATA_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CampaignData : public campaign::CampaignTest {};

TEST_F(CampaignData, EveryScriptCompiles) {
  for (const char* mission : {"MIST OF WAR", "RESCUE", "DISGUISE", "LAST ESCAPE"}) {
    for (const char* file : {"mission.txt", "objective.txt"}) {
      std::string path = std::string("script/ms/") + mission + "/" + file;
      std::string text = ReadSource(path);
      ASSERT_FALSE(text.empty()) << path;
      evtest::Console().clear();
      EXPECT_NE(CompileText(text.c_str()), nullptr) << path << "\n" << ConsoleText();
    }
  }
  EXPECT_NE(CompileText(ReadSource("script/ending/credit.txt").c_str()), nullptr) << ConsoleText();
}

// Without an arena or robots loaded no guard is left standing: mission 00
// counts as cleared and opens the first branch, not the second.
TEST_F(CampaignData, MissionZeroClearedOpensTheFirstBranch) {
  ASSERT_NE(Run(ReadSource("script/ms/MIST OF WAR/mission.txt")), nullptr) << ConsoleText();
  Advance(10.0f);
  EXPECT_TRUE(Called("GUI_NextDialog STATISTICSMENU")) << ConsoleText();
  CMissionAccount saved;
  ASSERT_TRUE(saved.Read("Ace"));
  ASSERT_NE(saved.GetMissionAchievement("MIST OF WAR"), nullptr);
  EXPECT_EQ(saved.GetMissionAchievement("MIST OF WAR")->dwSuccessCount, 1u);
  EXPECT_NE(saved.GetMissionAchievement("RESCUE"), nullptr);
  EXPECT_EQ(saved.GetMissionAchievement("DISGUISE"), nullptr);
}

}  // namespace
