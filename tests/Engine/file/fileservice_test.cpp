#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/file/fileservice.h"
#include "Engine/file/textscramble.h"
#include "tests/Engine/file/filetestutil.h"

using namespace filetest;

namespace {

using FileServiceTest = DataArchive;

TEST_F(FileServiceTest, MissingFileIsInvalid) {
  Put("here.bin", "x");
  // A name the archive holds, but not below "data/".
  ASSERT_TRUE(dva->Add("outside.bin", "not below data/", 15, false, nullptr));
  FileService missing("outside.bin");
  EXPECT_EQ(missing.IsValid(), -1);
  char b[4];
  DWORD got = 7;
  EXPECT_EQ(missing.ReadFile(b, 4, &got), -1);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(missing.ReadFile(b, 4), -1);
  EXPECT_EQ(missing.SetFilePointer(0, 0), -1);
  EXPECT_EQ(missing.WriteFile(b, 4), -1);
  EXPECT_EQ(FileService("HERE.BIN").IsValid(), 0);
  FileService notOpened("here.bin", 1);
  EXPECT_EQ(notOpened.IsValid(), -1);
  FileService window(1, "here.bin");
  EXPECT_EQ(window.IsValid(), -1);
}

TEST_F(FileServiceTest, ReadsStopAtTheEndAndSaySo) {
  Put("f.bin", "0123456789");
  FileService f("f.bin");
  ASSERT_EQ(f.IsValid(), 0);
  EXPECT_EQ(f.GetSize(), 10u);
  char b[8];
  DWORD got = 0;
  EXPECT_EQ(f.ReadFile(b, 4, &got), 1);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(std::string(b, 4), "0123");
  EXPECT_EQ(f.SetFilePointer(-3, 2), 7);
  std::memset(b, 'z', sizeof b);
  EXPECT_EQ(f.ReadFile(b, 8, &got), 1);
  EXPECT_EQ(got, 3u);  // short, and the rest is zero
  EXPECT_EQ(std::string(b, 8), std::string("789") + std::string(5, '\0'));
  EXPECT_EQ(f.ReadFile(b, 1, &got), 1);
  EXPECT_EQ(got, 0u);
  // Nothing left: an archive file still answers 1 in every form (only a
  // window answers 0 at its end), and the count read says it.
  EXPECT_EQ(f.ReadFile(b, 1), 1);
  got = 7;
  EXPECT_EQ(f.ReadFile(b, 1, &got, nullptr), 1);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(f.SetFilePointer(2, 0), 2);
  EXPECT_EQ(f.SetFilePointer(3, 1), 5);
  EXPECT_EQ(f.SetFilePointer(-6, 1), -1);  // before the start: refused, position kept
  EXPECT_EQ(f.GetPosition(), 5u);
  EXPECT_EQ(f.ReadFile(b, 2), 1);
  EXPECT_EQ(std::string(b, 2), "56");
}

TEST_F(FileServiceTest, CopiesAndSharedCopies) {
  Put("f.bin", "abcdef");
  FileService f("f.bin");
  char b[2];
  f.ReadFile(b, 2);
  FileService own(f);
  FileService shared(&f);
  EXPECT_EQ(shared.IsValid(), 0);
  own.ReadFile(b, 2);
  EXPECT_EQ(std::string(b, 2), "cd");
  EXPECT_EQ(f.GetPosition(), 2u);  // its own position
  shared.ReadFile(b, 2);
  EXPECT_EQ(std::string(b, 2), "cd");
  EXPECT_EQ(f.GetPosition(), 4u);  // one position for both
  FileService sharedOfMissing(static_cast<FileService*>(nullptr));
  EXPECT_EQ(sharedOfMissing.IsValid(), -1);
  EXPECT_EQ(sharedOfMissing.ReadFile(b, 2), -1);
}

TEST_F(FileServiceTest, WritesStayInsideTheImage) {
  Put("w.bin", "......");
  Put("next.bin", "NEXT");
  {
    FileService f("w.bin");
    f.SetFilePointer(4, 0);
    EXPECT_EQ(f.WriteFile("ABCDEFGH", 8), 1);
    EXPECT_EQ(f.WriteText("hi %d", 7), 4);
  }
  EXPECT_EQ(dvatest::ReadEntry(*dva, "data/w.bin"), "....AB");
  EXPECT_EQ(dvatest::ReadEntry(*dva, "data/next.bin"), "NEXT");
}

TEST_F(FileServiceTest, ScrambledLines) {
  std::string longest(255, 'L'), tooLong(300, 'T');
  Put("t.txt", Scrambled("first") + Scrambled("") + Scrambled(longest) + Scrambled(tooLong) + Scrambled("after") +
                   Scrambled("cut").substr(0, 2));
  FileService f("t.txt");
  char line[DATA_TEXT_LINE_MAX];
  EXPECT_EQ(ReadLine(&f, line), 6);
  EXPECT_STREQ(line, "first");
  EXPECT_EQ(ReadLine(&f, line), 1);
  EXPECT_STREQ(line, "");
  char* whole = ReadLine(&f);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(std::string(whole), longest);  // 255 bytes and the NUL: a 256-byte buffer
  delete[] whole;
  EXPECT_EQ(ReadLine(&f, line), 256);  // cut at 255 bytes, the rest of the line skipped
  EXPECT_EQ(std::string(line), tooLong.substr(0, 255));
  EXPECT_EQ(f.ReadString(line, 1), 6);
  EXPECT_STREQ(line, "after");
  EXPECT_EQ(ReadLine(&f, line), 3);  // the file ends inside a line
  EXPECT_STREQ(line, "cu");
  EXPECT_EQ(ReadLine(&f), nullptr);
  EXPECT_EQ(ReadLine(&f, line), 0);
  // A plain string read keeps the bytes as they are.
  Put("plain.bin", std::string("plain\0rest", 10));
  FileService p("plain.bin");
  EXPECT_EQ(p.ReadString(line, 0), 6);
  EXPECT_STREQ(line, "plain");
  // From memory, never past what is given.
  std::string mem = Scrambled("mem") + Scrambled("two");
  EXPECT_EQ(ReadLine(mem.data(), line), 4);
  EXPECT_STREQ(line, "mem");
  EXPECT_EQ(ReadLine(mem.data() + 4, 2, line), 2);
  EXPECT_STREQ(line, "tw");
  std::string noEnd(400, char(ScrambleTextByte('n')));
  EXPECT_EQ(ReadLine(noEnd.data(), line), DATA_TEXT_LINE_MAX);
  EXPECT_EQ(std::strlen(line), 255u);
  // With its size known, a line over 256 bytes is cut and its rest skipped,
  // as the file form does.
  std::string two = Scrambled(tooLong) + Scrambled("next");
  EXPECT_EQ(ReadLine(two.data(), static_cast<DWORD>(two.size()), line), static_cast<int>(tooLong.size()) + 1);
  EXPECT_EQ(std::string(line), tooLong.substr(0, 255));
  EXPECT_EQ(ReadLine(two.data() + tooLong.size() + 1, 5, line), 5);
  EXPECT_STREQ(line, "next");
}

TEST_F(FileServiceTest, WindowOnAPackageMember) {
  std::string pkg;
  pkg.push_back(2);
  pkg.push_back(0);
  pkg += std::string("one.bin") + '\0';
  Put32(pkg, 3);
  Put32(pkg, 40);
  pkg += std::string("Two.bin") + '\0';
  Put32(pkg, 4);
  Put32(pkg, 43);
  pkg.resize(40, '-');
  pkg += "ABCdefg";
  Put("pkg.bin", pkg);
  FileService parent("pkg.bin");
  FileService two(&parent, "two.BIN");
  ASSERT_EQ(two.IsValid(), 0);
  EXPECT_EQ(two.GetSize(), 4u);
  char b[8] = {};
  EXPECT_EQ(two.ReadFile(b, 8), 1);
  EXPECT_EQ(std::string(b, 4), "defg");
  EXPECT_EQ(two.ReadFile(b, 1), 0);  // at its end
  EXPECT_EQ(two.SetFilePointer(1, 0), 1);
  EXPECT_EQ(two.ReadFile(b, 1), 1);
  EXPECT_EQ(b[0], 'e');
  DWORD got = 9;
  EXPECT_EQ(two.ReadFile(b, 1, &got), -1);  // a window reads only through the other forms
  EXPECT_EQ(FileService(&parent, "three.bin").IsValid(), -1);
  // A member said to lie past its package is refused.
  std::string bad = pkg;
  bad[2 + 8 + 4] = 100;
  Put("bad.bin", bad);
  FileService badParent("bad.bin");
  EXPECT_EQ(FileService(&badParent, "one.bin").IsValid(), -1);
}

TEST_F(FileServiceTest, FileListsAndNames) {
  Folder("tex/");
  Folder("tex/sub/");
  Put("tex/b.bmp", "b");
  Put("tex/A.bmp", "a");
  Put("tex/sub/c.bmp", "c");
  char** names = nullptr;
  char pattern[] = "tex/*.*";
  int n = FindFiles(pattern, &names);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(names[0], "b.bmp");
  EXPECT_STREQ(names[1], "A.bmp");
  SortFileNames(names, n);
  EXPECT_STREQ(names[0], "A.bmp");
  for (int i = 0; i < n; ++i) delete[] names[i];
  delete[] names;
  char none[] = "nothing/*.*";
  EXPECT_EQ(FindFiles(none, &names), 0);
  EXPECT_EQ(names, nullptr);

  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"a\\b\\name.ext", "\\name"}, {"a/b/name.ext", "/name"}, {"name.ext", "name"},
      {"a\\b/c.d.e", "\\b/c.d"},    {"noext", "noext"},
  };
  for (const Case& c : cases) {
    char dst[64];
    std::vector<char> p(c.path, c.path + std::strlen(c.path) + 1);
    EXPECT_EQ(ExtractFileName(p.data(), dst), static_cast<int>(std::strlen(c.name)) + 1) << c.path;
    EXPECT_STREQ(dst, c.name) << c.path;
  }
}

}  // namespace
