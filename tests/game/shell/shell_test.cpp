// The shell's exported switches, the restart arguments and the settings path.
#include "game/shell/shell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/timing/frameclock.h"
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
// the options menu and then the graphics options at once (before the
// movies; the main menu comes over them later); other words do nothing.
TEST(Shell, OptionGraphicWordOpensTheGraphicsOptions) {
  recorder::Reset();
  char words[] = "-x\tOPTION_Graphic  y";
  ParseCommandLine(words);
  EXPECT_EQ(recorder::calls, (std::vector<std::string>{"GUI_NextDialog OPTIONMENU", "GUI_NextDialog OPTIONGRAPHIC"}));
  recorder::Reset();
  char others[] = "option_graphics option graphic";
  ParseCommandLine(others);
  std::string longLine(3000, 'a');  // beyond the 1024-byte work buffer: cut, no harm
  ParseCommandLine(longLine.data());
  EXPECT_TRUE(recorder::calls.empty());
}

// The main loop sleeps between frames for as long as the frame clock has no
// frame due: the wait ends when the next frame is due, never later, and is 0
// when one is due already or the loop has timed no frame yet.
TEST(Shell, WaitUntilTheNextFrameIsDue) {
  struct Case {
    const char* name;
    DWORD lastFrame, now, simulTick, currentTick;
    DWORD wait;
  } cases[] = {
      {"just after a frame", 1000, 1000, 5000, 5000, 33},
      {"part of the gap gone", 1000, 1020, 5000, 5000, 13},
      {"due now", 1000, 1033, 5000, 5000, 0},
      {"late", 1000, 1200, 5000, 5000, 0},
      {"no frame yet", 0, 1000, 5000, 5000, 0},
      {"timer went back: counts as no time", 1000, 990, 5000, 5000, 33},
      {"across the timer's wrap", 0xFFFFFFF0u, 0x00000004u, 0xFFFFFF00u, 0xFFFFFF00u, 13},
  };
  SetFrameRate(30);
  ASSERT_EQ(dwFrameGap, 33u);
  const DWORD saved = dwCurrentTime;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwCurrentTime = c.lastFrame;
    dwV3DSimulFrameTick = c.simulTick;
    dwV3DCurrentFrameTick = c.currentTick;
    DWORD wait = MsUntilNextFrame(c.now);
    EXPECT_EQ(wait, c.wait);
    // The clock agrees: no frame before the wait is over, one at its end.
    if (c.lastFrame && wait && static_cast<std::int32_t>(c.now - c.lastFrame) >= 0) {
      DWORD simul = dwV3DSimulFrameTick, current = dwV3DCurrentFrameTick;
      EXPECT_EQ(SimulateFrameRate(c.lastFrame, c.now + wait - 1), V3DFRAMERATE_NONE);
      EXPECT_NE(SimulateFrameRate(c.lastFrame, c.now + wait), V3DFRAMERATE_NONE);
      dwV3DSimulFrameTick = simul;
      dwV3DCurrentFrameTick = current;
    }
  }
  dwCurrentTime = saved;
}
