// The real module libquarn_event.so loaded by the program's own binding
// (LoadEventHandler) into a test program linked like the game program: a
// script started with the console line "s_exe" prints its messages on the
// script console, and the library's release finishes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/archive/dvamanager.h"
#include "Engine/timing/frameclock.h"
#include "game/shell/eventlib.h"
#include "game/startup/archives.h"
#include "platform/files/fs.h"
#include "tests/Engine/archive/dvatestutil.h"

namespace {
std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}
}  // namespace

// The script console of this program: the module's lines arrive here, as they
// will arrive at the GUI library's console in the game.
__attribute__((visibility("default"))) void GUI_ScriptMessage(const char* format, ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Lines().push_back(text);
}

TEST(EventModule, ScriptStartedFromTheConsolePrintsOnTheScriptConsole) {
  std::string home = plat::GetCurrentFolder();
  std::string dir = dvatest::FreshDir("event_module");
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  {
    CDVA_Manager d;
    ASSERT_TRUE(d.Open("quarndata.dva", false));
    ASSERT_TRUE(d.Add("data/", nullptr, 0, false, nullptr));
    std::string script =
        "NAME hello\nTYPE objective\nDESC \"module test\"\nSTART greet\n"
        "STATE greet ENTER debugmsg(\"hello from a script\") LEAVE debugmsg(\"goodbye\")\n"
        "  UPDATE global delayed 0.5, debugmsg(\"half a second later\") goto wait\n"
        "STATE wait ENTER LEAVE UPDATE\n";
    ASSERT_TRUE(d.Add("data/hello.txt", script.data(), static_cast<int>(script.size()), false, nullptr));
  }
  for (const char* n : {"quarnsound.dva", "quarnmusic.dva"}) {
    CDVA_Manager d;
    ASSERT_TRUE(d.Open(n, false));
  }
  ASSERT_TRUE(OpenArchives());

  ASSERT_EQ(LoadEventHandler("event.dll"), 1);
  dwV3DCurrentFrameTick = 5000;
  char line[] = "s_exe data/hello.txt";
  ExecuteCommand(line);
  for (int frame = 0; frame < 30; ++frame) {
    dwV3DCurrentFrameTick += 33;
    UpdateEventScript(false);
    UpdateEventScript(true);
  }
  ReleaseEventHandler();
  CloseArchives();
  ASSERT_EQ(::chdir(home.c_str()), 0);

  std::vector<std::string> expected = {"> s_exe data/hello.txt",
                                       "",
                                       "Compile 'data/hello.txt'...",
                                       "    No Errors",
                                       "execute script 'data/hello.txt'...",
                                       "hello from a script",
                                       "goodbye",
                                       "half a second later"};
  EXPECT_EQ(Lines(), expected);
}
