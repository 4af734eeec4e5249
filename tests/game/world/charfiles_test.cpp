// The readers of the character files on files made with the generator's
// writers: whole files read back, every cut-short copy refused, and the
// limits that guard the fixed tables.
#include "game/world/charfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/world/charweapon.h"
#include "tools/datagen/charwriter.h"

namespace {

// Builds small character, action, combo, model and weapon files in memory from descriptions, then
// hands the bytes to the parsers. The helpers below give a well-formed description that a test
// changes in one place, so a refusal points at that change. Most tests also parse each proper
// prefix of a good file, from zero bytes to one short of the end, and expect failure each time.
// Parsed motions and combo tables are handed back to their release functions, while the other
// results live in local objects.
const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The action count is the parameter because the reader limits it: the tests below read back 1 and
// 8 names, and expect 0 and 9 to be refused.
CharRecordDesc Robot(int actions) {
  CharRecordDesc r;
  r.name = "HAWK";
  r.pak = "scout.pak";
  r.chr = "scout.chr";
  for (int i = 0; i < actions; ++i) r.actions.push_back("a" + std::to_string(i) + ".act");
  r.vertexMotion = "scout.vm";
  r.combo = "scout.cmb";
  r.cameraDistance = 6;
  r.kind = 1;
  r.soundSet = 2;
  r.controller = 2;
  r.init = {1, 2, 3, 4, 5, 6};
  r.weapons = {0, 7};
  return r;
}

// Key k lasts 5 + k, so three keys last 5, 6 and 7, and a start frame taken from the wrong key
// shows up. Each key gets one position per track, so the two lists stay the same length.
ActMotionDesc Motion(int keys, std::vector<std::uint32_t> tracks = {0, 1}) {
  ActMotionDesc m;
  m.trackKeys = std::move(tracks);
  for (int k = 0; k < keys; ++k) {
    ActKeyDesc key;
    key.length = static_cast<std::uint8_t>(5 + k);
    key.positions.assign(m.trackKeys.size(), {0.5f, 0, -1});
    m.keys.push_back(key);
  }
  return m;
}

// A chain, 0 to 1 to 2, in which each object has at most one parent. The damage tests break that
// by adding or redirecting a child link.
std::vector<ChrObjectDesc> Tree() {
  std::vector<ChrObjectDesc> o(3);
  o[0].id = 0;
  o[0].meshes = {{14, 4}};
  o[0].children = {1};
  o[1].id = 1;
  o[1].meshes = {{10, 0}};
  o[1].children = {2};
  o[2].id = 2;
  return o;
}

// Minimum and maximum alternate for each axis, so the fourth value, 3, is the one expected back as
// box.maxy.
const float kBox[6] = {-1, 1, 0, 3, -0.5f, 0.5f};

}  // namespace

TEST(CharDirectory, RecordReadsBackWhole) {
  // Reads the second of two records with different action counts, so returning the first record by
  // mistake would fail on the size of 8.
  std::string file = WriteCharDat({Robot(1), Robot(8)});
  CHAR_RECORD r;
  std::string error;
  ASSERT_TRUE(ParseCharRecord(Bytes(file), file.size(), 1, &r, &error)) << error;
  EXPECT_EQ(r.displayName, "HAWK");
  EXPECT_EQ(r.actions.size(), 8u);
  EXPECT_EQ(r.actions[7], "a7.act");
  EXPECT_EQ(r.combo, "scout.cmb");
  EXPECT_FLOAT_EQ(r.cameraDistance, 6);
  EXPECT_EQ(r.kind, 1u);
  EXPECT_EQ(r.init, (std::vector<DWORD>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(r.weapons, (std::vector<DWORD>{0, 7}));
  // Two records make ids 0 and 1 valid; 2, equal to the count, and -1 are the nearest ids outside
  // the range.
  EXPECT_FALSE(ParseCharRecord(Bytes(file), file.size(), 2, &r, &error));
  EXPECT_FALSE(ParseCharRecord(Bytes(file), file.size(), -1, &r, &error));
}

TEST(CharDirectory, DamagedRecordsAreRefused) {
  CharRecordDesc nine = Robot(9), none = Robot(0), bigInit = Robot(1), manyWeapons = Robot(1), noModel = Robot(1);
  bigInit.init.assign(CHAR_INIT_VALUES_MAX + 1, 0);
  manyWeapons.weapons.assign(CHAR_WEAPONS_MAX + 1, 0);
  noModel.chr.clear();
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"nine action files", WriteCharDat({nine})},
      {"no action file", WriteCharDat({none})},
      {"controller block over its limit", WriteCharDat({bigInit})},
      {"weapon list over its limit", WriteCharDat({manyWeapons})},
      {"no character file", WriteCharDat({noModel})},
      {"record offset past the end", std::string("\x01\x00\xff\x00\x00\x00", 6)},
      {"count beyond the offset table", std::string("\x09\x00\x06\x00\x00\x00", 6)},
  };
  // The last two cases are raw bytes with an explicit length of 6, since the zeros inside would
  // end a plain C string early. One gives a single record the offset 255 in a 6-byte file; the
  // other claims nine records with room for one 4-byte offset.
  for (const Case& c : cases) {
    CHAR_RECORD r;
    std::string error;
    EXPECT_FALSE(ParseCharRecord(Bytes(c.file), c.file.size(), 0, &r, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // Every cut-short copy of a good directory is refused.
  std::string good = WriteCharDat({Robot(2)});
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(ParseCharRecord(Bytes(good), n, 0, nullptr, nullptr)) << "cut at " << n;
}

TEST(ActionFile, MotionsReadBackWithStartFramesAndEvents) {
  ActMotionDesc m = Motion(3);
  m.keys[0].flags = 1;
  m.keys[0].events = {5, 6};
  // The events are still given here, so the test shows that flag bit 0 alone decides whether a key
  // has any: the count must be 0 and the pointer null.
  m.keys[1].events = {9};  // dropped: flag bit 0 clear
  // The byte is 0xAB. Its low three bits give 3, the next three give 5 and bit 7 gives 1, which
  // are the three packed parts checked below.
  m.keys[2].packed = 0x80 | 0x2B;
  std::string file = WriteActFile({m, Motion(1, {0})});
  MOTION* motions = nullptr;
  std::string error;
  ASSERT_EQ(ParseActionFile(Bytes(file), file.size(), &motions, &error), 2) << error;
  const MOTION& a = motions[0];
  EXPECT_EQ(a.keyCount, 3);
  EXPECT_EQ(a.trackCount, 2);
  EXPECT_EQ(a.keys[0].eventCount, 2);
  EXPECT_EQ(a.keys[0].events[1], 6u);
  EXPECT_EQ(a.keys[1].eventCount, 0);
  EXPECT_EQ(a.keys[1].events, nullptr);
  // A key starts where the earlier ones end: 5 + 6 = 11 for the third, and adding its own 7 gives
  // the total of 18.
  EXPECT_EQ(a.keys[2].startFrame, 5u + 6u);
  EXPECT_EQ(a.totalLength, 5 + 6 + 7);
  EXPECT_EQ(a.keys[2].packedPart[0], 3);
  EXPECT_EQ(a.keys[2].packedPart[1], 5);
  EXPECT_EQ(a.keys[2].packedPart[2], 1);
  EXPECT_FLOAT_EQ(a.keys[1].tracks[1].z, -1);
  EXPECT_EQ(motions[1].index, 1);
  ReleaseMotions(motions, 2);
}

TEST(ActionFile, DamagedFilesAreRefused) {
  std::string good = WriteActFile({Motion(2), Motion(3)});
  for (std::size_t n = 0; n < good.size(); ++n) {
    // Starts as a non-null dummy so that the check below proves the reader itself writes null on
    // failure. A caller that releases whatever it got back depends on that.
    MOTION* motions = reinterpret_cast<MOTION*>(1);
    EXPECT_EQ(ParseActionFile(Bytes(good), n, &motions, nullptr), -1) << "cut at " << n;
    EXPECT_EQ(motions, nullptr);
  }
  ActMotionDesc nan = Motion(1);
  // One coordinate that is not a number is enough to refuse the whole file, even though its layout
  // is intact.
  nan.keys[0].positions[0][1] = std::nanf("");
  std::string bad = WriteActFile({nan});
  EXPECT_EQ(ParseActionFile(Bytes(bad), bad.size(), nullptr, nullptr), -1);
  std::string empty = WriteActFile({});
  EXPECT_EQ(ParseActionFile(Bytes(empty), empty.size(), nullptr, nullptr), -1);
  // A key count far beyond what the file holds is refused before anything
  // is allocated for it.
  std::string huge = WriteActFile({Motion(1)});
  // Sets both bytes of the 16-bit key count, making it 65535 in a file that holds one key.
  huge[2 + 4 + 2 + 8] = '\xff';
  huge[2 + 4 + 2 + 8 + 1] = '\xff';
  EXPECT_EQ(ParseActionFile(Bytes(huge), huge.size(), nullptr, nullptr), -1);
}

TEST(ComboFile, EntriesAndDamage) {
  // The second entry has no values, which is legal: an empty entry must not fail the parse or
  // shift the fields around it.
  std::string file = WriteComboFile({{1, 9, {4, 4, 64}}, {2, 10, {}}});
  COMBO_ENTRY* combo = nullptr;
  WORD count = 0;
  ASSERT_TRUE(ParseComboFile(Bytes(file), file.size(), &combo, &count, nullptr));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(combo[0].count, 3);
  EXPECT_EQ(combo[0].values[2], 64);
  EXPECT_EQ(combo[1].b, 10);
  ReleaseCombo(combo, count);
  for (std::size_t n = 0; n < file.size(); ++n)
    EXPECT_FALSE(ParseComboFile(Bytes(file), n, nullptr, nullptr, nullptr)) << "cut at " << n;
}

TEST(ChrFile, TreeBoxAndCloth) {
  // Cloth settings go on the last object only and the offset on the middle one, so values read
  // into the wrong object would be noticed.
  std::vector<ChrObjectDesc> tree = Tree();
  tree[2].cloth = true;
  tree[2].clothAxis = 2;
  tree[2].clothValues[0] = 0.75f;
  tree[1].offset[1] = 1.5f;
  std::string file = WriteChrFile(tree, kBox);
  CHR_FILE chr;
  std::string error;
  ASSERT_TRUE(ParseChrFile(Bytes(file), file.size(), &chr, &error)) << error;
  ASSERT_EQ(chr.objects.size(), 3u);
  EXPECT_EQ(chr.objects[0].children, std::vector<int>{1});
  EXPECT_FLOAT_EQ(chr.objects[1].offset[1], 1.5f);
  EXPECT_TRUE(chr.objects[2].cloth);
  EXPECT_EQ(chr.objects[2].clothAxis, 2u);
  EXPECT_FLOAT_EQ(chr.objects[2].clothValues[0], 0.75f);
  EXPECT_FLOAT_EQ(chr.box.maxy, 3);
}

TEST(ChrFile, DamagedTreesAreRefused) {
  std::vector<ChrObjectDesc> cycle = Tree(), shared = Tree(), outside = Tree(), many(91);
  // Object 2 ends the chain, so pointing it at 0 closes a loop that a recursive walk would never
  // leave.
  cycle[2].children = {0};
  shared[0].children = {1, 2};  // object 2 is also object 1's child
  outside[1].children = {7};
  // Links 91 objects into one long chain. The loop stops before the last, which would otherwise
  // name child 91, outside the list, and be refused for the wrong reason.
  for (std::size_t i = 0; i + 1 < many.size(); ++i) many[i].children = {static_cast<std::uint16_t>(i + 1)};
  std::vector<ChrObjectDesc> nan = Tree();
  nan[1].offset[0] = std::nanf("");
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"a cycle back to the root", WriteChrFile(cycle, kBox)},
      {"an object reached twice", WriteChrFile(shared, kBox)},
      {"a child number out of range", WriteChrFile(outside, kBox)},
      {"more objects than a model holds", WriteChrFile(many, kBox)},
      {"an offset that is not a number", WriteChrFile(nan, kBox)},
      {"no objects", WriteChrFile({}, kBox)},
  };
  for (const Case& c : cases) EXPECT_FALSE(ParseChrFile(Bytes(c.file), c.file.size(), nullptr, nullptr)) << c.what;
  std::string good = WriteChrFile(Tree(), kBox);
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(ParseChrFile(Bytes(good), n, nullptr, nullptr)) << "cut at " << n;
}

TEST(WeaponTable, RecordsAndLimits) {
  WeaponRecordDesc w;
  w.flags = 0x10;
  w.type = 17;
  w.initFlag = 1;
  // Exactly at the limit, which must still be accepted; the copy below adds one character and must
  // be refused.
  w.initBlock = std::string(WEAPON_INIT_BLOCK_MAX, 'x');
  WeaponSetDesc set;
  set.first = "geom/option/cannon_right.pak";
  set.items = {{0, "add", 4}, {1, "bind", 3}};
  w.sets = {set};
  w.hidden = {{0, 0}, {16, 0}, {0, 7}};
  WeaponRecordDesc big = w;
  big.initBlock.push_back('y');
  WeaponRecordDesc kind9 = w;
  // Only the kind of the set changes, so the refusal of record 2 comes from that value.
  kind9.sets[0].kind = 9;
  std::string file = WriteWeaponDat({w, big, kind9});
  WEAPON_RECORD r;
  std::string error;
  ASSERT_TRUE(ParseWeaponRecord(Bytes(file), file.size(), 0, &r, &error)) << error;
  EXPECT_EQ(r.type, 17);
  EXPECT_EQ(r.initBlock.size(), static_cast<std::size_t>(WEAPON_INIT_BLOCK_MAX));
  ASSERT_EQ(r.sets.size(), 1u);
  // The item's word becomes a flag: "add" reads as true and "bind" as false.
  EXPECT_TRUE(r.sets[0].items[0].add);
  EXPECT_FALSE(r.sets[0].items[1].add);
  // The hidden list names object ids; an entry of two zeros names none.
  EXPECT_EQ(r.hidden, (std::vector<DWORD>{16, 7}));
  // The three records share one file, so a bad record fails only when its own id is asked for;
  // record 0 has already been read from the same bytes.
  EXPECT_FALSE(ParseWeaponRecord(Bytes(file), file.size(), 1, &r, &error));
  EXPECT_EQ(error, "init block over 256 bytes");
  EXPECT_FALSE(ParseWeaponRecord(Bytes(file), file.size(), 2, &r, &error));
  // Id 3 equals the record count, and an id out of range has its own error text, separate from
  // those for damaged records.
  EXPECT_FALSE(ParseWeaponRecord(Bytes(file), file.size(), 3, &r, &error));
  EXPECT_EQ(error, "Invalid Weapon!");
  std::string one = WriteWeaponDat({w});
  for (std::size_t n = 0; n < one.size(); ++n)
    EXPECT_FALSE(ParseWeaponRecord(Bytes(one), n, 0, nullptr, nullptr)) << "cut at " << n;
  // An init block that would end before it starts.
  std::string back = one;
  // Bytes 16 to 19 become 1, 0, 0, 0, the little-endian number 1. The file keeps its full length,
  // so the refusal cannot come from the check for cut-short data.
  back[2 + 4 + 4 + 2 + 4] = 1;
  back[2 + 4 + 4 + 2 + 5] = back[2 + 4 + 4 + 2 + 6] = back[2 + 4 + 4 + 2 + 7] = 0;
  EXPECT_FALSE(ParseWeaponRecord(Bytes(back), back.size(), 0, nullptr, nullptr));
}
