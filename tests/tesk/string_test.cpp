/*
 * Exercises strings together with the shared allocator that gives them their buffers. Short
 * buffers are runs of 64-byte cells cut from chunks of 16384 cells, and requests above one
 * megabyte are served outside the chunks. The allocator outlives each test, so chunk counts are
 * compared with an earlier reading and not with fixed numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tesk/tstring.h"

namespace {

using tesk::CString;
using tesk::StringAlloc;

TEST(CString, PooledSizesComeInCellsOf64) {
  struct Case {
    DWORD request;
    DWORD capacity;
  } cases[] = {{0, 64}, {1, 64}, {64, 64}, {65, 128}, {1000, 1024}};
  for (const Case& c : cases) {
    CString s;
    // A new string already owns a 64-byte cell, and Alloc keeps a buffer that is large enough.
    // Without this Free, the requests up to 64 would test nothing.
    StringAlloc().Free(s);
    StringAlloc().Alloc(c.request, s);
    EXPECT_EQ(s.GetCapacity(), c.capacity) << c.request;
    EXPECT_FALSE(s.IsLarge());
  }
}

TEST(CString, OneMegabyteIsPooledAndAnythingLargerIsNot) {
  // One live cell keeps this chunk from serving a full megabyte, which needs all 16384 cells
  // (1048576 / 64).
  CString keep("the first chunk is in use");
  DWORD before = StringAlloc().GetChunkCount();
  {
    CString s;
    StringAlloc().Alloc(1048576, s);
    EXPECT_EQ(s.GetCapacity(), 1048576u);
    EXPECT_FALSE(s.IsLarge());
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_EQ(StringAlloc().GetChunkCount(), before + 1);  // a whole fresh chunk
  }
  CString big;
  StringAlloc().Alloc(1048577, big);
  EXPECT_TRUE(big.IsLarge());
  // Outside the pool the capacity is the exact request, not rounded up to a multiple of 64.
  EXPECT_EQ(big.GetCapacity(), 1048577u);
  big.Assign("still usable");
  EXPECT_STREQ(big.GetData(), "still usable");
}

// Single cells given back are kept aside for the next short strings; a
// request that finds no room must get them back into their chunks before it
// takes a new chunk.
TEST(CString, CellsGivenBackAreFoundAgainBeforeANewChunk) {
  CString keep("the first chunk is in use");
  DWORD chunks = 0;
  {
    CString whole;
    StringAlloc().Alloc(1048576, whole);  // a fresh chunk, given back whole below
    chunks = StringAlloc().GetChunkCount();
  }
  {
    // The string held above takes a cell of the first chunk, so these cannot all fit there and
    // some must split the chunk just given back. The last request succeeds without a new chunk
    // only if those cells are merged again.
    std::vector<CString> singles(16384);  // as many cells as a chunk holds
    for (CString& s : singles) ASSERT_EQ(s.GetCapacity(), 64u);
  }
  CString again;
  StringAlloc().Alloc(1048576, again);
  EXPECT_EQ(again.GetCapacity(), 1048576u);
  EXPECT_EQ(StringAlloc().GetChunkCount(), chunks);
}

TEST(CString, AllocKeepsALargeEnoughBufferAndOtherwiseLosesTheText) {
  CString s("hello");
  StringAlloc().Alloc(10, s);
  EXPECT_STREQ(s.GetData(), "hello");
  StringAlloc().Alloc(100, s);
  // 100 exceeds the 64 bytes held, so a new buffer of two cells replaces the old one and the text
  // is not carried over.
  EXPECT_STREQ(s.GetData(), "");
  EXPECT_EQ(s.GetCapacity(), 128u);
}

TEST(CString, AssignAndAppendEdgeCases) {
  CString s("abc");
  s.Append(nullptr);
  EXPECT_STREQ(s.GetData(), "abc");
  s.Assign(nullptr);
  EXPECT_STREQ(s.GetData(), "");

  const char* before = s.GetData();
  std::string fits(63, 'x');
  s.Assign(fits.c_str());
  // 63 characters and the terminator fill the 64 bytes exactly, so the buffer stays. One more
  // character needs 65 bytes and moves the string to two cells.
  EXPECT_EQ(s.GetData(), before);
  EXPECT_EQ(s.GetCapacity(), 64u);
  std::string over(64, 'y');
  s.Assign(over.c_str());
  EXPECT_EQ(s.GetCapacity(), 128u);
  EXPECT_EQ(std::string(s.GetData()), over);

  CString t("ab");
  t.Append("cd").Append(std::string(100, 'e').c_str());
  EXPECT_EQ(std::string(t.GetData()), "abcd" + std::string(100, 'e'));
  EXPECT_EQ(t.GetLength(), 104u);
  EXPECT_EQ(t.GetAt(2), 'c');
}

// Assign with a known length leaves the same text and capacity as Assign.
TEST(CString, AssignOfAKnownLengthMatchesAssign) {
  for (std::size_t n : {0u, 1u, 62u, 63u, 64u, 200u}) {
    std::string text(n, 'x');
    CString measured("seed");
    CString known("seed");
    measured.Assign(text.c_str());
    known.Assign(text.data(), static_cast<DWORD>(n));
    EXPECT_STREQ(known.GetData(), measured.GetData()) << n;
    EXPECT_EQ(known.GetCapacity(), measured.GetCapacity()) << n;
  }
  CString s("keep");
  s.Assign("abcdef", 3);  // only the first three bytes
  EXPECT_STREQ(s.GetData(), "abc");
}

TEST(CString, CopiesOwnTheirBuffers) {
  CString a("one");
  CString b(a);
  EXPECT_NE(a.GetData(), b.GetData());
  b.Append(" two");
  EXPECT_STREQ(a.GetData(), "one");
  a = b;
  EXPECT_STREQ(a.GetData(), "one two");
  const CString& same = a;
  a = same;
  EXPECT_STREQ(a.GetData(), "one two");
}

TEST(CString, AppendingItselfAcrossAGrowth) {
  CString s(std::string(40, 'q').c_str());
  // The result needs 81 bytes, so the buffer is replaced while the argument still points into the
  // old one. The old text must stay readable until it is copied.
  s.Append(s.GetData());
  EXPECT_EQ(std::string(s.GetData()), std::string(80, 'q'));
}

TEST(CString, FormatGrowsUntilTheWholeOutputFits) {
  CString s;
  std::string longArg(300, 'z');
  s.Format("%s:%d", longArg.c_str(), 42);
  EXPECT_EQ(std::string(s.GetData()), longArg + ":42");
  // 303 characters and a terminator make 304 bytes, rounded up to five cells: 320.
  EXPECT_EQ(s.GetCapacity(), 320u);
  EXPECT_EQ(s.GetData()[s.GetCapacity() - 1], '\0');
  s.Format("%d", 7);
  EXPECT_STREQ(s.GetData(), "7");
  EXPECT_EQ(s.GetCapacity(), 320u);  // a buffer that fits stays
  // Arguments may point into the string being formatted.
  CString t("abc");
  // The output is 67 characters, too long for the 64-byte buffer, so it must grow while every
  // argument still points into the old text.
  t.Format("%s-%s-%s-%s-%s-%s-%s-%s-%s-%s-%s-%s-%s-%s-%s-%s-%s", t.GetData(), t.GetData(), t.GetData(), t.GetData(),
           t.GetData(), t.GetData(), t.GetData(), t.GetData(), t.GetData(), t.GetData(), t.GetData(), t.GetData(),
           t.GetData(), t.GetData(), t.GetData(), t.GetData(), t.GetData());
  EXPECT_EQ(t.GetLength(), 17u * 3 + 16);
  EXPECT_EQ(std::string(t.GetData(), 8), "abc-abc-");
}

}  // namespace
