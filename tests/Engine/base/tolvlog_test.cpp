/*
 * Checks what CTolvLog puts on disk by reading the whole file back after the log object or its
 * process is gone. A fake clock makes the time stamps predictable where the exact bytes matter,
 * and the other tests look only for the text. One test ends a child process abruptly to see which
 * lines survive.
 */
#include "Engine/log/tolvlog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "platform/system/clock.h"
#include "platform/files/fs.h"

namespace {

// The process id keeps test programs running side by side off each other's files.
std::string TempFile(const char* name) { return std::string(::testing::TempDir()) + name + std::to_string(::getpid()); }

std::string Read(const std::string& p) {
  std::string s;
  plat::ReadWholeFile(p, s);
  return s;
}

TEST(TolvLog, PrefixAndTextWithNothingBetween) {
  plat::FakeClock fake(51234);
  plat::ScopedClock use(&fake);
  std::string p = TempFile("log_prefix");
  {
    CTolvLog log(p.c_str());
    log.WriteLog("Load arena : %d\r\n", 3);
    log.WriteLog("no newline");
    fake.Advance(5);
    log.WriteLog(" more\r\n");
  }
  // The stamp belongs to each call and not to each line, so the third call puts [51239] in the
  // middle of a line.
  EXPECT_EQ(Read(p), "[51234]Load arena : 3\r\n[51234]no newline[51239] more\r\n");
}

TEST(TolvLog, RecreatedAtEachStartAndTextCutAt255) {
  std::string p = TempFile("log_recreate");
  { CTolvLog(p.c_str()).WriteLog("first run\r\n"); }
  std::string text255(255, 'x'), text300(300, 'y');
  {
    CTolvLog log(p.c_str());
    log.WriteLog("%s", text255.c_str());
    log.WriteLog("%s", text300.c_str());
  }
  std::string s = Read(p);
  EXPECT_EQ(s.find("first run"), std::string::npos);
  EXPECT_NE(s.find(text255), std::string::npos);
  EXPECT_NE(s.find(std::string(255, 'y')), std::string::npos);
  EXPECT_EQ(s.find(std::string(256, 'y')), std::string::npos);
}

TEST(TolvLog, UncreatableLogDoesNothing) {
  CTolvLog log("/nonexistent-folder/log.txt");
  EXPECT_FALSE(log.IsOpen());
  log.WriteLog("ignored %d\r\n", 1);
}

// SIGKILL runs no destructors and flushes no buffers, so all 100 lines must have left the child
// process by the time each WriteLog returned.
TEST(TolvLog, KilledProcessLeavesCompleteLog) {
  std::string p = TempFile("log_killed");
  pid_t pid = ::fork();
  if (pid == 0) {
    CTolvLog log(p.c_str());
    for (int i = 0; i < 100; ++i) log.WriteLog("line %d\r\n", i);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::string s = Read(p);
  std::regex line(R"(\[-?\d+\]line (\d+)\r\n)");
  int count = 0;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), line); it != std::sregex_iterator(); ++it) ++count;
  EXPECT_EQ(count, 100);
}

}  // namespace
