// The picture's place in the window (shared by the present pass and the
// cursor), and the start of other programs.
#include <gtest/gtest.h>

#include "platform/files/fs.h"
#include "platform/system/process.h"
#include "platform/window/window.h"

namespace {

TEST(Window, PictureIsLetterboxedAndTheCursorMapsThroughTheSameRectangle) {
  // 800 x 600 on a 16:9 screen: bars left and right.
  RECT r = plat::FitPicture(1920, 1080, 800, 600);
  EXPECT_EQ(r.left, 240);
  EXPECT_EQ(r.right, 1680);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 1080);
  // On a tall window: bars at top and bottom.
  r = plat::FitPicture(800, 1000, 800, 600);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.bottom, 800);

  struct Case {
    int x, y, windowW, windowH, drawableW, drawableH;
    LONG px, py;
  } cases[] = {
      {960, 540, 1920, 1080, 1920, 1080, 400, 300},   // centre to centre
      {240, 0, 1920, 1080, 1920, 1080, 0, 0},         // picture's top-left corner
      {1679, 1079, 1920, 1080, 1920, 1080, 799, 599}, // its last pixel
      {100, 500, 1920, 1080, 1920, 1080, 0, 278},     // left bar: held at the edge
      {1900, 10, 1920, 1080, 1920, 1080, 799, 5},     // right bar
      {480, 270, 960, 540, 1920, 1080, 400, 300},     // high-density: window points are 2 pixels
      {400, 300, 800, 600, 800, 600, 400, 300},       // window mode at the render size: unchanged
      {0, 0, 800, 600, 800, 600, 0, 0},
  };
  for (const Case& c : cases) {
    POINT p = plat::WindowPointToPicture(c.x, c.y, c.windowW, c.windowH, c.drawableW, c.drawableH, 800, 600);
    EXPECT_EQ(p.x, c.px) << c.x << "," << c.y << " in " << c.windowW << "x" << c.windowH;
    EXPECT_EQ(p.y, c.py) << c.x << "," << c.y << " in " << c.windowW << "x" << c.windowH;
  }
}

std::string g_file;
std::vector<std::string> g_argv;
bool Record(const std::string& file, const std::vector<std::string>& argv) {
  g_file = file;
  g_argv = argv;
  return true;
}

TEST(Process, ProgramNamesMapToOurFilesAndArgumentsSplitAtBlanks) {
  EXPECT_EQ(plat::ProgramFile("QUARN", "/g"), "/g/quarn");
  EXPECT_EQ(plat::ProgramFile("Refolio.exe", "/g"), "/g/refolio");
  // A path in the name stays inside the game folder.
  EXPECT_EQ(plat::ProgramFile("..\\..\\bin\\sh", "/g"), "/g/sh");
  EXPECT_EQ(plat::ProgramFile("../x", "/g"), "/g/x");

  plat::SetProcessLauncher(Record);
  EXPECT_FALSE(plat::StartProcess("  \t "));
  ASSERT_TRUE(plat::StartProcess("QUARN  a;rm\t$(b) "));
  EXPECT_EQ(g_file, plat::GetProgramFolder() + "/quarn");
  // The words go to the program as they stand: no shell reads them.
  EXPECT_EQ(g_argv, (std::vector<std::string>{g_file, "a;rm", "$(b)"}));
  plat::SetProcessLauncher(nullptr);
  // The real launcher reports a program that is not there.
  EXPECT_FALSE(plat::StartProcess("no_such_program_of_the_game"));
}

}  // namespace
