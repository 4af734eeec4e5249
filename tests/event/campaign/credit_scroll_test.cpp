// The credit scroll of an ending as the game draws it: an ending script's
// `e_scroll` runs in the draw pass of a started engine, with a bitmap font of
// one plain glyph, so that each drawn line is a rectangle of its colour on
// black whose place can be read back from the picture to the pixel.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/archive/dvamanager.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/text/font.h"
#include "game/startup/archives.h"
#include "tests/Engine/render/drawutil.h"
#include "tests/Engine/render/enginefixture.h"
#include "tests/event/campaign/campaign.h"
#include "tests/pngfile.h"
#include "tools/datagen/pack.h"

namespace {

using evtest::ConsoleText;

constexpr int kScreen = 128;  // pixels each way: the fractions below are whole pixels

// The credit lines: line k has 2^k glyphs, so the number of glyphs a pass
// draws (one screen fan each) names the lines it drew. At the scroll's text
// size of 0.3 the glyph is 6 x 9 pixels; with the first line's leading of
// 0.01 (1.28 pixels), then one of 1.5 pixels, a line is advanced by 10
// whole pixels, a line of twice the size (10 x 18) by 19.
const char kCredits[] =
    "A\r\n"
    "\\leading:0.01171875\r\n"
    "AA\r\n"
    "\\pos:0.5\r\n"
    "\\align:1\r\n"
    "\\color:255,0,0,255\r\n"
    "AAAA\r\n"
    "\\color:255,255,255,255\r\n"
    "\\pos:1.0\r\n"
    "\\align:2\r\n"
    "\\size:0.5,0.6\r\n"
    "AAAAAAAA\r\n"
    "\\size:0.3,0.3\r\n"
    "\\align:0\r\n"
    "\\pos:0.0625\r\n"
    "AAAAAAAAAAAAAAAA";
struct Line {
  int left, width, height;  // pixels
  char colour;              // W white, R red
};
// Left at 0; centred on 64; ending at the right edge; left at 8.
constexpr Line kLines[] = {
    {0, 6, 9, 'W'}, {0, 12, 9, 'W'}, {64 - 12, 24, 9, 'R'}, {128 - 80, 80, 18, 'W'}, {8, 96, 9, 'W'}};
constexpr int kLineCount = 5;
constexpr int kHidden = 1 << 20;  // a line that is not drawn

class CreditScroll : public campaign::CampaignTest {
 protected:
  void SetUp() override {
    campaign::CampaignTest::SetUp();
    dwBGColor = 0;
    screen[0] = SCREEN_X, screen[1] = SCREEN_Y;
    ASSERT_NO_FATAL_FAILURE(enginetest::Start(window, kScreen, kScreen));
    archive = dir + "/credits.dva";
    std::string error;
    ASSERT_TRUE(PackArchive(archive, {{"data/script/ending/scroll.txt", kCredits}}, &error)) << error;
    ASSERT_TRUE(dva.Open(archive.c_str(), true));
    QuarnDataDVA = &dva;
    // One untextured glyph of 20 x 30 pixels at size 1.
    FONTCHAR& a = GFontNormal.glyph[static_cast<unsigned char>('A')];
    a.code = 'A';
    a.width = 20;
    a.height = 30;
  }
  void TearDown() override {
    campaign::CampaignTest::TearDown();
    ClearFont(&GFontNormal);
    QuarnDataDVA = nullptr;
    dva.Close();
    enginetest::Stop(window);
    SCREEN_X = screen[0], SCREEN_Y = screen[1];
  }

  // A frame `ms` later: the logic pass, then the draw pass in a scene as the
  // game's frame draws it; the picture, and the glyphs drawn in `glyphs`.
  plat::Image Frame(DWORD ms, unsigned long long* glyphs) {
    dwV3DCurrentFrameTick += ms;
    EVT_Update(false);
    unsigned long long before = lpD3Ddevice7->drawCallsSent;
    BeginScene();
    EnterBitmapRenderingMode();
    EVT_Update(true);
    EndScene();
    *glyphs = lpD3Ddevice7->drawCallsSent - before;
    return rendertest::Back();
  }

  // The lit spans of each row with their colour, "row 64: 0-5 W", top row
  // first.
  static char Colour(std::uint32_t argb) {
    bool r = (argb >> 16 & 0xFF) >= 128, g = (argb >> 8 & 0xFF) >= 128, b = (argb & 0xFF) >= 128;
    return r && g && b ? 'W' : r && !g && !b ? 'R' : r || g || b ? '?' : 0;
  }
  static std::vector<std::string> Spans(const plat::Image& img) {
    std::vector<std::string> rows;
    for (int y = 0; y < img.height; ++y) {
      std::string row;
      for (int x = 0; x < img.width; ++x) {
        char c = Colour(img.At(x, y));
        if (!c) continue;
        int from = x;
        while (x + 1 < img.width && Colour(img.At(x + 1, y)) == c) ++x;
        row += " " + std::to_string(from) + "-" + std::to_string(x) + " " + c;
      }
      if (!row.empty()) rows.push_back("row " + std::to_string(y) + ":" + row);
    }
    return rows;
  }
  // The same for the lines drawn with their top rows at `tops`.
  static std::vector<std::string> Expected(const std::vector<int>& tops) {
    plat::Image img;
    img.width = img.height = kScreen;
    img.pixels.assign(kScreen * kScreen, 0);
    for (int k = 0; k < kLineCount; ++k) {
      const Line& l = kLines[k];
      for (int y = tops[k]; y < tops[k] + l.height; ++y)
        for (int x = l.left; x < l.left + l.width; ++x)
          if (y >= 0 && y < kScreen && x < kScreen)
            img.pixels[y * kScreen + x] = l.colour == 'R' ? 0xFFFF0000 : 0xFFFFFFFF;
    }
    return Spans(img);
  }
  static unsigned long long Glyphs(const std::vector<int>& tops) {
    unsigned long long n = 0;
    for (int k = 0; k < kLineCount; ++k)
      if (tops[k] != kHidden) n += 1ull << k;
    return n;
  }

  HWND window = nullptr;
  decltype(SCREEN_X) screen[2] = {};  // the screen size of the tests before
  std::string archive;
  CDVA_Manager dva;
};

// Each line is drawn at the scroll's place, offset + elapsed x speed, plus
// the whole pixels of the lines above it; a line is drawn while any of its
// height (with the leading) is on the screen or its top is on the bottom
// edge, and skipped above and below.
TEST_F(CreditScroll, LinesAreDrawnWherePlacedAndOnlyOnTheScreen) {
  struct Check {
    DWORD ms;               // after the scroll's start
    std::vector<int> tops;  // top row of each line, or kHidden
  };
  struct Scroll {
    const char* offset;
    const char* speed;  // a sixteenth of the screen (16 pixels) a second, upwards
    std::vector<Check> checks;
  } scrolls[] = {
      {"0.5",
       "-0.125",
       {
           {0, {64, 74, 84, 94, 113}},
           // 4.5 seconds later the first line's last row is the top row.
           {4500, {-8, 2, 12, 22, 41}},
           // Wholly above the screen, but a fraction of a pixel of its
           // leading is still on it: drawn.
           {4625, {-10, 0, 10, 20, 39}},
           // Its leading ends above the top: skipped, and the next line is
           // where it would be.
           {4750, {kHidden, -2, 8, 18, 37}},
       }},
      {"1.0",
       "-0.125",
       {
           // The first line's top on the bottom edge is drawn; the rest wait.
           {0, {128, kHidden, kHidden, kHidden, kHidden}},
           {250, {124, kHidden, kHidden, kHidden, kHidden}},
           {1000, {112, 122, kHidden, kHidden, kHidden}},
       }},
  };
  for (const Scroll& run : scrolls) {
    EVT_Release();
    EVT_Initialize();
    dwV3DCurrentFrameTick = 1000;
    ASSERT_NE(Run(std::string("NAME finale\nTYPE ending\nDESC \"\"\nSTART s1\nSTATE s1 ENTER "
                              "e_scroll(\"data/script/ending/scroll.txt\", ") +
                  run.offset + ", " + run.speed + ") LEAVE UPDATE\n"),
              nullptr)
        << ConsoleText();
    DWORD now = 0;
    for (const Check& c : run.checks) {
      SCOPED_TRACE(std::string("offset ") + run.offset + " at " + std::to_string(c.ms) + " ms");
      unsigned long long glyphs = 0;
      plat::Image img = Frame(c.ms - now, &glyphs);
      now = c.ms;
      EXPECT_EQ(Spans(img), Expected(c.tops));
      EXPECT_EQ(glyphs, Glyphs(c.tops));
      if (c.ms == 0 && run.offset[0] == '0') {
        std::filesystem::create_directories(QUARN_SCREENSHOT_DIR);
        EXPECT_TRUE(testpng::WriteRgb(
            img.width, img.height, [&](int x, int y) { return img.At(x, y); },
            QUARN_SCREENSHOT_DIR "/credit_scroll.png"));
      }
    }
    EXPECT_TRUE(ConsoleText().empty()) << ConsoleText();
  }
}

}  // namespace
