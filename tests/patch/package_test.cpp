// The patch package format: reading, writing, paths, and damaged or hostile
// packages.
#include "patch/package.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/patch/patchtestutil.h"

using namespace patchtest;

namespace {

// Appends the value lowest byte first, whatever the byte order of the machine: 11020 is 0x2B0C and
// becomes 0C 2B 00 00.
void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}

// Lays out one entry as version, path length, path, data size and data. Both lengths come from the
// strings themselves and nothing is checked, so a test can build an entry with version 0, an empty
// path or no data.
std::string Entry(std::uint32_t version, const std::string& path, const std::string& data) {
  std::string e;
  Put32(e, version);
  Put32(e, static_cast<std::uint32_t>(path.size()));
  e += path;
  Put32(e, static_cast<std::uint32_t>(data.size()));
  return e + data;
}

// The 9 magic bytes are the eight letters and their terminating zero. With three 4-byte numbers
// and 43 zeros that makes 9 + 12 + 43 = 64 bytes, with the count at offset 17.
std::string Trailer(std::uint32_t format, std::uint32_t stub, std::uint32_t count) {
  std::string t("KESTRANE", 9);
  Put32(t, format);
  Put32(t, stub);
  Put32(t, count);
  return t + std::string(43, '\0');
}

TEST(PatchPackage, PathsAreNormalizedAndSplit) {
  EXPECT_EQ(NormalizePackagePath("data//sound/x.wav", false), "data\\sound\\x.wav");
  EXPECT_EQ(NormalizePackagePath("data\\script", true), "data\\script\\");
  EXPECT_EQ(NormalizePackagePath("", true), "");
  // The limit of 255 characters holds even when a folder ending is asked for.
  EXPECT_EQ(NormalizePackagePath(std::string(300, 'a'), true).size(), 255u);
  CPatchPackage p;
  std::string d = FreshDir("pkgpaths");
  WriteFileBytes(d + "/prog", "PROGRAM");
  ASSERT_EQ(p.Open(d + "/prog", true, false), 1);
  CPatchEntry a;
  a.SetVersion(11020);
  a.SetPath("data//sound/w.wav");
  a.SetData("w");
  ASSERT_EQ(p.AddEntry(a), 1);
  CPatchEntry b;
  b.SetVersion(11020);
  b.SetNameAndFolder("ui.txt", "data\\script");
  b.SetData("u");
  ASSERT_EQ(p.AddEntry(b), 1);
  // An entry may be given as a whole path or as name and folder; after AddEntry the other form is
  // filled in as well, split for the first entry and joined for the second.
  EXPECT_EQ(p.Entries()[0]->folder, "data\\sound\\");
  EXPECT_EQ(p.Entries()[0]->name, "w.wav");
  EXPECT_EQ(p.Entries()[1]->path, "data\\script\\ui.txt");
  // The checks of an added entry, in their order.
  CPatchEntry noVersion;
  // Path and data are set, so only the version can be the reason for the refusal.
  noVersion.SetPath("x");
  noVersion.SetData("x");
  // The copy already has a path, so it now names its target in both ways at once.
  CPatchEntry both = a;
  both.SetNameAndFolder("n", "f");
  CPatchEntry nothing;
  nothing.SetVersion(1);
  nothing.SetData("x");
  // Each part fits into 255 characters alone; folder, separator and name together take 301.
  CPatchEntry tooLong;
  tooLong.SetVersion(1);
  tooLong.SetNameAndFolder(std::string(200, 'n'), std::string(100, 'f'));
  tooLong.SetData("x");
  // No data is set, and the path names no file that could supply it.
  CPatchEntry missingFile;
  missingFile.SetVersion(1);
  missingFile.SetPath(d + "/none");
  // A path or name ending in a separator names a folder, not a file.
  CPatchEntry folderPath;
  folderPath.SetVersion(1);
  folderPath.SetPath("data//sound/");
  folderPath.SetData("x");
  CPatchEntry folderName;
  folderName.SetVersion(1);
  folderName.SetNameAndFolder("sound/", "data");
  folderName.SetData("x");
  // The package is the one that just took two good entries, so each -1 comes from the entry and
  // not from the state of the package.
  for (const CPatchEntry* bad : {&noVersion, &both, &nothing, &tooLong, &missingFile, &folderPath, &folderName})
    EXPECT_EQ(p.AddEntry(*bad), -1);
}

// A writable package is written back to the file it was read from, however
// long its path.
TEST(PatchPackage, LongPathIsWrittenBackInPlace) {
  // Folder and file names of 200 and 100 characters each stay within the usual limit for one name,
  // while the whole path passes 255.
  std::string dir = FreshDir("pkglong") + "/" + std::string(200, 'p');
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  std::string path = dir + "/" + std::string(100, 'q');
  ASSERT_GT(path.size(), 255u);
  const std::string program(100, 'P');
  WriteFileBytes(path, program);
  {
    CPatchPackage p;
    ASSERT_EQ(p.Open(path, false, false), 1);
    CPatchEntry e;
    e.SetVersion(11020);
    e.SetPath("QUARN.exe");
    e.SetData("new game");
    ASSERT_EQ(p.AddEntry(e), 1);
    ASSERT_EQ(p.Close(), 1);
  }
  CPatchPackage p;
  // Reading the same long path again shows where Close wrote: had the package gone to a shortened
  // path, this file would still be the bare program with no entries.
  ASSERT_EQ(p.Open(path, false, true), 1);
  EXPECT_EQ(p.GetStub(), program);
  ASSERT_EQ(p.GetEntryCount(), 1u);
  EXPECT_EQ(p.Entries()[0]->data, "new game");
}

TEST(PatchPackage, SavedPackageReadsBack) {
  std::string d = FreshDir("pkgsave");
  std::string stub = Noise(245760, 7);
  WriteFileBytes(d + "/prog", stub);
  ::chmod((d + "/prog").c_str(), 0755);
  {
    CPatchPackage p;
    ASSERT_EQ(p.Open(d + "/prog", false, false), 1);  // no trailer: a program
    EXPECT_EQ(p.GetStubSize(), 245760u);
    EXPECT_EQ(p.GetEntryCount(), 0u);
    for (int i = 0; i < 3; ++i) {
      CPatchEntry e;
      e.SetVersion(11000 + i);
      // The last entry has no folder part, for the check below that its folder stays empty.
      e.SetPath(i == 2 ? "QUARN.exe" : "data\\f" + std::to_string(i) + ".txt");
      // Size and content differ per entry, so swapped or shifted entries can't pass.
      e.SetData(Noise(100 + i, i));
      ASSERT_EQ(p.AddEntry(e), 1);
    }
    ASSERT_EQ(p.Close(), 1);
  }
  struct stat st{};
  ::stat((d + "/prog").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0755u);  // still a program
  CPatchPackage p;
  ASSERT_EQ(p.Open(d + "/prog", false, true), 1);
  EXPECT_EQ(p.GetStub(), stub);
  ASSERT_EQ(p.GetEntryCount(), 3u);
  // The number the trailer states must agree with the number of entries really read.
  EXPECT_EQ(p.GetTrailerEntryCount(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p.Entries()[i]->version, 11000u + i);
    EXPECT_EQ(p.Entries()[i]->data, Noise(100 + i, i));
  }
  EXPECT_EQ(p.Entries()[2]->folder, "");
  EXPECT_EQ(p.Entries()[2]->name, "QUARN.exe");
}

TEST(PatchPackage, DamagedAndHostilePackages) {
  std::string d = FreshDir("pkgbad");
  const std::string stub = "STUBSTUB";
  // The stub size in the trailer is where the entries begin, here offset 8. The trailer comes last
  // even when the entries before it are cut or followed by junk.
  auto pkg = [&](const std::string& entries, std::uint32_t count, std::uint32_t format = 1) {
    return stub + entries + Trailer(format, static_cast<std::uint32_t>(stub.size()), count);
  };
  // This entry takes 4 + 4 + 10 + 4 + 3 = 25 bytes. Cut by two for the truncated case, it has one
  // data byte left of the three promised, and the reader must not take the others from the
  // trailer.
  std::string good = Entry(11020, "data\\a.txt", "aaa");
  // A refused package must hold no entries at all, even where a good one comes before the fault,
  // as when the trailer claims five and one is there.
  struct Case {
    const char* what;
    std::string file;
    int result;
    std::size_t entries;
  } cases[] = {
      {"exactly 64 bytes: empty", std::string(64, 'x'), 1, 0},
      {"one good entry", pkg(good, 1), 1, 1},
      {"path lengths 1 and 255", pkg(Entry(1, "a", "x") + Entry(1, std::string(255, 'b'), "y"), 2), 1, 2},
      {"bytes before the trailer ignored", pkg(good + "junkjunk", 1), 1, 1},
      {"format 2", pkg(good, 1, 2), -1, 0},
      {"version 0", pkg(Entry(0, "a", "x"), 1), -1, 0},
      {"path length 0", pkg(Entry(1, "", "x"), 1), -1, 0},
      {"path length 256", pkg(Entry(1, std::string(256, 'b'), "y"), 1), -1, 0},
      {"data size 0", pkg(Entry(1, "a", ""), 1), -1, 0},
      {"trailer lies about the count", pkg(good, 5), -1, 0},
      {"trailer lies about the stub", stub + good + Trailer(1, 0x7FFFFFFF, 1), -1, 0},
      {"truncated entry", pkg(good.substr(0, good.size() - 2), 1), -1, 0},
      {"dot-dot", pkg(Entry(1, "..\\..\\etc\\passwd", "x"), 1), -1, 0},
      {"dot-dot in the middle", pkg(Entry(1, "data\\..\\..\\x", "x"), 1), -1, 0},
      {"absolute", pkg(Entry(1, "/etc/passwd", "x"), 1), -1, 0},
      {"drive letter", pkg(Entry(1, "C:\\x.exe", "x"), 1), -1, 0},
      {"control character", pkg(Entry(1, "a\nb", "x"), 1), -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(d + "/p", c.file);
    // A new object per case keeps entries of an earlier package out of the count.
    CPatchPackage p;
    EXPECT_EQ(p.Open(d + "/p", false, true), c.result);
    EXPECT_EQ(p.IsOpen(), c.result == 1);
    EXPECT_EQ(p.GetEntryCount(), c.entries);
  }
  CPatchPackage p;
  EXPECT_EQ(p.Open(d + "/missing", false, true), -1);
  // After a failed Open there is nothing to close, and Close reports that as a failure too.
  EXPECT_EQ(p.Close(), -1);
}

}  // namespace
