// The install rule: game folder or archive, which archive, the folders on
// the way, replacement, and refused names.
#include "patch/installrule.h"

#include <gtest/gtest.h>

#include "Engine/archive/dvamanager.h"
#include "tests/patch/patchtestutil.h"

using namespace patchtest;

namespace {

TEST(PatchInstallRule, WhereEachFileGoes) {
  std::string game = FreshDir("rule") + "/game";
  MakeGameFolder(game, "1.1000");
  ::mkdir((game + "/patch").c_str(), 0755);
  CDVA_Manager data, sound;
  // The archives are opened under mixed-case names, while the read-back at the end asks for
  // quarnsound.dva, so the test needs both spellings to reach the same archive.
  ASSERT_TRUE(data.Open((game + "/QuarnData.dva").c_str(), true));
  ASSERT_TRUE(sound.Open((game + "/QuarnSound.dva").c_str(), true));
  struct Case {
    const char* name;
    const char* folder;
    const char* archive;  // "game", "data" or "sound"
    // Null in the game row, which leaves the loop before the path is used.
    const char* path;     // inside the archive
  } cases[] = {
      {"QUARN.exe", "", "game", nullptr},
      {"w.wav", "data\\sound\\weapon\\", "sound", "data\\sound\\weapon\\w.wav"},
      {"old.wav", "Data\\Sound\\", "sound", "data\\sound\\old.wav"},
      {"t.ogg", "data\\soundtrack\\", "sound", "data\\soundtrack\\t.ogg"},
      {"ui.txt", "data\\script\\ui\\", "data", "data\\script\\ui\\ui.txt"},
      {"OLD.TXT", "data\\", "data", "data\\old.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string local = game + "/patch/" + c.name;
    WriteFileBytes(local, std::string("new ") + c.name);
    EXPECT_EQ(InstallPatchedFile(local, c.name, c.folder, data, sound, game), EInstallResult::Installed);
    // A successful install uses up the local copy.
    EXPECT_FALSE(Exists(local));
    if (std::string(c.archive) == "game") {
      EXPECT_EQ(ReadFileBytes(game + "/" + c.name), std::string("new ") + c.name);
      continue;
    }
    CDVA_Manager& a = std::string(c.archive) == "sound" ? sound : data;
    // Picked by address, so the last check of the pass can show that the entry went into one
    // archive only.
    CDVA_Manager& other = &a == &sound ? data : sound;
    // The stream is released at the end of each pass, before the next install changes an archive
    // and before Close.
    std::unique_ptr<CDVA_Stream> s(a.OpenFileStream(c.path));
    ASSERT_NE(s, nullptr);
    std::string got(s->GetSize(), '\0');
    s->Read(got.data(), static_cast<int>(got.size()));
    EXPECT_EQ(got, std::string("new ") + c.name);
    EXPECT_EQ(other.FindFirst(c.path), nullptr);
  }
  // The folders were made on the way; the replaced entries are single.
  EXPECT_NE(sound.FindFirst("data\\sound\\weapon/"), nullptr);
  EXPECT_NE(data.FindFirst("data\\script/"), nullptr);
  // Both archives are closed before one is read back from disk by name.
  data.Close();
  sound.Close();
  auto files = ArchiveFiles(game + "/quarnsound.dva");
  // These are w.wav, old.wav and t.ogg; the folder entries found above do not count.
  EXPECT_EQ(files.size(), 3u);
  EXPECT_EQ(files["data/sound/old.wav"], "new old.wav");
}

TEST(PatchInstallRule, RefusedNamesWriteNothing) {
  std::string game = FreshDir("rulebad") + "/game";
  MakeGameFolder(game, "1.1000");
  ::mkdir((game + "/patch").c_str(), 0755);
  CDVA_Manager data, sound;
  ASSERT_TRUE(data.Open((game + "/quarndata.dva").c_str(), true));
  ASSERT_TRUE(sound.Open((game + "/quarnsound.dva").c_str(), true));
  std::string before = ReadFileBytes(game + "/quarndata.dva");
  struct Case {
    const char* name;
    const char* folder;
  } cases[] = {{"..", ""}, {"../x", ""}, {"a", "..\\"}, {"a", "data\\..\\..\\"}, {"a", "\\etc\\"}, {"a:b", ""},
               {"a", "C:\\"}};
  for (const Case& c : cases) {
    // Written anew for each case, so that a refusal comes from the name or folder and not from a
    // missing source, which gives Failed as shown below.
    WriteFileBytes(game + "/patch/f", "x");
    EXPECT_EQ(InstallPatchedFile(game + "/patch/f", c.name, c.folder, data, sound, game), EInstallResult::Refused)
        << c.name << " in " << c.folder;
  }
  EXPECT_EQ(ReadFileBytes(game + "/quarndata.dva"), before);
  // A local copy that is missing (its expansion failed) leaves the entry.
  EXPECT_EQ(InstallPatchedFile(game + "/patch/none", "old.txt", "data\\", data, sound, game), EInstallResult::Failed);
  data.Close();
  EXPECT_EQ(ArchiveFiles(game + "/quarndata.dva")["data/old.txt"], "old data");
}

}  // namespace
