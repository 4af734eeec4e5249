/*
 * Pins down how the settings functions read and change an INI text, working on a real file that
 * belongs to the running test. A test usually plants raw text with Write, calls the profile
 * functions on the same path, then judges the outcome by their results, by Get or by the file's
 * bytes from Read. Section and key names match without regard to case. Batches are covered too:
 * their pending writes show in profile reads before they reach the file.
 */
#include "platform/files/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/files/fs.h"

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  // The test's name is part of the file name, so tests do not meet in one file; the removal clears
  // what an earlier run left, which the tests that start with no file depend on.
  void SetUp() override {
    path_ = std::string(::testing::TempDir()) + "profile_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
    plat::RemoveFile(path_);
  }
  // The temporary stream closes at the end of the statement, so the text is written out before the
  // next call; binary mode keeps the line ends as given.
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Read() {
    std::string s;
    plat::ReadWholeFile(path_, s);
    return s;
  }
  std::string Get(const char* sec, const char* key, const char* def = "dflt") {
    char buf[256];
    plat::GetPrivateProfileStringA(sec, key, def, buf, sizeof buf, path_.c_str());
    return buf;
  }
  std::string path_;
};

TEST_F(ProfileTest, ReadsAsTheGameExpects) {
  Write("; comment\r\n[Video]\r\nWidth = 800 \r\nName=\"  quoted \"\r\nbad=12abc\r\nneg= -42\r\n"
        "Empty=\r\n[other]\r\nWidth=1\r\n");
  struct Case {
    const char* sec;
    const char* key;
    const char* want;
  } cases[] = {
      {"Video", "Width", "800"},    {"VIDEO", "width", "800"},   {"video", "Name", "  quoted "},
      {"Video", "Empty", ""},       {"Video", "missing", "dflt"}, {"nosection", "Width", "dflt"},
      {"other", "WIDTH", "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.sec, c.key), c.want) << c.sec << "/" << c.key;
  EXPECT_EQ(plat::GetPrivateProfileIntA("Video", "Width", 5, path_.c_str()), 800);
  EXPECT_EQ(plat::GetPrivateProfileIntA("Video", "neg", 5, path_.c_str()), -42);
  EXPECT_EQ(plat::GetPrivateProfileIntA("Video", "bad", 5, path_.c_str()), 12);
  // A value that is there but starts with no number gives 0; the default 5 is for a missing key.
  EXPECT_EQ(plat::GetPrivateProfileIntA("Video", "Name", 5, path_.c_str()), 0);
  EXPECT_EQ(plat::GetPrivateProfileIntA("Video", "missing", 5, path_.c_str()), 5);
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
  EXPECT_EQ(Get("a", "b", "def  "), "def");
  EXPECT_EQ(plat::GetPrivateProfileIntA("a", "b", -7, path_.c_str()), -7);
}

TEST_F(ProfileTest, ValueIsCutToTheBuffer) {
  Write("[s]\nk=abcdefgh\n");
  char buf[4];
  EXPECT_EQ(plat::GetPrivateProfileStringA("s", "k", "", buf, sizeof buf, path_.c_str()), 3u);
  EXPECT_STREQ(buf, "abc");
}

TEST_F(ProfileTest, ListsSectionAndKeyNames) {
  Write("[one]\na=1\nb=2\n[two]\n");
  char buf[64];
  std::uint32_t n = plat::GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, path_.c_str());
  // The explicit length 8 keeps the NULs inside the literal: 3 + 1 for each name. The NUL that
  // closes the list is not in the count.
  EXPECT_EQ(std::string(buf, n), std::string("one\0two\0", 8));
  n = plat::GetPrivateProfileStringA("ONE", nullptr, "", buf, sizeof buf, path_.c_str());
  EXPECT_EQ(std::string(buf, n), std::string("a\0b\0", 4));
  char small[5];
  n = plat::GetPrivateProfileStringA(nullptr, nullptr, "", small, sizeof small, path_.c_str());
  // A list cut to 5 bytes returns 5 - 2 = 3, as the last two bytes hold the closing NULs.
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(small[3], '\0');
  EXPECT_EQ(small[4], '\0');
}

TEST_F(ProfileTest, WritesReplaceAndDelete) {
  Write("[A]\nx=1\n\n[B]\ny=2\n");
  ASSERT_TRUE(plat::WritePrivateProfileStringA("a", "X", "10", path_.c_str()));
  ASSERT_TRUE(plat::WritePrivateProfileStringA("a", "z", "3", path_.c_str()));
  ASSERT_TRUE(plat::WritePrivateProfileStringA("C", "w", "4", path_.c_str()));
  // The replaced key takes the new spelling X while the header stays [A], z goes in before the
  // blank line, C goes last, and the LF input comes out as CRLF.
  EXPECT_EQ(Read(), "[A]\r\nX=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n");
  ASSERT_TRUE(plat::WritePrivateProfileStringA("B", "y", nullptr, path_.c_str()));
  EXPECT_EQ(Get("B", "y"), "dflt");
  ASSERT_TRUE(plat::WritePrivateProfileStringA("a", nullptr, nullptr, path_.c_str()));
  EXPECT_EQ(Get("A", "z"), "dflt");
  EXPECT_EQ(Get("C", "w"), "4");
  EXPECT_EQ(Read(), "[B]\r\n[C]\r\nw=4\r\n");
}

// A write that leaves the text as it is does not replace the file; one that
// changes it does.
TEST_F(ProfileTest, AnUnchangedFileIsNotRewritten) {
  ASSERT_TRUE(plat::WritePrivateProfileStringA("A", "x", "1", path_.c_str()));
  // Replacing the file gives it another inode, while an untouched file keeps its number; 0 stands
  // for a failed stat.
  auto inode = [&] {
    struct stat st {};
    return ::stat(path_.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  ino_t first = inode();
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(plat::WritePrivateProfileStringA("A", "x", "1", path_.c_str()));
  {
    plat::CProfileBatch batch(path_.c_str());
    ASSERT_TRUE(plat::WritePrivateProfileStringA("A", "x", "1", path_.c_str()));
  }
  EXPECT_EQ(inode(), first);
  ASSERT_TRUE(plat::WritePrivateProfileStringA("A", "x", "2", path_.c_str()));
  EXPECT_NE(inode(), first);
  EXPECT_EQ(Read(), "[A]\r\nx=2\r\n");
}

TEST_F(ProfileTest, WritingCreatesTheFile) {
  ASSERT_TRUE(plat::WritePrivateProfileStringA("QUARN", "VERSION", "7", path_.c_str()));
  EXPECT_EQ(plat::GetPrivateProfileIntA("quarn", "version", 0, path_.c_str()), 7);
  EXPECT_FALSE(plat::WritePrivateProfileStringA("s", "k", "v", "/nonexistent-folder/x.ini"));
}

TEST_F(ProfileTest, SectionWriteAndRead) {
  Write("[S]\nold=1\n[T]\nt=1\n");
  // The literal's own final NUL after the written one makes the double NUL that ends the list.
  ASSERT_TRUE(plat::WritePrivateProfileSectionA("s", "a=1\0b = 2\0", path_.c_str()));
  char buf[64];
  std::uint32_t n = plat::GetPrivateProfileSectionA("S", buf, sizeof buf, path_.c_str());
  EXPECT_EQ(std::string(buf, n), std::string("a=1\0b=2\0", 8));
  EXPECT_EQ(Get("T", "t"), "1");
}

}  // namespace

// A batch reads its own writes at once and changes the file only when it
// ends, whole; a second batch while one lives changes nothing.
TEST_F(ProfileTest, BatchWritesTheFileOnceAtTheEnd) {
  Write("[A]\nx=1\n");
  std::string before = Read();
  {
    plat::CProfileBatch batch(path_.c_str());
    plat::CProfileBatch inner(path_.c_str());
    ASSERT_TRUE(plat::WritePrivateProfileStringA("A", "x", "2", path_.c_str()));
    ASSERT_TRUE(plat::WritePrivateProfileStringA("B", "y", "3", path_.c_str()));
    EXPECT_EQ(plat::GetPrivateProfileIntA("A", "x", 0, path_.c_str()), 2);
    EXPECT_EQ(plat::GetPrivateProfileIntA("B", "y", 0, path_.c_str()), 3);
    // Read looks at the file itself, which still has x=1, while the profile calls above already
    // see 2.
    EXPECT_EQ(Read(), before);
  }
  EXPECT_EQ(plat::GetPrivateProfileIntA("A", "x", 0, path_.c_str()), 2);
  EXPECT_EQ(plat::GetPrivateProfileIntA("B", "y", 0, path_.c_str()), 3);
  EXPECT_NE(Read(), before);
}
