/*
 * Runs the log through one life, from opening to release, with a muted stretch between, then
 * compares the whole file.
 */
#include "tavrix/tavrix.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/files/fs.h"

TEST(Tavrix, LinesInOrderWhileEnabled) {
  std::string p = std::string(::testing::TempDir()) + "net_log" + std::to_string(::getpid()) + ".txt";
  // Old text is put there first: its absence at the end shows that InitLog starts the file afresh.
  ASSERT_TRUE(plat::WriteFileAtomic(p, "stale", 5));
  EXPECT_EQ(AEX_Initialize(nullptr), 1);
  ASSERT_TRUE(InitLog(p.c_str()));
  LogAddNewLine("console : %s", "hello");
  EnableLog(0);
  LogAddNewLine("hidden");
  EnableLog(1);
  LogAddNewLine("left%f, limit%f, current%f", 1.0, 2.0, 3.0);
  ReleaseLog();
  LogAddNewLine("after release");
  std::string s;
  ASSERT_TRUE(plat::ReadWholeFile(p, s));
  EXPECT_EQ(s, "console : hello\r\nleft1.000000, limit2.000000, current3.000000\r\n");
}
