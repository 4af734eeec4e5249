// Test programs run headless: SDL's offscreen video driver, OpenAL's null
// output, message boxes written to the log. QUARN_SOURCE_DIR and QUARN_BIN_DIR
// tell tests where the sources and the built programs and modules are.
//
// ctest starts many test programs at once in the same folder, and the game's
// log ("log.txt"), its settings file and the network log are opened in the
// current folder (the log before main runs). So every test program runs in a
// folder of its own under build/tests/run/: it makes the folder, moves into it
// and starts itself again there, so that even what opens before main lands in
// it. ctest starts the programs through tests/run_in_folder.sh, which makes
// the folder and moves into it first, so that they start only once.
// ::testing::TempDir() is that folder too. The folder is removed when every
// test passed and kept for reading when one failed.
//
// A program whose tests bind one of the game's fixed UDP ports on this
// machine's loopback is built with QUARN_TEST_PORT_LOCK, the lock file every
// test run on the machine takes for that port (quarn_gtest's LOCKS
// game_port). It holds the lock itself while its tests run, however it was
// started: by ctest, by the stress script or by hand, from this build tree or
// another, so that no two of them find the port taken.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef QUARN_TEST_PORT_LOCK
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace {

constexpr const char* kFolderVariable = "QUARN_TEST_FOLDER";
// The exit status of a run that skipped every test it ran.
constexpr int kAllSkipped = 77;

// Moves this process into a fresh folder of its own and starts the program
// again there. Returns when it is already in its folder (the variable is set)
// or when that cannot be done, in which case the tests run where they are.
void EnterOwnFolder(char** argv) {
  if (std::getenv(kFolderVariable)) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder = fs::path(QUARN_TEST_RUN_DIR) /
                    (fs::path(argv[0]).filename().string() + "-" + std::to_string(::getpid()));
  fs::remove_all(folder, ec);
  if (!fs::create_directories(folder, ec) || ::chdir(folder.c_str()) != 0) return;
  ::setenv(kFolderVariable, folder.c_str(), 1);
  ::setenv("TEST_TMPDIR", folder.c_str(), 1);  // ::testing::TempDir()
  ::execv("/proc/self/exe", argv);
  ::unsetenv(kFolderVariable);
}

#ifdef QUARN_TEST_PORT_LOCK
// Set while this program holds the lock: a test program that it starts in
// turn (a test run again in a child, which it waits for) runs under its lock
// and must not wait for it.
constexpr const char* kPortLockHeld = "QUARN_TEST_PORT_LOCK_HELD";

// Takes the lock file for the rest of the process's life, waiting while
// another test run holds it. The descriptor is closed on exec, so the game
// programs a test starts do not hold it after the test program ends. A lock
// file that cannot be opened is reported and the tests run without it.
void HoldPortLock() {
  if (std::getenv(kPortLockHeld)) return;
  ::setenv(kPortLockHeld, "1", 1);
  const char* path = QUARN_TEST_PORT_LOCK;
  // Read-only, as flock(1) opens it: a file left by another user can still
  // be locked.
  int fd = ::open(path, O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    std::fprintf(stderr, "cannot open the port lock %s (%s): running without it\n", path, std::strerror(errno));
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
  std::fprintf(stderr, "waiting for %s: another test run uses the game's port\n", path);
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      std::fprintf(stderr, "cannot take the port lock %s (%s): running without it\n", path, std::strerror(errno));
      ::close(fd);
      return;
    }
  }
}
#endif

}  // namespace

int main(int argc, char** argv) {
  EnterOwnFolder(argv);
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::setenv("ALSOFT_DRIVERS", "null", 0);
  ::setenv("QUARN_HEADLESS", "1", 0);
  ::setenv("QUARN_SOURCE_DIR", QUARN_SOURCE_DIR, 0);
  ::setenv("QUARN_BIN_DIR", QUARN_BIN_DIR, 0);
  ::testing::InitGoogleTest(&argc, argv);
#ifdef QUARN_TEST_PORT_LOCK
  // Listing the tests (ctest's discovery of them) binds no port.
  if (!GTEST_FLAG_GET(list_tests)) HoldPortLock();
#endif
  int result = RUN_ALL_TESTS();
  // A run whose tests were all skipped (their machinery could not be made
  // here) ends with the status ctest counts as skipped (SKIP_RETURN_CODE in
  // quarn_gtest), so that it does not read as passed.
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  const bool allSkipped = result == 0 && unit.skipped_test_count() > 0 && unit.successful_test_count() == 0;
  // Only the program that made the folder removes it (a program it starts
  // inherits the variable).
  const char* folder = std::getenv(kFolderVariable);
  std::string own = "-" + std::to_string(::getpid());
  if (result == 0 && folder && std::string(folder).ends_with(own) && ::chdir(QUARN_TEST_RUN_DIR) == 0) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  return allSkipped ? kAllSkipped : result;
}
