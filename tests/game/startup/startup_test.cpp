// The start-up pieces run from a game folder: the three archives opened from
// the current folder, loose files merged on request, the message library
// present and absent.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Engine/archive/dvamanager.h"
#include "game/settings/gameini.h"
#include "game/settings/options.h"
#include "game/settings/settingsfile.h"
#include "game/startup/archives.h"
#include "game/startup/resdll.h"
#include "platform/files/fs.h"
#include "tests/Engine/archive/dvatestutil.h"

namespace {

// A fixture that gives each test its own folder with three small archives and makes it the current
// folder, because OpenArchives takes no path. The archives, options and message library are
// process-wide state, so whatever a test opens has to be released before the next one runs.
class Startup : public ::testing::Test {
 protected:
  // The starting folder is noted before chdir, since both the way back in TearDown and the path of
  // the log depend on it.
  void SetUp() override {
    home = plat::GetCurrentFolder();
    dir = dvatest::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    // The data archive gets no data/sound/ folder, which lets the merge test show that loose
    // sounds do not land in it. The music archive stays empty and must still open.
    Make("quarndata.dva", {"data/", "data/texture/"}, {{"data/texture/a.bmp", "AAA"}, {"data/rank.txt", "rank"}});
    Make("quarnsound.dva", {"data/", "data/sound/"}, {{"data/sound/s.wav", "old"}});
    Make("quarnmusic.dva", {}, {});
  }
  // This runs after a failed ASSERT too, and after tests that have already closed the archives
  // themselves, so both release calls must bear having nothing left to release. The archives are
  // closed before the folder is left.
  void TearDown() override {
    CloseArchives();
    ReleaseOption();
    ASSERT_EQ(::chdir(home.c_str()), 0);
  }
  // Returns void because the ASSERT macros need that. The manager is local, so it is gone by the
  // time OpenArchives opens the same file.
  void Make(const char* name, std::initializer_list<const char*> folders,
            std::initializer_list<std::pair<const char*, const char*>> files) {
    CDVA_Manager d;
    ASSERT_TRUE(d.Open(name, false));
    for (const char* f : folders) ASSERT_TRUE(d.Add(f, nullptr, 0, false, nullptr));
    // The length leaves out the terminating zero: "AAA" is stored as 3 bytes, so reading the entry
    // back gives exactly that text.
    for (auto& f : files) ASSERT_TRUE(d.Add(f.first, f.second, static_cast<int>(std::strlen(f.second)), false, nullptr));
  }
  std::string Log() { return dvatest::ReadFileBytes(home + "/log.txt"); }
  std::string home, dir;
};

// Follows one search and one read through the opened archives, then checks that closing sets the
// global pointers back to null.
TEST_F(Startup, OpensTheThreeArchivesAndReadsFiles) {
  ASSERT_TRUE(OpenArchives());
  ASSERT_TRUE(QuarnDataDVA && QuarnSoundDVA && QuarnMusicDVA);
  EXPECT_TRUE(QuarnMusicDVA->IsOpen());
  char pattern[] = "data/texture/*.*";
  char* name = FindFilesInDVA(pattern);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "a.bmp");
  // a.bmp is the only file in the folder, so the search ends after one name. The name comes back
  // without its folder.
  EXPECT_EQ(FindNextFileInDVA(), nullptr);
  char none[] = "data/none.txt";
  EXPECT_EQ(FindFilesInDVA(none), nullptr);
  // A search that found nothing leaves nothing to continue; the earlier search is not resumed.
  EXPECT_EQ(FindNextFileInDVA(), nullptr);

  void* image = nullptr;
  unsigned long size = 0;
  // Capitals and backslashes must still find the entry stored as data/rank.txt.
  char rank[] = "DATA\\RANK.TXT";
  ASSERT_TRUE(GetFileImageInDVA(rank, &image, &size));
  EXPECT_EQ(std::string(static_cast<char*>(image), size), "rank");
  EXPECT_TRUE(ReleaseFileImage(image));
  char folder[] = "data/texture";
  // A folder has no file image, whether it is named with or without the closing slash.
  EXPECT_FALSE(GetFileImageInDVA(folder, &image, &size));
  char folder2[] = "data/texture/";
  EXPECT_FALSE(GetFileImageInDVA(folder2, &image, &size));
  CloseArchives();
  EXPECT_EQ(QuarnDataDVA, nullptr);
  EXPECT_EQ(QuarnMusicDVA, nullptr);
}

// The archives open in the order data, sound, music, and the first failure stops the rest. With
// the sound archive gone, data is open, sound has an object that is not open, and music has none.
TEST_F(Startup, MissingOrDamagedArchivesStopTheStart) {
  ASSERT_EQ(std::remove("quarnsound.dva"), 0);
  EXPECT_FALSE(OpenArchives());
  EXPECT_TRUE(QuarnDataDVA && QuarnDataDVA->IsOpen());
  ASSERT_NE(QuarnSoundDVA, nullptr);  // the object whose open failed stays
  EXPECT_FALSE(QuarnSoundDVA->IsOpen());
  EXPECT_EQ(QuarnMusicDVA, nullptr);
  EXPECT_FALSE(plat::FileExists("quarnsound.dva"));  // never created
  CloseArchives();

  // The sound archive is still missing here, but the data archive is tried first, so the log names
  // the damaged file.
  dvatest::WriteFileBytes("quarndata.dva", std::string(64, 'x'));
  EXPECT_FALSE(OpenArchives());
  EXPECT_NE(Log().find("'quarndata.dva': invalid magic number\r\n"), std::string::npos);
}

TEST_F(Startup, LooseFilesAreMergedOnRequest) {
  ASSERT_TRUE(plat::MakeFolder("data") && plat::MakeFolder("data/texture") && plat::MakeFolder("data/sound") &&
              plat::MakeFolder("data/new") && plat::MakeFolder("data/new/deep"));
  // a.bmp and s.wav replace entries already in the archives, while x.txt and t.wav are new; x.txt
  // also lies in folders the data archive does not have.
  dvatest::WriteFileBytes("data/texture/a.bmp", "NEW");
  dvatest::WriteFileBytes("data/new/deep/x.txt", "deep");
  dvatest::WriteFileBytes("data/sound/s.wav", "loud");
  dvatest::WriteFileBytes("data/sound/t.wav", "tee");
  std::snprintf(sINIFileName, sizeof sINIFileName, "%s/velko3d.ini", dir.c_str());
  // Without the switch nothing is merged.
  ASSERT_TRUE(OpenArchives());
  // No settings file exists yet, so this read runs with the switch at its default. ReadGameINI
  // itself does the merging, which is why the archives are opened first.
  ReadGameINI();
  EXPECT_EQ(dvatest::ReadEntry(*QuarnDataDVA, "data/texture/a.bmp"), "AAA");
  ReleaseOption();
  dvatest::WriteFileBytes(sINIFileName, "[DVA]\r\nAUTO_UPDATE=1\r\n");
  ReadGameINI();
  EXPECT_EQ(dvatest::ReadEntry(*QuarnDataDVA, "data/texture/a.bmp"), "NEW");
  EXPECT_EQ(dvatest::ReadEntry(*QuarnDataDVA, "data/new/deep/x.txt"), "deep");
  // An entry without a loose counterpart survives the merge.
  EXPECT_EQ(dvatest::ReadEntry(*QuarnDataDVA, "data/rank.txt"), "rank");
  EXPECT_EQ(dvatest::ReadEntry(*QuarnSoundDVA, "data/sound/s.wav"), "loud");
  EXPECT_EQ(dvatest::ReadEntry(*QuarnSoundDVA, "data/sound/t.wav"), "tee");
  EXPECT_EQ(QuarnDataDVA->FindFirst("data/sound/"), nullptr);
  // The changes are in the files, and a rebuild keeps them.
  RebuildDVA();
  // Closing and opening again makes the next reads come from the files on disk, not from what the
  // managers held in memory.
  CloseArchives();
  ASSERT_TRUE(OpenArchives());
  EXPECT_EQ(dvatest::ReadEntry(*QuarnDataDVA, "data/new/deep/x.txt"), "deep");
  EXPECT_EQ(dvatest::ReadEntry(*QuarnSoundDVA, "data/sound/t.wav"), "tee");
}

TEST_F(Startup, LinkedFoldersAreNotFollowed) {
  ASSERT_TRUE(plat::MakeFolder("data"));
  dvatest::WriteFileBytes("data/one.txt", "one");
  // The link leads from data back to the test's folder, so following it would find
  // data/loop/data/loop and so on without end.
  ASSERT_EQ(::symlink("..", "data/loop"), 0);
  ASSERT_TRUE(OpenArchives());
  // Called directly, the merge needs no switch in the settings file.
  UpdateDVA();
  EXPECT_EQ(dvatest::ReadEntry(*QuarnDataDVA, "data/one.txt"), "one");
  EXPECT_EQ(QuarnDataDVA->FindFirst("data/loop/"), nullptr);
}

// Takes the library through its states: not loaded, failed to load, loaded, released. The run
// needs QUARN_BIN_DIR to name the folder that holds the library.
TEST_F(Startup, MessagesWithAndWithoutTheLibrary) {
  char text[256];
  EXPECT_FALSE(Res_LoadString(36, text, sizeof text));  // not loaded yet
  InitResDLL(dir.c_str());                               // no library in this folder
  EXPECT_FALSE(IsResDLLLoaded());
  EXPECT_NE(Log().find("fail to load resource library : Res.dll\r\n"), std::string::npos);
  EXPECT_FALSE(Res_LoadString(36, text, sizeof text));

  // A failed attempt must not prevent a later one from loading the library.
  InitResDLL(std::getenv("QUARN_BIN_DIR"));
  ASSERT_TRUE(IsResDLLLoaded());
  ASSERT_TRUE(Res_LoadString(36, text, sizeof text));
  EXPECT_STREQ(text, "Login now...");
  ASSERT_TRUE(Res_LoadString(10, text, sizeof text));
  EXPECT_STREQ(text, "Player  %s is already in the game.");
  // Size 6 leaves room for the five characters "%s wa" and the terminating zero; a cut text still
  // counts as success.
  ASSERT_TRUE(Res_LoadString(67, text, 6));  // cut to size - 1 characters
  EXPECT_STREQ(text, "%s wa");
  // Every message the screens and the network code show, with its text.
  const std::pair<int, const char*> shown[] = {
      {1, "You got the %d Point"}, {2, "Connecting to Host"}, {3, "Host closed the game."},
      {4, "Disconnected to Host"}, {5, "You are banned."}, {6, "Game is full."}, {7, "Version mismatched."},
      {8, "Game is already started."}, {9, "Cannot connect to Host."}, {11, "%s joined the game."},
      {12, "%s leaves the game."}, {13, "%s was disconnected."}, {14, "%s was banned."}, {15, "Game Over"},
      {16, "Restart Game."}, {17, "Player  %s killed himself/herself."}, {18, "%s was destroyed by  %s."},
      {19, "Not all players are ready."}, {20, "All teams are same color."}, {21, "Need more players."},
      {22, "Requesting to Server..."}, {23, "Connecting to Server..."}, {26, "Unknown map. You cannot start the game."},
      {27, "Waiting for game starting..."}, {28, "No ID selected."}, {29, "Are you sure to delete it?"},
      {30, "Bad ID File."}, {31, "That ID alreay exists."}, {32, "Wrong ID Name."}, {33, "Please Enter ID."},
      {34, "Fail to connect to Server."}, {35, "Disconnected to Server."}, {37, "Wrong password."},
      {39, "That room doesn't exist."}, {40, "Password mismatched."}, {41, "Incorrect password."},
      {42, "Please Enter ID."}, {43, "Please Enter password."}, {44, "Please Enter new password."},
      {45, "That channel doesn't exist."}, {47, "Fail to make room."}, {48, "Please Enter room name."},
      {49, "Incorrect room name."}, {51, "[SERVER] invalid game guid."}, {53, "That account already exists."},
      {54, "Fail to log in."}, {55, "That ID is currently used."}, {56, "New account is created."},
      {57, "The same account name exists."}, {58, "Fail to make account."}, {59, "Fail to join channel."},
      {60, "Fail to receive room list."}, {61, "That room name already exists."}, {62, "Fail to join room."},
      {63, "Room is full."}, {64, "Fail to receive room information."}, {65, "That ID already exists."},
  };
  // Ids 10 and 36 were checked above and are not in the table. EXPECT with the id printed lets one
  // wrong message be reported without hiding the others.
  for (const auto& [id, expected] : shown) {
    EXPECT_TRUE(Res_LoadString(id, text, sizeof text)) << id;
    EXPECT_STREQ(text, expected) << id;
  }
  EXPECT_FALSE(Res_LoadString(38, text, sizeof text));  // no English text
  EXPECT_FALSE(Res_LoadString(69, text, sizeof text));
  // With size 0 there is no room even for the terminating zero, so the call fails, as it does
  // without a buffer.
  EXPECT_FALSE(Res_LoadString(36, text, 0));
  EXPECT_FALSE(Res_LoadString(36, nullptr, 10));
  // TearDown does not release the library, so the test does it here; afterwards lookups fail as
  // they did before the first load.
  ReleaseResDLL();
  EXPECT_FALSE(Res_LoadString(36, text, sizeof text));
}

}  // namespace
