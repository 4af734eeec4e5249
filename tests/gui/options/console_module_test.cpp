// The script console of the real GUI library with the real event library,
// in a test program linked and exporting its symbols as the game program
// is: a line typed into the console, "s_exe" of a script in the data
// archive, prints the compiler's and the script's messages on the
// console's list, numbered, and copies them into the process log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/archive/dvamanager.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/text/font.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/frame/frame.h"
#include "game/shell/eventlib.h"
#include "game/shell/shell.h"
#include "game/startup/archives.h"
#include "game/startup/resdll.h"
#include "gui/framework/gui.h"
#include "gui/framework/list.h"
#include "gui/framework/root.h"
#include "platform/files/fs.h"
#include "platform/window/video.h"
#include "tavrix/tavrix.h"
#include "tests/Engine/render/enginefixture.h"

namespace fs = std::filesystem;

// The test works on its own copy of the game archives in a temporary folder named by process id,
// and makes that the current folder, so the relative names of archives and log resolve there. It
// adds a script to the copy, then brings up archives, log, engine, GUI and event library in that
// order. The command is fed in as characters and the frames are stepped by hand with a set clock,
// so timing doesn't depend on the machine. The list is read while the dialog still exists; the
// comparisons wait until everything is shut down.
TEST(ConsoleWithEventLibrary, TypedScriptStartPrintsTheScriptsMessagesOnTheConsole) {
  const std::string home = plat::GetCurrentFolder();
  const fs::path folder = fs::temp_directory_path() / ("quarn_console_module_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const char* name : {"quarndata.dva", "quarnsound.dva", "quarnmusic.dva"})
    fs::copy_file(fs::path(QUARN_GAME_DIR) / name, folder / name, fs::copy_options::overwrite_existing);
  ASSERT_EQ(::chdir(folder.c_str()), 0);
  {
    // The block ends the manager's life before OpenArchives opens the same file.
    CDVA_Manager data;
    ASSERT_TRUE(data.Open("quarndata.dva", true));
    // "goodbye" is expected before "half a second later": the goto leaves greet at once, while the
    // delayed message is still pending and comes after the state has been left.
    std::string script =
        "NAME hello\nTYPE objective\nDESC \"console test\"\nSTART greet\n"
        "STATE greet ENTER debugmsg(\"hello from a script\") LEAVE debugmsg(\"goodbye\")\n"
        "  UPDATE global delayed 0.5, debugmsg(\"half a second later\") goto wait\n"
        "STATE wait ENTER LEAVE UPDATE\n";
    ASSERT_TRUE(data.Add("data/hello.txt", script.data(), static_cast<int>(script.size()), false, nullptr));
  }
  ASSERT_TRUE(OpenArchives());
  InitLog("net_log.txt");
  EnableLog(1);

  HWND window = nullptr;
  // A fatal failure inside Start only returns from Start; the wrapper ends the test here too.
  ASSERT_NO_FATAL_FAILURE(enginetest::Start(window, 800, 600));
  char root[] = "data/";
  InitV3DFileService(root, QuarnDataDVA);
  InitTexturePackage(&InterfaceTexture, "texture/interface/");
  ASSERT_EQ(InitFont(), 1);
  GUI_Initialize();
  ASSERT_TRUE(GUI_Compile()) << GUI_GetLastError();
  ASSERT_EQ(LoadEventHandler("event.dll"), 1);

  // The grave key's opening, then the line typed and Enter.
  dwV3DCurrentFrameTick = 5000;
  bConsole = 1;
  ASSERT_TRUE(GUI_CreateDialog("SCRIPTCONSOLE"));
  for (char c : std::string("s_exe data/hello.txt\r")) GUI_Char(c);
  GUI_Update();
  // 30 frames of 33 ms move the tick from 5000 to 5990, well past the script's half second, which
  // is reached in the 16th frame (528 ms).
  for (int frame = 0; frame < 30; ++frame) {
    dwV3DCurrentFrameTick += 33;
    UpdateEventScript(false);
    UpdateEventScript(true);
  }

  // Copied out as strings, since the list goes with its dialog in the teardown below.
  std::vector<std::string> lines;
  CGUI_Window* console = CGUI_Root::FindChild("SCRIPTCONSOLE");
  ASSERT_NE(console, nullptr);
  auto* list = dynamic_cast<CGUI_List*>(console->FindChild("IDC_LIST_MESSAGE"));
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < list->GetNumLines(); ++i) {
    std::string text;
    list->GetLineText(i, text);
    lines.push_back(text);
  }

  ReleaseEventHandler();
  bConsole = 0;
  GUI_DestroyAllDialog();
  GUI_Release();
  for (FONT* f : {&GFontNormal, &GFontBlur, &GFontDigit}) ClearFont(f);
  DefaultFont = nullptr;
  UnloadTexture(&InterfaceTexture);
  ReleaseTexturePackage(&InterfaceTexture);
  enginetest::Stop(window);
  // The file service lets go of the data archive before CloseArchives closes it.
  InitV3DFileService(nullptr, nullptr);
  CloseArchives();
  ReleaseLog();

  // Numbers are padded to four places before the colon, and the empty second line takes a number
  // as well.
  const std::vector<std::string> expected = {"   1:> s_exe data/hello.txt",
                                             "   2:",
                                             "   3:Compile 'data/hello.txt'...",
                                             "   4:    No Errors",
                                             "   5:execute script 'data/hello.txt'...",
                                             "   6:hello from a script",
                                             "   7:goodbye",
                                             "   8:half a second later"};
  EXPECT_EQ(lines, expected);
  // Read after ReleaseLog, so the log is complete, and in binary mode, so the "\r\n" searched for
  // stays as written.
  std::ifstream in("net_log.txt", std::ios::binary);
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_NE(log.str().find("console :    6:hello from a script\r\n"), std::string::npos) << log.str();

  // Back to the starting folder first, so the process isn't standing in the one being removed.
  ASSERT_EQ(::chdir(home.c_str()), 0);
  fs::remove_all(folder);
}
