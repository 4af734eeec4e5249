// Characters loaded from the generated data set through the cache, and the
// damaged files the loaders refuse.
#include "game/world/charload.h"

#include <gtest/gtest.h>

#include "Engine/object/object.h"
#include "game/world/character.h"
#include "game/world/charcache.h"
#include "game/world/charfiles.h"
#include "game/world/charmotion.h"
#include "game/world/charweapon.h"
#include "tests/game/world/worldfixture.h"
#include "tools/datagen/charwriter.h"

using worldtest::DataArchive;
using worldtest::ScopedCharacter;

namespace {
// Where record id of a directory starts.
std::size_t RecordOffset(const std::string& dir, int id) {
  // The directory opens with two bytes, then one 4-byte offset per id, lowest byte first. Id 1 has
  // its offset in bytes 6 to 9, and the loop reads them from 9 down to 6. The string must reach
  // that far, as nothing here checks it.
  std::size_t at = 2 + 4 * static_cast<std::size_t>(id);
  std::size_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(dir[at + static_cast<std::size_t>(i)]);
  return v;
}
}  // namespace

// The cache is global to the process, so the test starts by asserting that it is empty: a
// character left behind by an earlier test would show up here.
TEST(CharacterCache, TwoCopiesShareOneLoadAndTheLastReleaseEmptiesIt) {
  DataArchive data;
  ASSERT_TRUE(data.Ok());
  ASSERT_EQ(CharacterResource.GetEntryCount(), 0u);
  CHARACTER* a = NewCharacter();
  CHARACTER* b = NewCharacter();
  ASSERT_EQ(LoadCharacterReference(1, a), 1);
  ASSERT_EQ(LoadCharacterReference(1, b), 1);
  ASSERT_EQ(CharacterResource.GetEntryCount(), 1u);
  CHARACTER_CACHE_ENTRY* entry = nullptr;
  ASSERT_TRUE(CharacterResource.Find(1, &entry));
  EXPECT_EQ(entry->count, 2);
  // One load: both copies play the cached motions; each has its own model,
  // controller and lists.
  EXPECT_EQ(a->motions, entry->character->motions);
  EXPECT_EQ(b->motions, entry->character->motions);
  EXPECT_NE(a->model, b->model);
  EXPECT_NE(a->model, entry->character->model);
  EXPECT_NE(a->controller, b->controller);
  EXPECT_NE(a->containers.GetHead(), b->containers.GetHead());
  EXPECT_EQ(a->reference, 1);
  EXPECT_EQ(a->cacheEntry, entry);

  // The count falls from 2 to 1, so the shared motions must outlive the first copy. The second
  // release takes the entry out, and neither entry nor the motions may be used after it.
  ReleaseCharacter(a);
  ASSERT_TRUE(CharacterResource.Find(1, &entry));
  EXPECT_EQ(entry->count, 1);
  EXPECT_NE(entry->character->motions, nullptr);
  ReleaseCharacter(b);
  EXPECT_EQ(CharacterResource.GetEntryCount(), 0u);
}

TEST(CharacterFiles, RobotHasEveryPartOfItsRecord) {
  DataArchive data;
  ScopedCharacter r(1);
  ASSERT_TRUE(r.ok);
  CHARACTER* c = r.c;
  // Two action files, the base set and the heavy set, of 43 motions each.
  EXPECT_EQ(c->motionCount, 86);
  // The sets lie one after the other in a single motion array: motion m of the heavy set is at 43
  // + m.
  EXPECT_EQ(c->motionSetStart[0], 0);
  EXPECT_EQ(c->motionSetStart[1], 43);
  // Six parts, and the model of every weapon it carries on its right arm.
  EXPECT_EQ(c->objectCount, 6 + c->weapons.GetCount() + c->activeWeapons.GetCount());
  ASSERT_NE(c->aimPart, nullptr);
  EXPECT_EQ(c->aimPart->uid, 1u);
  // partMap turns a part id into an index into objects, with -1 for a part the character lacks.
  // The ASSERT keeps a -1 from being used as an index on the next line.
  for (DWORD part = 0; part < 6; ++part) {
    ASSERT_GE(c->partMap[part], 0) << part;
    EXPECT_EQ(c->objects[c->partMap[part]]->uid, part);
  }
  EXPECT_EQ(c->partMap[6], -1);
  EXPECT_EQ(c->comboCount, 4);
  EXPECT_GT(c->vertexMotionCount, 0);
  EXPECT_FLOAT_EQ(c->localBox.maxy, 2.3f);
  EXPECT_FLOAT_EQ(c->cameraDistance, 6.0f);
  EXPECT_EQ(c->soundSet, 0);
  // Loading by reference does not place the character; it keeps this mark until it is given a
  // slot.
  EXPECT_EQ(c->slot, UNPLACED_CHARACTER_SLOT);
  EXPECT_EQ(c->heading, 2880);
  EXPECT_EQ(c->armor, 100);
  EXPECT_NE(c->controller, nullptr);
  EXPECT_NE(c->collision, nullptr);
  EXPECT_NE(c->optionFlags, nullptr);
  // The antenna swings as cloth.
  EXPECT_TRUE(c->objects[c->partMap[5]]->clothMode & 1);
  // A gesture keeps the events of its first key and drops the second's.
  EXPECT_EQ(c->motions[23].keys[0].eventCount, 2);
  EXPECT_EQ(c->motions[23].keys[1].eventCount, 0);
}

TEST(CharacterFiles, PartIdsBeyondThePartMapMapNothing) {
  DataArchive data;
  ScopedCharacter r(1);
  ASSERT_TRUE(r.ok);
  CHARACTER* c = r.c;
  // The head is fetched before its id changes, because the rebuilt map no longer leads to it.
  OBJECT_PACKAGE* head = c->objects[c->partMap[2]];
  head->uid = 500;
  // Builds partMap and aimPart again from the ids of the objects. The id 500 must be skipped, not
  // written past the end of the map.
  MakeCharacterDependency(c);
  EXPECT_EQ(c->partMap[2], -1);
  for (int part = 0; part < CHARACTER_PART_COUNT; ++part) {
    if (c->partMap[part] < 0) continue;
    EXPECT_NE(c->objects[c->partMap[part]], head) << part;
  }
  ASSERT_NE(c->aimPart, nullptr);
  EXPECT_EQ(c->aimPart->uid, 1u);
}

TEST(CharacterFiles, NameTableAndSelection) {
  DataArchive data;
  InitCharacterInfo();
  EXPECT_EQ(GetNumCharacters(), 8);
  EXPECT_STREQ(GetCharacterName(0), "RANDOM");
  EXPECT_STREQ(GetCharacterName(1), "HAWK");
  // A selection number and a character id differ: number 3 stands for id 5. The number 9, past the
  // eight entries, comes back unchanged.
  EXPECT_EQ(GetCharacterID(3), 5);
  EXPECT_EQ(GetCharacterID(9), 9);
  EXPECT_STREQ(GetCharacterName(3), "RHINO");
  // An unknown number gives an empty string, not null, so callers can print the result unchecked.
  EXPECT_STREQ(GetCharacterName(40), "");
  char bison[] = "bison", nobody[] = "nobody";
  EXPECT_EQ(GetCharacterID(bison), 2);
  EXPECT_EQ(GetCharacterID(nobody), -1);
}

TEST(CharacterFiles, DamagedFilesLeaveNothingInTheCache) {
  std::string chr;
  {
    // Object 0 has child 1 and object 1 has child 0, so a loader that simply followed the children
    // would never finish.
    std::vector<ChrObjectDesc> tree(2);
    tree[0].children = {1};
    tree[1].id = 1;
    tree[1].children = {0};
    const float box[6] = {-1, 1, 0, 2, -1, 1};
    chr = WriteChrFile(tree, box);
  }
  const auto& files = worldtest::CharacterFiles();
  // Returns a copy, so cutting it leaves the shared generated set whole for the other tests. A
  // path that is not in the set gives an empty string.
  auto original = [&](const std::string& path) {
    for (const GeneratedFile& f : files)
      if (f.path == path) return f.bytes;
    return std::string();
  };
  std::string act = original("data/motion/scout.act");
  std::string dir = original("data/char.dat");
  // Each case replaces one file by its path and leaves the rest intact, so a refusal can only come
  // from that file. The first cut, at 20 bytes, keeps four offsets and half of the fifth: the
  // offset of id 1 is still there, but its record is not.
  struct Case {
    const char* what;
    std::map<std::string, std::string> replaced;
  } cases[] = {
      {"directory cut inside its offset table", {{"data/char.dat", dir.substr(0, 20)}}},
      {"directory cut inside the robot's record", {{"data/char.dat", dir.substr(0, RecordOffset(dir, 1) + 40)}}},
      {"character file with a cycle", {{"data/geom/character/scout.chr", chr}}},
      {"action file cut short", {{"data/motion/scout.act", act.substr(0, act.size() - 3)}}},
      {"object package that is no package", {{"data/geom/character/scout.pak", "not a package"}}},
  };
  for (const Case& c : cases) {
    DataArchive data(c.replaced);
    ASSERT_TRUE(data.Ok()) << c.what;
    // A refused load leaves the character with the caller, who still has to release it. The entry
    // count is checked before that release, so it shows what the failed load itself left behind.
    CHARACTER* robot = NewCharacter();
    EXPECT_EQ(LoadCharacterReference(1, robot), 0) << c.what;
    EXPECT_EQ(CharacterResource.GetEntryCount(), 0u) << c.what;
    ReleaseCharacter(robot);
  }
  // An id past the directory.
  DataArchive data;
  CHARACTER* robot = NewCharacter();
  EXPECT_EQ(LoadCharacterReference(40, robot), 0);
  EXPECT_EQ(CharacterResource.GetEntryCount(), 0u);
  ReleaseCharacter(robot);
}

TEST(CharacterFiles, MissingActionFileFallsBackToAvatar) {
  DataArchive data;
  MOTION* motions = nullptr;
  // LoadAction hands the motions back through the pointer and returns their number; the caller
  // frees them with that same number.
  int n = LoadAction("nothing.act", 0, nullptr, &motions, 0);
  EXPECT_EQ(n, 43);
  ReleaseMotions(motions, n);
}

// A robot a script loads by its file names has no record: its camera
// distance is the loader's 0 (no say mark or camera height above it).
TEST(CharacterFiles, ACharacterLoadedByNameHasNoCameraDistance) {
  DataArchive data;
  // An empty table makes slot 0 the one the loader takes.
  ClearCharacterTable();
  char name[] = "scout";
  // Unlike a load by reference, this one also adds the character to PlayerList and gives it a
  // slot, so DeleteCharacter is what undoes it.
  CHARACTER* c = LoadCharacter(name);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(PlayerList.GetTail()->value, c);
  EXPECT_EQ(c->slot, 0);
  EXPECT_EQ(c->motionCount, 43);
  EXPECT_FLOAT_EQ(c->cameraDistance, 0.0f);
  EXPECT_NE(c->controller, nullptr);
  DeleteCharacter(c);
  EXPECT_EQ(PlayerList.GetCount(), 0);
  ClearCharacterTable();
}

TEST(CharacterSlots, SlotsPastTheTableAreRefused) {
  ClearCharacterTable();
  CHARACTER a, b;
  EXPECT_EQ(NextCharacterSlot(), 0);
  // The next slot is worked out from the characters in PlayerList: 997 in use gives 998, and 998
  // in use gives -1.
  a.slot = 997;
  PlayerList.AddTail(&a);
  EXPECT_EQ(NextCharacterSlot(), 998);
  a.slot = 998;
  EXPECT_EQ(NextCharacterSlot(), -1) << "999 is the mark of a character not yet placed";
  EXPECT_FALSE(PlaceCharacterInSlot(&b, 1000));
  EXPECT_FALSE(PlaceCharacterInSlot(&b, -1));
  EXPECT_TRUE(PlaceCharacterInSlot(&b, 5));
  EXPECT_EQ(pCharacter[5], &b);
  // The list and the table hold plain pointers to the two locals, so both are emptied before a and
  // b go out of scope.
  PlayerList.Remove(&a);
  ClearCharacterTable();
}

TEST(CharacterLifecycle, DeleteCharacterOnlyForCharactersOfTheScene) {
  DataArchive data;
  CHARACTER* c = NewCharacter();
  ASSERT_EQ(LoadCharacterReference(2, c), 1);
  PlaceCharacterInSlot(c, 3);
  PlayerList.AddTail(c);
  pControlCharacter = c;
  // A local that is in neither the list nor the table. DeleteCharacter has to leave it alone,
  // since it was never allocated.
  CHARACTER outsider;
  DeleteCharacter(&outsider);
  EXPECT_EQ(PlayerList.GetCount(), 1);
  // One call undoes all the steps above: list, control pointer, slot and, as this was the last
  // copy, the cache entry.
  DeleteCharacter(c);
  EXPECT_EQ(PlayerList.GetCount(), 0);
  EXPECT_EQ(pControlCharacter, nullptr);
  EXPECT_EQ(pCharacter[3], nullptr);
  EXPECT_EQ(CharacterResource.GetEntryCount(), 0u);
}

TEST(CharacterLifecycle, NpcMarkClearsTheStaticMarkToo) {
  CHARACTER c;
  // Set beforehand, so that the false below can only come from the call.
  c.isStatic = true;
  SetCharacterToNPC(&c, false);
  EXPECT_EQ(c.npc, 0);
  EXPECT_FALSE(c.isStatic);
  SetCharacterToNPC(&c, true);
  EXPECT_EQ(c.npc, 1);
  EXPECT_TRUE(c.isStatic);
}
