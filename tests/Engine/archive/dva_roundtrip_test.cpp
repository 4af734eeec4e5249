/*
 * Runs the archive manager through its normal life on real files: create, add, find, overwrite,
 * remove, rebuild and reopen. The fixture gives each test its own directory and records the last
 * log line. Many tests check a change twice, through the open manager and again after reopening or
 * in the raw bytes, because the tree in memory and the file must agree. The raw checks rely on the
 * layout of a 24-byte header, the slot table and then a block of records and images.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/archive/dvaformat.h"
#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvamanager.h"
#include "Engine/archive/dvapath.h"
#include "platform/files/fs.h"
#include "tests/Engine/archive/dvatestutil.h"

using namespace dvatest;

namespace {

// Only the latest line is kept, since each call replaces the one before.
std::string g_lastLog;
void Capture(const char* line) { g_lastLog = line; }

class DvaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory is named after the running test, so tests do not find each other's archives.
    dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    file = dir + "/t.dva";
    DVA_SetLogFunction(Capture);
  }
  void TearDown() override { DVA_SetLogFunction(nullptr); }
  // An empty text still passes a non-null pointer with size 0. That makes an empty file, while
  // null data is refused for files.
  bool AddText(CDVA_Manager& d, const char* path, const std::string& text, bool overwrite = false) {
    return d.Add(path, text.data(), static_cast<int>(text.size()), overwrite, nullptr);
  }
  std::string dir, file;
};

TEST_F(DvaTest, NewArchiveHoldsOnlyTheRoot) {
  CDVA_Manager must;
  EXPECT_FALSE(must.Open(file.c_str(), true));
  EXPECT_FALSE(must.IsOpen());

  CDVA_Manager d;
  ASSERT_TRUE(d.Open(file.c_str(), false));
  ASSERT_NE(d.GetRoot(), nullptr);
  EXPECT_STREQ(d.GetRoot()->GetName(), "root");
  EXPECT_TRUE(d.GetRoot()->IsDirectory());
  EXPECT_EQ(d.GetRoot()->m_dwID, 1u);
  EXPECT_EQ(d.GetNextID(), 2u);
  EXPECT_EQ(d.GetSlotCount(), DVA_SLOT_COUNT);

  // Read while the manager is still open: a new archive must be on disk as soon as Open returns.
  std::string raw = ReadFileBytes(file);
  ASSERT_GE(raw.size(), 24u + 4 * DVA_SLOT_COUNT + 4);
  EXPECT_EQ(Get32(raw, 0), DVA_MAGIC);
  // Four bytes are compared, so the zero after "DVA" is part of the id string.
  EXPECT_EQ(std::memcmp(raw.data() + 4, "DVA", 4), 0);
  EXPECT_EQ(Get32(raw, 8), 4u);
  EXPECT_EQ(Get32(raw, 12), 1u);
  // The slot table's bytes plus the block's 4-byte size field.
  EXPECT_EQ(Get32(raw, 16), 4 * DVA_SLOT_COUNT + 4);
  EXPECT_EQ(Get32(raw, 20), DVA_SLOT_COUNT);
  EXPECT_EQ(Get32(raw, 24), DVA_EMPTY_SLOT);       // slot 0
  EXPECT_EQ(Get32(raw, 28), 4u);                   // slot 1: the root record at block offset 4
  for (std::uint32_t i = 2; i < DVA_SLOT_COUNT; ++i) ASSERT_EQ(Get32(raw, 24 + 4 * i), DVA_EMPTY_SLOT) << i;
  std::size_t block = 24 + 4 * DVA_SLOT_COUNT;
  EXPECT_EQ(Get32(raw, block), raw.size() - block);  // block size
  // The root record starts at block + 4 and its id is 4 bytes further in.
  EXPECT_EQ(Get32(raw, block + 8), 1u);              // root id
  EXPECT_STREQ(raw.data() + block + 4 + 28, "root");
}

// A file that need not exist is created, whether it is opened for reading
// only or for reading and writing; one that must exist is not.
TEST_F(DvaTest, OpenFileDispositions) {
  struct Case {
    bool mustExist, readOnly, opens;
  } cases[] = {{true, true, false}, {true, false, false}, {false, true, true}, {false, false, true}};
  int n = 0;
  for (const Case& c : cases) {
    // A new name for each case, so a file made by one case cannot satisfy the next.
    std::string name = dir + "/open" + std::to_string(n++);
    DVA_HANDLE h = DVA_OpenFile(name.c_str(), c.mustExist, c.readOnly);
    EXPECT_EQ(h != DVA_INVALID_HANDLE, c.opens) << name;
    EXPECT_EQ(plat::FileExists(name), c.opens) << name;
    DVA_CloseFile(h);
  }
}

TEST_F(DvaTest, AddFindReadAndReopen) {
  {
    CDVA_Manager d;
    ASSERT_TRUE(d.Open(file.c_str(), false));
    EXPECT_TRUE(d.Add("a/", nullptr, 0, false, nullptr));
    EXPECT_TRUE(d.Add("a/sub/", nullptr, 0, false, nullptr));
    EXPECT_TRUE(AddText(d, "a/b.txt", "bee"));
    EXPECT_TRUE(AddText(d, "a\\c.txt", "sea"));
    EXPECT_TRUE(AddText(d, "a/sub/d.txt", "dee"));
    EXPECT_TRUE(AddText(d, "a/empty.bin", ""));
    EXPECT_TRUE(AddText(d, "top.txt", "top"));
    // Add does not create missing parents; "missing/" would have to be added first.
    EXPECT_FALSE(AddText(d, "missing/x.txt", "x"));
    EXPECT_FALSE(d.Add("a/null.bin", nullptr, 3, false, nullptr));
  }
  // A second manager on the closed file, so everything below comes from disk and not from the tree
  // the adds built.
  CDVA_Manager d;
  ASSERT_TRUE(d.Open(file.c_str(), true));
  // Names match without letter case and with either separator.
  EXPECT_EQ(ReadEntry(d, "a/b.txt"), "bee");
  EXPECT_EQ(ReadEntry(d, "A\\B.TXT"), "bee");
  EXPECT_EQ(ReadEntry(d, "/a/c.txt"), "sea");
  EXPECT_EQ(ReadEntry(d, "a/sub/d.txt"), "dee");
  EXPECT_EQ(ReadEntry(d, "a/empty.bin"), "");
  EXPECT_EQ(ReadEntry(d, "a/sub"), "<missing>");  // a directory has no stream
  // "*.*" lists the files of that directory only, in child order.
  std::vector<std::string> names;
  // The manager itself holds the search position: FindNext goes on from the last FindFirst, so two
  // searches on one manager cannot be interleaved.
  for (CDVA_Entity* e = d.FindFirst("a/*.*"); e; e = d.FindNext()) names.push_back(e->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "c.txt", "empty.bin"}));
  CDVA_Entity* a = d.FindFirst("a/");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->IsDirectory());
  EXPECT_EQ(d.FindFirst("a/nothing.txt"), nullptr);
  // A FindFirst without a match leaves nothing for FindNext to go on with.
  EXPECT_EQ(d.FindNext(), nullptr);
  // A file name never finds a directory and the other way round.
  EXPECT_EQ(d.FindFirst("a/sub"), nullptr);
  EXPECT_EQ(d.FindFirst("a/b.txt/"), nullptr);
}

TEST_F(DvaTest, OverwriteRulesAndRemove) {
  CDVA_Manager d;
  ASSERT_TRUE(d.Open(file.c_str(), false));
  ASSERT_TRUE(AddText(d, "f.txt", "old"));
  // FindFirstNode wants the full path from "root/", while Add, FindFirst and Remove put that
  // prefix on themselves.
  DWORD oldId = d.FindFirstNode("root/f.txt")->m_dwID;
  EXPECT_FALSE(AddText(d, "F.TXT", "new"));  // exists, no overwrite: unchanged
  EXPECT_EQ(ReadEntry(d, "f.txt"), "old");
  // Refused data never removes the old file.
  EXPECT_FALSE(d.Add("f.txt", nullptr, 0, true, nullptr));
  EXPECT_EQ(ReadEntry(d, "f.txt"), "old");
  CDVA_Entity* out = nullptr;
  ASSERT_TRUE(d.Add("f.txt", "newer", 5, true, &out));
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out->GetName(), "f.txt");
  DWORD newId = d.FindFirstNode("root/f.txt")->m_dwID;
  // Overwriting writes a new record under a new, higher id and then empties the old slot; the old
  // record is not changed in place.
  EXPECT_GT(newId, oldId);
  std::string raw = ReadFileBytes(file);
  EXPECT_EQ(Get32(raw, 24 + 4 * oldId), DVA_EMPTY_SLOT);
  EXPECT_NE(Get32(raw, 24 + 4 * newId), DVA_EMPTY_SLOT);
  EXPECT_EQ(ReadEntry(d, "f.txt"), "newer");
  // An existing directory is handed back and nothing is written.
  ASSERT_TRUE(d.Add("dir/", nullptr, 0, false, nullptr));
  std::size_t before = ReadFileBytes(file).size();
  CDVA_Entity* dirOut = nullptr;
  // For a directory the overwrite flag replaces nothing: the existing one comes back under its
  // first spelling, "dir".
  EXPECT_TRUE(d.Add("DIR/", nullptr, 0, true, &dirOut));
  ASSERT_NE(dirOut, nullptr);
  EXPECT_STREQ(dirOut->GetName(), "dir");
  EXPECT_EQ(ReadFileBytes(file).size(), before);
  // A file cannot take the exact name of a directory (it would be hidden).
  EXPECT_FALSE(AddText(d, "dir", "x", true));

  ASSERT_TRUE(AddText(d, "dir/in.txt", "in"));
  before = ReadFileBytes(file).size();
  EXPECT_TRUE(d.Remove("dir/"));
  EXPECT_FALSE(d.Remove("dir/"));
  // Removing only empties slots, so the records and images stay in the file as unused bytes.
  EXPECT_EQ(ReadFileBytes(file).size(), before);  // the space stays until a rebuild
  d.Close();
  // Opened again to see that the child's slot was emptied along with its directory's.
  ASSERT_TRUE(d.Open(file.c_str(), true));
  EXPECT_EQ(d.FindFirst("dir/"), nullptr);
  EXPECT_EQ(ReadEntry(d, "dir/in.txt"), "<missing>");
  EXPECT_EQ(ReadEntry(d, "f.txt"), "newer");
}

// Names that differ only in letter case: what Add accepts is what a reopen
// shows, and lookups find the same node before and after.
TEST_F(DvaTest, CaseOnlyNameDifferencesAgreeBetweenAddAndOpen) {
  // Two entries of the same kind collide when their names match without case; a file and a
  // directory collide only on the exact name. So "data/a.txt/" is accepted because the file is
  // spelled "A.txt" by then, "data/b/" is refused beside the file "b", and "data/B/" is accepted.
  struct Step {
    const char* path;
    const char* data;  // null adds a directory
    bool overwrite;
    bool accepted;
  } steps[] = {
      {"Data/", nullptr, false, true},   {"data/", nullptr, false, false}, {"DATA/", nullptr, true, true},
      {"data/a.txt", "1", false, true},  {"DATA/A.TXT", "2", false, false}, {"Data/A.txt", "3", true, true},
      {"data/a.txt/", nullptr, false, true},  // a directory beside a file of the same name
      {"data/A.TXT/", nullptr, false, false}, {"data/b", "b", false, true}, {"data/b/", nullptr, false, false},
      {"data/B/", nullptr, false, true},      // another kind, another exact name
  };
  CDVA_Manager d;
  ASSERT_TRUE(d.Open(file.c_str(), false));
  for (const Step& s : steps) {
    bool ok = s.data ? AddText(d, s.path, s.data, s.overwrite) : d.Add(s.path, nullptr, 0, s.overwrite, nullptr);
    EXPECT_EQ(ok, s.accepted) << s.path;
  }
  auto before = Content(d);
  // Data/, the file A.txt, the directory a.txt/, the file b and the directory B/; the root is not
  // counted.
  EXPECT_EQ(before.size(), 5u);
  EXPECT_EQ(before["Data/A.txt"], "3");
  d.Close();
  ASSERT_TRUE(d.Open(file.c_str(), true));
  EXPECT_EQ(Content(d), before);
  // Zero leftovers means that the reopen took no entry for an older copy hidden by another.
  EXPECT_EQ(d.GetLeftoverCount(), 0u);
  EXPECT_EQ(ReadEntry(d, "DATA/a.TXT"), "3");
  EXPECT_NE(d.FindFirst("data/A.TXT/"), nullptr);
  // A path without a closing separator looks at files only, so it finds "b" and not the directory
  // "B".
  EXPECT_EQ(ReadEntry(d, "data/B"), "b");
}

TEST_F(DvaTest, RebuildCompactsAndKeepsContent) {
  CDVA_Manager d;
  ASSERT_TRUE(d.Open(file.c_str(), false));
  std::string big(300000, '\0');
  // The bytes repeat only after 256 positions, so an image copied from a slightly wrong offset
  // would not compare equal.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 + 3);
  ASSERT_TRUE(d.Add("x/", nullptr, 0, false, nullptr));
  ASSERT_TRUE(AddText(d, "x/big.bin", big));
  ASSERT_TRUE(AddText(d, "x/gone.txt", std::string(5000, 'g')));
  // The first image of 300000 bytes stays behind unused, as do the 5000 bytes of gone.txt once it
  // is removed. These are what the rebuild has to drop.
  ASSERT_TRUE(AddText(d, "x/big.bin", big.substr(0, 250000) + "tail", true));
  ASSERT_TRUE(AddText(d, "y.txt", "why"));
  ASSERT_TRUE(d.Remove("x/gone.txt"));
  auto before = Content(d);
  std::size_t sizeBefore = ReadFileBytes(file).size();
  ASSERT_TRUE(d.Rebuild());
  EXPECT_TRUE(d.IsOpen());
  EXPECT_LT(ReadFileBytes(file).size(), sizeBefore);
  EXPECT_EQ(Content(d), before);
  // Ids are dense from 1 in pre-order; the next id follows them.
  EXPECT_EQ(d.GetNode(1), d.GetRoot());
  EXPECT_STREQ(d.GetNode(2)->GetName(), "x");
  EXPECT_STREQ(d.GetNode(3)->GetName(), "big.bin");
  EXPECT_STREQ(d.GetNode(4)->GetName(), "y.txt");
  // Before the rebuild the ids had gaps from the overwrite and the removal. The root, x, big.bin
  // and y.txt now take 1 to 4.
  EXPECT_EQ(d.GetNextID(), 5u);
  EXPECT_FALSE(plat::FileExists(file + ".temp"));
  CDVA_Manager closed;
  EXPECT_FALSE(closed.Rebuild());
}

TEST_F(DvaTest, RecordIdAtTheLimitStopsReadingButOpens) {
  {
    CDVA_Manager d;
    ASSERT_TRUE(d.Open(file.c_str(), false));
    ASSERT_TRUE(AddText(d, "one.txt", "1"));
    ASSERT_TRUE(AddText(d, "two.txt", "2"));
  }
  std::string raw = ReadFileBytes(file);
  std::size_t block = 24 + 4 * DVA_SLOT_COUNT;
  // The root has id 1 and one.txt id 2, so slot 3 leads to two.txt.
  std::uint32_t rec3 = Get32(raw, 24 + 4 * 3);
  Set32(raw, block + rec3 + 4, DVA_MAX_ID);  // id of the third node
  WriteFileBytes(file, raw);
  CDVA_Manager d;
  ASSERT_TRUE(d.Open(file.c_str(), true));
  // Entries read before the bad id remain usable; the bad one is left out and logged.
  EXPECT_EQ(ReadEntry(d, "one.txt"), "1");
  EXPECT_EQ(d.FindFirst("two.txt"), nullptr);
  EXPECT_EQ(g_lastLog, "invalid id : 100000");
}

TEST_F(DvaTest, FullSlotTableRefusesAdds) {
  // A small slot table: build one by hand from a fresh archive.
  {
    CDVA_Manager d;
    ASSERT_TRUE(d.Open(file.c_str(), false));
  }
  std::string raw = ReadFileBytes(file);
  std::size_t block = 24 + 4 * DVA_SLOT_COUNT;
  std::string small = raw.substr(0, 24);
  // Follows the rule of the full table: 4 * 3 + 4 = 16.
  Set32(small, 16, 4 * 3 + 4);
  Set32(small, 20, 3);
  // Keeps slots 0 to 2 (12 bytes) and moves the block up behind them. The root's offset stays
  // right because it counts from the block start.
  small += raw.substr(24, 12) + raw.substr(block);
  WriteFileBytes(file, small);
  CDVA_Manager d;
  ASSERT_TRUE(d.Open(file.c_str(), true));
  EXPECT_TRUE(AddText(d, "a.txt", "a"));   // id 2
  EXPECT_FALSE(AddText(d, "b.txt", "b"));  // id 3 does not fit three slots
  EXPECT_EQ(ReadEntry(d, "a.txt"), "a");
  ASSERT_TRUE(d.Remove("a.txt"));
  // Removing a.txt alone does not help, as ids only go up and the next would still be 3. After the
  // rebuild the root is 1 again, so b.txt gets 2 and fits.
  ASSERT_TRUE(d.Rebuild());  // renumbering frees the ids again
  EXPECT_TRUE(AddText(d, "b.txt", "b"));
  EXPECT_EQ(d.GetSlotCount(), 3u);
}

// Notes each visited name and steers by it: SKIP leaves out the node's children, FOUND ends the
// walk as a success. The list to fill comes in through the user value as a pointer.
DVA_TRAVERSE Visit(CDVA_EntityNode* node, unsigned long user) {
  auto* seen = reinterpret_cast<std::vector<std::string>*>(user);
  seen->push_back(node->GetName());
  if (std::strcmp(node->GetName(), "skip") == 0) return DVA_TRAVERSE_SKIP;
  if (std::strcmp(node->GetName(), "stop.txt") == 0) return DVA_TRAVERSE_FOUND;
  return DVA_TRAVERSE_CONTINUE;
}
DVA_TRAVERSE AbortAtOnce(CDVA_EntityNode*, unsigned long) { return DVA_TRAVERSE_ABORT; }

TEST_F(DvaTest, TraverseAndPaths) {
  CDVA_Manager d;
  ASSERT_TRUE(d.Open(file.c_str(), false));
  ASSERT_TRUE(d.Add("skip/", nullptr, 0, false, nullptr));
  ASSERT_TRUE(AddText(d, "skip/hidden.txt", "h"));
  ASSERT_TRUE(d.Add("go/", nullptr, 0, false, nullptr));
  ASSERT_TRUE(AddText(d, "go/stop.txt", "s"));
  ASSERT_TRUE(AddText(d, "after.txt", "a"));
  std::vector<std::string> seen;
  EXPECT_TRUE(d.Traverse(Visit, reinterpret_cast<unsigned long>(&seen), nullptr));
  // hidden.txt is absent because of SKIP, after.txt because FOUND ends the whole walk and not just
  // the directory.
  EXPECT_EQ(seen, (std::vector<std::string>{"root", "skip", "go", "stop.txt"}));
  seen.clear();
  EXPECT_TRUE(d.Traverse(Visit, reinterpret_cast<unsigned long>(&seen), "go/"));
  EXPECT_EQ(seen, (std::vector<std::string>{"go", "stop.txt"}));
  // A start path that does not exist gives false, as does a visitor that aborts.
  EXPECT_FALSE(d.Traverse(Visit, reinterpret_cast<unsigned long>(&seen), "nowhere/"));
  EXPECT_FALSE(d.Traverse(AbortAtOnce, 0, nullptr));

  char path[64];
  CDVA_EntityNode* stop = d.FindFirstNode("root/go/stop.txt");
  ASSERT_NE(stop, nullptr);
  ASSERT_TRUE(stop->GetPath(path, sizeof path));
  EXPECT_STREQ(path, "go/stop.txt");
  // "stop.txt" + "go" + "root", each with one byte more: 9 + 3 + 5 = 17.
  EXPECT_TRUE(stop->GetPath(path, 17));
  std::strcpy(path, "untouched");
  // One byte short of the 17 needed: the call fails and must leave the buffer as it was.
  EXPECT_FALSE(stop->GetPath(path, 16));
  EXPECT_STREQ(path, "untouched");
  // Paths leave out the root's name, so the root's own path is empty, which still counts as
  // success.
  ASSERT_TRUE(d.GetRoot()->GetPath(path, sizeof path));
  EXPECT_STREQ(path, "");
}

TEST(DvaPath, SplitAndPrefix) {
  struct Case {
    const char* path;
    bool file;
    const char* dir;
    const char* name;
  } cases[] = {
      {"root/a/b.txt", true, "root/a/", "b.txt"},
      {"b.txt", true, "", "b.txt"},
      {"root\\a\\b", true, "root\\a\\", "b"},
      {"root/a/", false, "root/a/", ""},
  };
  // The cut comes after the last separator of either kind, and the directory part keeps it. A path
  // that ends in a separator has no file name, so the result is false.
  for (const Case& c : cases) {
    std::string dir, name;
    EXPECT_EQ(SplitFilePath(c.path, dir, name), c.file) << c.path;
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
  std::string parent, last;
  // Both parts keep their closing separator; without one at the end, as in the last call, the path
  // is not taken as a directory.
  EXPECT_TRUE(SplitDirPath("root/a/b/", parent, last));
  EXPECT_EQ(parent, "root/a/");
  EXPECT_EQ(last, "b/");
  EXPECT_FALSE(SplitDirPath("root/a/b", parent, last));

  std::string p;
  EXPECT_TRUE(MakeDVAPath("a/b", p));
  EXPECT_EQ(p, "root/a/b");
  // A leading separator is kept and used as the one after "root"; otherwise "/" is put in.
  EXPECT_TRUE(MakeDVAPath("\\a", p));
  EXPECT_EQ(p, "root\\a");
  EXPECT_TRUE(MakeDVAPath(std::string(250, 'x').c_str(), p));   // 255 with "root/"
  EXPECT_FALSE(MakeDVAPath(std::string(251, 'x').c_str(), p));  // 256
}

TEST_F(DvaTest, OverLongPathsAreRefused) {
  CDVA_Manager d;
  ASSERT_TRUE(d.Open(file.c_str(), false));
  // With "root/" in front this makes 256 characters, one more than allowed. Each entry point must
  // report failure in its own way: false or null.
  std::string longName(251, 'n');
  EXPECT_FALSE(AddText(d, longName.c_str(), "x"));
  EXPECT_EQ(d.FindFirst(longName.c_str()), nullptr);
  EXPECT_FALSE(d.Remove(longName.c_str()));
  EXPECT_EQ(d.OpenFileStream(longName.c_str()), nullptr);
}

}  // namespace
