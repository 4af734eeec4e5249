// The loading screen on a started engine with the generated data archive: the
// version lines and a progress line that grows by one dot and takes the same
// place each time, drawn with the bitmap fonts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Engine/archive/dvamanager.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/text/font.h"
#include "Engine/texture/texture.h"
#include "game/shell/shell.h"
#include "platform/graphics/gldevice.h"
#include "platform/window/video.h"
#include "tests/Engine/render/enginefixture.h"

namespace fs = std::filesystem;

namespace {

class LoadingScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("quarn_loading_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::copy_file(fs::path(QUARN_GAME_FOLDER) / "quarndata.dva", folder / "quarndata.dva",
                  fs::copy_options::overwrite_existing);
    ASSERT_TRUE(archive.Open((folder / "quarndata.dva").c_str(), true));
    ASSERT_NO_FATAL_FAILURE(enginetest::Start(window, 320, 240));
    char root[] = "data/";
    InitV3DFileService(root, &archive);
    InitAllTexturePackage();
    nLoadingTextCount = 0;
    nLoadingDots = 1;
  }
  void TearDown() override {
    ClearFont(&GFontNormal);
    ClearFont(&GFontBlur);
    ClearFont(&GFontDigit);
    DefaultFont = nullptr;
    ReleaseAllTexturePackage();
    enginetest::Stop(window);
    InitV3DFileService(nullptr, nullptr);
    archive.Close();
    fs::remove_all(folder);
  }

  // Rows of the presented picture that hold any lit pixel.
  static std::vector<bool> LitRows() {
    plat::Image img;
    EXPECT_TRUE(plat::ReadBackPresented(img));
    std::vector<bool> rows(static_cast<std::size_t>(img.height), false);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.At(x, y) & 0xFFFFFF) rows[static_cast<std::size_t>(y)] = true;
    return rows;
  }

  fs::path folder;
  CDVA_Manager archive;
  HWND window = nullptr;
};

TEST_F(LoadingScreen, ProgressLineGrowsInPlaceBelowTheVersion) {
  ASSERT_EQ(InitFont(), 1);
  EXPECT_EQ(DefaultFont, &GFontNormal);
  MakeVersionText();
  ShowVersionText();
  EXPECT_EQ(nLoadingTextCount, 3);
  EXPECT_STREQ(aLoadingText[0], "QUARN Ver1.102");

  ShowLoadingProgress();
  EXPECT_STREQ(aLoadingText[3], "Loading Game System.");
  std::vector<bool> rows = LitRows();
  ShowLoadingProgress();
  EXPECT_STREQ(aLoadingText[3], "Loading Game System..");
  EXPECT_EQ(nLoadingTextCount, 3);  // the next line takes the progress line's place
  EXPECT_EQ(nLoadingDots, 3);

  // The version line is drawn at the top and the progress line three lines
  // down (each line 2 % of the screen height further), nothing in between.
  int lineHeight = static_cast<int>(SCREEN_Y * 0.02f);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(SCREEN_Y));
  bool top = false, progress = false, gap = false;
  for (int y = 0; y < lineHeight; ++y) top = top || rows[static_cast<std::size_t>(y)];
  for (int y = 3 * lineHeight; y < 3 * lineHeight + lineHeight; ++y)
    progress = progress || rows[static_cast<std::size_t>(y)];
  for (int y = 0; y < SCREEN_Y; ++y)
    if (y > 3 * lineHeight + 40 && rows[static_cast<std::size_t>(y)]) gap = true;
  EXPECT_TRUE(top);
  EXPECT_TRUE(progress);
  EXPECT_FALSE(gap) << "text drawn below the loading lines";

  ShowLoadingText("Initializing GUI...");
  EXPECT_STREQ(aLoadingText[3], "Initializing GUI...");
  EXPECT_EQ(nLoadingTextCount, 4);
}

// Only the second of the three fonts is missing: the first is loaded, the
// loading stops there, so the third is never read and no default is set.
TEST_F(LoadingScreen, FontsStopAtTheFirstMissingOne) {
  ASSERT_TRUE(archive.Remove("data/gfont_blur.dat"));
  ClearFont(&GFontNormal);
  ClearFont(&GFontBlur);
  ClearFont(&GFontDigit);
  DefaultFont = nullptr;
  EXPECT_EQ(InitFont(), 0);
  EXPECT_NE(GFontNormal.glyph[static_cast<unsigned char>('Q')].code, 0) << "the first font was not loaded";
  EXPECT_EQ(GFontBlur.glyph[static_cast<unsigned char>('Q')].code, 0);
  for (int c = 0; c < 256; ++c) ASSERT_EQ(GFontDigit.glyph[c].code, 0) << "the font after the missing one was read";
  EXPECT_EQ(DefaultFont, nullptr);
}

}  // namespace
