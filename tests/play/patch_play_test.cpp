// The two ways a new version reaches a player's game, each ending with the
// real game started on what was installed: the auto-patcher downloads a
// newer version from a real FTP patch server (pyftpdlib on 127.0.0.1), and
// a patch package is applied with kestrane; each then starts the game. The new version changes the interface script
// so that the main menu shows another picture in place of its logo: the
// game's log names the picture it loads, so the game is seen drawing its
// menu from the installed file, headless.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/game/shell/gameprocess.h"
#include "tests/patch/ftpserver.h"
#include "tests/patch/patchtestutil.h"
#include "tests/patience.h"

namespace {

namespace fs = std::filesystem;
using gameprocess::Game;

const std::vector<std::pair<std::string, std::string>> kHeadless = {
    {"SDL_VIDEODRIVER", "offscreen"}, {"QUARN_HEADLESS", "1"}, {"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"}};

// The game's interface script with the main menu's logo replaced by the
// title bar picture, which the unpatched main menu never loads.
std::string PatchedUiScript() {
  std::string script = gameprocess::ReadText(QUARN_UI_SCRIPT);
  std::size_t at = script.find("PARAM \"logo.tga\"");
  EXPECT_NE(at, std::string::npos) << "no logo in the interface script";
  if (at != std::string::npos) script.replace(at, 16, "PARAM \"title_bar.tga\"");
  return script;
}

// The main menu was drawn from the patched script: the title bar picture
// loaded, the logo never.
void ExpectPatchedMenu(const std::string& log) {
  EXPECT_NE(log.find("Allocating Texture : menu/title_bar.tga"), std::string::npos) << log;
  EXPECT_EQ(log.find("Allocating Texture : menu/logo.tga"), std::string::npos) << log;
}

// The settings a game folder starts with: the version the game writes
// itself, no intro.
std::string Settings(const std::string& extra = "") {
  return "[QUARN]\r\nVERSION=1.1020\r\nplay_intro=0\r\n" + extra;
}

// The game program running in `folder` that no handle of ours started (the
// patcher did): its process id, or -1.
pid_t GameIn(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (fs::read_symlink(entry.path() / "cwd", ec) == folder && !ec &&
        fs::read_symlink(entry.path() / "exe", ec).filename() == "quarn")
      return static_cast<pid_t>(std::stoi(name));
  }
  return -1;
}

// Runs a patch program in the game folder as a player starts it, without a
// display, headless settings handed on to the game it starts. Its terminal
// goes to a file (the game it starts inherits it, and outlives it). The
// program's exit status; `terminal` gets what it wrote.
int RunPatcher(const std::string& program, const fs::path& folder, std::vector<std::string> env,
               std::string& terminal) {
  for (const auto& [key, value] : kHeadless) env.push_back(key + "=" + value);
  patchtest::RunResult r =
      patchtest::Run({"/bin/sh", "-c", "unset DISPLAY; " + program + " > patcher.txt 2>&1"}, folder.string(), env);
  terminal = r.output + gameprocess::ReadText(folder / "patcher.txt");
  return r.status;
}

// The game the patch program started in `folder` draws the main menu from
// the installed script; it is then ended and shuts down in order.
void ExpectGameOnThePatch(const fs::path& folder, const std::string& terminal) {
  const fs::path where = fs::canonical(folder);
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(120));
  pid_t started = -1;
  std::string log;
  while (std::chrono::steady_clock::now() < end) {
    if (started <= 0) started = GameIn(where);
    log = gameprocess::ReadText(folder / "log.txt");
    if (log.find("Allocating Texture : menu/button_n.tga") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GT(started, 0) << "the patch program started no game\n" << terminal;
  ASSERT_NE(log.find("Allocating Texture : menu/button_n.tga"), std::string::npos) << "no main menu\n" << log;
  ExpectPatchedMenu(log);
  ::kill(started, SIGTERM);
  end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(60));
  while (GameIn(where) == started && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(GameIn(where), started) << "the game did not end";
  EXPECT_NE(gameprocess::ReadText(folder / "log.txt").find("--- Velko3D system has been released successfully ---"),
            std::string::npos);
}

TEST(PatchPlay, TheAutoPatcherInstallsANewVersionAndStartsTheGameOnIt) {
  std::string d = patchtest::FreshDir("play_refolio");
  patchtest::MakeVersion(d + "/srv", "11030",
                         {{"ui.gz", "ui_script.txt", "\\data\\script\\ui\\", PatchedUiScript()},
                          {"notes.gz", "patch.txt", "\\", "Notes of 11030\n"}});
  ASSERT_EQ(std::system(("mkdir -p '" + d + "/srv/QUARNAUTO/KR/readme'").c_str()), 0);
  patchtest::FtpServer server(d + "/srv");
  ASSERT_GT(server.Port(), 0);
  Game game("play_refolio");
  patchtest::WriteFileBytes((game.folder / "velko3d.ini").string(),
                            Settings("[NETWORK]\r\nnet_patch_server_addr=" + server.Address() + "\r\n"));

  std::string terminal;
  ASSERT_EQ(RunPatcher("./refolio", game.folder, {}, terminal), 0) << terminal;
  EXPECT_NE(terminal.find("Notes of 11030"), std::string::npos) << terminal;
  ExpectGameOnThePatch(game.folder, terminal);
}

TEST(PatchPlay, APackageAppliedWithKestraneStartsTheGameOnIt) {
  std::string d = patchtest::FreshDir("play_kestrane");
  Game game("play_kestrane");
  patchtest::WriteFileBytes((game.folder / "velko3d.ini").string(), Settings());
  // The install step's record of the game folder, and a package of one
  // entry made by the package tool.
  std::string registry = d + "/registry.ini";
  patchtest::WriteFileBytes(registry,
                            "[HKEY_LOCAL_MACHINE\\Software\\Wemba\\Quarn]\nGame Path=" + game.folder.string() + "\\\n");
  patchtest::WriteFileBytes(d + "/ui_script.txt", PatchedUiScript());
  std::string package = d + "/patch_package";
  patchtest::RunResult r = patchtest::Run({std::string(std::getenv("QUARN_BIN_DIR")) + "/kestranepack",
                                           patchtest::Program("kestrane"), package, "11030",
                                           "data\\script\\ui\\ui_script.txt=" + d + "/ui_script.txt"},
                                          d);
  ASSERT_EQ(r.status, 0) << r.output;

  std::string terminal;
  ASSERT_EQ(RunPatcher(package, game.folder, {"QUARN_REGISTRY=" + registry}, terminal), 0) << terminal;
  ExpectGameOnThePatch(game.folder, terminal);
}

}  // namespace
