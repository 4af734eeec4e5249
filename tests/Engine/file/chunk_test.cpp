#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/file/chunk.h"
#include "tests/Engine/file/filetestutil.h"

using namespace filetest;

namespace {

using ChunkTest = DataArchive;

TEST_F(ChunkTest, ChildSearchInAscendingOrder) {
  std::string inner = Chunk(0x101, "one") + Chunk(0x102, "two!") + Chunk(0x130, "three");
  Put("c.bin", Chunk(0x10, inner) + "tail");
  CChunk file("c.bin", 0);
  ASSERT_TRUE(file.IsChunkValid());
  std::unique_ptr<CChunk> outer(file.FindChunk(0x10));
  ASSERT_TRUE(outer && outer->IsChunkValid());
  EXPECT_EQ(file.GetPosition(), 12 + inner.size());  // behind the child
  struct Step {
    DWORD id;
    const char* data;  // null: not found
  } steps[] = {{0x101, "one"}, {0x102, "two!"}, {0x110, nullptr}, {0x130, "three"}};
  for (const Step& s : steps) {
    std::unique_ptr<CChunk> c(outer->FindChunk(s.id));
    if (!s.data) {
      EXPECT_EQ(c, nullptr) << s.id;
      // The position is left at the child 0x130.
      EXPECT_EQ(outer->GetPosition(), outer->GetDataStart() + 15 + 16);
      continue;
    }
    ASSERT_NE(c, nullptr) << s.id;
    ASSERT_TRUE(c->IsChunkValid());
    std::string got(c->GetDataEnd() - c->GetDataStart(), '\0');
    EXPECT_EQ(c->ReadFile(got.data(), static_cast<DWORD>(got.size())), 1);
    EXPECT_EQ(got, s.data);
  }
  // Greater than every child: null, and the position stays where it began.
  std::unique_ptr<CChunk> again(new CChunk(*outer));
  again->SetFilePointer(0, 0);
  EXPECT_EQ(again->FindChunk(0x999), nullptr);
  EXPECT_EQ(again->GetPosition(), again->GetDataStart());
  // A search from the start finds the first child again.
  std::unique_ptr<CChunk> first(again->FindChunk(0x101));
  EXPECT_NE(first, nullptr);
}

TEST_F(ChunkTest, ReadsAndSeeksStayInsideTheChunk) {
  Put("c.bin", Chunk(0x20, "inside") + "OUTSIDE");
  CChunk file("c.bin", 0);
  std::unique_ptr<CChunk> c(file.FindChunk(0x20));
  ASSERT_TRUE(c && c->IsChunkValid());
  EXPECT_EQ(c->SetFilePointer(1000, 0), 6);  // clamped at the data end: the data size
  EXPECT_EQ(c->SetFilePointer(2, 0), 2);
  char b[16] = {};
  DWORD got = 0;
  EXPECT_EQ(c->ReadFile(b, 16, &got), 1);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(std::string(b), "side");
  EXPECT_EQ(c->ReadFile(b, 1, &got, nullptr), 1);
  EXPECT_EQ(got, 0u) << "nothing past the data end";
  // A header-less chunk of a known size.
  FileService f("c.bin");
  f.SetFilePointer(12, 0);
  CChunk part(&f, 3);
  EXPECT_TRUE(part.IsChunkValid());
  EXPECT_EQ(part.ReadFile(b, 16, &got), 1);
  EXPECT_EQ(got, 3u);
  CChunk tooBig(&f, 1000);
  EXPECT_FALSE(tooBig.IsChunkValid());
}

TEST_F(ChunkTest, HostileSizesAndHeaders) {
  struct Case {
    const char* what;
    std::string file;
    DWORD search;
  } cases[] = {
      {"child larger than its parent", Chunk(0x10, Chunk(0x11, "ab").substr(0, 8) + std::string("\xF0\xFF\xFF\x7F", 4) + "ab"), 0x11},
      {"size that wraps", Chunk(0x10, Chunk(0x05, "").substr(0, 8) + std::string("\xF8\xFF\xFF\xFF", 4) + Chunk(0x11, "x")), 0x11},
      {"truncated header", Chunk(0x10, std::string("\x11\x00\x00", 3)), 0x11},
      {"empty parent", Chunk(0x10, ""), 0x11},
      {"check word set", Chunk(0x10, Chunk(0x11, "x", 7)), 0x11},
  };
  for (const Case& c : cases) {
    Put("h.bin", c.file);
    CChunk file("h.bin", 0);
    std::unique_ptr<CChunk> outer(file.FindChunk(0x10));
    ASSERT_NE(outer, nullptr) << c.what;
    std::unique_ptr<CChunk> child(outer->FindChunk(c.search));
    if (child) {
      EXPECT_FALSE(child->IsChunkValid()) << c.what;
      EXPECT_LE(child->GetDataEnd(), outer->GetDataEnd()) << c.what;
    }
    EXPECT_LE(outer->GetPosition(), outer->GetDataEnd()) << c.what;
  }
}

// A chunk cut inside a child's header (fewer than 12 bytes left) ends its
// children: a loop over them stops instead of getting the same empty child
// for ever, and the position stays where the search began.
TEST_F(ChunkTest, AShortHeaderEndsTheChildren) {
  for (std::size_t cut : {4u, 5u, 8u, 11u}) {
    std::string tail = Chunk(0x11, "").substr(0, cut);
    Put("s.bin", Chunk(0x10, Chunk(0x11, "ok") + tail));
    CChunk file("s.bin", 0);
    std::unique_ptr<CChunk> outer(file.FindChunk(0x10));
    ASSERT_TRUE(outer && outer->IsChunkValid()) << cut;
    int found = 0;
    for (int guard = 0; guard < 8; ++guard) {
      std::unique_ptr<CChunk> c(outer->FindChunk(0x11));
      if (!c) break;
      ++found;
    }
    EXPECT_EQ(found, 1) << "cut after " << cut << " header bytes";
    EXPECT_EQ(outer->GetPosition(), outer->GetDataStart() + 14) << cut;
    // Searching for a greater id from before the cut header also ends there.
    outer->SetFilePointer(0, 0);
    EXPECT_EQ(outer->FindChunk(0x12), nullptr) << cut;
    EXPECT_EQ(outer->GetPosition(), outer->GetDataStart()) << cut;
  }
}

TEST_F(ChunkTest, WriteModeFillsInTheSize) {
  Put("w.bin", std::string(32, '\0'));
  {
    FileService f("w.bin");
    CChunk c(&f, 1, 0x77, 0);
    c.WriteFile("data!", 5);
  }
  CChunk file("w.bin", 0);
  std::unique_ptr<CChunk> c(file.FindChunk(0x77));
  ASSERT_TRUE(c && c->IsChunkValid());
  EXPECT_EQ(c->GetDataEnd() - c->GetDataStart(), 5u);
}

}  // namespace
