// The special-equipment base on a generated robot: the pole model on either
// side, the E.M.P. disable through option flag 56, the stock counter and
// the texts.
#include <memory>

#include "Engine/cache/objectresource.h"
#include "Engine/object/object.h"
#include "game/equipment/option.h"
#include "game/equipment/optparamlist.h"
#include "tests/game/equipment/ea/eqfixture.h"

namespace {

// A kind that only hangs its pole: its parameter is the model name.
class CTestOption : public COPT_Option {
 public:
  explicit CTestOption(_WEAPON* w) : COPT_Option(w, 50) {}
  // The pole comes off while the owner can still be reached; the tests then expect the robot's
  // object count to be back at its earlier value.
  ~CTestOption() override { DetachOptionObject(m_pCharacter); }
  DWORD Handler() override { return 0; }
  DWORD InputHandler() override { return 0; }
  // Reads one text from the list's current position and passes on the result of LoadPoleObject: 1
  // when the pole was mounted, 0 when it was not. Side 0 is left and 1 is right.
  int LoadParam(COPT_ParamList* params, unsigned long side) override {
    char model[32];
    params->GetString(model, sizeof model);
    return LoadPoleObject(model, static_cast<int>(side));
  }
};

// Items made in a test body are destroyed before these members, so ~CTestOption still has its
// robot. The archive is declared first and therefore outlives the robot.
struct OptionBase : ::testing::Test {
  worldtest::DataArchive archive;
  eqtest::Robot robot;
  eqtest::Clock clock;
  void SetUp() override { ASSERT_TRUE(archive.Ok() && robot.ok()); }
  // The item is returned even when loading fails, so callers must look at *loaded before they use
  // the pole. The parameter list lives only for this call.
  std::unique_ptr<CTestOption> Make(const char* model, unsigned long side, int* loaded) {
    auto item = std::make_unique<CTestOption>(&robot.weapon);
    COPT_ParamList params;
    params.AddTail(COPT_Token::NewText(model));
    params.Rewind();
    *loaded = item->LoadParam(&params, side);
    return item;
  }
};

TEST_F(OptionBase, PoleHangsOnItsSideAndLeavesWithTheItem) {
  // Both baselines are taken once, before the loop, so anything the left pass leaves behind also
  // shows in the right pass.
  const WORD before = robot.c()->objectCount;
  const std::size_t entries = PAKObjectResource.GetEntryCount();
  for (unsigned long side : {0ul, 1ul}) {
    int loaded = 0;
    auto item = Make("cannon", side, &loaded);
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(item->GetFireKey(), side ? OPT_KEY_RIGHT : OPT_KEY_LEFT);
    ASSERT_NE(item->GetPoleModel(), nullptr);
    EXPECT_EQ(item->GetPoleModel()->uid, side ? 107u : 106u);
    EXPECT_GT(robot.c()->objectCount, before);
    // A second pole is refused and the first stays.
    OBJECT_PACKAGE* first = item->GetPoleModel();
    // The left model is asked for in both passes, so the second one shows that a pole on the right
    // blocks a left one too.
    EXPECT_EQ(item->AttachOptionObject(robot.c(), "cannon_left.pak", 0), 0);
    EXPECT_EQ(item->GetPoleModel(), first);
    item.reset();
    EXPECT_EQ(robot.c()->objectCount, before);
    EXPECT_EQ(PAKObjectResource.GetEntryCount(), entries);
  }
}

TEST_F(OptionBase, MissingPoleModelKeepsNothing) {
  const WORD before = robot.c()->objectCount;
  const std::size_t entries = PAKObjectResource.GetEntryCount();
  // Starts at 1 so that the expected 0 must come from the failed load.
  int loaded = 1;
  auto item = Make("nosuchpole", 0, &loaded);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(item->GetPoleModel(), nullptr);
  // The key reads left although no pole was mounted, so a fire key does not tell whether the item
  // has a model.
  EXPECT_EQ(item->GetFireKey(), OPT_KEY_LEFT);
  EXPECT_EQ(robot.c()->objectCount, before);
  EXPECT_EQ(PAKObjectResource.GetEntryCount(), entries);
}

TEST_F(OptionBase, ModelNameIsNotChanged) {
  auto item = std::make_unique<CTestOption>(&robot.weapon);
  // The array holds just the six letters and the terminator; a suffix appended in place would
  // overrun it.
  const char name[] = "cannon";
  EXPECT_EQ(item->LoadPoleObject(name, 1), 1);
  EXPECT_STREQ(name, "cannon");
  // A name too long for a file name is refused, not cut.
  std::string longName(300, 'a');
  // A fresh item is needed because one that already holds a pole refuses another, and the 0 would
  // then prove nothing about the name.
  auto other = std::make_unique<CTestOption>(&robot.weapon);
  EXPECT_EQ(other->LoadPoleObject(longName.c_str(), 0), 0);
}

TEST_F(OptionBase, EmpDisableRunsItsFramesOnceAndClearsTheFlag) {
  auto item = std::make_unique<CTestOption>(&robot.weapon);
  COptionFlag* flags = robot.c()->optionFlags;
  // No slot for flag 56: nothing happens.
  item->UpdateDisable();
  EXPECT_EQ(item->IsEnabled(), 1);
  // Now the slot exists but holds 0, which must act like a missing slot.
  flags->SetFlag(OPTFLAG_EMP_DISABLE, 0, 0);
  item->UpdateDisable();
  EXPECT_EQ(item->IsEnabled(), 1);

  // The flag's value is the disable time in frames, taken over by the next UpdateDisable.
  flags->SetFlag(OPTFLAG_EMP_DISABLE, 5, 0);
  item->UpdateDisable();
  EXPECT_EQ(item->IsEnabled(), 0);
  clock.Step(3);
  // A second hit while disabled does not restart the time.
  flags->SetFlag(OPTFLAG_EMP_DISABLE, 50, 0);
  item->UpdateDisable();
  int elapsed = 0;
  // The return value is the whole time, still 5 and not 50. The elapsed 3 comes from the clock,
  // since UpdateDisable ran only once after those three frames.
  EXPECT_EQ(item->GetDisableTime(&elapsed), 5u);
  EXPECT_EQ(elapsed, 3);
  clock.Step(2);
  item->UpdateDisable();
  EXPECT_EQ(item->IsEnabled(), 0) << "5 frames are not more than the disable time";
  // 3 + 2 + 1 = 6 frames, the first count above 5, so this update enables the item again.
  clock.Step(1);
  item->UpdateDisable();
  EXPECT_EQ(item->IsEnabled(), 1);
  unsigned long value = 9;
  // The slot stays but its value is 0, so the ignored hit of 50 is dropped as well and cannot
  // disable the item later.
  ASSERT_TRUE(flags->GetFlag(OPTFLAG_EMP_DISABLE, &value));
  EXPECT_EQ(value, 0u);
}

TEST_F(OptionBase, PublishedMotionRateReachesTheOwner) {
  auto item = std::make_unique<CTestOption>(&robot.weapon);
  robot.c()->motionRate = 100;
  // A published rate of 0 means none: the owner keeps its 100 until a nonzero value such as 150
  // replaces it.
  robot.c()->optionFlags->SetFlag(OPTFLAG_MOTION_RATE, 0, 0);
  item->UpdateDisable();
  EXPECT_EQ(robot.c()->motionRate, 100);
  robot.c()->optionFlags->SetFlag(OPTFLAG_MOTION_RATE, 150, 0);
  item->UpdateDisable();
  EXPECT_EQ(robot.c()->motionRate, 150);
}

TEST_F(OptionBase, CountTextsAndReset) {
  auto item = std::make_unique<CTestOption>(&robot.weapon);
  EXPECT_EQ(item->GetType(), 50);
  // AddCount returns the new total: 0 + 3 = 3, then 3 + 2 = 5.
  EXPECT_EQ(item->AddCount(3), 3);
  EXPECT_EQ(item->AddCount(2), 5);
  item->SetName("TIME BOMB");
  item->SetLargeIcon("big.tga");
  item->SetLargeIcon("bigger.tga");
  EXPECT_STREQ(item->GetName(), "TIME BOMB");
  EXPECT_STREQ(item->m_Hud.pszLargeIcon, "bigger.tga");
  EXPECT_EQ(item->m_Hud.fFill, 0.0f);
  EXPECT_EQ(item->Reset(), 1);
  EXPECT_EQ(item->GetCount(), 0);
  EXPECT_EQ(item->IsEnabled(), 1);
}

}  // namespace
