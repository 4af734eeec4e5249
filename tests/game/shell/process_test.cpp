// The real game program, headless (SDL's offscreen driver), on the generated
// data: start-up and shutdown lines in order, the settings file written back,
// and the start-up failures.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "tests/game/shell/gameprocess.h"

namespace {

using gameprocess::ExpectInOrder;
using gameprocess::Game;
using gameprocess::ReadText;

const std::vector<std::pair<std::string, std::string>> kHeadless = {
    {"SDL_VIDEODRIVER", "offscreen"}, {"QUARN_HEADLESS", "1"}, {"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"}};

// The settings file is written back near the end of start-up; a SIGTERM
// from then on (SDL turns it into a quit message) ends the main loop at its
// next pass, and the whole shutdown runs.
TEST(GameProcess, StartsUpAndShutsDownInOrder) {
  Game game("order");
  ASSERT_TRUE(game.Start(kHeadless));
  ASSERT_TRUE(game.WaitForFile("velko3d.ini", "VERSION=1.1020")) << game.Log();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.WaitExit(), 0);

  std::string log = game.Log();
  ExpectInOrder(log, {"**** QUARN Ver1.102 *****", "---- Velko3D system launched ----",
                      "--- Velko3D system has been initialized successfully ---", "Initializing game data",
                      // fonts and the 2D animations come out of the data archive
                      "font/gfont_normal_0.tga", "font/gfont_blur_0.tga", "font/gfont_digit_0.tga", "Load 2D-Textures",
                      "Event Handlers loaded", "release all game data", "release precache",
                      "--- Velko3D system has been released successfully ---"});
  EXPECT_EQ(log.find("Fatal Error"), std::string::npos) << log;
  EXPECT_EQ(log.find("invalid ui script"), std::string::npos) << log;

  // Version, intro flag and every section that was missing, the control
  // bindings whole.
  std::string ini = ReadText(game.folder / "velko3d.ini");
  for (const char* text : {"[QUARN]", "VERSION=1.1020", "play_intro=0", "[GRAPHICS]", "resolution_x=800", "[SOUND]",
                           "[NETWORK]", "[CONTROLS]", "FORWARD_0=UP", "FIRE_0=MOUSE1", "MOUSE_SENSITIVITY=50"})
    EXPECT_NE(ini.find(text), std::string::npos) << text << "\n" << ini;
}

// A game folder that a play has used: its settings, log and accounts, and an
// archive the console's merge changed. The tests' copy holds none of it.
TEST(GameProcess, TestsStartFromTheGameFolderAsBuilt) {
  namespace fs = std::filesystem;
  fs::path played = fs::temp_directory_path() / ("quarn_played_" + std::to_string(::getpid()));
  fs::remove_all(played);
  fs::create_directories(played / "account");
  fs::copy_file(fs::path(QUARN_GAME_FOLDER) / "quarn", played / "quarn");
  std::ofstream(played / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n[GRAPHICS]\r\nresolution_x=1920\r\n";
  std::ofstream(played / "log.txt") << "a log of the last play";
  std::ofstream(played / "account" / "player.acc") << "account";
  std::ofstream(played / "quarndata.dva") << "an archive a merge changed";
  {
    Game game("played", played, gameprocess::GeneratedDataFolder());
    EXPECT_TRUE(fs::exists(game.folder / "quarn"));
    for (const char* leftover : {"velko3d.ini", "log.txt", "account"})
      EXPECT_FALSE(fs::exists(game.folder / leftover)) << leftover;
    EXPECT_EQ(ReadText(game.folder / "quarndata.dva"),
              ReadText(gameprocess::GeneratedDataFolder() / "quarndata.dva"));
    EXPECT_TRUE(fs::exists(game.folder / "movie" / "wemba.mpg"));
  }
  fs::remove_all(played);
}

TEST(GameProcess, WindowModeFromTheSettingsStartsAtThatSize) {
  Game game("window");
  std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n[GRAPHICS]\r\nresolution_x=640\r\n"
                                                "resolution_y=480\r\n";
  ASSERT_TRUE(game.Start(kHeadless));
  ASSERT_TRUE(game.WaitForFile("velko3d.ini", "VERSION=1.1020")) << game.Log();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.WaitExit(), 0);
  EXPECT_NE(game.Log().find("640 X 480"), std::string::npos) << game.Log();
  EXPECT_NE(ReadText(game.folder / "velko3d.ini").find("resolution_x=640"), std::string::npos);
}

// Start-up stops when it cannot finish: exit status 1, what happened on the
// terminal (the box of a headless run), and a log whose every line ends.
constexpr int kStartupFailed = 1;

// A missing, unreadable or damaged archive ends start-up before anything else
// is made or written; the player is told which archive and why.
TEST(GameProcess, ArchiveThatCannotBeOpenedEndsStartUpAndSaysWhy) {
  struct Case {
    const char* archive;
    const char* damage;  // "missing" or "truncated"
    const char* reason;
  } cases[] = {{"quarndata.dva", "missing", "the file is missing"},
               {"quarnsound.dva", "missing", "the file is missing"},
               {"quarnmusic.dva", "missing", "the file is missing"},
               {"quarndata.dva", "truncated", "it is damaged"},
               {"quarnmusic.dva", "truncated", "it is damaged"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.archive) + " " + c.damage);
    Game game(std::string("archive_") + c.damage + "_" + c.archive);
    std::filesystem::path archive = game.folder / c.archive;
    if (std::string(c.damage) == "missing")
      std::filesystem::remove(archive);
    else
      std::filesystem::resize_file(archive, std::filesystem::file_size(archive) / 2);
    ASSERT_TRUE(game.Start(kHeadless));
    EXPECT_EQ(game.WaitExit(), kStartupFailed);
    std::string log = game.Log();
    EXPECT_NE(log.find("**** QUARN Ver1.102 *****"), std::string::npos) << log;
    std::string told = std::string("ERROR!: Cannot open the game archive ") + c.archive + ": " + c.reason;
    EXPECT_NE(game.Terminal().find(told), std::string::npos) << game.Terminal();
    EXPECT_NE(log.find(told), std::string::npos) << log;
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n") << log;
    // Nothing after the archives runs, nor any release step.
    EXPECT_EQ(log.find("Velko3D system launched"), std::string::npos) << log;
    EXPECT_EQ(log.find("release all game data"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(game.folder / "velko3d.ini"));
  }
}

// A game folder the player cannot write (installed read-only) still plays:
// the archives are only read. The log goes elsewhere through a link, so that
// the test can follow the start.
TEST(GameProcess, AFolderThePlayerCannotWriteStillStarts) {
  Game game("readonly");
  std::filesystem::path logs = game.folder.string() + "_logs";
  std::filesystem::create_directories(logs);
  std::filesystem::create_symlink(logs / "log.txt", game.folder / "log.txt");
  const std::string before = ReadText(game.folder / "quarndata.dva");
  game.readOnlyFolder = true;
  ASSERT_TRUE(game.Start(kHeadless));
  // The main loop runs: the first company movie starts.
  ASSERT_TRUE(game.WaitForLog("Movie : movie\\wemba.mpg (")) << game.Log() << game.Terminal();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.WaitExit(), 0) << game.Terminal();
  ExpectInOrder(game.Log(), {"Initializing game data", "Event Handlers loaded", "release all game data",
                             "--- Velko3D system has been released successfully ---"});
  EXPECT_FALSE(std::filesystem::exists(game.folder / "velko3d.ini"));
  EXPECT_TRUE(ReadText(game.folder / "quarndata.dva") == before);
  std::filesystem::remove_all(logs);
}

// Without the message-string library and the event library the game starts
// all the same; each absence is one log line.
TEST(GameProcess, MissingResAndEventLibrariesOnlyLog) {
  Game game("libraries");
  std::filesystem::remove(game.folder / "libquarn_res.so");
  std::filesystem::remove(game.folder / "libquarn_event.so");
  ASSERT_TRUE(game.Start(kHeadless));
  ASSERT_TRUE(game.WaitForFile("velko3d.ini", "VERSION=1.1020")) << game.Log();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.WaitExit(), 0);
  std::string log = game.Log();
  ExpectInOrder(log, {"fail to load resource library : Res.dll", "**** QUARN Ver1.102 *****", "Event Handlers loaded",
                      "no event library", "release all game data"});
}

// A UI script that does not compile ends start-up with its log line and a
// box that says so; nothing is released.
TEST(GameProcess, UiScriptThatDoesNotCompileEndsStartUp) {
  Game game("uiscript");
  std::ofstream(game.folder / "bad_ui.txt") << "DIALOG {\n";
  std::string command = std::string(std::getenv("QUARN_BIN_DIR")) + "/dva add '" +
                        (game.folder / "quarndata.dva").string() + "' '" + (game.folder / "bad_ui.txt").string() +
                        "' data/script/ui/ui_script.txt >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The program ends here on purpose without releasing what start-up made
  // (the event library among it): a sanitizer build must not count that
  // as leaks.
  auto env = kHeadless;
  env.emplace_back("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
  ASSERT_TRUE(game.Start(env));
  EXPECT_EQ(game.WaitExit(), kStartupFailed);
  std::string log = game.Log();
  ExpectInOrder(log, {"Event Handlers loaded", "invalid ui script : Compile Error",
                      "[message box] ERROR!: The game's interface script does not compile."});
  EXPECT_NE(game.Terminal().find("ERROR!: The game's interface script does not compile.\nCompile Error"),
            std::string::npos)
      << game.Terminal();
  EXPECT_EQ(log.find("release all game data"), std::string::npos) << log;
}

// Without a display, and without being asked to run headless, the program
// says so on the terminal and ends.
TEST(GameProcess, WithoutADisplayItSaysHowToRunHeadless) {
  Game game("nodisplay");
  ASSERT_TRUE(game.Start({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"QUARN_HEADLESS", ""}}));
  EXPECT_EQ(game.WaitExit(), kStartupFailed);
  EXPECT_NE(game.Terminal().find("no display found"), std::string::npos) << game.Terminal();
  EXPECT_NE(game.Terminal().find("QUARN_HEADLESS=1"), std::string::npos) << game.Terminal();
  EXPECT_FALSE(std::filesystem::exists(game.folder / "velko3d.ini"));
}

}  // namespace
