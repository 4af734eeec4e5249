// The index file, the version numbers and the checks on outside names.
#include <gtest/gtest.h>

#include "patch/ftpclient.h"
#include "patch/indexfile.h"
#include "patch/pathcheck.h"
#include "patch/version.h"
#include "tests/patch/patchtestutil.h"

using namespace patchtest;

namespace {

TEST(PatchVersion, LocalAndFolderNumbers) {
  struct Case {
    const char* text;
    std::uint32_t number;
  } cases[] = {{"1.1020", 11020}, {"1.1025", 11020}, {"0.0", 0},    {"", 0},         {"1.1020x", 11020},
               {"2", 0},          {"12", 10000},     {"1.10209", 11020}, {"abc", 0}};
  for (const Case& c : cases) EXPECT_EQ(LocalVersionNumber(c.text), c.number) << c.text;
  EXPECT_EQ(FolderVersionNumber("11020"), 11020u);
  EXPECT_EQ(FolderVersionNumber("11020beta"), 11020u);
  EXPECT_EQ(FolderVersionNumber("readme"), 0u);
  EXPECT_EQ(FolderVersionNumber("99999999999999"), 0xFFFFFFFFu);
}

TEST(PatchIndex, LinesAndFields) {
  std::string d = FreshDir("index");
  struct Case {
    const char* what;
    std::string line;
    int result;
    std::string f[4];
  } cases[] = {
      {"four fields", "\"a.gz\", \"a.txt\", \"\\data\\\", \"123\"\n", 3, {"a.gz", "a.txt", "\\data\\", "123"}},
      {"three fields: unknown size", "\"a.gz\" \"a.txt\" \"\\\"\n", 3, {"a.gz", "a.txt", "\\", "0"}},
      {"empty size: unknown", "\"a\"\"b\"\"\\\"\"\"\n", 3, {"a", "b", "\\", "0"}},
      {"fifth field ignored", "\"a\"\"b\"\"c\"\"4\"\"five\"\n", 3, {"a", "b", "c", "4"}},
      {"two fields", "\"a\" \"b\"\n", 2, {"a", "b", "", "0"}},
      {"blank line", "\n", 0, {"", "", "", "0"}},
      {"over-long name", "\"" + std::string(256, 'n') + "\" \"b\" \"\\\"\n", -2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(d + "/line", c.line);
    std::FILE* f = std::fopen((d + "/line").c_str(), "r");
    std::string fields[4];
    EXPECT_EQ(ParseIndexLine(f, fields), c.result);
    if (c.result >= 0) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(fields[i], c.f[i]) << i;
    }
    if (c.result != -2) {
      EXPECT_EQ(ParseIndexLine(f, fields), -1);
    }
    std::fclose(f);
  }
  // A line longer than 1023 characters is read in pieces.
  WriteFileBytes(d + "/line", "\"a\" \"b\" \"\\\" \"1\"" + std::string(1100, ' ') + "\n");
  std::FILE* f = std::fopen((d + "/line").c_str(), "r");
  std::string fields[4];
  EXPECT_EQ(ParseIndexLine(f, fields), 3);
  EXPECT_EQ(ParseIndexLine(f, fields), 0);  // the rest of the long line
  std::fclose(f);
  // A size field counts by its leading decimal digits; without any it is an
  // unknown size.
  struct SizeCase {
    const char* text;
    std::uint64_t number;
  } sizes[] = {{"123", 123}, {"12abc", 12}, {" 7", 7}, {"0", 0}, {"00", 0}, {"x9", 0}, {"-5", 0}, {"", 0},
               {"99999999999999999999999", UINT64_MAX}};
  for (const SizeCase& c : sizes) EXPECT_EQ(IndexSizeNumber(c.text), c.number) << c.text;
}

TEST(PatchIndex, NewestVersionWinsAndSelfIsSkipped) {
  std::string d = FreshDir("indexfiles");
  CIndexLists lists;
  WriteFileBytes(d + "/i1", "\"a.gz\" \"a.txt\" \"\\data\\\" \"10\"\r\n\"i.gz\" \"INDEX.DAT\" \"\\\" \"5\"\r\n");
  WriteFileBytes(d + "/i2", "\"a2.gz\" \"A.TXT\" \"\\DATA\\\" \"20\"\n\"a3.gz\" \"a.txt\" \"\\other\\\" \"x9\"\n");
  ASSERT_EQ(ReadIndexFile("11020", d + "/i1", lists), 1);
  ASSERT_EQ(ReadIndexFile("11010", d + "/i2", lists), 1);
  ASSERT_EQ(lists.Count(), 2u);
  EXPECT_EQ(lists.stored[0], "a.gz");
  EXPECT_EQ(lists.versions[0], "11020");
  EXPECT_EQ(lists.folders[1], "\\other\\");
  EXPECT_EQ(lists.sizes[1], "0");  // not a number: unknown
  EXPECT_EQ(lists.totalSize, 10u);
  // Two fields on the last line make the whole index unreadable; what came
  // before stays.
  WriteFileBytes(d + "/i3", "\"b.gz\" \"b.txt\" \"\\\"\n\"c\" \"d\"\n");
  EXPECT_EQ(ReadIndexFile("11000", d + "/i3", lists), 0);
  EXPECT_EQ(lists.Count(), 3u);
  EXPECT_EQ(ReadIndexFile("1", d + "/missing", lists), 0);
}

// Lines that try to leave the game folder make the index unreadable.
TEST(PatchIndex, HostileLinesAreRefused) {
  std::string d = FreshDir("hostile");
  const char* lines[] = {
      "\"a.gz\" \"../../etc/passwd\" \"\\\"",
      "\"a.gz\" \"a.txt\" \"\\..\\..\\\"",
      "\"a.gz\" \"a.txt\" \"\\data\\..\\..\\\"",
      "\"a.gz\" \"a.txt\" \"data\\\"",  // no leading separator
      "\"a.gz\" \"a.txt\" \"\\/etc\\\"",
      "\"a.gz\" \"a.txt\" \"\\C:\\windows\\\"",
      "\"a.gz\" \"dir/a.txt\" \"\\\"",
      "\"../a.gz\" \"a.txt\" \"\\\"",
      "\"a.gz\" \"..\" \"\\\"",
      "\"a.gz\" \"\" \"\\\"",
  };
  for (const char* line : lines) {
    WriteFileBytes(d + "/i", std::string(line) + "\n");
    CIndexLists lists;
    EXPECT_EQ(ReadIndexFile("1", d + "/i", lists), 0) << line;
    EXPECT_EQ(lists.Count(), 0u) << line;
  }
  // A huge size reads, held at the largest number; the download refuses it.
  WriteFileBytes(d + "/i", "\"a.gz\" \"a.txt\" \"\\\" \"99999999999999999999999\"\n");
  CIndexLists lists;
  EXPECT_EQ(ReadIndexFile("1", d + "/i", lists), 1);
  EXPECT_EQ(IndexSizeNumber(lists.sizes[0]), UINT64_MAX);
}

}  // namespace

namespace {

// Server listings in both forms; sizes play no part, however large.
TEST(PatchListing, LinesOfBothForms) {
  struct Case {
    const char* line;
    bool entry;
    const char* name;
    bool dir;
  } cases[] = {
      {"drwxr-xr-x   2 ftp ftp     4096 Jan 01 00:00 11020\r", true, "11020", true},
      {"-rw-r--r--   1 ftp ftp 99999999999999999999 Jan 01 00:00 index.dat", true, "index.dat", false},
      {"drwxr-xr-x   2 ftp ftp     4096 Jan 01 00:00 name with blanks", true, "name with blanks", true},
      {"lrwxrwxrwx   1 ftp ftp        4 Jan 01 00:00 link -> ../../etc", true, "link", false},
      {"01-01-20  10:00AM       <DIR>          11010", true, "11010", true},
      {"01-01-20  10:00AM              1234    a.gz", true, "a.gz", false},
      {"total 12", false, "", false},
      {"drwxr-xr-x   2 ftp ftp     4096 Jan 01 00:00 ..", false, "", false},
      {"", false, "", false},
      {"garbage", false, "", false},
  };
  for (const Case& c : cases) {
    std::string name;
    bool dir = false;
    EXPECT_EQ(ParseListLine(c.line, name, dir), c.entry) << c.line;
    if (c.entry) {
      EXPECT_EQ(name, c.name) << c.line;
      EXPECT_EQ(dir, c.dir) << c.line;
    }
  }
  // A listed name is used only when it is a plain name.
  EXPECT_FALSE(IsSafePatchName("../11030"));
  EXPECT_FALSE(IsSafePatchName("11030/.."));
  EXPECT_TRUE(IsSafePatchName("11030"));
}

}  // namespace
