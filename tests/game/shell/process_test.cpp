// Runs the real game program from a copy of the built game folder, headless,
// and checks what it leaves behind: its log, its exit status and the settings
// file it writes back.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class GameProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("quarn_shell_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(QUARN_GAME_FOLDER)) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
      // The movie folder belongs to the game; the build's own folders do not.
      if (entry.is_directory() && entry.path().filename() == "movie")
        fs::copy(entry.path(), folder / "movie", fs::copy_options::recursive);
    }
  }
  void TearDown() override {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    fs::remove_all(folder);
  }

  void Start() {
    std::string program = (folder / "quarn").string();
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  // Waits up to `seconds` for the log to hold `text`.
  bool WaitForLog(const std::string& text, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (Log().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The exit status, or -1 when the program did not end within 10 s.
  int WaitExit() {
    for (int i = 0; i < 200; ++i) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  std::string Log() { return ReadText(folder / "log.txt"); }

  fs::path folder;
  pid_t pid = -1;
};

// The log lines in the order the program must write them.
void ExpectInOrder(const std::string& log, std::initializer_list<const char*> lines) {
  std::size_t at = 0;
  for (const char* line : lines) {
    std::size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\nlog:\n" << log;
    at = found + 1;
  }
}

TEST_F(GameProcess, StartsRunsFramesAndShutsDownOnSigterm) {
  Start();
  // The main menu is opened after the three movie pauses of one second; the
  // frames run from then on.
  ASSERT_TRUE(WaitForLog("GUI_NextDialog MAINMENU", 60)) << Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  EXPECT_EQ(WaitExit(), 0);

  std::string log = Log();
  ExpectInOrder(log, {"**** QUARN Ver1.102 *****", "---- Velko3D system launched ----",
                      "--- Velko3D system has been initialized successfully ---", "Initializing game data",
                      // fonts and the 2D animations come out of the data archive
                      "font/gfont_normal_0.tga", "font/gfont_blur_0.tga", "font/gfont_digit_0.tga", "Load 2D-Textures",
                      "LoadEventHandler event.dll",
                      // the three opening movies play, each to its end
                      "Movie : movie\\wemba.mpg", "Movie : movie\\duvo.mpeg", "Movie : movie\\intro.mpg",
                      "GUI_NextDialog MAINMENU", "release all game data",
                      "release precache", "--- Velko3D system has been released successfully ---"});
  EXPECT_EQ(log.find("Fatal Error"), std::string::npos) << log;
  EXPECT_EQ(log.find("Movie Error"), std::string::npos) << log;
  EXPECT_NE(log.find("Sound : device"), std::string::npos) << log;
  EXPECT_EQ(log.find("Sound list"), std::string::npos) << "the generated list has no bad line\n" << log;

  // The settings file is written back at start-up: version, intro flag and
  // every section that was missing.
  std::string ini = ReadText(folder / "velko3d.ini");
  for (const char* text : {"[QUARN]", "VERSION=1.1020", "play_intro=0", "[GRAPHICS]", "resolution_x=800", "[SOUND]",
                           "[NETWORK]", "[CONTROLS]"})
    EXPECT_NE(ini.find(text), std::string::npos) << text << "\n" << ini;
}

TEST_F(GameProcess, IntroFlagZeroSkipsTheIntroMovie) {
  std::ofstream(folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n[GRAPHICS]\r\nresolution_x=640\r\n"
                                           "resolution_y=480\r\n";
  // A missing movie is a log line, and the intro goes on to the next state.
  fs::remove(folder / "movie" / "duvo.mpeg");
  Start();
  ASSERT_TRUE(WaitForLog("GUI_NextDialog MAINMENU", 60)) << Log();
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  EXPECT_EQ(WaitExit(), 0);
  std::string log = Log();
  ExpectInOrder(log, {"Movie : movie\\wemba.mpg", "Movie Error : movie\\duvo.mpeg", "GUI_NextDialog MAINMENU"});
  EXPECT_EQ(log.find("intro.mpg"), std::string::npos) << log;
  // The resolution in the file is the one the engine started with.
  EXPECT_NE(log.find("640 X 480"), std::string::npos) << log;
  std::string ini = ReadText(folder / "velko3d.ini");
  EXPECT_NE(ini.find("resolution_x=640"), std::string::npos) << ini;
}

TEST_F(GameProcess, MissingArchiveEndsStartUpWithoutReleaseSteps) {
  for (const char* archive : {"quarndata.dva", "quarnsound.dva", "quarnmusic.dva"}) {
    SCOPED_TRACE(archive);
    fs::path moved = folder / (std::string(archive) + ".away");
    fs::rename(folder / archive, moved);
    Start();
    EXPECT_EQ(WaitExit(), 0);
    std::string log = Log();
    EXPECT_NE(log.find("**** QUARN Ver1.102 *****"), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("failed to open '") + archive + "'"), std::string::npos) << log;
    // Nothing after the archives runs, nor any release step.
    EXPECT_EQ(log.find("Velko3D system launched"), std::string::npos) << log;
    EXPECT_EQ(log.find("release all game data"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(folder / "velko3d.ini"));
    fs::rename(moved, folder / archive);
  }
}

}  // namespace
