// A crash at a chosen point instead of a timed one: the test program runs
// itself again with one of its tests selected and the write counter
// (tests/patch/killafter.c) preloaded, which kills it with SIGKILL right
// after its n-th write to a file (write, pwrite, rename). Sweeping n from 1
// until a run completes kills a save after each of its steps.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace killpoint {

struct End {
  bool started = false;
  bool killed = false;  // by the counter's SIGKILL
  int status = -1;      // the exit status when not killed
};

// Runs this program's test `test` (a gtest name "Suite.Name") with `env`
// added, killed after write `n`. The child's own output is dropped.
inline End RunKilledAfterWrite(const std::string& test, int n, const std::vector<std::string>& env) {
  std::vector<std::string> envText = {"LD_PRELOAD=" QUARN_KILLAFTER_LIB_PATH,
                                      "ASAN_OPTIONS=verify_asan_link_order=0:intercept_tls_get_addr=0:detect_leaks=0",
                                      "QUARN_KILL_AFTER_WRITES=" + std::to_string(n)};
  envText.insert(envText.end(), env.begin(), env.end());
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("LD_PRELOAD=", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0) envText.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe", filter = "--gtest_filter=" + test;
  char* argv[] = {program.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  End end;
  pid_t pid = -1;
  end.started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!end.started) return end;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return end;
}

// Sweeps the kill point of `test` from write 1 until a run completes (at most
// `maxWrites` runs). Before each run `prepare` lays down the old version;
// after it `check` reads the file back: 0 the old version whole, 1 the new
// one whole, anything else a torn file. Expects every run to leave one of the
// two, the completed run the new one, and kills both before the save's
// rename (old) and at its end (new).
inline void ExpectOldOrNewAfterEveryKill(const std::string& test, const std::vector<std::string>& env,
                                         const std::function<void()>& prepare,
                                         const std::function<int(int n)>& check, int maxWrites = 50) {
  int killedOld = 0, killedNew = 0;
  bool completed = false;
  for (int n = 1; n <= maxWrites && !completed; ++n) {
    prepare();
    End end = RunKilledAfterWrite(test, n, env);
    ASSERT_TRUE(end.started);
    int found = check(n);
    EXPECT_TRUE(found == 0 || found == 1) << "write " << n;
    if (end.killed) {
      killedOld += found == 0;
      killedNew += found == 1;
    } else {
      EXPECT_EQ(end.status, 0) << "write " << n;
      EXPECT_EQ(found, 1) << "write " << n;
      completed = true;
    }
  }
  EXPECT_TRUE(completed);
  EXPECT_GE(killedOld, 1);
  EXPECT_GE(killedNew, 1);
}

}  // namespace killpoint
