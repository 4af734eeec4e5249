// Damaged and hostile archives are refused (or their unreachable leftovers
// dropped) without a crash.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Engine/archive/dvaformat.h"
#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvamanager.h"
#include "tests/Engine/archive/dvatestutil.h"

using namespace dvatest;

namespace {

std::string g_log;
// Appends instead of replacing, so a test can search all lines since the last clear.
void Capture(const char* line) { g_log += line, g_log += '\n'; }

// Where the data block starts: 24 header bytes, then one 4-byte offset for each slot.
constexpr std::size_t kBlock = 24 + 4 * DVA_SLOT_COUNT;

// root(1), d/(2), d/f.txt(3), g.txt(4) after a rebuild.
std::string BaseArchive(const std::string& file) {
  {
    CDVA_Manager d;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a string cannot do.
    EXPECT_TRUE(d.Open(file.c_str(), false));
    EXPECT_TRUE(d.Add("d/", nullptr, 0, false, nullptr));
    EXPECT_TRUE(d.Add("d/f.txt", "eff", 3, false, nullptr));
    EXPECT_TRUE(d.Add("g.txt", "gee", 3, false, nullptr));
    EXPECT_TRUE(d.Rebuild());
  }
  // Read after the scope above has destroyed the manager, so the file is closed by then.
  return ReadFileBytes(file);
}

// Slot offsets count from the block start, not from the file start. The result is the position of
// the record's size field; the id follows at +4, the parent at +8, the image offset at +12 and the
// image size at +16.
std::size_t Record(const std::string& raw, std::uint32_t id) { return kBlock + Get32(raw, 24 + 4 * id); }

// Appends a record for slot `id` at the block end and points the slot at it.
void AppendRecord(std::string& raw, std::uint32_t id, std::uint32_t parent, const std::string& nameBytes) {
  std::string r;
  // Adds four zero bytes and then writes the value over them, since Set32 changes bytes that are
  // already there.
  auto put = [&](std::uint32_t v) { r.append(4, '\0'), Set32(r, r.size() - 4, v); };
  put(0);
  put(id);
  put(parent);
  put(0);
  put(0);
  put(0);
  put(0);
  r += nameBytes;
  r += std::string(2, '\0') + std::string(4, '\0');  // name and description ends, extension size
  // The size field does not count itself: a record named "x" takes 28 + 1 + 2 + 4 = 35 bytes and
  // stores 31.
  Set32(r, 0, static_cast<std::uint32_t>(r.size() - 4));
  // Taken before the record is added, while the block end is still the place where it will start.
  std::uint32_t at = static_cast<std::uint32_t>(raw.size() - kBlock);
  raw += r;
  Set32(raw, 24 + 4 * id, at);
  // The block size does count its own four bytes, so it is everything from kBlock to the file end.
  Set32(raw, kBlock, static_cast<std::uint32_t>(raw.size() - kBlock));
}

TEST(DvaDamaged, RefusedCleanly) {
  std::string dir = FreshDir("damaged");
  std::string file = dir + "/d.dva";
  const std::string base = BaseArchive(file);
  // The root record comes first, right behind the block's 4-byte size field.
  ASSERT_EQ(Get32(base, 24 + 4 * 1), 4u);  // the layout the cases rely on
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"truncated header", [](std::string& r) { r.resize(10); }},
      {"header without slots", [](std::string& r) { r.resize(24); }},
      {"bad magic", [](std::string& r) { Set32(r, 0, 0x12345678); }},
      {"bad id string", [](std::string& r) { r[5] = 'X'; }},
      {"bad version", [](std::string& r) { Set32(r, 12, 2); }},
      {"slot count larger than the file", [](std::string& r) { Set32(r, 20, 200000); }},
      {"slot count far too large", [](std::string& r) { Set32(r, 20, 0xFFFFFFF0u); }},
      {"block size past the end", [](std::string& r) { Set32(r, kBlock, 0x7FFFFFFF); }},
      {"block size too small", [](std::string& r) { Set32(r, kBlock, 2); }},
      {"slot offset past the end", [](std::string& r) { Set32(r, 24 + 4 * 3, 0x00FFFFFF); }},
      {"slot offset into the size field", [](std::string& r) { Set32(r, 24 + 4 * 3, 1); }},
      {"record size past the block", [&](std::string& r) { Set32(r, Record(base, 3), 0x7FFFFFF0); }},
      {"record size too small", [&](std::string& r) { Set32(r, Record(base, 3), 8); }},
      {"duplicate id", [](std::string& r) { Set32(r, 24 + 4 * 4, Get32(r, 24 + 4 * 3)); }},
      {"id of another slot", [&](std::string& r) { Set32(r, Record(base, 4) + 4, 7); }},
      {"id zero in slot zero", [](std::string& r) { Set32(r, 24, Get32(r, 28)); }},
      {"parent that is a file", [&](std::string& r) { Set32(r, Record(base, 4) + 8, 3); }},
      {"parent cycle", [&](std::string& r) { Set32(r, Record(base, 3) + 8, 4); }},
      {"parent of itself", [&](std::string& r) { Set32(r, Record(base, 3) + 8, 3); }},
      {"second root", [&](std::string& r) { Set32(r, Record(base, 4) + 8, 0); }},
      {"root with a parent", [&](std::string& r) { Set32(r, Record(base, 1) + 8, 5); }},
      // Without its root every other record is unreachable; opening it once
      // erased all of them on disk.
      {"root slot empty", [](std::string& r) { Set32(r, 24 + 4 * 1, DVA_EMPTY_SLOT); }},
      {"root id out of range", [&](std::string& r) { Set32(r, Record(base, 1) + 4, DVA_MAX_ID); }},
      {"image past the block", [&](std::string& r) { Set32(r, Record(base, 3) + 16, 0x7FFFFFFF); }},
      {"image offset wrapping", [&](std::string& r) { Set32(r, Record(base, 3) + 12, 0xFFFFFFF0u); }},
      {"over-long name", [](std::string& r) { AppendRecord(r, 5, 1, std::string(1100, 'n')); }},
      {"unterminated name", [&](std::string& r) {
         // Overwrites from the name's first byte, 28 into the record, to the record's end. The
         // ending zeros go too, so a reader that looks for one must stop at the record's bounds.
         std::size_t at = Record(base, 4);
         for (std::size_t i = at + 28; i < at + 4 + Get32(r, at); ++i) r[i] = 'z';
       }},
  };
  DVA_SetLogFunction(Capture);
  for (const Case& c : cases) {
    // Each case damages its own copy, so a refusal can only come from that one change.
    std::string raw = base;
    c.damage(raw);
    WriteFileBytes(file, raw);
    // Cleared here so that the check for a logged reason cannot pass on the line of an earlier
    // case.
    g_log.clear();
    CDVA_Manager d;
    EXPECT_FALSE(d.Open(file.c_str(), true)) << c.what;
    EXPECT_FALSE(d.IsOpen()) << c.what;
    EXPECT_FALSE(g_log.empty()) << c.what;
    EXPECT_FALSE(d.Rebuild()) << c.what;  // a refused archive is never rewritten
    EXPECT_EQ(ReadFileBytes(file), raw) << c.what;
  }
  // A deep chain of directories beyond any addressable path is refused too.
  std::string deep = base;
  // Makes DVA_MAX_DEPTH + 2 records: number 5 hangs under the root and each later one under the
  // record before it.
  for (std::uint32_t id = 5; id < 5 + DVA_MAX_DEPTH + 2; ++id) AppendRecord(deep, id, id == 5 ? 1 : id - 1, "x");
  // AppendRecord writes zero at +24, which marks a file. With 1 the records are directories;
  // otherwise the chain would be refused for a parent that is a file, not for its depth.
  for (std::uint32_t id = 5; id < 5 + DVA_MAX_DEPTH + 2; ++id) Set32(deep, kBlock + Get32(deep, 24 + 4 * id) + 24, 1);
  WriteFileBytes(file, deep);
  CDVA_Manager d;
  EXPECT_FALSE(d.Open(file.c_str(), true));
  DVA_SetLogFunction(nullptr);
}

TEST(DvaDamaged, LeftoversAreIgnoredWithoutWritingUntilRepaired) {
  std::string dir = FreshDir("leftovers");
  std::string file = dir + "/l.dva";
  std::string raw = BaseArchive(file);
  // The directory's own slot is gone (a removal killed before its children).
  Set32(raw, 24 + 4 * 2, DVA_EMPTY_SLOT);
  // A newer "G.TXT" (an overwrite killed before the old slot was cleared).
  AppendRecord(raw, 6, 1, "G.TXT");
  WriteFileBytes(file, raw);
  DVA_SetLogFunction(Capture);
  g_log.clear();
  {
    CDVA_Manager d;
    ASSERT_TRUE(d.Open(file.c_str(), true)) << g_log;
    EXPECT_NE(g_log.find("2 entries left by an interrupted change are ignored"), std::string::npos) << g_log;
    EXPECT_EQ(d.GetLeftoverCount(), 2u);
    EXPECT_EQ(d.FindFirst("d/"), nullptr);
    EXPECT_EQ(d.FindFirst("d/f.txt"), nullptr);
    // Record 6 has an image size of 0, so empty text tells it apart from the "gee" of record 4.
    EXPECT_EQ(ReadEntry(d, "g.txt"), "");  // the newer, complete record wins
    // One past the highest id in use, 6; the unused 5 is not handed out.
    EXPECT_EQ(d.GetNextID(), 7u);
  }
  {
    CDVA_Manager d;
    ASSERT_TRUE(d.Open(file.c_str(), true));
    d.Close();
    // Opening and closing alone must leave each byte as it was, even with leftovers present.
    EXPECT_EQ(ReadFileBytes(file), raw);
    ASSERT_TRUE(d.Open(file.c_str(), true));
    // Removing g.txt must not bring the older, hidden record back.
    EXPECT_TRUE(d.Remove("g.txt"));
    EXPECT_EQ(d.GetLeftoverCount(), 1u);  // the orphan stays until a repair
  }
  // Slots 4 and 6 are both cleared by the one removal. Had only 6 been cleared, the next open
  // would show the old g.txt again.
  std::string after = ReadFileBytes(file);
  EXPECT_EQ(Get32(after, 24 + 4 * 4), DVA_EMPTY_SLOT);
  EXPECT_EQ(Get32(after, 24 + 4 * 6), DVA_EMPTY_SLOT);
  EXPECT_NE(Get32(after, 24 + 4 * 3), DVA_EMPTY_SLOT);
  {
    CDVA_Manager d;
    ASSERT_TRUE(d.Open(file.c_str(), true));
    EXPECT_EQ(d.FindFirst("g.txt"), nullptr);
    EXPECT_TRUE(d.Repair());
    EXPECT_EQ(d.GetLeftoverCount(), 0u);
  }
  // Repair is what clears the orphan's slot on disk; up to then it was only skipped in memory.
  EXPECT_EQ(Get32(ReadFileBytes(file), 24 + 4 * 3), DVA_EMPTY_SLOT);
  DVA_SetLogFunction(nullptr);
}

TEST(DvaDamaged, ReadInPartRefusesEveryChange) {
  std::string dir = FreshDir("inpart");
  std::string file = dir + "/p.dva";
  std::string raw = BaseArchive(file);
  // On the root the same id refuses the whole archive. On a later record the archive opens with
  // what was read before it.
  Set32(raw, Record(raw, 3) + 4, DVA_MAX_ID);  // d/f.txt's id: reading stops there
  WriteFileBytes(file, raw);
  DVA_SetLogFunction(Capture);
  CDVA_Manager d;
  ASSERT_TRUE(d.Open(file.c_str(), true));
  EXPECT_TRUE(d.IsReadInPart());
  EXPECT_NE(d.FindFirst("d/"), nullptr);
  EXPECT_FALSE(d.Add("h.txt", "h", 1, false, nullptr));
  // Refused although d/ itself was read and can be found: its children on disk are not all known.
  EXPECT_FALSE(d.Remove("d/"));
  EXPECT_FALSE(d.Rebuild());
  EXPECT_FALSE(d.Repair());
  d.Close();
  // Compared after Close, so a write made on closing would show up as well.
  EXPECT_EQ(ReadFileBytes(file), raw);
  DVA_SetLogFunction(nullptr);
}

}  // namespace
