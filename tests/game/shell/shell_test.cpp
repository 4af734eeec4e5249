// The shell's exported switches, the restart arguments and the settings path.
#include "game/shell/shell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/settings/settingsfile.h"
#include "platform/files/fs.h"
#include "platform/system/process.h"
#include "platform/window/winkeys.h"
#include "tests/game/shell/recorder.h"

TEST(Shell, RestartStoresArgumentsAndEndsTheLoop) {
  bHalt = bRestart = 0;
  Restart(nullptr);
  EXPECT_STREQ(RestartCmdLine, "");
  EXPECT_EQ(bHalt, 1);
  EXPECT_EQ(bRestart, 1);
  char text[] = "option_graphic";
  Restart(text);
  EXPECT_STREQ(RestartCmdLine, "option_graphic");
  // Longer text is cut to the buffer.
  std::string longText(400, 'x');
  Restart(longText.data());
  EXPECT_EQ(std::strlen(RestartCmdLine), sizeof RestartCmdLine - 1);
  bHalt = bRestart = 0;
}

TEST(Shell, InGameLoopOnlyInStateSeven) {
  for (int state : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
    nMainState = state;
    EXPECT_EQ(IsInGameLoop(), state == 7 ? 1 : 0) << state;
  }
  PlayIntroMovie();
  EXPECT_EQ(nMainState, 4);
  EXPECT_EQ(bPlayIntro, 1);
  EXPECT_EQ(IsInGameLoop(), 0);
  nMainState = 0;
}

// When the movies end, input given while they played is dropped before the
// main menu opens: a click on a movie never presses the menu's button
// beneath it.
TEST(Shell, MainMenuOpensWithoutTheInputGivenDuringTheMovies) {
  recorder::Reset();
  nMainState = 6;
  RunMainState();
  EXPECT_EQ(nMainState, 7);
  EXPECT_EQ(recorder::calls, (std::vector<std::string>{"GUI_FlushInput", "GUI_NextDialog MAINMENU"}));
  nMainState = 0;
}

TEST(Shell, VersionText) {
  MakeVersionText();
  EXPECT_STREQ(QUARN_VERSION, "Ver1.102");
}

TEST(Shell, SettingsPathIsInTheCurrentFolder) {
  MakeINIFileName();
  std::string path = sINIFileName;
  ASSERT_GE(path.size(), 12u);
  EXPECT_EQ(path.substr(path.size() - 12), "/velko3d.ini");
  EXPECT_EQ(path[0], '/');
}

TEST(WindowKeys, VirtualKeysAndText) {
  EXPECT_EQ(plat::SDLKeyToVirtualKey('a'), 'A');
  EXPECT_EQ(plat::SDLKeyToVirtualKey('7'), '7');
  EXPECT_EQ(plat::SDLKeyToVirtualKey('\r'), 0x0Du);
  EXPECT_EQ(plat::SDLKeyToVirtualKey('\x1B'), 0x1Bu);
  EXPECT_EQ(plat::Utf8ToCp949("ab"), "ab");
  // A Hangul syllable is two CP949 bytes; a character CP949 lacks becomes '?'.
  EXPECT_EQ(plat::Utf8ToCp949("\xEA\xB0\x80"), "\xB0\xA1");
  EXPECT_EQ(plat::Utf8ToCp949("a\xF0\x9F\x98\x80z"), "a?z");
}

namespace {
std::string g_launched;
int g_launches = 0;
bool RecordLaunch(const std::string& file, const std::vector<std::string>& argv) {
  g_launched = file;
  for (std::size_t i = 1; i < argv.size(); ++i) g_launched += " " + argv[i];
  ++g_launches;
  return true;
}
}  // namespace

TEST(Shell, RestartStartsTheProgramWithItsNameAndTheStoredArguments) {
  plat::SetProcessLauncher(RecordLaunch);
  const std::string program = plat::GetProgramFolder() + "/quarn";
  g_launches = 0;
  bRestart = 0;
  LaunchRestart();
  EXPECT_EQ(g_launches, 0);  // no restart asked for
  Restart(nullptr);
  LaunchRestart();
  EXPECT_EQ(g_launched, program);
  char text[] = "option_graphic  x\ty";
  Restart(text);
  LaunchRestart();
  EXPECT_EQ(g_launched, program + " option_graphic x y");
  EXPECT_EQ(g_launches, 2);
  plat::SetProcessLauncher(nullptr);
  bHalt = bRestart = 0;
}

// The word option_graphic, in any letter case and among other words, opens
// the options menu and then the graphics options, once, when the first main
// menu opens (so they come over it); other words do nothing.
TEST(Shell, OptionGraphicWordOpensTheGraphicsOptions) {
  recorder::Reset();
  char words[] = "-x\tOPTION_Graphic  y";
  ParseCommandLine(words);
  EXPECT_TRUE(recorder::calls.empty());
  OpenStartDialogs();
  EXPECT_EQ(recorder::calls, (std::vector<std::string>{"GUI_NextDialog OPTIONMENU", "GUI_NextDialog OPTIONGRAPHIC"}));
  recorder::Reset();
  OpenStartDialogs();
  char others[] = "option_graphics option graphic";
  ParseCommandLine(others);
  std::string longLine(3000, 'a');  // beyond the 1024-byte work buffer: cut, no harm
  ParseCommandLine(longLine.data());
  OpenStartDialogs();
  EXPECT_TRUE(recorder::calls.empty());
}
