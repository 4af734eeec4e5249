// Missions found in the data archive, and player accounts: their file, the
// current account, names that would leave the folder, damaged files and
// writes killed half-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Engine/archive/dvamanager.h"
#include "game/missions/account.h"
#include "game/missions/mission.h"
#include "game/startup/archives.h"
#include "platform/files/fs.h"
#include "tests/Engine/archive/dvatestutil.h"
#include "tests/killpoint.h"

namespace {

// Lays the value out low byte first, so 5 becomes 05 00 00 00 whatever the byte order of the
// machine. The brace form builds the string from four characters, so zero bytes are kept.
std::string U32(std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// Builds the 80 bytes of one saved record: the name padded with zeros to 64, then four numbers of
// 4 bytes. A name longer than 64 characters would be copied past the end of r.
std::string Record(const char* name, std::uint32_t last, std::uint32_t best, std::uint32_t counter,
                   std::uint32_t wins) {
  std::string r(64, '\0');
  std::memcpy(r.data(), name, std::strlen(name));
  return r + U32(last) + U32(best) + U32(counter) + U32(wins);
}

// Runs each test in a fresh current folder, where "account/" lives.
class Accounts : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the folder after the running test keeps one test's account files out of another's.
    dir = dvatest::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_EQ(::chdir(dir.c_str()), 0);
  }
  // The current account and the missions are globals that outlive a test. The account is dropped
  // first because it can point at a mission, and because dropping it saves, which should happen
  // while this test's folder is still current.
  void TearDown() override {
    SetAccount(nullptr);
    ReleaseMission();
  }
  // The buffer starts full of 'x', so a list that EnumAccount left without its terminator would
  // come back with stray letters instead of comparing equal.
  std::string Enum(int size = 256) {
    std::string buffer(static_cast<std::size_t>(size), 'x');
    EXPECT_TRUE(EnumAccount(buffer.data(), size));
    return buffer.c_str();
  }
  std::string dir;
};

TEST_F(Accounts, CreateListSelectSaveAndDelete) {
  EXPECT_EQ(Enum(), "");  // no folder yet
  ASSERT_TRUE(CreateAccount("bob"));
  // 5 + 4 + 16 + 1 + 4 + 80 bytes.
  EXPECT_EQ(dvatest::ReadFileBytes("account/bob"),
            "QUARN" + U32(5) + std::string(16, '\0') + std::string(1, '\0') + U32(1) + Record("MIST OF WAR", 0, 0, 0, 0));
  ASSERT_TRUE(CreateAccount("eve"));
  // The backup file and the subfolder sit beside the accounts to show that the list leaves both
  // out.
  dvatest::WriteFileBytes("account/bob.bak", "x");
  plat::MakeFolder("account/folder");
  EXPECT_EQ(Enum(), "bob|eve");
  // A name that does not fit ends the list.
  for (auto [size, text] : {std::pair{4, ""}, {5, "bob"}, {7, "bob"}, {8, "bob|eve"}}) EXPECT_EQ(Enum(size), text) << size;

  // The manager is filled by hand here, without an archive, so that the account has a mission to
  // refer to and to find again by name.
  MissionManager = new CMissionManager;
  auto* m = new CMission;
  m->SetName("Harbour");
  MissionManager->AddMission(m);

  ASSERT_TRUE(SetAccount("bob"));
  CMissionAccount* a = GetCurAccount();
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->GetName(), "bob");
  EXPECT_EQ(a->GetTotalClearTime(), 0u);
  a->SetChrID(7);
  a->SetLeftOptionID(3);
  a->SetRightOptionID(-2);
  a->SetTotalPlayTime(90000);
  // The mission was added as "Harbour", so this lookup works only if case is ignored. The record
  // lookup for "mist of war" below relies on the same.
  a->SetPrevMission(MissionManager->FindMission("HARBOUR"));
  // The new record is filled in place through the returned pointer. It comes after the one that
  // CreateAccount made, which gives the count of 2 checked later.
  SMissionAchievement* r = a->CreateMissionAchievement();
  std::strcpy(r->szMissionName, "Harbour");
  r->dwBestTime = 300;
  r->dwSuccessCount = 1;
  a->GetMissionAchievement("mist of war")->dwBestTime = 50;  // never won: not counted
  EXPECT_EQ(a->GetTotalClearTime(), 300u);
  ASSERT_TRUE(SetAccount("eve"));  // bob is saved as it is dropped
  // Length 8 takes in the zero that ends "Harbour". The right option's -2 is stored as its
  // unsigned bit pattern, 0xFFFFFFFE, and the best time and success count land in the second and
  // fourth numbers of a record.
  EXPECT_EQ(dvatest::ReadFileBytes("account/bob"), "QUARN" + U32(5) + U32(7) + U32(3) + U32(static_cast<std::uint32_t>(-2)) +
                                                       U32(90000) + std::string("Harbour", 8) + U32(2) +
                                                       Record("MIST OF WAR", 0, 50, 0, 0) + Record("Harbour", 0, 300, 0, 1));
  ASSERT_TRUE(SetAccount("bob"));
  a = GetCurAccount();
  EXPECT_EQ(a->GetChrID(), 7);
  EXPECT_EQ(a->GetLeftOptionID(), 3);
  EXPECT_EQ(a->GetRightOptionID(), -2);
  EXPECT_EQ(a->GetTotalPlayTime(), 90000u);
  // The file holds the mission's name, not a pointer. The same object comes back because the
  // manager that owns the name is still in place.
  EXPECT_EQ(a->GetPrevMission(), m);
  EXPECT_EQ(a->GetCurMission(), nullptr);
  EXPECT_EQ(a->GetAchievementCount(), 2);
  EXPECT_EQ(a->GetTotalClearTime(), 300u);

  // The previous mission's folder is gone: the account reads without one.
  // Releasing the missions saves the current account first.
  ReleaseMission();
  EXPECT_EQ(GetCurAccount(), nullptr);
  MissionManager = new CMissionManager;
  ASSERT_TRUE(SetAccount("bob"));
  // The file still says "Harbour", but the new manager has no missions. The lookup gives null
  // without making the whole read fail.
  EXPECT_EQ(GetCurAccount()->GetPrevMission(), nullptr);

  // Destroying the current account drops it (saving first), then deletes it.
  EXPECT_TRUE(DestroyAccount("bob"));
  EXPECT_EQ(GetCurAccount(), nullptr);
  EXPECT_FALSE(plat::FileExists("account/bob"));
  // With the file gone, a second delete and a select both report failure, and the other account is
  // untouched.
  EXPECT_FALSE(DestroyAccount("bob"));
  EXPECT_FALSE(SetAccount("bob"));
  EXPECT_EQ(Enum(), "eve");
}

// The account screens may pass the current account's own name: reloading it
// or deleting it drops that account (and its name) on the way.
TEST_F(Accounts, TheCurrentAccountsOwnNameReloadsOrDeletesIt) {
  ASSERT_TRUE(CreateAccount("bob"));
  ASSERT_TRUE(SetAccount("bob"));
  // A new account has character 0, so reading 4 back after the reload shows that the save came
  // before the read.
  GetCurAccount()->SetChrID(4);
  // The argument points into the very account that the call drops, so the name has to be copied
  // before that happens.
  ASSERT_TRUE(SetAccount(GetCurAccount()->GetName()));
  ASSERT_NE(GetCurAccount(), nullptr);
  EXPECT_STREQ(GetCurAccount()->GetName(), "bob");
  EXPECT_EQ(GetCurAccount()->GetChrID(), 4);  // saved as it was dropped
  // Source and destination are the same text here, so a setter that cleared its field before
  // copying would lose the name.
  GetCurAccount()->SetName(GetCurAccount()->GetName());
  EXPECT_STREQ(GetCurAccount()->GetName(), "bob");
  EXPECT_TRUE(DestroyAccount(GetCurAccount()->GetName()));
  EXPECT_EQ(GetCurAccount(), nullptr);
  EXPECT_FALSE(plat::FileExists("account/bob"));
}

TEST_F(Accounts, NamesThatWouldLeaveTheFolderAreRefused) {
  // This file has a complete account layout: tag, version, four numbers, an empty mission name and
  // a count of 0. If a name such as "../outside" got through, selecting it would succeed and
  // deleting it would remove the file, so both mistakes would show.
  dvatest::WriteFileBytes("outside", "QUARN" + U32(5) + std::string(21, '\0'));
  plat::MakeFolder("account");
  for (std::string name : {std::string(), std::string("."), std::string(".."), std::string("../outside"),
                           std::string("a/b"), std::string("..\\outside"), dir + "/outside", std::string(241, 'n')}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsValidAccountName(name.c_str()));
    EXPECT_FALSE(CreateAccount(name.c_str()));
    EXPECT_FALSE(SetAccount(name.c_str()));
    EXPECT_FALSE(DestroyAccount(name.c_str()));
  }
  EXPECT_TRUE(plat::FileExists("outside"));
  EXPECT_EQ(Enum(), "");
  // 240 characters is the longest name accepted; 241 was refused in the loop above.
  EXPECT_TRUE(CreateAccount(std::string(240, 'n').c_str()));
}

TEST_F(Accounts, DamagedFilesAreRefusedAndOddCountsReadNoRecords) {
  plat::MakeFolder("account");
  // The head is 25 bytes: tag 5, version 4 and four numbers of 4. Cutting it to 20 leaves two
  // whole numbers and three bytes of the third.
  std::string head = "QUARN" + U32(5) + U32(1) + U32(2) + U32(3) + U32(4);
  std::string one = Record("Harbour", 1, 2, 3, 4);
  // A file that ends early is refused, but a count out of range is not: 32 or -1 reads as an
  // account with no records, even though one follows.
  struct Case {
    const char* what;
    std::string bytes;
    bool reads;
    int records;
  } cases[] = {
      {"empty", "", false, 0},
      {"another tag", "QUARX" + U32(5) + std::string(21, '\0'), false, 0},
      {"version 4", "QUARN" + U32(4) + std::string(21, '\0'), false, 0},
      {"cut in the numbers", head.substr(0, 20), false, 0},
      {"no end to the mission name", head + "Harbour", false, 0},
      {"no record count", head + std::string(1, '\0'), false, 0},
      {"fewer records than counted", head + std::string(1, '\0') + U32(2) + one, false, 0},
      {"half a record", head + std::string(1, '\0') + U32(1) + one.substr(0, 40), false, 0},
      {"one record", head + std::string(1, '\0') + U32(1) + one, true, 1},
      {"count 0", head + std::string(1, '\0') + U32(0), true, 0},
      {"count 32", head + std::string(1, '\0') + U32(32) + one, true, 0},
      {"negative count", head + std::string(1, '\0') + U32(0xFFFFFFFF) + one, true, 0},
      {"unterminated record name", head + std::string(1, '\0') + U32(1) + std::string(64, 'z') + std::string(16, '\0'),
       true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dvatest::WriteFileBytes("account/pilot", c.bytes);
    // This account is read directly and is separate from the current one, so the checks further
    // down still hold after SetAccount(nullptr) has dropped the other.
    CMissionAccount a;
    ASSERT_EQ(a.Read("pilot"), c.reads);
    EXPECT_EQ(SetAccount("pilot"), c.reads);
    // A failed select must leave no current account, not a half-read one.
    EXPECT_EQ(GetCurAccount() != nullptr, c.reads);
    SetAccount(nullptr);
    if (!c.reads) continue;
    EXPECT_EQ(a.GetAchievementCount(), c.records);
    EXPECT_EQ(a.GetChrID(), 1);
    EXPECT_EQ(a.GetTotalPlayTime(), 4u);
    if (c.records) {
      // The record named with 64 'z' has no room for a terminator. The reader must cut it to 63
      // characters, or string calls would run on into the numbers behind it.
      EXPECT_LT(std::strlen(a.GetAchievement(0)->szMissionName), 64u);
    }
  }
}

// The child of the test below: in the folder named in its environment, one
// save of a larger version of the account "pilot" (character 2, 31 records).
TEST(AccountsChild, SaveTheLargeVersion) {
  // The variable is set by the parent test alone, so an ordinary run of the suite skips this one.
  const char* folder = std::getenv("QUARN_ACCOUNT_FOLDER");
  if (!folder) GTEST_SKIP() << "run by Accounts.ASaveKilledAfterAnyStepLeavesTheOldOrTheNewFile";
  if (::chdir(folder) != 0) std::_Exit(2);
  CMissionAccount large;
  large.SetName("pilot");
  large.SetChrID(2);
  for (int r = 0; r < 31; ++r) large.CreateMissionAchievement();
  // _Exit skips destructors and the test framework's own report, so the process ends straight
  // after the save. Code 2 means the folder could not be entered and 3 that the write failed.
  std::_Exit(large.Write() ? 0 : 3);
}

// A save killed right after each of its writes (and its rename) leaves the
// old account or the new one whole; a run with no kill left in it completes.
TEST_F(Accounts, ASaveKilledAfterAnyStepLeavesTheOldOrTheNewFile) {
  killpoint::ExpectOldOrNewAfterEveryKill(
      "AccountsChild.SaveTheLargeVersion", {"QUARN_ACCOUNT_FOLDER=" + dir},
      [&] {
        // Before the first run there is no file to remove, so a failed removal counts as an error
        // only if the file is still there.
        ASSERT_TRUE(plat::RemoveFile("account/pilot") || !plat::FileExists("account/pilot"));
        ASSERT_TRUE(CreateAccount("pilot"));  // the old version: character 0, 1 record
      },
      [&](int n) {
        // Answers 0 for the old account, 1 for the new one and -1 for anything else. Character and
        // record count must agree, so a mixture such as character 2 with 1 record is reported as a
        // failure.
        CMissionAccount a;
        if (!a.Read("pilot")) return -1;
        int records = a.GetAchievementCount();
        if (a.GetChrID() == 0 && records == 1) return 0;
        if (a.GetChrID() == 2 && records == 31) return 1;
        ADD_FAILURE() << "write " << n << ": " << a.GetChrID() << " " << records;
        return -1;
      });
}

TEST(Missions, EveryFolderBelowTheMissionFolderIsAMission) {
  std::string dir = dvatest::FreshDir("missions");
  auto* archive = new CDVA_Manager;
  ASSERT_TRUE(archive->Open((dir + "/quarndata.dva").c_str(), false));
  for (const char* folder : {"data/", "data/script/", "data/script/ms/", "data/script/ms/Harbour/",
                             "data/script/ms/Harbour/night/", "data/script/ms/Desert/", "data/script/ui/"})
    ASSERT_TRUE(archive->Add(folder, nullptr, 0, false, nullptr)) << folder;
  ASSERT_TRUE(archive->Add("data/script/ms/Harbour/mission.txt", "m", 1, false, nullptr));
  // InitMission takes its folders from this global, so it must be set before the call.
  QuarnDataDVA = archive;
  InitMission();
  ASSERT_NE(MissionManager, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < MissionManager->GetCount(); ++i) names.push_back(MissionManager->GetMission(i)->GetName());
  // The mission folder itself counts, and so does a folder nested in another mission. Names are
  // the last part of the path, in the order the folders were added; the file in Harbour and the
  // neighbouring "ui" folder give no mission.
  EXPECT_EQ(names, (std::vector<std::string>{"ms", "Harbour", "night", "Desert"}));
  CMission* night = MissionManager->FindMission("NIGHT");
  ASSERT_NE(night, nullptr);
  // The four paths are built from the folder name alone: the archive holds none of these files for
  // "night".
  EXPECT_STREQ(night->GetBriefingFilename(), "data/script/ms/Harbour/night/briefing.txt");
  EXPECT_STREQ(night->GetObjectiveFilename(), "data/script/ms/Harbour/night/objective.txt");
  EXPECT_STREQ(night->GetDescriptionFilename(), "data/script/ms/Harbour/night/description.txt");
  EXPECT_STREQ(night->GetMissionFilename(), "data/script/ms/Harbour/night/mission.txt");
  EXPECT_EQ(MissionManager->FindMission("ui"), nullptr);
  // A setter given the text it holds keeps it.
  night->SetMissionFilename(night->GetMissionFilename());
  EXPECT_STREQ(night->GetMissionFilename(), "data/script/ms/Harbour/night/mission.txt");
  ReleaseMission();
  EXPECT_EQ(MissionManager, nullptr);
  // The global is cleared before the archive is deleted, so it never points at freed memory.
  QuarnDataDVA = nullptr;
  delete archive;
}

}  // namespace
