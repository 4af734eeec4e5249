// Fixture of the campaign tests: the event library on a fake clock, run in
// a fresh current folder where the pilot account "Ace" is current and plays
// a mission of the given name.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <string>

#include "game/missions/account.h"
#include "game/missions/mission.h"
#include "tests/Engine/archive/dvatestutil.h"
#include "tests/event/eventtest.h"

namespace campaign {

class CampaignTest : public evtest::EventTest {
 protected:
  void SetUp() override {
    evtest::EventTest::SetUp();
    dir = dvatest::FreshDir(std::string("campaign_") +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    ASSERT_TRUE(CreateAccount("Ace"));
    ASSERT_TRUE(SetAccount("Ace"));
    Play("MIST OF WAR");
  }
  void TearDown() override {
    evtest::EventTest::TearDown();
    if (GetCurAccount()) GetCurAccount()->SetMission(nullptr);
    SetAccount(nullptr);
  }
  // Makes the mission of that name the account's current one.
  void Play(const char* name) {
    mission.SetName(name);
    GetCurAccount()->SetMission(&mission);
  }
  // Passes of `step` ms until `seconds` of script time have gone by.
  void Advance(float seconds, DWORD step = 100) {
    for (DWORD t = 0; t < static_cast<DWORD>(seconds * 1000.0f); t += step) Pass(step);
  }
  bool Called(const std::string& call) const {
    auto& c = evtest::Calls();
    return std::find(c.begin(), c.end(), call) != c.end();
  }
  // The account "Ace" as its file holds it now.
  SMissionAchievement Saved(const char* name) {
    CMissionAccount saved;
    EXPECT_TRUE(saved.Read("Ace"));
    SMissionAchievement* r = saved.GetMissionAchievement(name);
    SMissionAchievement copy{};
    if (r) copy = *r;
    savedPlayTime = saved.GetTotalPlayTime();
    return copy;
  }

  std::string dir;
  CMission mission;
  std::uint32_t savedPlayTime = 0;
};

}  // namespace campaign
