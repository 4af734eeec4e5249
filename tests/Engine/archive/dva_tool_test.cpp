// The command-line tool on real folders: every command, and a non-zero status
// with a message on every error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvamanager.h"
#include "tests/Engine/archive/dvatestutil.h"

using namespace dvatest;

namespace {

std::string Tool() {
  // Falls back to the current directory when QUARN_BIN_DIR is not set.
  const char* bin = std::getenv("QUARN_BIN_DIR");
  return std::string(bin ? bin : ".") + "/dva";
}

// The shell parses args, so callers put their paths in single quotes. Standard output is dropped,
// and standard error reaches err only when errFile is given too. The result is the exit status, or
// -1 if the command did not end normally; a tool the shell cannot find gives 127, which never
// passes for the expected 1.
int RunTool(const std::string& args, std::string* err = nullptr, const std::string& errFile = "") {
  std::string cmd = Tool() + " " + args + (errFile.empty() ? " 2>/dev/null" : " 2>'" + errFile + "'") + " >/dev/null";
  int rc = std::system(cmd.c_str());
  if (err && !errFile.empty()) *err = ReadFileBytes(errFile);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(DvaTool, CommandsAndErrors) {
  std::string d = FreshDir("tool");
  // The quotes are part of the string because it is pasted into commands; the C++ calls below
  // build the plain path instead.
  std::string a = "'" + d + "/t.dva'";
  ::mkdir((d + "/src").c_str(), 0755);
  ::mkdir((d + "/src/sub").c_str(), 0755);
  WriteFileBytes(d + "/src/one.txt", "one");
  WriteFileBytes(d + "/src/sub/two.txt", "two");
  EXPECT_EQ(RunTool("create " + a), 0);
  EXPECT_EQ(RunTool("create " + a), 1);  // exists already
  EXPECT_EQ(RunTool("add " + a + " '" + d + "/src' data"), 0);
  // data/sub already exists from the folder added just before; a missing parent is an error, as
  // the nowhere/one.txt case shows.
  EXPECT_EQ(RunTool("add " + a + " '" + d + "/src/one.txt' data/sub/one.txt"), 0);
  EXPECT_EQ(RunTool("list " + a + " data/sub"), 0);
  EXPECT_EQ(RunTool("remove " + a + " data/one.txt"), 0);
  EXPECT_EQ(RunTool("rebuild " + a), 0);
  EXPECT_EQ(RunTool("extract " + a + " data '" + d + "/out'"), 0);
  // The contents of data land directly in out, with no data level in between.
  EXPECT_EQ(ReadFileBytes(d + "/out/sub/two.txt"), "two");
  EXPECT_EQ(ReadFileBytes(d + "/out/sub/one.txt"), "one");
  // ReadFileBytes also gives "" for a file it cannot open, so this is how the removed entry shows
  // up as absent.
  EXPECT_EQ(ReadFileBytes(d + "/out/one.txt"), "");
  // The whole archive, and a single file, into folders that do not exist yet.
  EXPECT_EQ(RunTool("extract " + a + " '" + d + "/all/of/it'"), 0);
  // With no entry named, the paths keep their data level.
  EXPECT_EQ(ReadFileBytes(d + "/all/of/it/data/sub/two.txt"), "two");
  EXPECT_EQ(ReadFileBytes(d + "/all/of/it/data/sub/one.txt"), "one");
  EXPECT_EQ(RunTool("extract " + a + " data/sub/two.txt '" + d + "/new/parent/two.txt'"), 0);
  EXPECT_EQ(ReadFileBytes(d + "/new/parent/two.txt"), "two");
  EXPECT_EQ(RunTool("repair " + a), 0);
  {
    CDVA_Manager m;
    ASSERT_TRUE(m.Open((d + "/t.dva").c_str(), true));
    EXPECT_EQ(ReadEntry(m, "data/sub/two.txt"), "two");
    EXPECT_EQ(ReadEntry(m, "data/one.txt"), "<missing>");
  }
  std::string err;
  std::string errFile = d + "/err.txt";
  struct Bad {
    std::string args;
    const char* says;
  } bad[] = {
      {"", "usage"},
      {"frobnicate " + a, "usage"},
      {"list '" + d + "/none.dva'", "cannot open"},
      {"add " + a + " '" + d + "/nothing' data/x", "no such file"},
      {"add " + a + " '" + d + "/src/one.txt' nowhere/one.txt", "parent dir not found"},
      {"remove " + a + " data/none.txt", "cannot remove"},
      {"extract " + a + " data/none.txt '" + d + "/x'", "no 'data/none.txt'"},
      {"list " + a + " nowhere", "no folder"},
  };
  for (const Bad& b : bad) {
    // The shell truncates errFile on each run, so err holds the message of this command alone.
    EXPECT_EQ(RunTool(b.args, &err, errFile), 1) << b.args;
    EXPECT_NE(err.find(b.says), std::string::npos) << b.args << " said: " << err;
  }
  // A file that is no archive is refused and left alone.
  WriteFileBytes(d + "/junk.dva", "not an archive at all, just text");
  EXPECT_EQ(RunTool("add '" + d + "/junk.dva' '" + d + "/src' data", &err, errFile), 1);
  EXPECT_NE(err.find("invalid magic number"), std::string::npos) << err;
  EXPECT_EQ(ReadFileBytes(d + "/junk.dva"), "not an archive at all, just text");
}

// The entry '..' is added through CDVA_Manager itself, and joined to the output folder it would
// lead to the parent. The inner block ends the manager's life before the tool opens the same file.
TEST(DvaTool, ExtractRefusesNamesThatLeaveTheFolder) {
  std::string d = FreshDir("toolnames");
  std::string file = d + "/evil.dva";
  DVA_SetLogFunction([](const char*) {});
  {
    CDVA_Manager m;
    ASSERT_TRUE(m.Open(file.c_str(), false));
    ASSERT_TRUE(m.Add("pack/", nullptr, 0, false, nullptr));
    ASSERT_TRUE(m.Add("pack/..", "x", 1, false, nullptr));
  }
  DVA_SetLogFunction(nullptr);
  std::string err;
  EXPECT_EQ(RunTool("extract '" + file + "' pack '" + d + "/out'", &err, d + "/err.txt"), 1);
  EXPECT_NE(err.find("refusing the entry name '..'"), std::string::npos) << err;
}

}  // namespace
