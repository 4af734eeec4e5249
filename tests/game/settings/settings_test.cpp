/*
 * Checks how the game's settings pass between the INI file, the option managers and the engine's
 * global variables. The fixture points sINIFileName into a directory named after the test; a test
 * may write INI text there, then reads, applies or writes the options and looks at the globals,
 * the items or the file. Reading fills the items and some globals, while screen size and colour
 * depth are checked after ApplyGraphicsOptions. ReleaseOption ends each test and separates the two
 * starts of the first one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "game/settings/gameini.h"
#include "game/settings/options.h"
#include "game/settings/settingsfile.h"
#include "platform/files/profile.h"
#include "tests/Engine/archive/dvatestutil.h"

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = dvatest::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::snprintf(sINIFileName, sizeof sINIFileName, "%s/velko3d.ini", dir.c_str());
  }
  void TearDown() override { ReleaseOption(); }
  void Ini(const std::string& text) { dvatest::WriteFileBytes(sINIFileName, text); }
  // A missing key gives the default text, so it can be told from a key with an empty value.
  std::string Get(const char* section, const char* key) {
    char out[256];
    plat::GetPrivateProfileStringA(section, key, "<none>", out, sizeof out, sINIFileName);
    return out;
  }
  unsigned long Value(COptionManager* m, const char* name) {
    COptionItem* item = m ? m->FindItem(name) : nullptr;
    // A missing item also returns 0, which some tests expect as a real value, so the failure is
    // recorded here.
    EXPECT_NE(item, nullptr) << name;
    return item ? item->GetValue() : 0;
  }
  std::string dir;
};

TEST_F(Settings, FirstStartWithoutAFile) {
  bV3DFullScreen = 1;
  ReadGameINI();
  EXPECT_EQ(bPlayIntro, 1);
  EXPECT_EQ(DebugMode, 0);
  ApplyGraphicsOptions();
  EXPECT_EQ(SCREEN_X, 800);
  EXPECT_EQ(SCREEN_Y, 600);
  EXPECT_EQ(COLOR, 16);
  EXPECT_EQ(COLOR_OLD, 16);
  WriteGameINI();
  // The intro plays on the first start only: it was 1 without a file, and writing stores 0.
  EXPECT_EQ(Get("QUARN", "play_intro"), "0");
  EXPECT_EQ(Get("QUARN", "VERSION"), "1.1020");
  EXPECT_EQ(Get("GRAPHICS", "resolution_x"), "800");
  EXPECT_EQ(Get("GRAPHICS", "resolution_y"), "600");
  EXPECT_EQ(Get("GRAPHICS", "resolution_x_old"), "800");
  EXPECT_EQ(Get("GRAPHICS", "colordepth"), "16");
  EXPECT_EQ(Get("GRAPHICS", "brightness"), "500");
  EXPECT_EQ(Get("GRAPHICS", "diable_fog"), "0");
  EXPECT_EQ(Get("SOUND", "music_volume"), "100");
  EXPECT_EQ(Get("SOUND", "effect_volume"), "100");
  EXPECT_EQ(Get("NETWORK", "net_bandwidth_level"), "2");
  EXPECT_EQ(Get("CONTROLS", "MOUSE_SENSITIVITY"), "50");
  char sections[512];
  // With no section and no key the call lists the section names, each ended by a null and the
  // whole by one more; the loop below stops at that empty name.
  plat::GetPrivateProfileStringA(nullptr, nullptr, "", sections, sizeof sections, sINIFileName);
  for (const char* s = sections; *s; s += std::strlen(s) + 1) EXPECT_STRNE(s, "MACRO");
  ReleaseOption();

  // The next start: the intro is off and the sound section, written with its
  // defaults, gives 100 although a missing key reads as 50.
  ReadGameINI();
  EXPECT_EQ(bPlayIntro, 0);
  ReadOptionSound();
  EXPECT_EQ(Value(OptionSoundManager, "music_volume"), 100u);
  EXPECT_EQ(Value(OptionSoundManager, "effect_volume"), 100u);
}

TEST_F(Settings, ValuesReadFromTheFile) {
  Ini("[GRAPHICS]\r\nresolution_x=1024\r\nresolution_y=768\r\ncolordepth=32\r\ntexture_filter=7\r\n"
      "lightmap=0\r\ndecals=0\r\nbrightness=5000\r\n[SOUND]\r\nmusic_volume=-5\r\neffect_volume=250\r\n"
      "[MACRO]\r\nmacro3=" + std::string(100, 'm') + "\r\n[project tesmar]\r\nDEBUG=1\r\n");
  // A value that no check expects, so the 2 below must come from reading the filter.
  MipFilter = 99;
  ReadGameINI();
  EXPECT_EQ(DebugMode, 1);
  // The item packs the width into the low 16 bits and the height above them: 1024 + 768 x 65536 =
  // 50332672.
  EXPECT_EQ(Value(OptionGraphicsManager, "resolution"), 1024u | (768ul << 16));
  EXPECT_EQ(Value(OptionGraphicsManager, "texture_filter"), 0u);  // 7 is read as 0
  EXPECT_EQ(MipFilter, 2u);
  EXPECT_EQ(dwV3DMaxTextureStage, 1u);
  EXPECT_EQ(bBulletMark, 0);
  EXPECT_EQ(Brightness, 1000);
  ApplyGraphicsOptions();
  EXPECT_EQ(SCREEN_X, 1024);
  EXPECT_EQ(COLOR, 32);
  ReadOptionSound();
  // Volumes are held between 0 and 100: -5 becomes 0 and 250 becomes 100.
  EXPECT_EQ(Value(OptionSoundManager, "music_volume"), 0u);
  EXPECT_EQ(Value(OptionSoundManager, "effect_volume"), 100u);
  // The macro item's value is the address of its text, hence the cast; of the 100 letters in the
  // file 64 are kept.
  const char* macro = reinterpret_cast<const char*>(Value(OptionMacroManager, "macro3"));
  EXPECT_EQ(std::string(macro), std::string(64, 'm'));
  // SetValue with another filter value only stores it.
  OptionGraphicsManager->UpdateItem("texture_filter", 1);
  EXPECT_EQ(MipFilter, 3u);
  OptionGraphicsManager->UpdateItem("texture_filter", 5);
  EXPECT_EQ(MipFilter, 3u);
  EXPECT_EQ(Value(OptionGraphicsManager, "texture_filter"), 5u);
}

TEST_F(Settings, ValuesTheEngineDividesByAreBounded) {
  Ini("[GRAPHICS]\r\nresolution_x=0\r\nresolution_y=99999\r\ncolordepth=3\r\ncolordepth_old=0\r\n"
      "resolution_x_old=-4\r\nresolution_y_old=0\r\ntexture_detail=40\r\n");
  ReadGameINI();
  ApplyGraphicsOptions();
  // A width of 0 is raised to 320, a height of 99999 is cut to 8192, and a colour depth of 3 falls
  // back to 16.
  EXPECT_EQ(SCREEN_X, 320);
  EXPECT_EQ(SCREEN_Y, 8192);
  EXPECT_EQ(COLOR, 16);
  EXPECT_EQ(COLOR_OLD, 16);
  EXPECT_EQ(SCREEN_X_OLD, 320);
  EXPECT_EQ(SCREEN_Y_OLD, 200);
  EXPECT_EQ(TEXTURE_COMPRESS, 4);
}

TEST_F(Settings, WritingSectionsEmptiesThemFirstExceptTheSharedNetworkSection) {
  Ini("[GRAPHICS]\r\nresolution_x=1024\r\nresolution_y=768\r\nstray=1\r\n"
      "[NETWORK]\r\nnet_server_port=16969\r\nnet_bandwidth_level=3\r\n");
  ReadGameINI();
  // The width of 1024 survives the emptying because ReadGameINI has already loaded it into its
  // item, while stray belongs to no item and is lost.
  WriteOptionGraphics();
  EXPECT_EQ(Get("GRAPHICS", "stray"), "<none>");
  EXPECT_EQ(Get("GRAPHICS", "resolution_x_old"), "800");  // the section was empty when it was written
  EXPECT_EQ(Get("GRAPHICS", "resolution_y_old"), "600");
  EXPECT_EQ(Get("GRAPHICS", "resolution_x"), "1024");
  ReadOptionNetwork();
  EXPECT_EQ(Value(OptionNetworkManager, "net_bandwidth_level"), 3u);
  OptionNetworkManager->UpdateItem("net_bandwidth_level", 1);  // written at once
  EXPECT_EQ(Get("NETWORK", "net_bandwidth_level"), "1");
  EXPECT_EQ(Get("NETWORK", "net_server_port"), "16969");
  // The network library's own keys of the shared section stay.
  WriteOptionNetwork();
  EXPECT_EQ(Get("NETWORK", "net_server_port"), "16969");
  EXPECT_EQ(Get("NETWORK", "net_bandwidth_level"), "1");
}

TEST_F(Settings, ManagerRegistrationAndNames) {
  InitOptionGraphics();
  COptionManager* m = OptionGraphicsManager;
  int count = m->GetCount();
  COptionItem* first = m->FindItem("decals");
  // A duplicate name changes nothing; the caller's item stays valid (the
  // sanitizer build catches a use after free here).
  COptionNumberItem duplicate("GRAPHICS", "decals", 7, nullptr);
  m->RegisterItem(&duplicate);
  EXPECT_EQ(m->GetCount(), count);
  EXPECT_EQ(m->FindItem("decals"), first);
  duplicate.SetValue(3);
  EXPECT_EQ(duplicate.GetValue(), 3u);
  EXPECT_EQ(m->FindItem("Decals"), nullptr);  // letter case counts
  m->UpdateItem("nothing", 5);                // no such item: nothing happens
  COptionItem* res = m->FindItem("resolution");
  res->SetValue(640 | (480ul << 16));
  // Both packed halves come back unchanged: 640 + 480 x 65536 = 31457920.
  EXPECT_EQ(res->GetValue(), 640u | (480ul << 16));
}

}  // namespace
